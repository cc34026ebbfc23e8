#pragma once

#include <memory>
#include <string>

#include "journal/journal_recorder.h"
#include "journal/wall_clock.h"
#include "shell/command_line.h"
#include "sim/station_port_opener.h"
#include "station_application.h"
#include "steady_clock.h"
#ifdef _WIN32
#include "win32_serial_device.h"
#else
#include "posix_serial_device.h"
#endif
#ifdef ONEFORTWO_HAVE_SNMP
#include "snmp_agent.h"
#endif
#ifdef ONEFORTWO_HAVE_WEB
#include "web_view.h"
#endif

namespace onefortwo {

// The station's ports: the serial ports of this system (COM1.., device paths, tcp:HOST:PORT
// terminal servers), the built-in simulated installation "SIM", and the steady clock that
// times the line. Made before the station, which opens its port through them.
struct StationPorts {
#ifdef _WIN32
  Win32SerialPortOpener serial_ports;
#else
  PosixSerialPortOpener serial_ports;
#endif
  SteadyClock clock;
  StationPortOpener opener{serial_ports, clock};
};

// The station's parts put on the running station: the journal ("journal.sqlite" in the
// working directory, always) and, made from the command line, the SNMP agent (--agentx)
// and the web view (--http). Each hears the station's events from its start on and says on
// the status bar how it is; the agent and the web view do not run without their options.
// With StationPorts, the one place where the station's parts are composed, so that the
// windows never build them.
class StationParts {
 public:
  // Whether this build has what `line` asks for; `why` says what it lacks.
  static bool Supported(const CommandLine& line, std::string* why);

  // Makes the journal in `working_directory` and the parts `line` asks for, and adds them
  // to `station`'s events (the journal also to its windows, the web view to its status
  // bar), before the station starts. `station` outlives the parts; the journal ends, writing
  // what waits, when they go.
  StationParts(const CommandLine& line, StationApplication& station,
               const std::string& working_directory);
  ~StationParts();
  StationParts(const StationParts&) = delete;
  StationParts& operator=(const StationParts&) = delete;

  // Starts them: the agent connects to its master, the web server listens. One that
  // cannot start says so on the status bar; the station works on without it.
  void Start();
  // Stops them (the agent closes its session, the web server its connections). Twice is
  // harmless; the destructor does it too.
  void Stop();

  JournalRecorder& journal() { return *journal_; }
#ifdef ONEFORTWO_HAVE_WEB
  WebView* web() { return web_.get(); }
#endif

 private:
  const CommandLine line_;
  StationApplication& station_;
  SystemWallClock wall_clock_;
  std::unique_ptr<JournalRecorder> journal_;
#ifdef ONEFORTWO_HAVE_SNMP
  std::unique_ptr<SnmpAgent> agent_;
#endif
#ifdef ONEFORTWO_HAVE_WEB
  std::unique_ptr<WebView> web_;
#endif
};

}  // namespace onefortwo
