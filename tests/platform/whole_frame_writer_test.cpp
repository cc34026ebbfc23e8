// The rule by which the system's serial devices write: whole frames or nothing, never a
// wait, and a line that takes nothing for too long is noticed. On a scripted outlet, with
// the times given.

#include "whole_frame_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "support/fake_serial_device.h"

namespace onefortwo {
namespace {

using Put = WholeFrameWriter::Put;
using Time = WholeFrameWriter::Time;
using std::chrono::milliseconds;

// A driver that takes what the test says.
class ScriptedOutlet : public FrameOutlet {
 public:
  bool HasRoom() override {
    ++room_asks;
    return room;
  }
  long PutSome(const uint8_t* data, size_t size) override {
    ++puts;
    long take = static_cast<long>(size);
    if (!takes.empty()) {
      take = std::min(takes.front(), take);
      takes.pop_front();
    }
    if (take > 0) line.insert(line.end(), data, data + take);
    return take;
  }
  double QueuedMs() override { return queued_ms; }

  bool room = true;
  std::deque<long> takes;  // what each PutSome takes (-1: the device fails); all when empty
  double queued_ms = 0.0;
  Bytes line;  // what the driver took, in order
  int puts = 0;
  int room_asks = 0;
};

class WholeFrameWriterTest : public ::testing::Test {
 protected:
  Put Write(const Bytes& frame, Time at) { return writer.Write(frame.data(), frame.size(), at); }

  ScriptedOutlet outlet;
  WholeFrameWriter writer{outlet, 2000};
  const Time t0 = Time() + std::chrono::hours(1);
  const Bytes query = CommandFrame(65, "?13AIPQTV");
  const Bytes poll = CommandFrame(64, "1");
};

TEST_F(WholeFrameWriterTest, AFrameGoesWholeOrNotAtAll) {
  const struct {
    const char* name;
    bool room;
    std::deque<long> takes;
    Put put;
    size_t on_line;
  } rows[] = {
      {"room: taken whole", true, {}, Put::whole, 13},
      {"no room: not one byte", false, {}, Put::refused, 0},
      {"room, yet the driver takes nothing", true, {0}, Put::refused, 0},
      {"the driver fails", true, {-1}, Put::failed, 0},
      {"the driver takes the head only", true, {5}, Put::begun, 5},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedOutlet fresh;
    fresh.room = row.room;
    fresh.takes = row.takes;
    WholeFrameWriter rule(fresh, 2000);
    EXPECT_EQ(row.put, rule.Write(query.data(), query.size(), t0));
    EXPECT_EQ(row.on_line, fresh.line.size());
    EXPECT_EQ(row.put == Put::begun ? 8u : 0u, rule.held());
  }
}

// A driver that takes only the head of a frame: the tail goes before any byte of the next
// frame, which is refused until then; the line carries whole frames in order.
TEST_F(WholeFrameWriterTest, TheTailOfABegunFrameGoesBeforeAnythingElse) {
  outlet.takes = {5, 0, 3};
  EXPECT_EQ(Put::begun, Write(query, t0));
  EXPECT_EQ(Put::refused, Write(poll, t0 + milliseconds(10)));  // tail: nothing taken
  EXPECT_EQ(Put::refused, Write(poll, t0 + milliseconds(20)));  // tail: 3 more bytes
  EXPECT_EQ(5u, writer.held());
  EXPECT_TRUE(writer.Pump(t0 + milliseconds(30)));  // the rest of it
  EXPECT_EQ(0u, writer.held());
  EXPECT_EQ(Put::whole, Write(poll, t0 + milliseconds(40)));
  Bytes both = query;
  both.insert(both.end(), poll.begin(), poll.end());
  EXPECT_EQ(Hex(both), Hex(outlet.line));
  EXPECT_FALSE(writer.busy());
}

TEST_F(WholeFrameWriterTest, ALineThatTakesNothingForTooLongIsStalled) {
  outlet.room = false;
  outlet.queued_ms = 100.0;  // what the driver still had to send at the first refusal
  EXPECT_EQ(Put::refused, Write(query, t0));
  outlet.queued_ms = 0.0;
  EXPECT_EQ(Put::refused, Write(query, t0 + milliseconds(1000)));  // the watch runs on
  EXPECT_TRUE(writer.Pump(t0 + milliseconds(2000)));
  EXPECT_FALSE(writer.Stalled(t0 + milliseconds(2099)));
  EXPECT_TRUE(writer.Stalled(t0 + milliseconds(2100)));
  // Room alone does not end the watch; a frame the line takes whole does.
  outlet.room = true;
  EXPECT_TRUE(writer.Pump(t0 + milliseconds(2200)));
  EXPECT_TRUE(writer.Stalled(t0 + milliseconds(2200)));
  EXPECT_EQ(Put::whole, Write(query, t0 + milliseconds(2300)));
  EXPECT_FALSE(writer.Stalled(t0 + milliseconds(9000)));
  EXPECT_EQ(Hex(query), Hex(outlet.line));
}

TEST_F(WholeFrameWriterTest, ATailThatMovesRestartsTheWatch) {
  outlet.takes = {5, 1, 0};
  EXPECT_EQ(Put::begun, Write(query, t0));
  EXPECT_TRUE(writer.Pump(t0 + milliseconds(1500)));  // one more byte
  EXPECT_TRUE(writer.Pump(t0 + milliseconds(3000)));  // nothing
  EXPECT_FALSE(writer.Stalled(t0 + milliseconds(3499)));
  EXPECT_TRUE(writer.Stalled(t0 + milliseconds(3500)));
  writer.Drop();
  EXPECT_FALSE(writer.busy());
  EXPECT_FALSE(writer.Stalled(t0 + milliseconds(9000)));
}

// Pump asks the system nothing unless a tail is held: the devices call it on every read.
TEST_F(WholeFrameWriterTest, PumpCostsNothingWithoutATail) {
  EXPECT_EQ(Put::whole, Write(query, t0));
  outlet.room = false;
  EXPECT_EQ(Put::refused, Write(query, t0));
  const int puts = outlet.puts;
  const int room_asks = outlet.room_asks;
  for (int tick = 0; tick < 10; ++tick) EXPECT_TRUE(writer.Pump(t0 + milliseconds(56 * tick)));
  EXPECT_EQ(puts, outlet.puts);
  EXPECT_EQ(room_asks, outlet.room_asks);
}

}  // namespace
}  // namespace onefortwo
