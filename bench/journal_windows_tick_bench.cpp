// The 56 ms tick while the journal's windows read, offscreen: a QTimer at the station's
// interval drives the real station's poll step on the built-in installation SIM on the
// user-interface thread, and each benchmark reports the longest gap between two ticks
// (max_gap_ms) while
//   BM_TickWhileIdle               nothing else happens (the timer's own jitter);
//   BM_TickWhileTrendsReloads4h    the Trends window reads the last 4 hours again (a zoom)
//                                  from a journal holding 48 hours at full rate;
//   BM_TickWhileTrendsOpens        the Trends window opens on that journal;
//   BM_TickWhileJournalExports     the Journal window exports a million events to CSV.
// The two journals take minutes to make and are kept in /tmp/onefortwo-bench-cache/.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "journal_fixture.h"
#include "journal_windows/journal_window.h"
#include "journal_windows/trends_window.h"
#include "shell/main_timer.h"
#include "sim_station.h"

namespace onefortwo {
namespace {

class BenchClock : public WallClock {
 public:
  int64_t NowUtcMs() override { return kBenchNow; }
};

// The station's timer on the user-interface thread: each tick one poll step on SIM, and
// the time since the tick before it.
class Ticks {
 public:
  Ticks() {
    if (!sim_.Open()) std::abort();
    timer_.setInterval(MainTimer::kIntervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      if (count_ > 0) max_gap_ns_ = std::max(max_gap_ns_, now - last_ns_);
      last_ns_ = now;
      ++count_;
      sim_.Tick();
    });
    clock_.start();
  }
  // Ticks from now on, with no gap seen yet.
  void Start() {
    count_ = 0;
    max_gap_ns_ = 0;
    timer_.start();
  }
  void Stop() { timer_.stop(); }
  long count() const { return count_; }
  double max_gap_ms() const { return static_cast<double>(max_gap_ns_) / 1e6; }

 private:
  SimStation sim_;
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ns_ = 0;
  qint64 max_gap_ns_ = 0;
  long count_ = 0;
};

// Runs the event loop until `done` says so.
void RunUntil(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Ticks for a few slots, then `act` (what the operator does), until `done` and a few
// slots more, in which what was read is painted; the longest gap over all of it.
double LongestGap(Ticks& ticks, const std::function<void()>& act, const std::function<bool()>& done) {
  ticks.Start();
  RunUntil([&] { return ticks.count() >= 3; });
  act();
  RunUntil(done);
  const long after = ticks.count() + 3;
  RunUntil([&] { return ticks.count() >= after; });
  ticks.Stop();
  return ticks.max_gap_ms();
}

void BM_TickWhileIdle(benchmark::State& state) {
  Ticks ticks;
  double worst = 0;
  for (auto _ : state) {
    ticks.Start();
    RunUntil([&] { return ticks.count() >= 20; });
    ticks.Stop();
    worst = std::max(worst, ticks.max_gap_ms());
  }
  state.counters["max_gap_ms"] = worst;
}
BENCHMARK(BM_TickWhileIdle)->Unit(benchmark::kMillisecond)->Iterations(3);

// 48 hours of the three amplifiers at 9600 baud (a reply of each every 224 ms, 2.3 million
// replies) and their minute rows: what the journal keeps at full rate.
const std::string& FullRate48HourJournal() {
  static const std::string path =
      CachedJournal("full-rate-48h-224ms.sqlite", kBenchNow - kFullRateKeepMs, [](JournalDb& db) {
        return WritePolling(db, kBenchNow - kFullRateKeepMs, kBenchNow, 224);
      });
  return path;
}

// The window as it opens (the last day of forward power and helix current of A, B and C),
// then zoomed to the last 4 hours, the longest span read from every reply: 193,000 of each
// amplifier.
void BM_TickWhileTrendsReloads4h(benchmark::State& state) {
  const std::string& path = FullRate48HourJournal();
  BenchClock clock;
  Ticks ticks;
  TrendsWindow window(path, clock);
  window.show();
  RunUntil([&] { return !window.reading(); });
  double worst = 0;
  for (auto _ : state) {
    worst = std::max(worst, LongestGap(
                                ticks, [&] { window.ZoomTo(kBenchNow - kFullRateSpanMs, kBenchNow); },
                                [&] { return !window.reading(); }));
  }
  state.counters["max_gap_ms"] = worst;
}
BENCHMARK(BM_TickWhileTrendsReloads4h)->Unit(benchmark::kMillisecond)->Iterations(5);

// The window opened (View, Trends) on the same journal: made, shown, and its first plot of
// the last day read and drawn, with the widgets and charts made on the user-interface
// thread as every window's are.
void BM_TickWhileTrendsOpens(benchmark::State& state) {
  const std::string& path = FullRate48HourJournal();
  BenchClock clock;
  Ticks ticks;
  double worst = 0;
  for (auto _ : state) {
    std::unique_ptr<TrendsWindow> window;
    worst = std::max(worst, LongestGap(
                                ticks,
                                [&] {
                                  window = std::make_unique<TrendsWindow>(path, clock);
                                  window->show();
                                },
                                [&] { return !window->reading(); }));
  }
  state.counters["max_gap_ms"] = worst;
}
BENCHMARK(BM_TickWhileTrendsOpens)->Unit(benchmark::kMillisecond)->Iterations(5);

const std::string& MillionEventJournal() {
  static const std::string path = CachedJournal("events-1m-30d.sqlite", kBenchNow, [](JournalDb& db) {
    return WriteEvents(db, 1000000, 30 * 86400000LL);
  });
  return path;
}

std::string Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/onefortwo-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made ? std::string(made) + "/" : std::string("/tmp/");
  }();
  return folder;
}

void BM_TickWhileJournalExports(benchmark::State& state) {
  const std::string& path = MillionEventJournal();
  BenchClock clock;
  Ticks ticks;
  JournalWindow window(path, clock);
  window.show();
  RunUntil([&] { return !window.model().reading(); });
  const QString file = QString::fromStdString(Folder() + "events.csv");
  double worst = 0;
  for (auto _ : state) {
    worst = std::max(worst, LongestGap(
                                ticks, [&] { window.ExportTo(file); },
                                [&] { return !window.exporting(); }));
  }
  state.counters["max_gap_ms"] = worst;
  state.counters["csv_MB"] = static_cast<double>(FileBytes(file.toStdString())) / 1e6;
}
BENCHMARK(BM_TickWhileJournalExports)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace onefortwo

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The CSV files go with the run; the journals stay in the cache.
  const std::string remove = "rm -rf '" + onefortwo::Folder() + "'";
  return std::system(remove.c_str()) == 0 ? 0 : 1;
}
