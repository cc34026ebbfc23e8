#pragma once

#include <string>

#include "platform/serial_device.h"

namespace onefortwo {

// The path a port name is opened by on Windows, or why it is no port. Plain text, no
// system calls, so that the rules are tested on every system:
// - "COM1" .. "COM255" (any case) and any other bare device name become "\\.\NAME": COM10
//   and above open only through the device namespace, and the prefix serves COM1..9 too;
// - a name already beginning with "\\.\" is used as it is;
// - the names Windows keeps for its own devices (CON, NUL, AUX, PRN, LPT1..9, CONIN$,
//   CONOUT$, CLOCK$, also as "NUL:" or "nul.txt", with or without "\\.\") are refused
//   with OpenError::not_a_serial_port: opening them would reach the console or the null
//   device, never a line;
// - a path with a folder ("C:\ports\x", "/dev/ttyS0") is used as it is and fails when
//   opened if it is no serial port.
// OpenError::none with `*path` set when the name may be tried.
OpenError Win32PortPath(const std::string& port_name, std::string* path);

}  // namespace onefortwo
