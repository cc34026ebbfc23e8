/*
 * Keeps the shared state and a queue of numbered events under one mutex. Writers change or append
 * under the lock and call the wake-up after releasing it. Readers take copies, so the web server's
 * thread never holds the lock while it works.
 */
#include "web_handover.h"

#include <algorithm>

namespace onefortwo {

void WebHandover::Change(const std::function<void(WebState&)>& change) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    change(state_);
    // Every change bumps the revision, so the worker's Push can tell whether anything changed
    // since its last push.
    ++state_.revision;
  }
  // Runs after the lock is released, so the wake-up never runs while the mutex is held.
  Wake();
}

void WebHandover::AddEvent(EventEntry entry) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    WebEvent event;
    event.id = ++state_.events_total;
    event.entry = std::move(entry);
    events_.push_back(std::move(event));
    // At most kKeptEvents are kept: when the event with id 1001 is added, id 1 is dropped and the
    // front's id becomes 2.
    if (events_.size() > kKeptEvents) events_.pop_front();
    ++state_.revision;
  }
  Wake();
}

WebState WebHandover::State() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

std::vector<WebEvent> WebHandover::EventsSince(uint64_t since, size_t max) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<WebEvent> events;
  // Ids are consecutive: the first after `since` is found by arithmetic.
  if (events_.empty() || max == 0) return events;
  const uint64_t first = events_.front().id;
  // With ids 5 to 9 kept, since=6 gives start 2 (id 7), and since=2 gives start 0. A since at or
  // past the last id gives a start past the end and no events.
  size_t start = since < first ? 0 : static_cast<size_t>(since - first + 1);
  for (size_t i = start; i < events_.size() && events.size() < max; ++i)
    events.push_back(events_[i]);
  return events;
}

std::vector<WebEvent> WebHandover::LastEvents(size_t count) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // When `count` exceeds what is kept, every kept event is returned.
  const size_t start = events_.size() > count ? events_.size() - count : 0;
  return std::vector<WebEvent>(events_.begin() + static_cast<std::ptrdiff_t>(start),
                               events_.end());
}

}  // namespace onefortwo
