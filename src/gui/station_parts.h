#pragma once

#include <memory>
#include <string>

#include "journal/wall_clock.h"
#include "shell/command_line.h"
#include "station_application.h"
#ifdef ONEFORTWO_HAVE_SNMP
#include "snmp_agent.h"
#endif
#ifdef ONEFORTWO_HAVE_WEB
#include "web_view.h"
#endif

namespace onefortwo {

// The station's optional parts made from the command line and put on the station: the
// SNMP agent (--agentx) and the web view (--http). Each hears the station's events from its
// start on and says on the status bar how it is; none runs without its option. The one
// place where they are composed, so that the windows never build them.
class StationParts {
 public:
  // Whether this build has what `line` asks for; `why` says what it lacks.
  static bool Supported(const CommandLine& line, std::string* why);

  // Makes the parts `line` asks for and adds them to `station`'s events (and the web view
  // to its status bar). `station` outlives the parts.
  StationParts(const CommandLine& line, StationApplication& station);
  ~StationParts();
  StationParts(const StationParts&) = delete;
  StationParts& operator=(const StationParts&) = delete;

  // Starts them: the agent connects to its master, the web server listens. One that
  // cannot start says so on the status bar; the station works on without it.
  void Start();
  // Stops them (the agent closes its session, the web server its connections). Twice is
  // harmless; the destructor does it too.
  void Stop();

#ifdef ONEFORTWO_HAVE_WEB
  WebView* web() { return web_.get(); }
#endif

 private:
  const CommandLine line_;
  StationApplication& station_;
  SystemWallClock wall_clock_;
#ifdef ONEFORTWO_HAVE_SNMP
  std::unique_ptr<SnmpAgent> agent_;
#endif
#ifdef ONEFORTWO_HAVE_WEB
  std::unique_ptr<WebView> web_;
#endif
};

}  // namespace onefortwo
