#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace onefortwo {

// The signals that end the station from outside: SIGTERM (kill, systemctl stop, the
// machine shutting down), SIGINT (Ctrl+C in its terminal) and SIGHUP (its terminal or the
// session hung up); on Windows the console's Ctrl+C, Ctrl+Break and close events.
//
// The handler does no more than a signal handler may: it writes the signal's number to a
// pipe, which a notifier watches on the user-interface thread, and there `end` runs (the
// station ends as File, Exit does after its Yes, without asking). A signal that comes after
// the first, while the station is ending, ends the process at once from the handler with
// status 128 + the signal, so that an ending that hangs can always be stopped.
//
// A signal the program was started ignoring stays ignored: `nohup` keeps the station
// running when the terminal hangs up.
class EndSignals {
 public:
  // Needs the QCoreApplication; one a process. The handlers stay installed for the rest of
  // the process, also after this object is gone, so that a second signal still ends the
  // program at once during the teardown that follows.
  explicit EndSignals(std::function<void()> end);
  ~EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

 private:
  std::function<void()> end_;
  // Where the end is handed to the user-interface thread: the pipe's notifier, or on
  // Windows the receiver of the posted call.
  std::unique_ptr<QObject> receiver_;
};

}  // namespace onefortwo
