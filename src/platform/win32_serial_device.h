#pragma once

#include <memory>
#include <string>

#include "platform/serial_device.h"

namespace onefortwo {

// Serial ports through the Win32 comm API, opened for overlapped I/O: reads return at once
// with what has arrived (ReadIntervalTimeout MAXDWORD, the other time-outs 0); a write
// hands the driver the whole frame in one request and returns at once (up to 16 requests
// pending; a frame beyond them is refused whole), and DrainMs times the frames from the
// DCB's rate and format and the driver's output queue (COMSTAT cbOutQue); a write still
// pending 2 s after the line should have sent it fails the device, its queue purged. RTS
// is toggled around sends for RS-485 adapters; XON/XOFF and the CTS/DSR handshakes are
// off. Terminal server names (tcp:HOST:PORT) are refused with OpenError::tcp_not_supported.
class Win32SerialPortOpener : public SerialPortOpener {
 public:
  std::unique_ptr<SerialDevice> Open(const std::string& port_name, OpenError* error) override;
};

}  // namespace onefortwo
