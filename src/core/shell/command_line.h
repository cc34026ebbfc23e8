#pragma once

#include <string>
#include <vector>

namespace onefortwo {

// What the station's command line asks for.
struct CommandLine {
  // --agentx ADDRESS (or --agentx=ADDRESS): run the SNMP agent as an AgentX subagent of
  // the master agent at ADDRESS, in net-snmp's syntax ("tcp:127.0.0.1:705",
  // "/var/agentx/master"). Empty: no agent.
  std::string agentx;
  // --http ADDRESS:PORT (or --http=ADDRESS:PORT): serve the read-only web view on ADDRESS
  // ("127.0.0.1", "0.0.0.0", "[::1]") and PORT (0: any free port). Empty host: no web view.
  std::string http_host;
  int http_port = 0;
  bool help = false;  // --help, -h
  // Every other argument, in order, for the window system to take its own from (Qt's
  // -platform, -style, ...); whatever it leaves is not an option of the station.
  std::vector<std::string> others;
};

// Parses `args` (without the program name). False for an option of the station without
// its value, with a value it cannot use, or given twice; `error` then says so in one line.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* error);

// "127.0.0.1:8080" into its host and port; "[::1]:8080" gives "::1". False without a host,
// without a port or with a port outside 0..65535.
bool ParseHostPort(const std::string& text, std::string* host, int* port);

// The station's --help text, one option a line.
std::string CommandLineUsage();

}  // namespace onefortwo
