#pragma once

#include <memory>
#include <string>

#include "host_resolver.h"
#include "platform/serial_device.h"
#include "whole_frame_writer.h"

struct termios;

namespace onefortwo {

// A serial device through termios. Opened non-blocking, so that a read returns at once
// with what has arrived; a hang-up or an unplugged adapter reads as an error (-1), never
// as a busy loop or a crash, and from then on Failure() says why. From the moment it is
// opened the line is raw binary: no echo, no line editing, no output processing, no
// XON/XOFF, no hardware handshake, whatever Configure later refuses.
//
// Writes never wait and never cut a frame (WholeFrameWriter): a frame is written only when
// poll() says the line takes output, and refused whole otherwise; a line that takes
// nothing for `stalled_ms` (beyond what its driver still had to send) fails the device with
// "the line does not take what is sent (flow control stalled or nobody reading)". What the
// driver then still holds is dropped, so that closing does not wait for it (the driver
// would hold close() up to its closing wait, 30 s) and stale frames never go out later.
// Otherwise closing lets the driver finish a frame still leaving (on a UART, at most the
// frame's time on the line).
//
// DrainMs counts from each write: the bytes the driver still held ahead of the frame
// (TIOCOUTQ) or the frames written before it, whichever ends later, then the frame's own
// bytes, each at the line's rate and format (start bit, data bits, parity bit, stop bits)
// as Configure set them, or as the driver has them when it refused them. A
// pseudo-terminal answers TIOCOUTQ with 0 and keeps the rate it is given, so its frames
// are timed as on a real line.
class PosixSerialDevice : public SerialDevice, private FrameOutlet {
 public:
  // How long a line may take nothing before the device fails.
  static constexpr int kStalledMs = 2000;

  // Opens `path` for reading and writing, exclusively. Null with `*error` set on failure.
  static std::unique_ptr<PosixSerialDevice> Open(const std::string& path, OpenError* error,
                                                 int stalled_ms = kStalledMs);
  ~PosixSerialDevice() override;
  PosixSerialDevice(const PosixSerialDevice&) = delete;
  PosixSerialDevice& operator=(const PosixSerialDevice&) = delete;

  bool Configure(const LineSettings& settings) override;
  int Read(uint8_t* buffer, size_t size) override;
  bool Write(const uint8_t* data, size_t size) override;
  double DrainMs() override;
  std::string Failure() const override { return failure_; }

  // True once a read has seen the other end hang up.
  bool hung_up() const { return hung_up_; }
  // Whether the driver took RS-485 RTS-on-send at the last Configure (false on a
  // pseudo-terminal or an RS-232 port, which work without it).
  bool rs485_enabled() const { return rs485_enabled_; }
  // Milliseconds a byte takes on the line at its rate and format; 0 when unknown.
  double byte_ms() const { return byte_ms_; }
  // Bytes of a begun frame the device still holds to hand on.
  size_t held() const { return writer_.held(); }

 private:
  using Time = WholeFrameWriter::Time;

  PosixSerialDevice(int fd, int stalled_ms) : fd_(fd), writer_(*this, stalled_ms) {}
  // Records that the device has gone, with `error` (an errno value, 0 for end of file).
  void Gone(int error);
  // Reads the rate and format the driver is set to now into byte_ms_.
  void TakeLineTiming();
  // Bytes the driver still holds to send (TIOCOUTQ); 0 when it cannot tell.
  int QueuedBytes() const;
  // Moves a held tail on and fails the device once its line has stalled.
  void Supervise(Time now);
  // Fails the device once its line has stalled, dropping what the driver holds.
  void FailIfStalled(Time now);

  // FrameOutlet
  bool HasRoom() override;
  long PutSome(const uint8_t* data, size_t size) override;
  double QueuedMs() override;

  int fd_;
  bool hung_up_ = false;
  std::string failure_;
  bool rs485_enabled_ = false;
  double byte_ms_ = 0.0;
  WholeFrameWriter writer_;
  // When what has been written will have left the line.
  Time line_free_at_{};
  // Bytes read but not yet taken: the receiver takes one byte at a time.
  uint8_t received_[256];
  size_t received_begin_ = 0;
  size_t received_end_ = 0;
};

// Opens port names as the station's operator writes them: COMn, device paths, and
// tcp:HOST:PORT for a terminal server (a TcpSerialDevice, which opens at once and connects
// later; a malformed tcp: name is OpenError::bad_tcp_address).
class PosixSerialPortOpener : public SerialPortOpener {
 public:
  // `stalled_ms`: how long the devices' lines may take nothing before they fail.
  explicit PosixSerialPortOpener(int stalled_ms = PosixSerialDevice::kStalledMs)
      : stalled_ms_(stalled_ms) {}
  std::unique_ptr<SerialDevice> Open(const std::string& port_name, OpenError* error) override;

 private:
  int stalled_ms_;
  HostResolver resolver_;  // terminal servers' host names, looked up off this thread
};

// Makes `*termios_p` a raw binary line without touching the character format or the rate
// or the input parity check (INPCK): no echo, no canonical mode, no signals, no output
// processing, no translation of CR and NL, no XON/XOFF, no hardware handshake (CRTSCTS:
// one left on by another program would let a low CTS hold every frame back), and reads
// that return at once with what has arrived. What every port is set to as soon as it is
// opened.
void MakeRawLine(struct termios* termios_p);

// Sets `*termios_p` for the settings: raw bytes, the data bits, parity (checked on input
// when it is on) and stop bits, no XON/XOFF or hardware handshake, reads that return at
// once, and the rate where it has a Bnnn constant (other rates are left to SetCustomBaud).
// False for settings the line cannot take (data bits outside 5..8, unknown parity or stop
// code, a rate not above 0).
bool ApplyLineSettings(struct termios* termios_p, const LineSettings& settings);

// Sets an arbitrary rate with the kernel's termios2 (BOTHER). False where not supported.
bool SetCustomBaud(int fd, int baud);
// The output rate `fd` is set to in bits per second, whether a Bnnn constant or a rate set
// through termios2; 0 where the kernel cannot say (the caller then reads cfgetospeed).
int GetOutputBaud(int fd);

}  // namespace onefortwo
