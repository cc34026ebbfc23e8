#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "web_state.h"

namespace onefortwo {

// What passes from the station's threads to the web server's thread: the state as it
// stands and the station's last events, under one mutex held only while a copy is made.
// Each change calls the wake-up (set before the station starts), which must return at once.
class WebHandover {
 public:
  // Events kept for /api/events?since=ID; older ones are dropped.
  static constexpr size_t kKeptEvents = 1000;

  // Any thread: changes the state under the lock (`change` only copies), then wakes.
  void Change(const std::function<void(WebState&)>& change);
  // Any thread: numbers `entry` (from 1) and keeps it, then wakes.
  void AddEvent(EventEntry entry);

  // The web server's thread: a copy of the state as it stands.
  WebState State() const;
  // The kept events after id `since`, oldest first: the oldest `max` of them, so that a
  // script catches up page by page.
  std::vector<WebEvent> EventsSince(uint64_t since, size_t max) const;
  // The newest `count` kept events, oldest first.
  std::vector<WebEvent> LastEvents(size_t count) const;

  // Called after every change, on the thread that made it; set once, before any change.
  void SetWakeup(std::function<void()> wakeup) { wakeup_ = std::move(wakeup); }

 private:
  void Wake() {
    if (wakeup_) wakeup_();
  }

  mutable std::mutex mutex_;
  WebState state_;
  std::deque<WebEvent> events_;
  std::function<void()> wakeup_;
};

}  // namespace onefortwo
