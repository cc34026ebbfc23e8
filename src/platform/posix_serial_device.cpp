#include "posix_serial_device.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/serial.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "port_names.h"
#include "tcp_port_name.h"
#include "tcp_serial_device.h"
#include "wserial/serial_link.h"

namespace onefortwo {
namespace {

// The rates that have a Bnnn constant.
const struct {
  int baud;
  speed_t speed;
} kSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},         {134, B134},
    {150, B150},       {200, B200},       {300, B300},         {600, B600},
    {1200, B1200},     {1800, B1800},     {2400, B2400},       {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},     {57600, B57600},
    {115200, B115200}, {230400, B230400},
#ifdef B460800
    {460800, B460800}, {500000, B500000}, {576000, B576000},   {921600, B921600},
    {1000000, B1000000},
#endif
};

speed_t StandardSpeed(int baud) {
  for (const auto& rate : kSpeeds) {
    if (rate.baud == baud) return rate.speed;
  }
  return B0;
}

int BaudOfSpeed(speed_t speed) {
  for (const auto& rate : kSpeeds) {
    if (rate.speed == speed) return rate.baud;
  }
  return 0;
}

double MsBetween(WholeFrameWriter::Time from, WholeFrameWriter::Time to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

WholeFrameWriter::Time MsAfter(WholeFrameWriter::Time from, double ms) {
  return from + std::chrono::duration_cast<WholeFrameWriter::Time::duration>(
                    std::chrono::duration<double, std::milli>(ms));
}

const char kStalledText[] =
    "the line does not take what is sent (flow control stalled or nobody reading)";

OpenError ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return OpenError::no_such_port;
    case EACCES:
    case EPERM:
    case EROFS:
      return OpenError::access_denied;
    case EBUSY:
    case EWOULDBLOCK:
      return OpenError::busy;
    case ENOTTY:
    case EISDIR:
      return OpenError::not_a_serial_port;
    case ENAMETOOLONG:
      return OpenError::name_too_long;
    default:
      return OpenError::failed;
  }
}

}  // namespace

std::unique_ptr<PosixSerialDevice> PosixSerialDevice::Open(const std::string& path,
                                                          OpenError* error, int stalled_ms) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = ErrorFromErrno(errno);
    return nullptr;
  }
  struct termios line;
  if (::tcgetattr(fd, &line) != 0) {
    ::close(fd);
    *error = OpenError::not_a_serial_port;
    return nullptr;
  }
  // Raw from the start: a terminal's echo would put the equipment's bytes back on the
  // shared line, and its output processing would turn a check byte 0x0A into 0D 0A.
  MakeRawLine(&line);
  if (::tcsetattr(fd, TCSANOW, &line) != 0) {
    ::close(fd);
    *error = OpenError::failed;
    return nullptr;
  }
  // Exclusive, as the station's port is: a later open by another program gets EBUSY.
  ::ioctl(fd, TIOCEXCL);
  *error = OpenError::none;
  std::unique_ptr<PosixSerialDevice> device(new PosixSerialDevice(fd, stalled_ms));
  device->TakeLineTiming();
  return device;
}

PosixSerialDevice::~PosixSerialDevice() {
  if (fd_ < 0) return;
  if (failure_.empty() && writer_.busy()) {
    // The line has not been taking output: what its driver holds (the head of a frame
    // whose tail is held, among others) is dropped rather than waited for by close().
    writer_.Pump(std::chrono::steady_clock::now());
    if (writer_.busy() && QueuedBytes() > 0) ::tcflush(fd_, TCOFLUSH);
  }
  ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);
}

void MakeRawLine(struct termios* termios_p) {
  struct termios& tio = *termios_p;
  tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                        ICRNL | IXON | IXOFF | IXANY | IMAXBEL);
#ifdef IUCLC
  tio.c_iflag &= ~static_cast<tcflag_t>(IUCLC);
#endif
  tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
#ifdef CRTSCTS
  tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
#endif
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
}

bool ApplyLineSettings(struct termios* termios_p, const LineSettings& settings) {
  struct termios& tio = *termios_p;
  ::cfmakeraw(&tio);
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP);
  // With parity on, bytes that arrive with a wrong parity bit are not taken as they are.
  if (settings.parity_code == 1 || settings.parity_code == 2) tio.c_iflag |= INPCK;
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  switch (settings.data_bits) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    case 8: tio.c_cflag |= CS8; break;
    default: return false;
  }
  switch (settings.parity_code) {
    case 0: break;
    case 1: tio.c_cflag |= PARENB | PARODD; break;
    case 2: tio.c_cflag |= PARENB; break;
    default: return false;
  }
  switch (settings.stop_code) {
    case 0: break;
    case 2: tio.c_cflag |= CSTOPB; break;
    default: return false;  // one and a half stop bits: not on this platform
  }
  // VMIN 1 with O_NONBLOCK: a read with nothing waiting fails with EAGAIN at once, and
  // only a hang-up reads 0 bytes. (VMIN 0 would make the two look alike.)
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  if (settings.baud <= 0) return false;
  const speed_t speed = StandardSpeed(settings.baud);
  if (speed != B0 && (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0)) {
    return false;
  }
  return true;
}

bool PosixSerialDevice::Configure(const LineSettings& settings) {
  struct termios tio;
  bool applied = ::tcgetattr(fd_, &tio) == 0 && ApplyLineSettings(&tio, settings) &&
                 ::tcsetattr(fd_, TCSANOW, &tio) == 0;
  if (applied && StandardSpeed(settings.baud) == B0) applied = SetCustomBaud(fd_, settings.baud);
  if (!applied) {
    TakeLineTiming();  // the rate and format the driver has kept
    return false;
  }
  // The line's format as set, also on a pseudo-terminal, whose driver keeps 8 data bits
  // and no parity whatever it is told.
  byte_ms_ = ByteMs(settings);

  rs485_enabled_ = false;
#if defined(__linux__) && defined(TIOCSRS485)
  // RTS raised while sending, for RS-485 adapters; a port without the feature (RS-232,
  // a pseudo-terminal) answers with an error and works as it is.
  struct serial_rs485 rs485 = {};
  if (::ioctl(fd_, TIOCGRS485, &rs485) == 0) {
    rs485.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
    rs485.flags &= ~static_cast<__u32>(SER_RS485_RTS_AFTER_SEND);
    rs485_enabled_ = ::ioctl(fd_, TIOCSRS485, &rs485) == 0;
  }
#endif
  // Replies that arrived before are no answer to anything this device sends. Output is
  // left alone: a pseudo-terminal's would be dropped wherever its reader has got to, in
  // the middle of a frame.
  ::tcflush(fd_, TCIFLUSH);
  return true;
}

void PosixSerialDevice::TakeLineTiming() {
  struct termios tio;
  if (::tcgetattr(fd_, &tio) != 0) {
    byte_ms_ = 0.0;
    return;
  }
  LineSettings line;
  switch (tio.c_cflag & CSIZE) {
    case CS5: line.data_bits = 5; break;
    case CS6: line.data_bits = 6; break;
    case CS7: line.data_bits = 7; break;
    default: line.data_bits = 8; break;
  }
  line.parity_code = (tio.c_cflag & PARENB) == 0 ? 0 : (tio.c_cflag & PARODD) != 0 ? 1 : 2;
  line.stop_code = (tio.c_cflag & CSTOPB) != 0 ? 2 : 0;
  line.baud = GetOutputBaud(fd_);
  if (line.baud <= 0) line.baud = BaudOfSpeed(::cfgetospeed(&tio));
  byte_ms_ = ByteMs(line);
}

void PosixSerialDevice::Gone(int error) {
  hung_up_ = true;
  if (!failure_.empty()) return;
  switch (error) {
    case 0:
      failure_ = "the device hung up";
      break;
    case EIO:
      failure_ = "input/output error: the device hung up or was unplugged";
      break;
    default:
      failure_ = "the device is gone (unplugged)";
      break;
  }
}

int PosixSerialDevice::QueuedBytes() const {
  int queued = 0;
  if (::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued < 0) return 0;
  return queued;
}

bool PosixSerialDevice::HasRoom() {
  struct pollfd room = {fd_, POLLOUT, 0};
  return ::poll(&room, 1, 0) > 0 && (room.revents & POLLOUT) != 0;
}

long PosixSerialDevice::PutSome(const uint8_t* data, size_t size) {
  for (;;) {
    const ssize_t put = ::write(fd_, data, size);
    if (put >= 0) return static_cast<long>(put);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    if (errno == EIO || errno == ENXIO || errno == ENODEV) {
      Gone(errno);
    } else if (failure_.empty()) {
      failure_ = std::string("writing to the device failed: ") + std::strerror(errno);
    }
    return -1;
  }
}

double PosixSerialDevice::QueuedMs() {
  // What the driver says it holds, not what this device reckons: a pseudo-terminal has
  // taken everything at once, whatever its rate.
  return QueuedBytes() * byte_ms_;
}

void PosixSerialDevice::Supervise(Time now) {
  if (!writer_.Pump(now)) return;  // failed; PutSome said why
  FailIfStalled(now);
}

void PosixSerialDevice::FailIfStalled(Time now) {
  if (!writer_.Stalled(now)) return;
  failure_ = kStalledText;
  writer_.Drop();
  // What the stalled driver still holds would hold close() and go out stale one day.
  if (QueuedBytes() > 0) ::tcflush(fd_, TCOFLUSH);
}

int PosixSerialDevice::Read(uint8_t* buffer, size_t size) {
  if (size == 0) return 0;
  if (failure_.empty() && writer_.busy()) Supervise(std::chrono::steady_clock::now());
  if (!failure_.empty()) return -1;
  if (received_begin_ == received_end_) {
    for (;;) {
      const ssize_t got = ::read(fd_, received_, sizeof received_);
      if (got > 0) {
        received_begin_ = 0;
        received_end_ = static_cast<size_t>(got);
        break;
      }
      if (got == 0) {
        Gone(0);  // end of file: the other end has gone
        return -1;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
      if (errno == EIO || errno == ENXIO || errno == ENODEV) Gone(errno);
      return -1;
    }
  }
  const size_t count = std::min(size, received_end_ - received_begin_);
  std::memcpy(buffer, received_ + received_begin_, count);
  received_begin_ += count;
  return static_cast<int>(count);
}

bool PosixSerialDevice::Write(const uint8_t* data, size_t size) {
  if (!failure_.empty()) return false;
  const Time now = std::chrono::steady_clock::now();
  // What the driver holds ahead of the frame, read before it is written.
  const int ahead = QueuedBytes();
  const WholeFrameWriter::Put put = writer_.Write(data, size, now);
  if (put == WholeFrameWriter::Put::failed) return false;
  if (put == WholeFrameWriter::Put::refused) {
    FailIfStalled(now);
    return false;
  }
  // The frame leaves after the bytes ahead of it and after the frames written before it,
  // whichever ends later, and takes its own bytes' time.
  Time start = now;
  if (line_free_at_ > start) start = line_free_at_;
  const Time after_queue = MsAfter(now, ahead * byte_ms_);
  if (after_queue > start) start = after_queue;
  line_free_at_ = MsAfter(start, static_cast<double>(size) * byte_ms_);
  return true;
}

double PosixSerialDevice::DrainMs() {
  const double left = MsBetween(std::chrono::steady_clock::now(), line_free_at_);
  return left > 0.0 ? left : 0.0;
}

std::unique_ptr<SerialDevice> PosixSerialPortOpener::Open(const std::string& port_name,
                                                          OpenError* error) {
  if (port_name.empty()) {
    *error = OpenError::no_such_port;
    return nullptr;
  }
  if (port_name.size() > static_cast<size_t>(kMaxPortNameLength)) {
    *error = OpenError::name_too_long;
    return nullptr;
  }
  if (IsTcpPortName(port_name)) {
    TcpPortName address;
    if (!ParseTcpPortName(port_name, &address)) {
      *error = OpenError::bad_tcp_address;
      return nullptr;
    }
    *error = OpenError::none;
    return std::make_unique<TcpSerialDevice>(address, resolver_,
                                             TcpSerialDevice::kConnectTimeoutMs, stalled_ms_);
  }
  return PosixSerialDevice::Open(DevicePathForPort(port_name), error, stalled_ms_);
}

}  // namespace onefortwo
