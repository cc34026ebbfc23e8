// What one status query costs the user-interface thread: SerialLink::SendCommand of the
// amplifier query "?13AIPQTV" (13 bytes on the line, 108.3 ms at 1200 baud 8N1) on a real
// pseudo-terminal whose other end a thread reads, and on the built-in SIM on the real
// clock; and, for comparison, a write followed by tcdrain, which is how the frame's end
// was once waited for. Wall time per call. The benchmark compiles against the line's
// interface before and after SendCommand stopped waiting, so that both can be measured.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "posix_serial_device.h"
#include "sim/station_port_opener.h"
#include "stand_ins.h"
#include "steady_clock.h"
#include "wserial/serial_link.h"

namespace onefortwo {
namespace {

// A pseudo-terminal whose master a thread reads and throws away, as an installation
// listening on the line would; it counts what it has read.
class ReadPty {
 public:
  ReadPty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    if (const char* name = ::ptsname(master_)) slave_ = name;
    struct termios tio;
    if (::tcgetattr(master_, &tio) == 0) {
      ::cfmakeraw(&tio);
      ::tcsetattr(master_, TCSANOW, &tio);
    }
    reader_ = std::thread([this] {
      uint8_t buffer[4096];
      while (!stop_) {
        struct pollfd ready = {master_, POLLIN, 0};
        if (::poll(&ready, 1, 20) <= 0) continue;
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got < 0) break;
        read_ += static_cast<size_t>(got);
      }
    });
  }
  ~ReadPty() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) ::close(master_);
  }
  const std::string& slave() const { return slave_; }
  // Waits until the reader has read `bytes` in all.
  void WaitForRead(size_t bytes) const {
    while (read_.load() < bytes) std::this_thread::yield();
  }

 private:
  int master_ = -1;
  std::string slave_;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> read_{0};
  std::thread reader_;
};

void BM_SendQueryOnPty(benchmark::State& state) {
  ReadPty pty;
  if (pty.slave().empty()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  PosixSerialPortOpener opener;
  SteadyClock clock;
  QuietWindows windows;
  SerialLink link(opener, clock, windows);
  link.serial_baud = static_cast<int>(state.range(0));
  if (!link.SetSerialPort(pty.slave().c_str()) || link.InitSerial() != 1) {
    state.SkipWithError("the pseudo-terminal did not open");
    return;
  }
  // One query at a time, as the poll cycle sends them: each finds the line's queue empty
  // (the wait for the reader is not timed).
  size_t sent = 0;
  for (auto _ : state) {
    state.PauseTiming();
    pty.WaitForRead(sent);
    state.ResumeTiming();
    if (!link.SendCommand(65, "?13AIPQTV", 0)) {
      state.SkipWithError("a query was not sent");
      break;
    }
    sent += 13;
  }
}
BENCHMARK(BM_SendQueryOnPty)->Arg(1200)->Arg(9600)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SendQueryOnSim(benchmark::State& state) {
  NoPorts others;
  SteadyClock clock;
  QuietWindows windows;
  StationPortOpener opener(others, clock);
  SerialLink link(opener, clock, windows);
  link.serial_baud = static_cast<int>(state.range(0));
  if (!link.SetSerialPort("SIM") || link.InitSerial() != 1) {
    state.SkipWithError("SIM did not open");
    return;
  }
  for (auto _ : state) link.SendCommand(65, "?13AIPQTV", 0);
}
BENCHMARK(BM_SendQueryOnSim)->Arg(1200)->Arg(9600)->Unit(benchmark::kMicrosecond)->UseRealTime();

// write() and tcdrain() on the pseudo-terminal at the rate: the old way's wait. A
// pseudo-terminal has no transmitter, so its tcdrain returns at once; on a UART it
// returns when the last stop bit has left, 108.3 ms later at 1200 baud.
void BM_WriteAndTcdrainOnPty(benchmark::State& state) {
  ReadPty pty;
  const int fd = ::open(pty.slave().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (pty.slave().empty() || fd < 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  struct termios tio;
  ::tcgetattr(fd, &tio);
  ::cfmakeraw(&tio);
  ::cfsetospeed(&tio, B1200);
  ::cfsetispeed(&tio, B1200);
  ::tcsetattr(fd, TCSANOW, &tio);
  const char query[] =
      "\x02"
      "A?13AIPQTV\x03v";
  for (auto _ : state) {
    benchmark::DoNotOptimize(::write(fd, query, 13));
    ::tcdrain(fd);
  }
  ::close(fd);
}
BENCHMARK(BM_WriteAndTcdrainOnPty)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace onefortwo

BENCHMARK_MAIN();
