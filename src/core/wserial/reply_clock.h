#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "platform/station_windows.h"

namespace onefortwo {

// The one millisecond interval timer of the serial link, on the platform's counter when
// there is one and on a sleeping 50 ms fallback when there is none.
class ReplyClock {
 public:
  // The longest the line is believed busy after a write (LineBusyFor): a minute, more than
  // a full 256-byte frame takes at 50 baud.
  static constexpr double kMaxLineBusyMs = 60000.0;

  ReplyClock(Clock& clock, StationWindows& windows) : clock_(clock), windows_(windows) {}

  // Finds the counter's frequency once. Without a counter it warns the operator, once
  // per run, and timing goes on with the fallback.
  void CheckSystemTimerInit();

  // 0 restarts the timer and returns 0. Otherwise 1 when `msec_interval` ms have passed
  // since the last restart: at least that many with the counter; more than that many
  // without it, where every call sleeps 50 ms and counts exactly 50 ms. A restart while
  // the line is still busy sending (LineBusyFor) starts the interval where the line falls
  // free, not now: until then no interval has passed.
  int PastTime(long msec_interval);

  // The line stays busy for `ms` from now: what was written has left it only then (the
  // port's SerialDevice::DrainMs just after a write). Restarts until then start the
  // interval at that moment, so that the reply time-out counts from the end of
  // transmission without anybody waiting for it. Not above 0, or NaN: the line is free
  // now. More than kMaxLineBusyMs counts as that. Without a counter the fallback counts
  // the busy time first, in its 50 ms steps.
  void LineBusyFor(double ms);

  // The line went with its port: nothing more of what was written will leave it. The
  // line is free from now, and an interval that was to start once it fell free starts now.
  void LineGone();

  // Counts per second (low 32 bits); 0 until found, and for good without a counter.
  uint32_t system_timer_freq = 0;
  // Counter reading at the last restart (later than the reading at the call when the line
  // was still busy); without a counter its low 32 bits count ms.
  uint64_t pt_start_time = 0;
  // Set until the missing-counter warning has been shown.
  bool warn_missing_timer = true;

 private:
  Clock& clock_;
  StationWindows& windows_;
  // With the counter: the reading at which the line falls free (the full 64 bits, which
  // cannot wrap, unlike the interval's low 32).
  int64_t line_free_at_ = 0;
  // True while the interval's start (pt_start_time) lies where the line falls free, ahead
  // of the reading at the restart, until a reading has reached it.
  bool start_deferred_ = false;
  // Without it: the ms the line stays busy, counted down by the fallback's steps, and the
  // part of it the interval running now counts first.
  uint32_t fallback_busy_ms_ = 0;
  uint32_t fallback_lead_ms_ = 0;
};

}  // namespace onefortwo
