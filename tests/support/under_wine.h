#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

namespace onefortwo {

// True when this Windows program runs under Wine (its ntdll has wine_get_version), where
// a few things differ from Windows itself; false on Windows and on Linux.
inline bool UnderWine() {
#ifdef _WIN32
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace onefortwo
