#pragma once

#include <string>

#include "journal/wall_clock.h"
#include "platform/status_display.h"
#include "shell/station.h"
#include "web_handover.h"
#include "web_listener.h"
#include "web_server.h"

namespace onefortwo {

// The station's web view put together: the listener on the station's events and status
// texts, the hand-over and the HTTP server on its own thread. Add events() to the
// station's EventHub and echo() to the status bar before the station starts (and take
// both away before the view goes), then Start.
class WebView {
 public:
  // `station` and `clock` outlive the view.
  WebView(const Station& station, WallClock& clock);
  ~WebView();

  StationEvents& events() { return listener_; }
  StatusDisplay& echo() { return listener_; }
  WebHandover& handover() { return handover_; }
  WebServer& server() { return server_; }

  // Listens on `host`:`port` and says on `status` where (the web field: "Web:
  // http://127.0.0.1:8080/"), or why not. False when it could not listen: the station
  // works on without it.
  bool Start(const std::string& host, int port, StatusDisplay& status);
  void Stop() { server_.Stop(); }

 private:
  WebHandover handover_;
  WebListener listener_;
  WebServer server_;
};

}  // namespace onefortwo
