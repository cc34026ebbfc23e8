#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace onefortwo {

// The system side of a device's output, as WholeFrameWriter uses it. Neither call waits.
class FrameOutlet {
 public:
  virtual ~FrameOutlet() = default;
  // Whether the line takes output now (poll() says POLLOUT; no write still pending).
  virtual bool HasRoom() = 0;
  // Hands up to `size` bytes to the driver: the count it took (0 for none), or -1 when
  // the device has failed (the outlet has noted why).
  virtual long PutSome(const uint8_t* data, size_t size) = 0;
  // Milliseconds the line still needs for what the driver holds now; 0 when unknown.
  virtual double QueuedMs() { return 0.0; }
};

// The rule by which the system's serial devices write: a frame goes out whole or not at
// all, and never waits.
// - A frame is handed over only when the outlet has room. On a terminal (n_tty) that is
//   when the driver holds fewer than 256 bytes and has room, which on a UART, a USB
//   adapter or a pseudo-terminal leaves room for any frame the station sends (256 bytes
//   at most); on TCP when the send queue is below its low-water mark. Otherwise the frame
//   is refused whole: not one byte of it goes out.
// - Should the driver take only the head of a frame after all, the tail is held and
//   handed on by Pump (the device calls it on every Read and Write) before any byte of a
//   new frame; new frames are refused until the tail has gone.
// - From the first frame refused (or tail held) the line is watched: once it takes a
//   frame whole (or more of the tail) the watch ends; once it has taken nothing for
//   `stalled_ms` beyond what it still had to send then (QueuedMs), Stalled() is true and
//   the device fails. Room alone does not end the watch: a full pseudo-terminal says it
//   has room now and then, and takes nothing more when it is written to.
// Times are the caller's steady clock, passed in, so that the rule is tested without
// waiting.
class WholeFrameWriter {
 public:
  using Time = std::chrono::steady_clock::time_point;

  enum class Put {
    whole,    // the driver took the whole frame
    begun,    // it took the head; the tail is held and follows before anything else
    refused,  // no byte of it was taken: no room, or a tail before it still held
    failed,   // the outlet failed (PutSome gave -1)
  };

  // `outlet` must outlive the writer.
  WholeFrameWriter(FrameOutlet& outlet, int stalled_ms)
      : outlet_(outlet), stalled_ms_(stalled_ms) {}

  // Writes the frame of `size` bytes under the rule, at `now`. A frame of no bytes is
  // whole.
  Put Write(const uint8_t* data, size_t size, Time now);
  // Hands on as much of a held tail as the driver takes. Does nothing (no system call)
  // while no tail is held. False when the outlet failed.
  bool Pump(Time now);
  // True once the line has taken nothing for too long (see above).
  bool Stalled(Time now) const { return watching_ && now >= deadline_; }
  // True while a tail is held or the line is watched: the device looks at Stalled().
  bool busy() const { return watching_ || !held_.empty(); }
  size_t held() const { return held_.size(); }
  // Forgets a held tail and the watch (the device has failed or is being closed).
  void Drop();

 private:
  // The line did not take (all of) a frame at `now`: starts the watch unless it runs.
  void Refused(Time now);

  FrameOutlet& outlet_;
  int stalled_ms_;
  std::vector<uint8_t> held_;
  bool watching_ = false;
  Time deadline_{};
};

}  // namespace onefortwo
