#include <gtest/gtest.h>

#include <cmath>

#include "support/fake_clock.h"
#include "support/fake_windows.h"
#include "wserial/reply_clock.h"

namespace onefortwo {
namespace {

class ReplyClockTest : public ::testing::Test {
 protected:
  FakeClock clock;
  FakeWindows windows;
  ReplyClock reply{clock, windows};
};

TEST_F(ReplyClockTest, WithCounterAtLeastTheIntervalCounts) {
  reply.CheckSystemTimerInit();
  ASSERT_EQ(FakeClock::kFrequency, reply.system_timer_freq);
  clock.counter = 123456789;
  EXPECT_EQ(0, reply.PastTime(0));
  EXPECT_EQ(0, reply.PastTime(200));
  clock.AdvanceMs(199.9);
  EXPECT_EQ(0, reply.PastTime(200));
  clock.AdvanceMs(0.1);
  EXPECT_EQ(1, reply.PastTime(200));
  clock.AdvanceMs(5000);
  EXPECT_EQ(1, reply.PastTime(200));
  EXPECT_EQ(0, clock.sleeps);
  EXPECT_TRUE(windows.log.empty());
}

TEST_F(ReplyClockTest, CounterWrapOfTheLow32BitsIsHarmless) {
  reply.CheckSystemTimerInit();
  clock.counter = 0x1FFFFFF00ll;  // low 32 bits just below the wrap
  reply.PastTime(0);
  clock.AdvanceMs(150);
  EXPECT_EQ(0, reply.PastTime(200));
  clock.AdvanceMs(50);
  EXPECT_EQ(1, reply.PastTime(200));
}

TEST_F(ReplyClockTest, WithoutCounterEachAskSleepsAndCountsFiftyMs) {
  clock.has_counter = false;
  reply.CheckSystemTimerInit();
  EXPECT_EQ(0u, reply.system_timer_freq);
  EXPECT_EQ(0, reply.PastTime(0));
  for (int ask = 1; ask <= 4; ++ask) EXPECT_EQ(0, reply.PastTime(200)) << ask;
  EXPECT_EQ(1, reply.PastTime(200));
  EXPECT_EQ(5, clock.sleeps);
  EXPECT_EQ(250, clock.slept_ms);
  EXPECT_EQ(0, reply.PastTime(0));
  EXPECT_EQ(0, reply.PastTime(200));
}

// A restart while the line is still sending starts the interval where it falls free.
TEST_F(ReplyClockTest, RestartWhileTheLineIsBusyStartsWhenItFallsFree) {
  reply.CheckSystemTimerInit();
  const struct {
    const char* name;
    int64_t start;   // counter at the send
    double busy_ms;  // LineBusyFor
    double free_ms;  // when the interval starts, ms after the send
  } rows[] = {
      {"busy 108.33 ms", 123456789, 108.33, 108.33},
      {"not busy", 123456789, 0.0, 0.0},
      {"negative counts as free", 123456789, -5.0, 0.0},
      {"NaN counts as free", 123456789, std::nan(""), 0.0},
      {"across the wrap of the low 32 bits", 0x1FFFFFF00ll, 300.0, 300.0},
      {"capped at a minute", 1000, 1e9, ReplyClock::kMaxLineBusyMs},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    clock.counter = row.start;
    reply.LineBusyFor(row.busy_ms);
    EXPECT_EQ(0, reply.PastTime(0));
    EXPECT_EQ(0, reply.PastTime(0));  // the poll cycle's restart right after the send's
    clock.AdvanceMs(row.free_ms + 199.9);
    EXPECT_EQ(0, reply.PastTime(200));
    clock.AdvanceMs(0.2);
    EXPECT_EQ(1, reply.PastTime(200));
    clock.AdvanceMs(5000);
    EXPECT_EQ(1, reply.PastTime(200));
    // Once the line has fallen free, a restart starts now again.
    EXPECT_EQ(0, reply.PastTime(0));
    EXPECT_EQ(0, reply.PastTime(1));
  }
  EXPECT_EQ(0, clock.sleeps);
}

// A port closed while its line was busy: the time-out waiting for the line starts now.
TEST_F(ReplyClockTest, ALineThatWentWithItsPortIsFreeAtOnce) {
  reply.CheckSystemTimerInit();
  clock.counter = 5000000;
  reply.LineBusyFor(15000.0);
  reply.PastTime(0);
  clock.AdvanceMs(100);
  reply.LineGone();
  clock.AdvanceMs(199.9);
  EXPECT_EQ(0, reply.PastTime(200));
  clock.AdvanceMs(0.2);
  EXPECT_EQ(1, reply.PastTime(200));
  EXPECT_EQ(0, reply.PastTime(0));
  clock.AdvanceMs(200);
  EXPECT_EQ(1, reply.PastTime(200));
}

TEST_F(ReplyClockTest, WithoutCounterTheBusyLineIsCountedFirst) {
  clock.has_counter = false;
  reply.CheckSystemTimerInit();
  reply.LineBusyFor(108.33);  // counts as 109 ms
  EXPECT_EQ(0, reply.PastTime(0));
  EXPECT_EQ(0, reply.PastTime(0));
  // 109 + 200 ms: the seventh ask (350 ms counted) is the first past it.
  for (int ask = 1; ask <= 6; ++ask) EXPECT_EQ(0, reply.PastTime(200)) << ask;
  EXPECT_EQ(1, reply.PastTime(200));
  // The busy time has been counted down meanwhile: a restart now starts at once.
  EXPECT_EQ(0, reply.PastTime(0));
  for (int ask = 1; ask <= 4; ++ask) EXPECT_EQ(0, reply.PastTime(200)) << ask;
  EXPECT_EQ(1, reply.PastTime(200));
}

TEST_F(ReplyClockTest, MissingCounterWarnsOncePerRun) {
  clock.has_counter = false;
  reply.CheckSystemTimerInit();
  reply.CheckSystemTimerInit();
  reply.CheckSystemTimerInit();
  ASSERT_EQ(1u, windows.log.size());
  EXPECT_EQ("message Warning: High Performance Timer not found.  Performance may be impacted.",
            windows.log[0]);
}

TEST_F(ReplyClockTest, FrequencyIsFoundOnceOnly) {
  reply.CheckSystemTimerInit();
  clock.has_counter = false;
  reply.CheckSystemTimerInit();
  EXPECT_EQ(FakeClock::kFrequency, reply.system_timer_freq);
  EXPECT_TRUE(windows.log.empty());
}

}  // namespace
}  // namespace onefortwo
