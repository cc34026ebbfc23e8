/*
 * Times the serial link's reply intervals on the platform's high-resolution counter, or, when
 * there is none, on a fallback that sleeps 50 ms per check and counts exactly that.
 * CheckSystemTimerInit picks the mode once. LineBusyFor records when a written frame will have
 * left the line, and PastTime(0) then restarts the interval at that moment rather than now.
 * LineGone pulls a deferred start back to the present when the port goes away.
 */
#include "wserial/reply_clock.h"

#include <cmath>

namespace onefortwo {

void ReplyClock::CheckSystemTimerInit() {
  if (system_timer_freq != 0) return;
  int64_t frequency = 0;
  // A frequency whose low 32 bits are zero counts as no counter, since only those bits are kept.
  if (clock_.QueryPerformanceFrequency(&frequency) && static_cast<uint32_t>(frequency) != 0) {
    system_timer_freq = static_cast<uint32_t>(frequency);
    return;
  }
  if (warn_missing_timer) {
    windows_.ShowMessage("High Performance Timer not found.  Performance may be impacted.",
                         "Warning", MessageIcon::error);
  }
  // Cleared whether or not the warning was shown, so a run warns at most once.
  warn_missing_timer = false;
}

void ReplyClock::LineBusyFor(double ms) {
  if (!(ms > 0.0)) ms = 0.0;
  if (ms > kMaxLineBusyMs) ms = kMaxLineBusyMs;
  if (system_timer_freq != 0) {
    line_free_at_ = clock_.QueryPerformanceCounter() +
                    static_cast<int64_t>(std::ceil(ms * system_timer_freq / 1000.0));
    fallback_busy_ms_ = 0;
  } else {
    fallback_busy_ms_ = static_cast<uint32_t>(std::ceil(ms));
  }
}

void ReplyClock::LineGone() {
  fallback_busy_ms_ = 0;
  fallback_lead_ms_ = 0;
  if (system_timer_freq == 0) return;
  const int64_t now = clock_.QueryPerformanceCounter();
  line_free_at_ = now;
  if (start_deferred_ && static_cast<int64_t>(pt_start_time) > now) {
    pt_start_time = static_cast<uint64_t>(now);
  }
  start_deferred_ = false;
}

int ReplyClock::PastTime(long msec_interval) {
  constexpr uint64_t kHigh = 0xFFFFFFFF00000000ull;
  if (msec_interval == 0) {
    if (system_timer_freq != 0) {
      const int64_t now = clock_.QueryPerformanceCounter();
      start_deferred_ = line_free_at_ > now;
      pt_start_time = static_cast<uint64_t>(start_deferred_ ? line_free_at_ : now);
    } else {
      // Fallback restart: the low 32 bits, which count ms, go back to zero, and the busy time
      // still owed becomes this interval's lead.
      pt_start_time &= kHigh;
      fallback_lead_ms_ = fallback_busy_ms_;
    }
    return 0;
  }
  if (system_timer_freq != 0) {
    const int64_t reading = clock_.QueryPerformanceCounter();
    // Restarted while the line was busy, and it still is: the interval has not begun.
    if (start_deferred_) {
      if (static_cast<int64_t>(pt_start_time) > reading) return 0;
      start_deferred_ = false;
    }
    const uint32_t now = static_cast<uint32_t>(reading);
    // The difference of the low 32 bits, as a signed number, survives one wrap.
    const int32_t counts = static_cast<int32_t>(now - static_cast<uint32_t>(pt_start_time));
    const float msec = static_cast<float>(counts * 1000.0 / system_timer_freq);
    return std::fabs(msec) >= static_cast<float>(msec_interval) ? 1 : 0;
  }
  clock_.Sleep(50);
  fallback_busy_ms_ = fallback_busy_ms_ > 50 ? fallback_busy_ms_ - 50 : 0;
  const uint32_t total = static_cast<uint32_t>(pt_start_time) + 50;
  pt_start_time = (pt_start_time & kHigh) | total;
  // With the lead counted first: interval 1000 and lead 200 give 1 only once total exceeds 1200,
  // at the 25th call (1250 ms).
  return msec_interval + static_cast<long>(fallback_lead_ms_) < static_cast<long>(total) ? 1 : 0;
}

}  // namespace onefortwo
