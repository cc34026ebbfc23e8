/*
 * Accepts connections through BoundedTcpServer, which bounds how many sockets are open, how much
 * each may send unanswered and how long an ordinary connection may sit idle. It tracks this with
 * properties on each socket and a counts struct shared under a mutex. WebServerWorker answers each
 * GET or HEAD from copies taken from the hand-over. It also keeps the Server-Sent Event streams.
 * Changed calls are coalesced into at most one Push per push interval; each push sends the new
 * events, and the diagram only when it differs. A beat goes to every stream on its own timer.
 * Streams that stop reading are aborted and dropped when they disconnect.
 */
#include "web_server_worker.h"

#include <QFile>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QUrlQuery>
#include <algorithm>
#include <memory>

#include "canvas/qpainter_canvas.h"
#include "svg_diagram.h"

namespace onefortwo {
namespace {

using Method = QHttpServerRequest::Method;

// What a connection has sent since its last answer, and whether it is a live page.
constexpr char kSentProperty[] = "onefortwo_sent";
// Live pages are skipped by eviction and by the idle timeout.
constexpr char kStreamProperty[] = "onefortwo_stream";
// The idle timer's object name, by which Answered finds it again.
constexpr char kIdleTimer[] = "onefortwo_idle";
constexpr char kActiveProperty[] = "onefortwo_active";  // ms of the last bytes received

// The diagram's font as the screen has it, measured by Qt on this thread.
SvgFont DiagramSvgFont() {
  const QFont font = DiagramFont();
  SvgFont svg;
  svg.family = "DejaVu Sans";
  svg.pixel_size = font.pixelSize();
  svg.bold = font.bold();
  const QFontMetrics metrics(font);
  svg.height = metrics.height();
  svg.ascent = metrics.ascent();
  // The lambda holds its own copy of the metrics, so it still works after this function returns.
  svg.width = [metrics](const char* text, int len) {
    return metrics.horizontalAdvance(QString::fromLatin1(text, len));
  };
  return svg;
}

QByteArray Resource(const QString& name) {
  QFile file(":/web/" + name);
  // A resource that cannot be opened gives an empty body.
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

QByteArray Json(const QJsonObject& object) {
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

}  // namespace

BoundedTcpServer::BoundedTcpServer(const WebBounds& bounds, std::mutex& counts_mutex,
                                   WebServerCounts& counts)
    : bounds_(bounds), counts_mutex_(counts_mutex), counts_(counts) {
  // Activity times stored on sockets are milliseconds since this start.
  clock_.start();
}

// Picks the connected socket that is not a live page and has the smallest last-activity time; on a
// tie, the first found. With times 120 and 80 it aborts the one at 80. It returns false when no
// such socket exists.
bool BoundedTcpServer::Evict() {
  QTcpSocket* oldest = nullptr;
  qint64 oldest_ms = 0;
  for (const QPointer<QTcpSocket>& socket : sockets_) {
    if (!socket || socket->state() != QAbstractSocket::ConnectedState ||
        socket->property(kStreamProperty).toBool())
      continue;
    const qint64 active = socket->property(kActiveProperty).toLongLong();
    if (oldest == nullptr || active < oldest_ms) {
      oldest = socket;
      oldest_ms = active;
    }
  }
  if (oldest == nullptr) return false;
  {
    std::lock_guard<std::mutex> lock(counts_mutex_);
    ++counts_.evicted;
  }
  // Aborting makes the socket disconnect, and its forget handler then lowers the connection count.
  oldest->abort();
  return true;
}

void BoundedTcpServer::incomingConnection(qintptr descriptor) {
  auto* socket = new QTcpSocket(this);
  if (!socket->setSocketDescriptor(descriptor)) {
    delete socket;
    return;
  }
  // Sockets already deleted are pruned before the count is checked and eviction scans.
  sockets_.erase(std::remove_if(sockets_.begin(), sockets_.end(),
                                [](const QPointer<QTcpSocket>& s) { return s.isNull(); }),
                 sockets_.end());
  int open = 0;
  {
    std::lock_guard<std::mutex> lock(counts_mutex_);
    open = counts_.connections;
  }
  // With max_connections 3 and 3 open, one ordinary socket is evicted and the new one accepted. If
  // all three are live pages, the new one is turned away.
  if (open >= bounds_.max_connections && !Evict()) {
    std::lock_guard<std::mutex> lock(counts_mutex_);
    ++counts_.turned_away;
    // A turned-away socket was never counted or given the forget handler, so the connection count
    // is left as it was.
    socket->abort();
    socket->deleteLater();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(counts_mutex_);
    ++counts_.connections;
  }
  socket->setProperty(kActiveProperty, clock_.elapsed());
  sockets_.emplace_back(socket);
  // Counted open until it disconnects (or goes without disconnecting), once.
  auto counted = std::make_shared<bool>(true);
  const auto forget = [this, counted] {
    if (!*counted) return;
    *counted = false;
    std::lock_guard<std::mutex> lock(counts_mutex_);
    --counts_.connections;
  };
  connect(socket, &QTcpSocket::disconnected, this, forget);
  connect(socket, &QObject::destroyed, this, forget);
  // Connected before the HTTP server's own handler: counts what arrives before it is read.
  connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
    socket->setProperty(kActiveProperty, clock_.elapsed());
    const qint64 sent = socket->property(kSentProperty).toLongLong() + socket->bytesAvailable();
    socket->setProperty(kSentProperty, sent);
    // The total runs from the last answer. With max_request_bytes 8192, chunks of 5000 then 4000
    // make 9000, and the socket is aborted.
    if (sent > bounds_.max_request_bytes) socket->abort();
  });
  auto* idle = new QTimer(socket);
  idle->setObjectName(kIdleTimer);
  idle->setSingleShot(true);
  idle->setInterval(bounds_.idle_ms);
  connect(idle, &QTimer::timeout, socket, [socket] {
    // Only ordinary connections are closed when idle; live pages stay open.
    if (!socket->property(kStreamProperty).toBool()) socket->abort();
  });
  // Every arrival of bytes restarts the idle wait.
  connect(socket, &QTcpSocket::readyRead, idle, qOverload<>(&QTimer::start));
  idle->start();
  addPendingConnection(socket);
}

void BoundedTcpServer::Answered(QTcpSocket* socket, bool stream) {
  // Each answer starts a fresh budget for the next request on a kept-alive connection, and
  // restarts the idle wait.
  socket->setProperty(kSentProperty, qint64(0));
  if (stream) socket->setProperty(kStreamProperty, true);
  if (auto* idle = socket->findChild<QTimer*>(kIdleTimer)) idle->start();
}

WebServerWorker::WebServerWorker(WebHandover& handover, const WebBounds& bounds)
    : handover_(handover), bounds_(bounds), font_(DiagramSvgFont()) {
  push_timer_.setSingleShot(true);
  QObject::connect(&push_timer_, &QTimer::timeout, this, [this] { Push(); });
  // Every beat writes to each stream, so a page that stopped reading is caught by Send's bound
  // even when nothing changes.
  beat_timer_.setInterval(bounds_.beat_ms);
  QObject::connect(&beat_timer_, &QTimer::timeout, this, [this] { Beat(); });
  beat_timer_.start();
  since_push_.start();
}

WebServerWorker::~WebServerWorker() {
  for (Stream& stream : streams_)
    if (stream.socket) stream.socket->abort();
  streams_.clear();
}

int WebServerWorker::Listen(const QHostAddress& address, int port, std::string* error) {
  tcp_ = new BoundedTcpServer(bounds_, counts_mutex_, counts_);
  tcp_->setParent(this);
  // A burst of connections waits in the system's queue rather than being refused there.
  tcp_->setListenBacklogSize(1024);
  if (!tcp_->listen(address, static_cast<quint16>(port))) {
    *error = tcp_->errorString().toStdString();
    return 0;
  }
  // The HTTP server is attached only once listening has succeeded.
  bind(tcp_);
  // When port 0 was asked for, this is the port the system chose.
  return tcp_->serverPort();
}

WebServerCounts WebServerWorker::counts() const {
  // counts_ is written by BoundedTcpServer and by this worker, and read from other threads through
  // WebServer::counts.
  std::lock_guard<std::mutex> lock(counts_mutex_);
  return counts_;
}

void WebServerWorker::Respond(const QHttpServerRequest& request, QTcpSocket* socket, int status,
                              const QByteArray& type, const QByteArray& body,
                              const QByteArray& allow) {
  {
    std::lock_guard<std::mutex> lock(counts_mutex_);
    ++counts_.requests;
    if (status == 405) ++counts_.refused;
  }
  // Resets the socket's request budget and idle wait before the answer is written.
  tcp_->Answered(socket, false);
  QHttpServerResponder responder = makeResponder(request, socket);
  const auto code = static_cast<QHttpServerResponder::StatusCode>(status);
  // HEAD gets the same headers as GET, including the length of the body GET would send, but no
  // body.
  if (request.method() == Method::Head) {
    responder.writeStatusLine(code);
    responder.writeHeader("Content-Type", type);
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    responder.writeHeader("Cache-Control", "no-store");
    if (!allow.isEmpty()) responder.writeHeader("Allow", allow);
    responder.writeBody(QByteArray());
  } else if (!allow.isEmpty()) {
    responder.write(body, {{"Content-Type", type}, {"Cache-Control", "no-store"}, {"Allow", allow}},
                    code);
  } else {
    responder.write(body, {{"Content-Type", type}, {"Cache-Control", "no-store"}}, code);
  }
  // A client that asked to close after the answer gets its close (Qt keeps it open).
  if (request.value("Connection").trimmed().toLower() == "close") socket->disconnectFromHost();
}

bool WebServerWorker::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  // The web view only reads: nothing but GET and HEAD is taken, whatever the path.
  if (request.method() != Method::Get && request.method() != Method::Head) {
    Respond(request, socket, 405, "text/plain; charset=utf-8",
            "405 Method Not Allowed: the web view only reads (GET, HEAD)\n", "GET, HEAD");
    return true;
  }
  const QString path = request.url().path();
  const QUrlQuery query = request.query();
  if (path == "/" || path == "/index.html") {
    // The page comes with the state as it stands, so that it shows the station before its
    // feed has opened ("</" escaped: the JSON stands inside a script element).
    QByteArray initial = Json(UpdateJson(handover_.State(), true, 0));
    initial.replace("</", "<\\/");
    QByteArray page = Resource("index.html");
    // The page's placeholder comment is replaced by the initial update JSON.
    page.replace("<!--initial-->", initial);
    Respond(request, socket, 200, "text/html; charset=utf-8", page);
  } else if (path == "/page.js") {
    Respond(request, socket, 200, "text/javascript; charset=utf-8", Resource("page.js"));
  } else if (path == "/page.css") {
    Respond(request, socket, 200, "text/css; charset=utf-8", Resource("page.css"));
  } else if (path == "/api/state") {
    Respond(request, socket, 200, "application/json", Json(StateJson(handover_.State())));
  } else if (path == "/api/events") {
    bool ok = true;
    const QString since_text = query.queryItemValue("since");
    // A missing since means 0, so the page starts at the oldest kept event. A value such as "12x"
    // fails to parse and gets a 400.
    const qulonglong since = since_text.isEmpty() ? 0 : since_text.toULongLong(&ok);
    if (!ok) {
      Respond(request, socket, 400, "text/plain; charset=utf-8",
              "400 Bad Request: since must be an event id (a whole number)\n");
      return true;
    }
    const std::vector<WebEvent> events = handover_.EventsSince(since, bounds_.events_page);
    // Read under a separate lock after the events, so it can be newer than the last listed id. A
    // script that sees a gap asks again from the last id it got.
    const uint64_t last = handover_.State().events_total;
    Respond(request, socket, 200, "application/json",
            Json(QJsonObject{{"last_event_id", static_cast<qint64>(last)},
                             {"events", EventsJson(events)}}));
  } else if (path == "/diagram.svg") {
    // A w or h that does not parse becomes 0 and is refused by the range check below.
    const int w = query.hasQueryItem("w") ? query.queryItemValue("w").toInt() : bounds_.diagram_width;
    const int h = query.hasQueryItem("h") ? query.queryItemValue("h").toInt() : bounds_.diagram_height;
    if (w < 50 || h < 50 || w > 4000 || h > 4000) {
      Respond(request, socket, 400, "text/plain; charset=utf-8",
              "400 Bad Request: w and h must be 50 to 4000 pixels\n");
      return true;
    }
    Respond(request, socket, 200, "image/svg+xml",
            QByteArray::fromStdString(RenderDiagramSvg(handover_.State(), w, h, font_)));
  } else if (path == "/metrics") {
    Respond(request, socket, 200, "text/plain; version=0.0.4; charset=utf-8",
            MetricsText(handover_.State(), counts()));
  } else if (path == "/events") {
    OpenStream(request, socket);
  } else {
    Respond(request, socket, 404, "text/plain; charset=utf-8", "404 Not Found\n");
  }
  return true;
}

void WebServerWorker::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  Respond(request, socket, 404, "text/plain; charset=utf-8", "404 Not Found\n");
}

void WebServerWorker::OpenStream(const QHttpServerRequest& request, QTcpSocket* socket) {
  if (request.method() == Method::Head) {
    // HEAD on /events gets an ordinary empty 200, and no stream is opened.
    Respond(request, socket, 200, "text/event-stream", QByteArray());
    return;
  }
  int open = 0;
  // Only streams whose socket still exists are counted against max_streams.
  for (const Stream& stream : streams_) open += stream.socket ? 1 : 0;
  if (open >= bounds_.max_streams) {
    Respond(request, socket, 503, "text/plain; charset=utf-8",
            "503 Service Unavailable: too many live pages open\n");
    return;
  }
  {
    // Streams are counted here because they never pass through Respond.
    std::lock_guard<std::mutex> lock(counts_mutex_);
    ++counts_.requests;
    ++counts_.streams;
  }
  tcp_->Answered(socket, true);
  // What the system holds for a page that does not read is bounded too.
  socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 64 * 1024);
  Stream stream;
  stream.socket = socket;
  stream.responder = std::make_unique<QHttpServerResponder>(makeResponder(request, socket));
  stream.responder->writeStatusLine(QHttpServerResponder::StatusCode::Ok);
  stream.responder->writeHeader("Content-Type", "text/event-stream");
  stream.responder->writeHeader("Cache-Control", "no-store");
  // A reverse proxy passes the events on as they come instead of buffering them.
  stream.responder->writeHeader("X-Accel-Buffering", "no");
  const WebState state = handover_.State();
  // A page's first message is full: the state, the newest events and the diagram.
  stream.responder->writeBody(Update(state, true, 0));
  QObject::connect(socket, &QTcpSocket::disconnected, this, [this] {
    // Forget the pages that went.
    size_t kept = 0;
    // Any stream's disconnect compacts the list in place, keeping only connected sockets. It then
    // subtracts every stream removed from the count, including others already gone.
    for (Stream& s : streams_) {
      if (s.socket && s.socket->state() == QAbstractSocket::ConnectedState)
        streams_[kept++] = std::move(s);
    }
    const int gone = static_cast<int>(streams_.size() - kept);
    streams_.resize(kept);
    std::lock_guard<std::mutex> lock(counts_mutex_);
    counts_.streams -= gone;
  });
  streams_.push_back(std::move(stream));
}

QJsonObject WebServerWorker::UpdateJson(const WebState& state, bool full, uint64_t events_after) {
  QJsonObject update{{"state", StateJson(state)}};
  if (full) {
    // A full update carries the newest last_events. An incremental one carries at most events_page
    // events after `events_after`.
    update["events"] = EventsJson(handover_.LastEvents(static_cast<size_t>(bounds_.last_events)));
    update["full"] = true;
  } else {
    update["events"] = EventsJson(handover_.EventsSince(events_after, bounds_.events_page));
  }
  const std::string svg =
      RenderDiagramSvg(state, bounds_.diagram_width, bounds_.diagram_height, font_);
  // A full update always carries the diagram and leaves pushed_svg_ alone, because it goes to one
  // new page and not to every stream.
  if (full || svg != pushed_svg_) update["svg"] = QString::fromStdString(svg);
  if (!full) pushed_svg_ = svg;
  return update;
}

QByteArray WebServerWorker::Update(const WebState& state, bool full, uint64_t events_after) {
  return "event: update\ndata: " + Json(UpdateJson(state, full, events_after)) + "\n\n";
}

void WebServerWorker::Changed() {
  // A push already scheduled will read the newest state. With push_interval_ms 200 and the last
  // push 50 ms ago, the timer waits 150 ms; 300 ms ago, it fires at once.
  if (push_timer_.isActive()) return;
  const qint64 wait = bounds_.push_interval_ms - since_push_.elapsed();
  push_timer_.start(static_cast<int>(wait < 0 ? 0 : wait));
}

void WebServerWorker::Push() {
  since_push_.restart();
  const WebState state = handover_.State();
  // The same revision as last push means nothing changed since.
  if (state.revision == pushed_revision_) return;
  pushed_revision_ = state.revision;
  if (streams_.empty()) {
    // With no pages open, the markers still advance. Clearing pushed_svg_ makes the next
    // incremental push carry the diagram.
    pushed_event_ = state.events_total;
    pushed_svg_.clear();
    return;
  }
  const QByteArray message = Update(state, false, pushed_event_);
  pushed_event_ = state.events_total;
  Broadcast(message);
}

void WebServerWorker::Beat() { Broadcast("event: beat\ndata: {}\n\n"); }

bool WebServerWorker::Send(Stream& stream, const QByteArray& message) {
  QTcpSocket* socket = stream.socket;
  if (socket == nullptr || socket->state() != QAbstractSocket::ConnectedState) return false;
  // A page that does not read what it was sent is not buffered for without end: one that
  // has read everything always gets the next message, whatever its size.
  const qint64 unsent = socket->bytesToWrite();
  // With max_pending_bytes 65536, a socket with nothing unsent always takes the message, even one
  // of 100000 bytes. With 30000 unsent, a 40000-byte message makes 70000, so it is dropped.
  if (unsent > 0 && unsent + message.size() > bounds_.max_pending_bytes) {
    std::lock_guard<std::mutex> lock(counts_mutex_);
    ++counts_.dropped;
    return false;
  }
  socket->write(message);
  return true;
}

void WebServerWorker::Broadcast(const QByteArray& message) {
  // Sockets are aborted only after the loop, because each abort runs the disconnect handler, which
  // rewrites streams_.
  std::vector<QPointer<QTcpSocket>> dropped;
  for (Stream& stream : streams_)
    if (!Send(stream, message)) dropped.push_back(stream.socket);
  // Aborting emits disconnected, which forgets the page.
  for (const QPointer<QTcpSocket>& socket : dropped)
    if (socket) socket->abort();
}

}  // namespace onefortwo
