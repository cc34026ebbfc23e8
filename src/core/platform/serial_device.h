#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace onefortwo {

// Line settings in the codes the port driver takes.
struct LineSettings {
  int baud = 9600;      // bits per second; any rate the device accepts
  int data_bits = 8;    // 7 or 8 from the dialog; the file may hold any number
  int stop_code = 0;    // 0: one stop bit, 2: two stop bits (1, one and a half, is refused)
  int parity_code = 0;  // 0: none, 1: odd, 2: even
};

// Bits one byte occupies on the line: start bit, data bits, parity bit (when parity is on)
// and stop bits; 10 at 8N1, 12 at 8E2.
inline int BitsPerByte(const LineSettings& settings) {
  return 1 + settings.data_bits + (settings.parity_code != 0 ? 1 : 0) +
         (settings.stop_code == 2 ? 2 : 1);
}

// Milliseconds one byte occupies the line at the settings' rate and format (1.04 ms at
// 9600 baud 8N1, 8.33 ms at 1200); 0 for a rate not above 0 (no rate known).
inline double ByteMs(const LineSettings& settings) {
  return settings.baud > 0 ? 1000.0 * BitsPerByte(settings) / settings.baud : 0.0;
}

// One open serial line. Every call returns at once: nothing here waits for the line, so
// the 56 ms tick that calls them never blocks. Not shared between threads.
//
// A frame is never cut on the line. Write takes one frame, whole or not at all: a line
// that does not take output now (hardware flow control stalled, a full driver buffer, a
// pseudo-terminal nobody reads, a terminal server that stopped reading) refuses the frame,
// and none of its bytes go out. A driver that takes only the head of a frame after all
// has its tail held by the device and handed on at the next Read or Write, before any byte
// of another frame; new frames are refused until it has gone. A line that takes nothing
// for a bounded time (each device says how long) fails the device, Failure() saying so,
// and the station closes it and opens it anew every 2 seconds, as for a lost adapter.
class SerialDevice {
 public:
  virtual ~SerialDevice() = default;

  // Applies the settings: given rate, data bits, parity and stop bits, no XON/XOFF, and
  // RTS raised while sending where the driver can do that. False when the device refuses
  // them; the device stays open with whatever it had reached.
  virtual bool Configure(const LineSettings& settings) = 0;

  // Copies up to `size` bytes that have already arrived into `buffer`. Returns their
  // count, 0 when nothing is waiting, or -1 when the read failed (hang-up, unplugged
  // adapter, driver error, the device has failed). Never waits. Also hands on the held
  // tail of a frame, if any.
  virtual int Read(uint8_t* buffer, size_t size) = 0;

  // Writes the frame of `size` bytes at once, never waiting. True when the device took it
  // (whole, or its head with the tail held to follow before anything else); false when
  // not one byte of it will go out: the line does not take output now, a frame before it
  // is still held, the device has failed or is still connecting.
  virtual bool Write(const uint8_t* data, size_t size) = 0;

  // Milliseconds from now until what has been written so far has left the line (the last
  // stop bit of the last frame), from the time of each write, the frame's time on the line
  // at the port's rate and format, and the bytes the driver still held ahead of it. 0 when
  // everything has left, when the device cannot tell, and for a port with no rate of its
  // own (a terminal server's TCP connection: the server's serial line paces the bytes).
  // Never waits. The reply time-out starts when this has run out.
  virtual double DrainMs() = 0;

  // Empty while the device works. Once it has failed for good (the adapter was unplugged,
  // the other end hung up, the connection was refused or dropped), why, in a few words:
  // the station then closes it and opens the same name anew every 2 seconds.
  virtual std::string Failure() const { return std::string(); }

  // True for the built-in simulated installation, which the station marks as such.
  virtual bool Simulated() const { return false; }

  // True while the device is still making its connection (a terminal server's TCP
  // connection being set up): reads give 0 and writes send nothing until it is made, or
  // until Failure() says why it could not be. False for devices that are ready once open.
  virtual bool Connecting() const { return false; }
};

// Why a port could not be opened. A closed set: the GUI words each one.
enum class OpenError {
  none,            // opened
  name_too_long,   // more than kMaxPortNameLength characters: refused, never truncated
  no_such_port,    // nothing by that name on this machine
  access_denied,   // exists, but this user may not open it
  busy,            // another program holds it
  not_a_serial_port,
  failed,          // any other reason the system gave
  // "tcp:..." but not tcp:HOST:PORT with a port from 1 to 65535
  bad_tcp_address,
  // a tcp: name on a system whose build opens no terminal servers (Windows)
  tcp_not_supported,
};

const char* OpenErrorText(OpenError error);

// Opens serial devices by the names the operator uses ("COM2", "/dev/ttyUSB0", "SIM").
class SerialPortOpener {
 public:
  virtual ~SerialPortOpener() = default;
  // Returns the open device, or null with `*error` saying why.
  virtual std::unique_ptr<SerialDevice> Open(const std::string& port_name, OpenError* error) = 0;
};

}  // namespace onefortwo
