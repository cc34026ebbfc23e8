#pragma once

#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "web_bounds.h"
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
//   /diagram.svg      the main window's picture (?w=&h=, by default the page's size)
//   /api/state        JSON: the state with units and the time of each device's last reply
//   /api/events       JSON: ?since=ID, the kept events after ID, a page at a time
//   /metrics          Prometheus text format
// What it holds for its clients is bounded by WebBounds.
class WebServer {
 public:
  // `handover` outlives the server; its wake-up is set here.
  explicit WebServer(WebHandover& handover, const WebBounds& bounds = WebBounds());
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
  const WebBounds& bounds() const { return bounds_; }
  WebServerCounts counts() const;

 private:
  void Wake();

  WebHandover& handover_;
  const WebBounds bounds_;
  QThread thread_;
  QObject* context_ = nullptr;           // lives on thread_
  WebServerWorker* worker_ = nullptr;    // made and destroyed on thread_
  std::atomic<int> port_{0};
  std::atomic<bool> wake_pending_{false};
  std::atomic<bool> running_{false};
};

}  // namespace onefortwo
