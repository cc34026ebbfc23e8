#include "win32_serial_device.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tcp_port_name.h"
#include "tcp_serial_device.h"
#include "win32_port_path.h"
#include "wserial/serial_link.h"

namespace onefortwo {
namespace {

// ERROR_NO_SUCH_DEVICE, which MinGW's headers lack.
constexpr DWORD kErrorNoSuchDevice = 433;

// One frame on its way to the line: its bytes and its OVERLAPPED stay put until the
// driver has finished with them.
struct WriteInFlight {
  OVERLAPPED overlapped = {};
  std::vector<uint8_t> bytes;
};

class Win32SerialDevice : public SerialDevice {
 public:
  explicit Win32SerialDevice(HANDLE handle)
      : handle_(handle), read_event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

  ~Win32SerialDevice() override {
    // The driver may still be writing from buffers that are freed here: cancel first,
    // then wait for each write to have let go of its buffer.
    CancelIoEx(handle_, nullptr);
    for (const auto& write : writes_) {
      DWORD done = 0;
      GetOverlappedResult(handle_, &write->overlapped, &done, TRUE);
      CloseHandle(write->overlapped.hEvent);
    }
    if (read_event_ != nullptr) CloseHandle(read_event_);
    CloseHandle(handle_);
  }

  bool ok() const { return read_event_ != nullptr; }

  // Reads return at once with what has arrived; writes end after the frame's time.
  bool SetTimeouts(int baud) {
    COMMTIMEOUTS timeouts = {};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    // Twice an 11-bit character's time, in whole ms, per byte written.
    const int per_byte_ms = baud > 0 ? (2 * 11 * 1000 + baud - 1) / baud : 0;
    timeouts.WriteTotalTimeoutMultiplier = static_cast<DWORD>(per_byte_ms);
    timeouts.WriteTotalTimeoutConstant = Win32SerialPortOpener::kWriteSlackMs;
    return SetCommTimeouts(handle_, &timeouts) != 0;
  }

  bool Configure(const LineSettings& settings) override {
    if (settings.baud <= 0) return false;
    if (settings.data_bits < 5 || settings.data_bits > 8) return false;
    if (settings.parity_code < 0 || settings.parity_code > 2) return false;
    if (settings.stop_code != 0 && settings.stop_code != 2) return false;  // no 1.5 here
    if (!SetTimeouts(settings.baud)) return false;
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle_, &dcb)) return false;
    dcb.BaudRate = static_cast<DWORD>(settings.baud);
    dcb.ByteSize = static_cast<BYTE>(settings.data_bits);
    dcb.Parity = static_cast<BYTE>(settings.parity_code);      // NOPARITY, ODDPARITY, EVENPARITY
    dcb.StopBits = static_cast<BYTE>(settings.stop_code);      // ONESTOPBIT, TWOSTOPBITS
    dcb.fBinary = 1;
    dcb.fParity = settings.parity_code != 0;
    dcb.fOutxCtsFlow = 0;
    dcb.fOutxDsrFlow = 0;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = 0;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    dcb.fErrorChar = 0;
    dcb.fNull = 0;
    dcb.fAbortOnError = 0;
    // RTS raised while sending, for RS-485 adapters; a driver without the mode (many
    // RS-232 ports and USB adapters) refuses it and works with RTS simply raised.
    dcb.fRtsControl = RTS_CONTROL_TOGGLE;
    if (!SetCommState(handle_, &dcb)) {
      dcb.fRtsControl = RTS_CONTROL_ENABLE;
      if (!SetCommState(handle_, &dcb)) return false;
    }
    PurgeComm(handle_, PURGE_RXCLEAR | PURGE_TXCLEAR);
    byte_ms_ = ByteMs(settings);
    return true;
  }

  int Read(uint8_t* buffer, size_t size) override {
    TakeFinishedWrites();
    if (!failure_.empty()) return -1;
    if (size == 0) return 0;
    OVERLAPPED overlapped = {};
    overlapped.hEvent = read_event_;
    ResetEvent(read_event_);
    DWORD got = 0;
    if (!ReadFile(handle_, buffer, static_cast<DWORD>(size), nullptr, &overlapped) &&
        GetLastError() != ERROR_IO_PENDING) {
      Failed(GetLastError());
      return -1;
    }
    // With these time-outs the driver completes the read at once; one that has not (a
    // driver that keeps it waiting) is cancelled, and what it had read is kept.
    if (!GetOverlappedResult(handle_, &overlapped, &got, FALSE)) {
      DWORD error = GetLastError();
      if (error == ERROR_IO_INCOMPLETE) {
        CancelIoEx(handle_, &overlapped);
        if (GetOverlappedResult(handle_, &overlapped, &got, TRUE)) return static_cast<int>(got);
        error = GetLastError();
        if (error == ERROR_OPERATION_ABORTED) return static_cast<int>(got);
      }
      Failed(error);
      return -1;
    }
    return static_cast<int>(got);
  }

  bool Write(const uint8_t* data, size_t size) override {
    TakeFinishedWrites();
    if (!failure_.empty()) return false;
    if (size == 0) return true;
    if (writes_.size() >= static_cast<size_t>(Win32SerialPortOpener::kMaxWritesInFlight)) {
      return false;  // the line is that far behind: this frame is not sent at all
    }
    auto write = std::make_unique<WriteInFlight>();
    write->bytes.assign(data, data + size);
    write->overlapped.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (write->overlapped.hEvent == nullptr) return false;
    if (!WriteFile(handle_, write->bytes.data(), static_cast<DWORD>(size), nullptr,
                   &write->overlapped) &&
        GetLastError() != ERROR_IO_PENDING) {
      const DWORD error = GetLastError();
      CloseHandle(write->overlapped.hEvent);
      Failed(error);
      return false;
    }
    writes_.push_back(std::move(write));
    // The frame leaves after what was written before it, one byte time a byte.
    const double now = NowMs();
    leaves_at_ms_ = std::max(now, leaves_at_ms_) + static_cast<double>(size) * byte_ms_;
    TakeFinishedWrites();
    return failure_.empty();
  }

  // Never waits: the frame is with the driver, which sends it whole while the station goes
  // on (waiting for it with FlushFileBuffers would hold up the 56 ms tick for the frame's
  // time on the line). When the last frame will have left, from the time of each write
  // and the frame's time at the configured rate and format; writes that have finished are
  // collected on the way, and a failed one marks the device failed.
  double DrainMs() override {
    TakeFinishedWrites();
    return std::max(0.0, leaves_at_ms_ - NowMs());
  }

  std::string Failure() const override { return failure_; }

 private:
  // Frees the writes the driver has finished with, oldest first.
  void TakeFinishedWrites() {
    while (!writes_.empty()) {
      WriteInFlight& oldest = *writes_.front();
      DWORD done = 0;
      if (!GetOverlappedResult(handle_, &oldest.overlapped, &done, FALSE)) {
        const DWORD error = GetLastError();
        if (error == ERROR_IO_INCOMPLETE) return;  // still on its way
        Failed(error);
      }
      CloseHandle(oldest.overlapped.hEvent);
      writes_.pop_front();
    }
  }

  void Failed(DWORD error) {
    if (failure_.empty()) failure_ = SerialFailureText(error);
  }

  static double NowMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  HANDLE handle_;
  double byte_ms_ = 0.0;      // one byte's time on the line; 0 until configured
  double leaves_at_ms_ = 0.0;  // steady ms when the last frame written has left
  HANDLE read_event_;
  std::deque<std::unique_ptr<WriteInFlight>> writes_;
  std::string failure_;
};

OpenError ErrorFromLastError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_NETPATH:
      return OpenError::no_such_port;
    // Windows answers "access denied" for a COM port another program holds open; Wine
    // (and a port opened without sharing by a program) answers with a sharing violation.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return OpenError::busy;
    case ERROR_FILENAME_EXCED_RANGE:
      return OpenError::name_too_long;
    default:
      return OpenError::failed;
  }
}

}  // namespace

std::string SerialFailureText(unsigned long windows_error) {
  switch (windows_error) {
    // What reads and writes of a USB adapter give once it has been pulled out.
    case ERROR_DEVICE_REMOVED:
    case ERROR_DEVICE_NOT_CONNECTED:
    case kErrorNoSuchDevice:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_BAD_COMMAND:
    case ERROR_ACCESS_DENIED:
    case ERROR_INVALID_HANDLE:
    case ERROR_OPERATION_ABORTED:
      return "the device is gone (unplugged)";
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
    case ERROR_NOT_READY:
    case ERROR_BROKEN_PIPE:
      return "input/output error: the device hung up or was unplugged";
    default:
      return std::string();
  }
}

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
  if (IsTcpPortName(port_name)) {
    TcpPortName address;
    if (!ParseTcpPortName(port_name, &address)) {
      *error = OpenError::bad_tcp_address;
      return nullptr;
    }
    *error = OpenError::none;
    return std::make_unique<TcpSerialDevice>(address, resolver_);
  }
  std::string path;
  *error = Win32PortPath(port_name, &path);
  if (*error != OpenError::none) return nullptr;
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *error = ErrorFromLastError(GetLastError());
    return nullptr;
  }
  // A file or another kind of device opens too: only a comm device has a line state.
  DCB dcb = {};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(handle, &dcb)) {
    CloseHandle(handle);
    *error = OpenError::not_a_serial_port;
    return nullptr;
  }
  auto device = std::make_unique<Win32SerialDevice>(handle);
  // Reads must return at once from the first call, whatever Configure later refuses.
  if (!device->ok() || !device->SetTimeouts(static_cast<int>(dcb.BaudRate))) {
    *error = OpenError::failed;
    return nullptr;
  }
  *error = OpenError::none;
  return device;
}

}  // namespace onefortwo
