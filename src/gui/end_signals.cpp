#include "end_signals.h"

#include <QCoreApplication>
#include <atomic>
#include <cstdio>

#ifdef _WIN32
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <mutex>
#else
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace onefortwo {
namespace {

// The first end signal's number (Windows: its console event + 1), 0 until one came. Read and
// written by the handler, on whatever thread the signal lands.
std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free,
              "the handler may only use atomics that take no lock");

}  // namespace

#ifndef _WIN32

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe from the handler to the user-interface thread; made once, kept for the process.
int g_pipe[2] = {-1, -1};

void OnEndSignal(int signal) {
  // The first signal asks the user-interface thread to end the station; one after it ends
  // the process here and now, whatever the ending is doing.
  if (g_received.exchange(signal) != 0) ::_exit(128 + signal);
  const int saved_errno = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  // The pipe never fills: the first signal is the only one written.
  const ssize_t written = ::write(g_pipe[1], &number, 1);
  static_cast<void>(written);
  errno = saved_errno;
}

bool MakePipe() {
  if (g_pipe[0] >= 0) return true;
  if (::pipe(g_pipe) != 0) return false;
  for (int fd : g_pipe) {
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  return true;
}

}  // namespace

EndSignals::EndSignals(std::function<void()> end) : end_(std::move(end)) {
  if (!MakePipe()) {
    std::perror("onefortwo: the signals that end the station are not handled: pipe");
    return;
  }
  auto notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] {
    unsigned char numbers[16];
    while (::read(g_pipe[0], numbers, sizeof numbers) > 0) {
    }
    end_();
  });
  receiver_ = std::move(notifier);

  struct sigaction action = {};
  action.sa_handler = OnEndSignal;
  // No end signal interrupts the handler of another on the same thread.
  sigemptyset(&action.sa_mask);
  for (int signal : kEndSignals) sigaddset(&action.sa_mask, signal);
  action.sa_flags = SA_RESTART;
  for (int signal : kEndSignals) {
    struct sigaction before = {};
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

#else  // _WIN32

namespace {

// The receiver of the posted end, on the user-interface thread; null when there is none.
std::mutex g_receiver_mutex;
QObject* g_receiver = nullptr;
std::function<void()>* g_end = nullptr;

// Runs on a thread the system starts for the event, not in a signal's context: posting to
// the user-interface thread is allowed here.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  // A second event while the station is ending ends the process at once.
  if (g_received.exchange(static_cast<int>(event) + 1) != 0)
    ::TerminateProcess(::GetCurrentProcess(), 0xC000013A);  // STATUS_CONTROL_C_EXIT
  {
    std::lock_guard<std::mutex> lock(g_receiver_mutex);
    if (g_receiver != nullptr)
      QMetaObject::invokeMethod(g_receiver, [] { (*g_end)(); }, Qt::QueuedConnection);
  }
  // After Ctrl+C and Ctrl+Break the process goes on by itself. After the others the system
  // ends the process as soon as this returns (or after its own time-out): wait here, and the
  // process ends when the station's teardown has returned from main.
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  ::Sleep(INFINITE);
  return TRUE;
}

}  // namespace

// Console events reach a process only while it has a console (started from one); with
// Qt's windows loaded, log-off and shut-down come to the windows instead of here.
EndSignals::EndSignals(std::function<void()> end)
    : end_(std::move(end)), receiver_(std::make_unique<QObject>()) {
  std::lock_guard<std::mutex> lock(g_receiver_mutex);
  g_end = &end_;
  g_receiver = receiver_.get();
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

#endif  // _WIN32

EndSignals::~EndSignals() {
#ifdef _WIN32
  std::lock_guard<std::mutex> lock(g_receiver_mutex);
  g_receiver = nullptr;
#endif
}

}  // namespace onefortwo
