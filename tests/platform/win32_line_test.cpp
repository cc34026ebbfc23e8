// The station on Windows (under Wine) on real lines kept by scripts/wine_line_test.sh: a
// COM port that Wine maps to the pseudo-terminal of a Linux onefortwo-sim, and a Linux
// onefortwo-sim --tcp reached over Winsock. The simulator killed is the adapter pulled or
// the terminal server gone; started again, it is the adapter plugged back in.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "shell/link_status.h"
#include "shell/main_timer.h"
#include "shell/station.h"
#include "steady_clock.h"
#include "support/fake_sound.h"
#include "support/fake_windows.h"
#include "support/line_driver.h"
#include "support/recording_events.h"
#include "win32_serial_device.h"

namespace onefortwo {
namespace {

class NoDisplay : public StatusDisplay {
 public:
  void ShowStatus(StatusField, const std::string&, bool) override {}
};

// A station ticked in real time by its main timer (link supervision, then the poll step).
class LineStation {
 public:
  LineStation() : station_(opener_, clock_, windows_), status_(display_) {
    station_.events.Add(&heard);
    station_.events.Add(&status_);
    next_tick_ = std::chrono::steady_clock::now();
  }

  Station& station() { return station_; }
  const std::string& status_text() const { return status_.text(); }

  bool Open(const std::string& port) {
    if (!station_.link.SetSerialPort(port.c_str())) return false;
    const bool opened = station_.link.InitSerial() == 1;
    for (int amp = 0; amp < kAmpCount; ++amp) station_.amps.InitAmpInfo(amp);
    return opened;
  }

  // Ticks every 56 ms until `done` holds, for at most `ms`.
  bool TickUntil(const std::function<bool()>& done, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      next_tick_ += std::chrono::milliseconds(56);
      const auto now = std::chrono::steady_clock::now();
      if (next_tick_ < now) next_tick_ = now;
      std::this_thread::sleep_until(next_tick_);
      timer_.Tick();
      if (done()) return true;
    }
    return false;
  }

  bool AllInContact() const {
    return std::all_of(std::begin(station_.contact), std::end(station_.contact),
                       [](bool in) { return in; });
  }
  bool NothingShownLive() const {
    for (int amp = 0; amp < kAmpCount; ++amp) {
      if (station_.amps.amp_info[amp].status != amp_no_contact) return false;
    }
    return station_.controller.controller_contact == 0;
  }

  RecordingEvents heard;

 private:
  Win32SerialPortOpener opener_;
  SteadyClock clock_;
  FakeWindows windows_;
  Station station_;
  FakeSound sound_;
  MainTimer timer_{station_, windows_, sound_};
  NoDisplay display_;
  LinkStatus status_;
  std::chrono::steady_clock::time_point next_tick_;
};

bool Logged(const std::vector<std::string>& log, const std::string& prefix) {
  return std::any_of(log.begin(), log.end(),
                     [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

class Win32Line : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    port = LinePort(GetParam());
    if (port.empty()) GTEST_SKIP() << "no line: these tests run under scripts/wine_line_test.sh";
    ASSERT_EQ("ok", AskLineDriver(std::string("start ") + GetParam()));
  }
  std::string port;
};

TEST_P(Win32Line, LostWhenTheSimulatorIsKilledAndOpenedAgainByItselfWhenItIsBack) {
  LineStation line;
  ASSERT_TRUE(line.Open(port)) << OpenErrorText(line.station().link.last_open_error());
  ASSERT_TRUE(line.TickUntil([&] { return line.AllInContact(); }, 5000)) << line.status_text();
  // A terminal server holds its line's settings itself: the status bar names none.
  const std::string open = port + (std::string(GetParam()) == "tcp" ? "" : " 9600 8N1") + ": open";
  EXPECT_EQ(open, line.status_text());
  line.heard.Take();

  ASSERT_EQ("ok", AskLineDriver(std::string("kill ") + GetParam()));
  ASSERT_TRUE(line.TickUntil([&] { return line.NothingShownLive(); }, 5000)) << line.status_text();
  const std::vector<std::string> lost = line.heard.Take();
  EXPECT_TRUE(Logged(lost, "port lost " + port + ": ")) << ::testing::PrintToString(lost);
  EXPECT_NE(std::string::npos, line.status_text().find(": lost (")) << line.status_text();
  EXPECT_NE(std::string::npos, line.status_text().find("opening it again every 2 s"))
      << line.status_text();
  // Tried again while it is away, and refused for now.
  line.TickUntil([] { return false; }, 2500);
  EXPECT_FALSE(line.AllInContact());

  ASSERT_EQ("ok", AskLineDriver(std::string("start ") + GetParam()));
  ASSERT_TRUE(line.TickUntil([&] { return line.AllInContact(); }, 6000)) << line.status_text();
  EXPECT_TRUE(Logged(line.heard.Take(), "port restored " + port));
  EXPECT_EQ(open + " again", line.status_text());
}

INSTANTIATE_TEST_SUITE_P(Lines, Win32Line, ::testing::Values("pty", "tcp"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "pty" ? "ComPortOnAPseudoTerminal"
                                                                   : "TerminalServer";
                         });

}  // namespace
}  // namespace onefortwo
