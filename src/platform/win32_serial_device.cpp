#include "win32_serial_device.h"

#include <windows.h>

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tcp_port_name.h"
#include "wserial/serial_link.h"

namespace onefortwo {
namespace {

const char kStalledText[] =
    "the line does not take what is sent (flow control stalled or nobody reading)";

// Opened for overlapped I/O, so that nothing waits: a write is handed to the driver whole,
// in one request that holds the whole frame (so it is never cut), and returns at once;
// the requests complete in order as the line sends them, and are collected on the next
// calls. A read returns at once with what has arrived (ReadIntervalTimeout MAXDWORD, the
// other time-outs 0, so that its request completes as soon as it is made).
class Win32SerialDevice : public SerialDevice {
 public:
  using Time = std::chrono::steady_clock::time_point;
  // A write still pending this long after the line should have sent it fails the device.
  static constexpr int kStalledMs = 2000;
  // Writes pending at most; a frame beyond them is refused whole.
  static constexpr size_t kMaxPendingWrites = 16;

  explicit Win32SerialDevice(HANDLE handle)
      : handle_(handle), read_event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    TakeLineTiming();
  }

  ~Win32SerialDevice() override {
    Collect();
    if (!pending_.empty()) {
      // The line may finish the frames it is sending, for as long as it should still need
      // (a frame is not cut); what it has not sent by then (a stalled line, a hung adapter)
      // is dropped rather than waited for.
      const double left_ms = DrainMs();
      const DWORD wait_ms = left_ms > 0.0 ? static_cast<DWORD>(left_ms) + 50 : 0;
      if (WaitForSingleObject(pending_.back()->overlapped.hEvent, wait_ms) != WAIT_OBJECT_0) {
        PurgeComm(handle_, PURGE_TXABORT | PURGE_TXCLEAR);
      }
    }
    // Each request's frame and OVERLAPPED must live until the driver is done with them.
    for (auto& write : pending_) {
      DWORD put = 0;
      GetOverlappedResult(handle_, &write->overlapped, &put, TRUE);
      CloseHandle(write->overlapped.hEvent);
    }
    if (read_event_ != nullptr) CloseHandle(read_event_);
    CloseHandle(handle_);
  }

  bool Configure(const LineSettings& settings) override {
    const bool applied = Apply(settings);
    TakeLineTiming();  // also after a refusal: the rate and format the driver has now
    return applied;
  }

  int Read(uint8_t* buffer, size_t size) override {
    if (!failure_.empty()) return -1;
    if (!pending_.empty()) Supervise(std::chrono::steady_clock::now());
    if (!failure_.empty()) return -1;
    if (size == 0) return 0;
    OVERLAPPED overlapped = {};
    overlapped.hEvent = read_event_;
    DWORD got = 0;
    if (!ReadFile(handle_, buffer, static_cast<DWORD>(size), nullptr, &overlapped) &&
        GetLastError() != ERROR_IO_PENDING) {
      Failed(GetLastError());
      return -1;
    }
    // Completes at once with these time-outs: the wait is only the formality of collecting.
    if (!GetOverlappedResult(handle_, &overlapped, &got, TRUE)) {
      Failed(GetLastError());
      return -1;
    }
    return static_cast<int>(got);
  }

  bool Write(const uint8_t* data, size_t size) override {
    if (!failure_.empty()) return false;
    const Time now = std::chrono::steady_clock::now();
    Supervise(now);
    if (!failure_.empty() || pending_.size() >= kMaxPendingWrites) return false;
    DWORD errors = 0;
    COMSTAT stat = {};
    const DWORD ahead = ClearCommError(handle_, &errors, &stat) ? stat.cbOutQue : 0;

    auto write = std::make_unique<PendingWrite>();
    write->bytes.assign(data, data + size);
    write->overlapped.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (write->overlapped.hEvent == nullptr) return false;
    if (!WriteFile(handle_, write->bytes.data(), static_cast<DWORD>(size), nullptr,
                   &write->overlapped) &&
        GetLastError() != ERROR_IO_PENDING) {
      Failed(GetLastError());
      CloseHandle(write->overlapped.hEvent);
      return false;
    }
    // The frame leaves after the bytes queued ahead of it and after the frames written
    // before it, whichever ends later, and takes its own bytes' time.
    Time start = now;
    if (line_free_at_ > start) start = line_free_at_;
    const Time after_queue = MsAfter(now, ahead * byte_ms_);
    if (after_queue > start) start = after_queue;
    line_free_at_ = MsAfter(start, static_cast<double>(size) * byte_ms_);
    write->due = line_free_at_;
    pending_.push_back(std::move(write));
    return true;
  }

  double DrainMs() override {
    const double left =
        std::chrono::duration<double, std::milli>(line_free_at_ - std::chrono::steady_clock::now())
            .count();
    return left > 0.0 ? left : 0.0;
  }

  std::string Failure() const override { return failure_; }

 private:
  struct PendingWrite {
    OVERLAPPED overlapped = {};
    std::vector<uint8_t> bytes;
    Time due{};  // when the line should have sent it
  };

  static Time MsAfter(Time from, double ms) {
    return from + std::chrono::duration_cast<Time::duration>(
                      std::chrono::duration<double, std::milli>(ms));
  }

  bool Apply(const LineSettings& settings) {
    COMMTIMEOUTS timeouts = {};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    if (!SetCommTimeouts(handle_, &timeouts)) return false;
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle_, &dcb)) return false;
    dcb.BaudRate = static_cast<DWORD>(settings.baud);
    dcb.ByteSize = static_cast<BYTE>(settings.data_bits);
    dcb.Parity = static_cast<BYTE>(settings.parity_code);
    dcb.StopBits = static_cast<BYTE>(settings.stop_code);
    dcb.fOutX = 0;
    dcb.fInX = 0;
    // No hardware handshake: a low CTS or DSR left over must not hold every frame back.
    dcb.fOutxCtsFlow = 0;
    dcb.fOutxDsrFlow = 0;
    dcb.fRtsControl = RTS_CONTROL_TOGGLE;
    dcb.fAbortOnError = 0;
    return SetCommState(handle_, &dcb) != 0;
  }

  // The time a byte takes on the line as the driver is set now (DCB): start bit, data
  // bits, parity bit, stop bits at the rate; 0 when it cannot say.
  void TakeLineTiming() {
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle_, &dcb) || dcb.BaudRate == 0) {
      byte_ms_ = 0.0;
      return;
    }
    const double stop_bits =
        dcb.StopBits == TWOSTOPBITS ? 2.0 : dcb.StopBits == ONE5STOPBITS ? 1.5 : 1.0;
    const double bits = 1.0 + dcb.ByteSize + (dcb.Parity != NOPARITY ? 1.0 : 0.0) + stop_bits;
    byte_ms_ = 1000.0 * bits / static_cast<double>(dcb.BaudRate);
  }

  // Collects the writes the driver has finished, in order.
  void Collect() {
    while (!pending_.empty() && HasOverlappedIoCompleted(&pending_.front()->overlapped)) {
      DWORD put = 0;
      if (!GetOverlappedResult(handle_, &pending_.front()->overlapped, &put, FALSE)) {
        Failed(GetLastError());
      }
      CloseHandle(pending_.front()->overlapped.hEvent);
      pending_.pop_front();
    }
  }

  // Collects finished writes and fails the device once the oldest one is overdue by
  // kStalledMs, dropping what the driver still holds.
  void Supervise(Time now) {
    Collect();
    if (pending_.empty() || !failure_.empty()) return;
    if (now < pending_.front()->due + std::chrono::milliseconds(kStalledMs)) return;
    failure_ = kStalledText;
    PurgeComm(handle_, PURGE_TXABORT | PURGE_TXCLEAR);
  }

  // A USB adapter pulled out answers every call with one of these from then on.
  void Failed(DWORD error) {
    if (!failure_.empty()) return;
    switch (error) {
      case ERROR_ACCESS_DENIED:
      case ERROR_BAD_COMMAND:
      case ERROR_DEVICE_REMOVED:
      case ERROR_GEN_FAILURE:
      case ERROR_OPERATION_ABORTED:
      case ERROR_INVALID_HANDLE:
        failure_ = "the device is gone (unplugged)";
        break;
      default:
        break;
    }
  }

  HANDLE handle_;
  HANDLE read_event_;
  std::string failure_;
  double byte_ms_ = 0.0;
  Time line_free_at_{};
  std::deque<std::unique_ptr<PendingWrite>> pending_;
};

OpenError ErrorFromLastError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return OpenError::no_such_port;
    case ERROR_ACCESS_DENIED:
      return OpenError::busy;  // a COM port another program holds answers "access denied"
    case ERROR_SHARING_VIOLATION:
      return OpenError::busy;
    default:
      return OpenError::failed;
  }
}

}  // namespace

std::unique_ptr<SerialDevice> Win32SerialPortOpener::Open(const std::string& port_name,
                                                          OpenError* error) {
  if (port_name.empty()) {
    *error = OpenError::no_such_port;
    return nullptr;
  }
  if (port_name.size() > static_cast<size_t>(kMaxPortNameLength)) {
    *error = OpenError::name_too_long;
    return nullptr;
  }
  // Terminal servers are not reached over TCP on Windows (their makers' virtual COM port
  // drivers serve there): the name is refused rather than tried as a device.
  if (IsTcpPortName(port_name)) {
    *error = OpenError::tcp_not_supported;
    return nullptr;
  }
  // COM10 and above only open through the device namespace; the prefix serves COM1..9 too.
  const std::string path = port_name.rfind("\\\\.\\", 0) == 0 ? port_name : "\\\\.\\" + port_name;
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED,
                              nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *error = ErrorFromLastError(GetLastError());
    return nullptr;
  }
  *error = OpenError::none;
  return std::make_unique<Win32SerialDevice>(handle);
}

}  // namespace onefortwo
