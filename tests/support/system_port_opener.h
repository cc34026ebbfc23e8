#pragma once

// The port opener of the system the tests run on: termios on Linux, the Win32 comm API on
// Windows.
#ifdef _WIN32
#include "win32_serial_device.h"
#else
#include "posix_serial_device.h"
#endif

namespace onefortwo {

#ifdef _WIN32
using SystemPortOpener = Win32SerialPortOpener;
#else
using SystemPortOpener = PosixSerialPortOpener;
#endif

}  // namespace onefortwo
