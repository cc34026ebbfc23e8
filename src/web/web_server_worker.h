#pragma once

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "svg_canvas.h"
#include "web_bounds.h"
#include "web_documents.h"
#include "web_handover.h"

namespace onefortwo {

// Accepts connections up to a limit, making room by closing the longest idle one (never a
// live page), and watches each: a connection idle too long (not a live page) is closed,
// and one that sends more than a request may hold without being answered is cut.
class BoundedTcpServer : public QTcpServer {
 public:
  BoundedTcpServer(const WebBounds& bounds, std::mutex& counts_mutex, WebServerCounts& counts);

  // The request on `socket` has been answered: what it sent is forgotten, and whether it
  // is a live page (never idle).
  void Answered(QTcpSocket* socket, bool stream);

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  // Closes the connection idle longest that is not a live page; false when there is none.
  bool Evict();

  const WebBounds& bounds_;
  std::mutex& counts_mutex_;
  WebServerCounts& counts_;
  std::vector<QPointer<QTcpSocket>> sockets_;
  QElapsedTimer clock_;
};

// The web server itself, living on its own thread: answers the requests from the hand-over
// and keeps the live pages fed. Every method runs on that thread.
class WebServerWorker : public QAbstractHttpServer {
 public:
  WebServerWorker(WebHandover& handover, const WebBounds& bounds);
  ~WebServerWorker() override;

  // Listens on `address`:`port`; the port taken, or 0 with `error`.
  int Listen(const QHostAddress& address, int port, std::string* error);
  // Something changed: the live pages hear of it within the push interval.
  void Changed();
  WebServerCounts counts() const;

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  struct Stream {
    QPointer<QTcpSocket> socket;
    std::unique_ptr<QHttpServerResponder> responder;
  };

  void Respond(const QHttpServerRequest& request, QTcpSocket* socket, int status,
               const QByteArray& type, const QByteArray& body,
               const QByteArray& allow = QByteArray());
  void OpenStream(const QHttpServerRequest& request, QTcpSocket* socket);
  // The update for the live pages: the state, the events after `events_after` (or the
  // last kLastEvents when `full`), and the diagram when it changed (always when `full`).
  QJsonObject UpdateJson(const WebState& state, bool full, uint64_t events_after);
  // The same as a Server-Sent Event.
  QByteArray Update(const WebState& state, bool full, uint64_t events_after);
  void Push();
  void Beat();
  // Sends `message` to every live page, dropping those that do not read.
  void Broadcast(const QByteArray& message);
  bool Send(Stream& stream, const QByteArray& message);

  WebHandover& handover_;
  WebBounds bounds_;
  SvgFont font_;
  mutable std::mutex counts_mutex_;
  WebServerCounts counts_;
  BoundedTcpServer* tcp_ = nullptr;  // owned by this object
  std::vector<Stream> streams_;
  QTimer push_timer_;
  QTimer beat_timer_;
  QElapsedTimer since_push_;
  uint64_t pushed_revision_ = 0;
  uint64_t pushed_event_ = 0;
  std::string pushed_svg_;
};

}  // namespace onefortwo
