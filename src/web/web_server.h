#pragma once

#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "web_documents.h"
#include "web_handover.h"

class QObject;

namespace onefortwo {

class WebServerWorker;

// The web view's HTTP server, on a thread of its own with its own event loop: it reads
// the station only through the hand-over and answers GET and HEAD alone (405 for every
// other method; nothing it does reaches the line).
//   /                 the page (Qt resources: page/index.html, page.js, page.css)
//   /events           Server-Sent Events: the page's live feed
//   /diagram.svg      the main window's picture (?w=&h=, default kDiagramWidth x Height)
//   /api/state        JSON: the state with units and the time of each device's last reply
//   /api/events       JSON: ?since=ID, the kept events after ID (at most kEventsPage)
//   /metrics          Prometheus text format
// Bounds: at most kMaxConnections open connections (more are closed at once), at most
// kMaxStreams live pages (more get 503), a live page whose unsent bytes pass
// kMaxPendingBytes is dropped, a connection idle for kIdleMs (not a live page) is closed;
// Qt's parser refuses headers beyond its own limit.
class WebServer {
 public:
  static constexpr int kDiagramWidth = 780;
  static constexpr int kDiagramHeight = 570;
  static constexpr int kLastEvents = 50;
  static constexpr size_t kEventsPage = 500;
  static constexpr int kMaxConnections = 256;
  static constexpr int kMaxStreams = 64;
  static constexpr qint64 kMaxPendingBytes = 256 * 1024;
  static constexpr int kIdleMs = 30000;
  // A change reaches the live pages at most this long after the last push (changes come
  // every tick; pages are sent one update per interval).
  static constexpr int kPushIntervalMs = 100;
  // Live pages hear at least this often, so that they can tell the station is gone.
  static constexpr int kBeatMs = 2000;

  // `handover` outlives the server; its wake-up is set here.
  explicit WebServer(WebHandover& handover);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Starts the thread and listens on `host` ("127.0.0.1", "::1", "0.0.0.0") and `port`
  // (0: a free one). False with `error` when the address does not parse or the port does
  // not open (the thread is then stopped again). Waits for the thread to listen, at most a
  // few seconds: at the station's start, before the tick runs.
  bool Start(const std::string& host, int port, std::string* error);
  // Closes every connection and stops the thread. Safe to call twice.
  void Stop();

  // The port listened on; 0 before Start.
  int port() const { return port_.load(); }
  WebServerCounts counts() const;

 private:
  void Wake();

  WebHandover& handover_;
  QThread thread_;
  QObject* context_ = nullptr;           // lives on thread_
  WebServerWorker* worker_ = nullptr;    // made and destroyed on thread_
  std::atomic<int> port_{0};
  std::atomic<bool> wake_pending_{false};
  std::atomic<bool> running_{false};
};

}  // namespace onefortwo
