#include "win32_port_path.h"

#include <cctype>

namespace onefortwo {
namespace {

constexpr const char* kDevicePrefix = "\\\\.\\";

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// True for the names Windows reserves for its own devices in every folder: the base name
// before any ':' or '.', trailing blanks ignored, as Windows itself reads it.
bool ReservedDeviceName(const std::string& name) {
  std::string base = name.substr(0, name.find_first_of(":."));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  base = Upper(base);
  for (const char* reserved : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"}) {
    if (base == reserved) return true;
  }
  return base.size() == 4 && base.compare(0, 3, "LPT") == 0 && base[3] >= '1' && base[3] <= '9';
}

}  // namespace

OpenError Win32PortPath(const std::string& port_name, std::string* path) {
  if (port_name.empty()) return OpenError::no_such_port;
  const bool prefixed = port_name.rfind(kDevicePrefix, 0) == 0;
  const std::string device = prefixed ? port_name.substr(4) : port_name;
  if (device.empty()) return OpenError::no_such_port;
  if (ReservedDeviceName(device)) return OpenError::not_a_serial_port;
  if (prefixed || device.find_first_of("\\/:") != std::string::npos) {
    *path = port_name;
  } else {
    *path = kDevicePrefix + device;
  }
  return OpenError::none;
}

}  // namespace onefortwo
