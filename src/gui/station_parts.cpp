/*
 * Builds the journal recorder and, when the build has them and the command line asks for them, the
 * SNMP agent and the web view, and adds each to the station's event list. The constructor
 * registers them, Start and Stop run and halt the two network parts, and the destructor stops them
 * and then removes every part it added before the journal is destroyed.
 */
#include "station_parts.h"

#include "journal/desktop_user.h"

namespace onefortwo {

// Each check is compiled only when its feature is absent; the void casts keep both parameters used
// when both features are built in.
bool StationParts::Supported(const CommandLine& line, std::string* why) {
#ifndef ONEFORTWO_HAVE_SNMP
  if (!line.agentx.empty()) {
    *why = "this build has no SNMP agent";
    return false;
  }
#endif
#ifndef ONEFORTWO_HAVE_WEB
  if (!line.http_host.empty()) {
    *why = "this build has no web view";
    return false;
  }
#endif
  (void)line;
  (void)why;
  return true;
}

StationParts::StationParts(const CommandLine& line, StationApplication& station,
                           const std::string& working_directory)
    : line_(line), station_(station) {
  // The journal records the run from its start; one that cannot open says so in the
  // status bar and is tried again later.
  JournalOptions journal;
  journal.path = JournalPath(working_directory);
  journal.user = DesktopUserName();
  journal_ = std::make_unique<JournalRecorder>(journal, wall_clock_, &station_.status_display());
  station_.station().events.Add(journal_.get());
  station_.SetJournal(journal_.get());
#ifdef ONEFORTWO_HAVE_SNMP
  if (!line_.agentx.empty()) {
    agent_ = std::make_unique<SnmpAgent>(line_.agentx, station_.status_display());
    station_.station().events.Add(&agent_->events());
  }
#endif
#ifdef ONEFORTWO_HAVE_WEB
  if (!line_.http_host.empty()) {
    web_ = std::make_unique<WebView>(station_.station(), wall_clock_);
    station_.station().events.Add(&web_->events());
    // SetEcho at once replays every field already given, so the web view starts with what the bar
    // shows.
    station_.status_display().SetEcho(&web_->echo());
  }
#endif
}

StationParts::~StationParts() {
  Stop();
#ifdef ONEFORTWO_HAVE_WEB
  if (web_) {
    // The echo is cleared before web_ is destroyed, as SetEcho requires the echo to outlive the
    // display or be set back to null.
    station_.status_display().SetEcho(nullptr);
    station_.station().events.Remove(&web_->events());
  }
#endif
#ifdef ONEFORTWO_HAVE_SNMP
  if (agent_) station_.station().events.Remove(&agent_->events());
#endif
  // The journal is detached from the station and its events before reset, so nothing reaches it
  // while it is destroyed.
  station_.SetJournal(nullptr);
  station_.station().events.Remove(journal_.get());
  journal_.reset();  // writes what waits
}

void StationParts::Start() {
#ifdef ONEFORTWO_HAVE_SNMP
  if (agent_) agent_->Start();
#endif
#ifdef ONEFORTWO_HAVE_WEB
  if (web_) web_->Start(line_.http_host, line_.http_port, station_.status_display());
#endif
}

void StationParts::Stop() {
#ifdef ONEFORTWO_HAVE_SNMP
  if (agent_) agent_->Stop();
#endif
#ifdef ONEFORTWO_HAVE_WEB
  if (web_) web_->Stop();
#endif
}

}  // namespace onefortwo
