#pragma once

#include <memory>
#include <string>

#include "host_resolver.h"
#include "platform/serial_device.h"

namespace onefortwo {

// Opens port names as the station's operator writes them on Windows: COMn (COM10 and
// above too), "\\.\NAME", and tcp:HOST:PORT for a terminal server (a TcpSerialDevice on
// Winsock, which opens at once and connects later; a malformed tcp: name is
// OpenError::bad_tcp_address). CON, NUL, AUX and the other names Windows keeps for itself
// are refused as not_a_serial_port (see Win32PortPath).
//
// A serial port is opened for overlapped I/O, exclusively, and never holds up its caller:
// - a read returns at once with what has arrived (ReadIntervalTimeout MAXDWORD, the other
//   read time-outs 0);
// - a write hands the frame to the driver and returns; the driver sends it whole while the
//   station goes on. Up to kMaxWritesInFlight frames may be on their way; a frame that
//   finds that many is refused whole, never cut. A write the driver cannot finish within
//   its time-out (twice the frame's time on the line, plus kWriteSlackMs) is ended by the
//   driver;
// - RTS is toggled around sends for RS-485 adapters where the driver can (RTS_CONTROL_TOGGLE),
//   and simply raised where it cannot; XON/XOFF and hardware handshake are off.
// A read or write that fails as an unplugged USB adapter's do (the device removed or not
// connected, a general or I/O device failure, the handle gone) marks the device failed:
// Failure() says why, and the station closes it and opens the name again every 2 s.
class Win32SerialPortOpener : public SerialPortOpener {
 public:
  static constexpr int kMaxWritesInFlight = 8;
  static constexpr int kWriteSlackMs = 100;

  std::unique_ptr<SerialDevice> Open(const std::string& port_name, OpenError* error) override;

 private:
  HostResolver resolver_;  // terminal servers' host names, looked up off this thread
};

// Why a read or write of a serial port failed, from its Windows error code, in a few
// words; empty for errors that do not mean the device has gone.
std::string SerialFailureText(unsigned long windows_error);

}  // namespace onefortwo
