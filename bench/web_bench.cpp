// The web view's figures, the station polling the in-process installation SIM at 9600 baud
// on real time, the web server on 127.0.0.1 on its own thread:
//   BM_ListenerAmpReply  what the tick thread pays for one amplifier reply (the listener's
//                        copy under the mutex and the wake-up of the server's thread);
//   BM_ChangeToPage      from the start of the tick whose reply changed amplifier A's
//                        state to the update arriving at an open page (/events) on
//                        loopback;
//   BM_StatusQueryGaps   the gaps between the station's status replies (one per query in
//                        the rotation), median and max, and the process's CPU, with 0 and
//                        with 50 live pages (curl processes) open;
//   BM_Metrics           one GET /metrics over loopback, connection to last byte.
// Needs curl for the fifty pages.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "journal/wall_clock.h"
#include "shell/station.h"
#include "shell/station_lifecycle.h"
#include "sim/station_port_opener.h"
#include "stand_ins.h"
#include "steady_clock.h"
#include "web_view.h"

namespace onefortwo {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTick = std::chrono::milliseconds(56);

class NoStatus : public StatusDisplay {
 public:
  void ShowStatus(StatusField, const std::string&, bool) override {}
};

// When each status reply came, on the tick thread.
class ReplyTimes : public StationEvents {
 public:
  void AmpReply(int, const amp_struct&, const AmpReadings&) override { Mark(); }
  void ControllerReply(const ControllerStatus&) override { Mark(); }
  void Mark() { times.push_back(Clock::now()); }
  std::vector<Clock::time_point> times;
};

// A station on SIM at 9600 baud with the web view, made once for all benchmarks.
struct Rig {
  NoPorts others;
  SteadyClock clock;
  QuietWindows windows;
  StationPortOpener opener{others, clock};
  Station station{opener, clock, windows};
  SystemWallClock wall_clock;
  WebView web{station, wall_clock};
  NoStatus status;
  ReplyTimes replies;
  std::string failure;

  Rig() {
    station.events.Add(&web.events());
    station.events.Add(&replies);
    station.events.StationStarted(kStationVersion);
    station.link.SetSerialPort("SIM");
    if (station.link.InitSerial() != 1) {
      failure = "SIM did not open";
      return;
    }
    for (int amp = 0; amp < kAmpCount; ++amp) station.amps.InitAmpInfo(amp);
    if (!web.Start("127.0.0.1", 0, status)) {
      failure = "the web server did not start";
      return;
    }
    auto slot = Clock::now();
    for (int tick = 0; tick < 100 && !AllInContact(); ++tick) {
      slot += kTick;
      std::this_thread::sleep_until(slot);
      Tick();
    }
    if (!AllInContact()) failure = "the installation did not answer";
  }
  ~Rig() {
    web.Stop();
    station.events.Remove(&replies);
    station.events.Remove(&web.events());
  }
  bool AllInContact() const {
    return station.contact[0] && station.contact[1] && station.contact[2] && station.contact[3];
  }
  void Tick() {
    station.SuperviseLink();
    station.Poll(0);
  }
  int port() { return web.server().port(); }
};

Rig& Shared() {
  static Rig rig;
  return rig;
}

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_ListenerAmpReply(benchmark::State& state) {
  Rig& rig = Shared();
  if (!rig.failure.empty()) return state.SkipWithError(rig.failure.c_str());
  StationEvents& listener = rig.web.events();
  const amp_struct shown = rig.station.amps.amp_info[0];
  const AmpReadings readings{10.0, 12.0, 10.3, 60.0, 57.0, 37.0};
  int n = 0;
  for (auto _ : state) listener.AmpReply(n++ % kAmpCount, shown, readings);
}
BENCHMARK(BM_ListenerAmpReply);

// A page's feed read on a thread of its own: the time each chunk arrived, and the text.
class Page {
 public:
  explicit Page(int port) : fd_(Connect(port)) {
    const std::string request = "GET /events HTTP/1.1\r\nHost: bench\r\n\r\n";
    if (fd_ >= 0) send(fd_, request.data(), request.size(), MSG_NOSIGNAL);
    reader_ = std::thread([this] { Read(); });
  }
  ~Page() {
    stop_ = true;
    reader_.join();
    if (fd_ >= 0) close(fd_);
  }
  // When `what` first arrived at or after byte `from`; false if not within `limit`.
  bool WaitFor(const std::string& what, size_t from, Clock::duration limit, Clock::time_point* at,
               size_t* where) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        const size_t found = text_.find(what, from);
        if (found != std::string::npos) {
          // The chunk holding the end of the match.
          for (const auto& chunk : arrivals_)
            if (chunk.first >= found + what.size()) {
              *at = chunk.second;
              break;
            }
          *where = found + what.size();
          return true;
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
  }
  size_t size() {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_.size();
  }

 private:
  void Read() {
    char buffer[65536];
    while (!stop_ && fd_ >= 0) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      const auto now = Clock::now();
      if (n <= 0) break;
      std::lock_guard<std::mutex> lock(mutex_);
      text_.append(buffer, static_cast<size_t>(n));
      arrivals_.emplace_back(text_.size(), now);
    }
  }

  int fd_;
  std::atomic<bool> stop_{false};
  std::thread reader_;
  std::mutex mutex_;
  std::string text_;
  std::vector<std::pair<size_t, Clock::time_point>> arrivals_;
};

void BM_ChangeToPage(benchmark::State& state) {
  Rig& rig = Shared();
  if (!rig.failure.empty()) return state.SkipWithError(rig.failure.c_str());
  Page page(rig.port());
  SimAmplifier& a = rig.opener.installation().amplifier(0);
  std::vector<double> ms;
  size_t read = 0;
  bool on = rig.station.amps.amp_info[0].status == amp_hv_on;
  auto slot = Clock::now();
  for (auto _ : state) {
    on = !on;
    a.SetHighVoltage(on ? SimAmplifier::HighVoltage::on : SimAmplifier::HighVoltage::standby);
    const amp_enum want = on ? amp_hv_on : amp_standby;
    // Ticks in their slots until A's reply shows the change: that tick's start is the start
    // (the page may hear of it before the tick has returned).
    Clock::time_point changed;
    for (int tick = 0; tick < 40; ++tick) {
      slot += kTick;
      std::this_thread::sleep_until(slot);
      changed = Clock::now();
      rig.Tick();
      if (rig.station.amps.amp_info[0].status == want) break;
    }
    const std::string text = std::string("\"text\":\"") + (on ? "Standby -> High Voltage"
                                                                : "High Voltage -> Standby");
    Clock::time_point arrived;
    if (!page.WaitFor(text, read, std::chrono::seconds(2), &arrived, &read))
      return state.SkipWithError("the change did not reach the page");
    const double latency = std::chrono::duration<double, std::milli>(arrived - changed).count();
    ms.push_back(latency);
    state.SetIterationTime(ms.back() / 1000.0);
  }
  state.counters["median_ms"] = Median(ms);
  state.counters["min_ms"] = ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end());
  state.counters["max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
}
BENCHMARK(BM_ChangeToPage)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StatusQueryGaps(benchmark::State& state) {
  Rig& rig = Shared();
  if (!rig.failure.empty()) return state.SkipWithError(rig.failure.c_str());
  const int pages = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<ChildProcess>> curls;
  const std::string url = "http://127.0.0.1:" + std::to_string(rig.port()) + "/events";
  for (int i = 0; i < pages; ++i) {
    curls.push_back(std::make_unique<ChildProcess>());
    if (!curls.back()->Start("curl", {"-s", "-N", "-o", "/dev/null", url}, {}, "/dev/null"))
      return state.SkipWithError("curl did not start");
  }
  for (int i = 0; i < 100 && rig.web.server().counts().streams < pages; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (rig.web.server().counts().streams < pages) return state.SkipWithError("pages not open");
  for (auto _ : state) {
    rig.replies.times.clear();
    const double cpu0 = CpuSeconds();
    const auto start = Clock::now();
    auto slot = start;
    // 10 s of polling; every tick changes what the pages are sent (the reply times).
    for (int tick = 0; tick < 180; ++tick) {
      slot += kTick;
      std::this_thread::sleep_until(slot);
      rig.Tick();
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds() - cpu0;
    std::vector<double> gaps;
    for (size_t i = 1; i < rig.replies.times.size(); ++i)
      gaps.push_back(std::chrono::duration<double, std::milli>(rig.replies.times[i] -
                                                               rig.replies.times[i - 1])
                         .count());
    state.counters["gap_median_ms"] = Median(gaps);
    state.counters["gap_max_ms"] = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
    state.counters["replies"] = static_cast<double>(rig.replies.times.size());
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    state.counters["dropped_pages"] = static_cast<double>(rig.web.server().counts().dropped);
  }
}
BENCHMARK(BM_StatusQueryGaps)->ArgName("pages")->Arg(0)->Arg(50)->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_Metrics(benchmark::State& state) {
  Rig& rig = Shared();
  if (!rig.failure.empty()) return state.SkipWithError(rig.failure.c_str());
  const std::string request = "GET /metrics HTTP/1.1\r\nHost: bench\r\nConnection: close\r\n\r\n";
  size_t bytes = 0;
  for (auto _ : state) {
    const int fd = Connect(rig.port());
    if (fd < 0) return state.SkipWithError("no connection");
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buffer[65536];
    bytes = 0;
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) bytes += static_cast<size_t>(n);
    close(fd);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Metrics)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace onefortwo

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
