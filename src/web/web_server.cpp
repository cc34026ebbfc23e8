/*
 * Runs a WebServerWorker on its own QThread, reached only through a plain QObject moved to that
 * thread. Start creates the worker there and waits on a promise for the listening port. Wake posts
 * coalesced change notices to it, and counts asks it with a blocking call. Stop deletes the worker
 * and the context on that thread before the thread quits.
 */
#include "web_server.h"

#include <QHostAddress>
#include <QMetaObject>
#include <future>

#include "web_server_worker.h"

namespace onefortwo {

WebServer::WebServer(WebHandover& handover, const WebBounds& bounds)
    : handover_(handover), bounds_(bounds) {
  thread_.setObjectName("onefortwo web");
  // The hand-over calls this from whichever station thread made the change.
  handover_.SetWakeup([this] { Wake(); });
}

WebServer::~WebServer() {
  Stop();
  // Cleared after Stop, so later changes no longer call into this object.
  handover_.SetWakeup(nullptr);
}

void WebServer::Wake() {
  // One wake-up in flight at a time: the worker reads the newest state when it runs.
  if (!running_ || wake_pending_.exchange(true)) return;
  QMetaObject::invokeMethod(
      context_,
      [this] {
        wake_pending_ = false;
        if (worker_ != nullptr) worker_->Changed();
      },
      Qt::QueuedConnection);
}

bool WebServer::Start(const std::string& host, int port, std::string* error) {
  if (running_) return true;
  QHostAddress address;
  if (host == "localhost") {
    address = QHostAddress::LocalHost;
  } else if (!address.setAddress(QString::fromStdString(host))) {
    *error = "not an IP address: " + host;
    return false;
  }
  context_ = new QObject;
  context_->moveToThread(&thread_);
  thread_.start();
  std::promise<std::string> listened;
  std::future<std::string> result = listened.get_future();
  const WebBounds bounds = bounds_;
  QMetaObject::invokeMethod(
      context_,
      [&, bounds] {
        worker_ = new WebServerWorker(handover_, bounds);
        std::string why;
        const int taken = worker_->Listen(address, port, &why);
        // Listen returns 0 on failure, so the worker is discarded and the port stays 0.
        if (taken == 0) {
          delete worker_;
          worker_ = nullptr;
        }
        port_ = taken;
        listened.set_value(why);
      },
      Qt::QueuedConnection);
  // Start is bounded to ten seconds of waiting for the thread's answer.
  if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    *error = "the web server's thread did not start";
    return false;  // the thread is stopped by Stop or the destructor
  }
  const std::string why = result.get();
  running_ = true;
  if (port_ == 0) {
    *error = why;
    Stop();
    return false;
  }
  return true;
}

void WebServer::Stop() {
  // After a first Stop the context is null, so a second call returns at once.
  if (context_ == nullptr) return;
  running_ = false;
  if (thread_.isRunning()) {
    QMetaObject::invokeMethod(
        context_,
        [this] {
          // Worker and context are deleted on their own thread. The call blocks until that is
          // done, before the thread is told to quit.
          delete worker_;
          worker_ = nullptr;
          delete context_;
          context_ = nullptr;
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
  }
  // When the thread is not running, the context is deleted here. Otherwise it is already null, and
  // deleting null does nothing.
  delete context_;
  context_ = nullptr;
  port_ = 0;
}

WebServerCounts WebServer::counts() const {
  WebServerCounts counts;
  // Zeros while the server is not running.
  if (context_ == nullptr || !running_) return counts;
  QMetaObject::invokeMethod(
      context_, [&] { if (worker_) counts = worker_->counts(); }, Qt::BlockingQueuedConnection);
  return counts;
}

}  // namespace onefortwo
