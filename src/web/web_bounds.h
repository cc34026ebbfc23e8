#pragma once

#include <cstddef>
#include <cstdint>

namespace onefortwo {

// What the web server allows itself and its clients, so that no client can make it hold
// more than a bounded amount, and how often it feeds the live pages.
struct WebBounds {
  // Open connections at most. At the limit a new connection closes the connection that
  // has been idle longest (not a live page); when all are live pages it is closed itself.
  int max_connections = 256;
  // Live pages (/events) at most; more are answered 503.
  int max_streams = 64;
  // A live page whose unsent bytes would pass this is dropped (it does not read); a page
  // that has read everything gets the next message whatever its size (an update with the
  // diagram is some 40 KB).
  int64_t max_pending_bytes = 256 * 1024;
  // What a connection may send before it is answered (headers and any body); more cuts it.
  int64_t max_request_bytes = 64 * 1024;
  // A connection that sends nothing for this long is closed (live pages excepted).
  int idle_ms = 30000;
  // Live pages get one update per interval at most: a change reaches them within it.
  int push_interval_ms = 40;
  // Live pages hear at least this often, so that they can tell the station is gone.
  int beat_ms = 2000;
  // The diagram the page shows.
  int diagram_width = 780;
  int diagram_height = 570;
  // Events the page shows; events one /api/events answer holds at most.
  int last_events = 50;
  size_t events_page = 500;
};

}  // namespace onefortwo
