// The station on a real pseudo-terminal, with the test playing the installation.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "posix_serial_device.h"
#include "shell/main_timer.h"
#include "shell/station.h"
#include "support/amp_reply.h"
#include "support/fake_clock.h"
#include "support/fake_sound.h"
#include "support/fake_windows.h"
#include "support/pty_pair.h"
#include "support/recording_events.h"

namespace onefortwo {
namespace {

TEST(PtyStation, FirstRotationOnTheWireAndTheRecordsItProduces) {
  PtyPair pty;
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  PosixSerialPortOpener opener;
  FakeClock clock;
  FakeWindows windows;
  Station station(opener, clock, windows);
  ASSERT_GT(pty.slave_path().size(), 9u);
  ASSERT_TRUE(station.link.SetSerialPort(pty.slave_path().c_str()));
  ASSERT_EQ(1, station.link.InitSerial()) << OpenErrorText(station.link.last_open_error());
  for (int amp = 0; amp < kAmpCount; ++amp) station.amps.InitAmpInfo(amp);

  AmpReply a, b, c;
  b.state1 = 0x08 | 0x01;  // standby, RF inhibited
  b.forward = "47.0";
  c.state2 = 0x20;  // faulted: over voltage
  c.fault1 = 0x04;
  c.forward = "29.9";
  const struct {
    const char* query_hex;
    Bytes reply;
  } rotation[] = {
      {"02 41 3F 31 33 41 49 50 51 54 56 03 76", AckFrame(65, a.Text())},
      {"02 42 3F 31 33 41 49 50 51 54 56 03 75", AckFrame(66, b.Text())},
      {"02 43 3F 31 33 41 49 50 51 54 56 03 74", AckFrame(67, c.Text())},
      {"02 40 31 03 70", AckFrame(64, std::string("1\x12\0\0\x00", 5))},
  };

  // Four ticks until the reply time-out first runs out and amplifier A is asked.
  for (int tick = 0; tick < 4; ++tick) {
    clock.AdvanceMs(56);
    station.Poll(0);
  }
  for (const auto& step : rotation) {
    const size_t length = (std::strlen(step.query_hex) + 1) / 3;
    const Bytes query = pty.Read(length, 2000);
    ASSERT_EQ(step.query_hex, Hex(query));
    pty.Write(step.reply);
    // The clock stands still, so no time-out runs out: the station looks for the reply
    // until it has taken it in and sent the next query.
    const int asked = query[1];
    for (int wait = 0; wait < 2000 && station.link.response_pending == asked; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      station.Poll(0);
    }
    ASSERT_NE(asked, station.link.response_pending) << "reply not taken in";
  }
  EXPECT_EQ("02 41 3F 31 33 41 49 50 51 54 56 03 76", Hex(pty.Read(13, 2000)));

  const amp_struct* info = station.amps.amp_info;
  EXPECT_EQ(amp_hv_on, info[0].status);
  EXPECT_STREQ("1000", info[0].power_out);
  EXPECT_STREQ("  50", info[0].power_back);
  EXPECT_EQ(amp_standby, info[1].status);
  EXPECT_EQ(1, info[1].rf_inhibit);
  EXPECT_STREQ("50", info[1].power_out);
  EXPECT_EQ(amp_fault, info[2].status);
  EXPECT_EQ(fault_over_volt, info[2].fault_status);
  EXPECT_STREQ("0", info[2].power_out);
  EXPECT_TRUE(windows.fault_open[2]);
  EXPECT_EQ(1, station.amps.audio_enabled[2]);
  EXPECT_EQ(1, station.controller.controller_manual);
  EXPECT_EQ(65, station.controller.waveguide1);
  EXPECT_EQ(66, station.controller.waveguide2);
  EXPECT_EQ(1, station.controller.controller_local);
  EXPECT_EQ(0, station.error_count[0] + station.error_count[1] + station.error_count[2] +
                   station.error_count[3]);
}

// How many of `kinds` the bytes `got` are, one after the other; -1 when they are not
// whole frames of those kinds only.
int CountWholeFrames(const Bytes& got, const std::vector<Bytes>& kinds) {
  size_t at = 0;
  int count = 0;
  while (at < got.size()) {
    const auto match = std::find_if(kinds.begin(), kinds.end(), [&](const Bytes& kind) {
      return got.size() - at >= kind.size() &&
             std::equal(kind.begin(), kind.end(), got.begin() + static_cast<long>(at));
    });
    if (match == kinds.end()) return -1;
    at += match->size();
    ++count;
  }
  return count;
}

// Nobody reads the line. Once it is full the station's frames are refused whole; the
// station ticks on, loses the port with the reason and opens it anew every 2 s, as for a
// pulled adapter. What the reader gets in the end is whole frames only, and once it reads,
// polling resumes by itself.
TEST(PtyStation, ALineNobodyReadsIsLostAndOpenedAnewAndCarriesWholeFramesOnly) {
  PtyPair pty;
  if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminals on this machine";
  PosixSerialPortOpener opener(100);
  FakeClock clock;
  FakeWindows windows;
  FakeSound sound;
  RecordingEvents events;
  Station station(opener, clock, windows);
  station.events.Add(&events);
  MainTimer timer(station, windows, sound);
  ASSERT_TRUE(station.link.SetSerialPort(pty.slave_path().c_str()));
  ASSERT_EQ(1, station.link.InitSerial());

  // The operator's long commands fill the line until one is refused.
  const std::string text(200, 'x');
  int commands = 0;
  while (commands < 100000 && station.SendToAmp(0, text.c_str())) ++commands;
  ASSERT_LT(commands, 100000) << "the line never filled";
  EXPECT_FALSE(station.SendToAmp(1, "@")) << "refused whole";

  int ticks = 0;
  for (; ticks < 3000 && !station.link.lost(); ++ticks) {
    clock.AdvanceMs(56);
    timer.Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(station.link.lost()) << "still open after " << ticks << " ticks";
  const std::vector<std::string> told = events.Take();
  EXPECT_NE(told.end(),
            std::find(told.begin(), told.end(),
                      "port lost " + pty.slave_path() +
                          ": the line does not take what is sent (flow control stalled or "
                          "nobody reading)"));

  const std::vector<Bytes> kinds = {
      CommandFrame(65, text),        CommandFrame(65, "?13AIPQTV"), CommandFrame(66, "?13AIPQTV"),
      CommandFrame(67, "?13AIPQTV"), CommandFrame(64, "1"),
  };
  const Bytes got = pty.Read(1 << 20, 1000);
  const int frames = CountWholeFrames(got, kinds);
  EXPECT_GE(frames, commands) << "whole frames only, and all the commands taken";

  // The reader has read: within 2 s the station has the port again and polls.
  for (int tick = 0; tick < 100 && station.link.lost(); ++tick) {
    clock.AdvanceMs(56);
    timer.Tick();
  }
  ASSERT_FALSE(station.link.lost());
  Bytes polled;  // the first query: written whole by the tick before it is read
  for (int tick = 0; tick < 100 && polled.empty(); ++tick) {
    clock.AdvanceMs(56);
    timer.Tick();
    polled = pty.Read(13, 5);
  }
  EXPECT_EQ(1, CountWholeFrames(polled, kinds)) << Hex(polled);
}

}  // namespace
}  // namespace onefortwo
