#pragma once

#include <functional>

namespace onefortwo {

// The display going away. When the X server ends or the connection to it breaks, Qt's xcb
// platform writes the warning "The X11 connection broke (error 1). Did the X11 server die?"
// and then ends the program itself with exit(1): the event loop is not left,
// QCoreApplication::aboutToQuit is not emitted, and nothing after exec() runs. That warning is
// the only notice Qt gives; it comes on the user-interface thread, from the event
// dispatcher, while Qt is still whole.
//
// The watch puts a message handler in front of the one before it. On the first warning that
// comes on the user-interface thread while the X connection is broken, it runs `end` there,
// before Qt goes on to exit. `end` must itself do what the program's teardown would have
// done (write the journal's last batch, stop the agent): the teardown will not run. On other
// platforms, or built without xcb, nothing is watched.
class DisplayLossWatch {
 public:
  // One a process; `end` runs at most once.
  explicit DisplayLossWatch(std::function<void()> end);
  // Puts the message handler before it back.
  ~DisplayLossWatch();
  DisplayLossWatch(const DisplayLossWatch&) = delete;
  DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;
};

}  // namespace onefortwo
