/*
 * Carries out the whole-or-nothing write rule over a FrameOutlet. Write first lets Pump hand on
 * any held tail, refuses a new frame while a tail remains or the outlet lacks room, and holds
 * whatever the driver leaves of a frame; Refused starts the stall watch.
 */
#include "whole_frame_writer.h"

namespace onefortwo {

void WholeFrameWriter::Refused(Time now) {
  // A running watch keeps its first deadline: further refusals do not push it later.
  if (watching_) return;
  watching_ = true;
  double queued_ms = outlet_.QueuedMs();
  if (!(queued_ms > 0.0)) queued_ms = 0.0;
  // With stalled_ms 500 and QueuedMs 20.5 the deadline is now + 500 ms + 20500 µs; a negative or
  // NaN QueuedMs counts as 0.
  deadline_ = now + std::chrono::milliseconds(stalled_ms_) +
              std::chrono::microseconds(static_cast<int64_t>(queued_ms * 1000.0));
}

void WholeFrameWriter::Drop() {
  held_.clear();
  watching_ = false;
}

bool WholeFrameWriter::Pump(Time now) {
  if (!held_.empty()) {
    const long put = outlet_.PutSome(held_.data(), held_.size());
    if (put < 0) return false;
    if (put > 0) {
      held_.erase(held_.begin(), held_.begin() + put);
      // The line moves: the watch starts again from here.
      watching_ = false;
      if (!held_.empty()) Refused(now);
    }
  }
  return true;
}

WholeFrameWriter::Put WholeFrameWriter::Write(const uint8_t* data, size_t size, Time now) {
  if (!Pump(now)) return Put::failed;
  if (!held_.empty() || !outlet_.HasRoom()) {
    Refused(now);
    return Put::refused;
  }
  if (size == 0) return Put::whole;
  const long put = outlet_.PutSome(data, size);
  if (put < 0) return Put::failed;
  if (put == 0) {
    Refused(now);
    return Put::refused;
  }
  if (static_cast<size_t>(put) < size) {
    held_.assign(data + put, data + size);
    Refused(now);
    return Put::begun;
  }
  watching_ = false;
  return Put::whole;
}

}  // namespace onefortwo
