#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/station_fixture.h"

namespace onefortwo {
namespace {

using FramingTest = StationTest;

TEST(XorChecksum, OverTheGivenBytes) {
  const char frame[] = {0x02, 0x40, 0x31, 0x03};
  EXPECT_EQ(0x70, XorChecksum(frame, 4));
  EXPECT_EQ(0x00, XorChecksum(frame, 0));
  EXPECT_EQ(0x00, XorChecksum(frame, -5));
  // 3000 or more counts as 2999: the byte at 2999 takes no part.
  std::string big(3001, '\0');
  big[2999] = 0x55;
  big[2998] = 0x11;
  EXPECT_EQ(0x11, XorChecksum(big.data(), 3000));
  EXPECT_EQ(0x11, XorChecksum(big.data(), 100000));
}

TEST_F(FramingTest, SendsTheWorkedFramesByteForByte) {
  const struct {
    int device;
    const char* text;
    int length;
    const char* hex;
  } cases[] = {
      {0x40, "1", 0, "02 40 31 03 70"},
      {0x41, "?13AIPQTV", 0, "02 41 3F 31 33 41 49 50 51 54 56 03 76"},
      {0x40, "", 0, "02 40 03 41"},
      {0x40 + 256, "1", 0, "02 40 31 03 70"},  // only the low byte of the address
      {0x41, "1\0002", 3, "02 41 31 00 32 03 43"},  // NUL bytes included when a length is given
  };
  for (const auto& c : cases) {
    line->ClearWritten();
    EXPECT_TRUE(station.link.SendCommand(c.device, c.text, c.length));
    ASSERT_EQ(1u, line->frames.size()) << c.hex;
    EXPECT_EQ(c.hex, Hex(line->frames[0]));
    EXPECT_EQ(c.device, station.link.response_pending);
  }
  // Each send asks the port when its frame will have left the line, and waits for nothing.
  EXPECT_EQ(5, line->drain_asks);
  EXPECT_EQ(0, clock.sleeps);
}

TEST_F(FramingTest, CheckBytesThatLookLikeControlBytesGoOutUnchanged) {
  // "G" to 0x43: 02^43^47^03 = 0x07; find texts whose check byte is 02, 03, 06, 15.
  for (int want : {0x02, 0x03, 0x06, 0x15}) {
    // 02 ^ 41 ^ c ^ 03 == want  =>  c = want ^ 0x40
    const char text[2] = {static_cast<char>(want ^ 0x40), '\0'};
    line->ClearWritten();
    station.link.SendCommand(0x41, text, 1);
    ASSERT_EQ(5u, line->written.size());
    EXPECT_EQ(want, line->written[4]);
  }
}

TEST_F(FramingTest, SendingRestartsTheReplyClock) {
  clock.AdvanceMs(500);
  EXPECT_EQ(1, station.link.PastTime(200));
  station.link.SendCommand(0x40, "1", 0);
  EXPECT_EQ(0, station.link.PastTime(200));
  clock.AdvanceMs(200);
  EXPECT_EQ(1, station.link.PastTime(200));
}

// The reply time-out runs from the end of transmission: the port says how long the frame
// (and whatever was queued ahead of it) still occupies the line, and nobody waits for it.
TEST_F(FramingTest, TheReplyTimeOutStartsWhereTheFrameHasLeftTheLine) {
  const LineSettings b1200_8n1 = {1200, 8, 0, 0};
  const double query_ms = 13 * ByteMs(b1200_8n1);  // "?13AIPQTV" at 1200 baud: 108.33 ms
  const struct {
    const char* name;
    double drain_ms;  // what the port says just after the write
  } rows[] = {
      {"no rate (a terminal server): from the write", 0.0},
      {"1200 baud 8N1, 13 bytes", query_ms},
      {"the same behind 26 bytes still queued", query_ms + 26 * ByteMs(b1200_8n1)},
      {"a port that cannot tell (NaN)", std::nan("")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    line->drain_ms = row.drain_ms;
    const double busy_ms = std::isnan(row.drain_ms) ? 0.0 : row.drain_ms;
    clock.AdvanceMs(1000);
    station.link.SendCommand(0x41, kAmpQuery, 0);
    station.link.PastTime(0);  // as the poll cycle restarts it right after the send
    EXPECT_EQ(0, station.link.PastTime(200));
    clock.AdvanceMs(busy_ms + 199.9);
    EXPECT_EQ(0, station.link.PastTime(200));
    clock.AdvanceMs(0.2);
    EXPECT_EQ(1, station.link.PastTime(200));
  }
  EXPECT_EQ(0, clock.sleeps);
}

TEST_F(FramingTest, ClosedPortHasNoLineBusy) {
  line->drain_ms = 500;
  station.link.SendCommand(0x41, kAmpQuery, 0);
  station.link.ClosePort();
  clock.AdvanceMs(10);
  station.link.SendCommand(0x41, kAmpQuery, 0);  // nothing written: the clock starts now
  clock.AdvanceMs(200);
  EXPECT_EQ(1, station.link.PastTime(200));
}

TEST_F(FramingTest, TextTooLongForTheFrameBufferIsNotSent) {
  const std::string longest(252, 'x');
  EXPECT_TRUE(station.link.SendCommand(0x41, longest.c_str(), 0));
  EXPECT_EQ(256u, line->written.size());
  line->ClearWritten();
  const std::string too_long(253, 'x');
  EXPECT_FALSE(station.link.SendCommand(0x42, too_long.c_str(), 0));
  EXPECT_FALSE(station.link.SendCommand(0x42, too_long.c_str(), 253));
  EXPECT_FALSE(station.link.SendCommand(0x42, "x", -1));
  EXPECT_TRUE(line->written.empty());
  EXPECT_EQ(0x42, station.link.response_pending);
}

TEST_F(FramingTest, ClosedPortStillTakesOverThePendingReply) {
  station.link.ClosePort();
  EXPECT_FALSE(station.link.SendCommand(0x43, "A", 0));
  EXPECT_EQ(0x43, station.link.response_pending);
  EXPECT_TRUE(line->written.empty());
}

TEST_F(FramingTest, SendingLeavesTheReceiverAlone) {
  line->Feed({0x06, 0x40, 0x31});
  EXPECT_EQ(0, station.link.TrapResponse());
  station.link.SendCommand(0x40, "1", 0);
  EXPECT_EQ(3, station.link.receive_count);
  EXPECT_EQ(1, station.link.got_start);
}

}  // namespace
}  // namespace onefortwo
