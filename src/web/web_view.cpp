/*
 * Starts the station's web view: Start has the server listen and writes the outcome into the
 * status bar's web field, and the destructor stops the server.
 */
#include "web_view.h"

namespace onefortwo {

WebView::WebView(const Station& station, WallClock& clock)
    : listener_(station, handover_, clock), server_(handover_) {}

WebView::~WebView() { server_.Stop(); }

bool WebView::Start(const std::string& host, int port, StatusDisplay& status) {
  std::string error;
  if (!server_.Start(host, port, &error)) {
    status.ShowStatus(StatusField::web, "Web: off (" + error + ")", true);
    return false;
  }
  const bool v6 = host.find(':') != std::string::npos;
  status.ShowStatus(StatusField::web,
                    "Web: http://" + (v6 ? "[" + host + "]" : host) + ":" +
                        std::to_string(server_.port()) + "/",
                    false);
  return true;
}

}  // namespace onefortwo
