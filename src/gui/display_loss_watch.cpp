#include "display_loss_watch.h"

#include <QGuiApplication>
#include <QThread>
#include <QtGlobal>

#if defined(ONEFORTWO_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#define ONEFORTWO_WATCH_X11 1
#endif

namespace onefortwo {
namespace {

std::function<void()> g_end;
bool g_ended = false;
QtMessageHandler g_previous = nullptr;

// Whether the program is on an X display whose connection has broken. Only on the
// user-interface thread, where Qt keeps the connection.
bool DisplayBroken() {
#ifdef ONEFORTWO_WATCH_X11
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (application == nullptr || QThread::currentThread() != application->thread()) return false;
  auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr && x11->connection() != nullptr &&
         xcb_connection_has_error(x11->connection()) != 0;
#else
  return false;
#endif
}

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_previous != nullptr) g_previous(type, context, message);
  if (type == QtDebugMsg || type == QtInfoMsg || !DisplayBroken() || g_ended) return;
  // Qt ends the program as soon as this returns. (Messages while `end` runs go straight to
  // standard error: Qt does not call a handler from within itself.)
  g_ended = true;
  if (g_end) g_end();
}

}  // namespace

DisplayLossWatch::DisplayLossWatch(std::function<void()> end) {
  g_end = std::move(end);
  g_ended = false;
  g_previous = qInstallMessageHandler(OnMessage);
}

DisplayLossWatch::~DisplayLossWatch() {
  qInstallMessageHandler(g_previous);
  g_previous = nullptr;
  g_end = nullptr;
}

}  // namespace onefortwo
