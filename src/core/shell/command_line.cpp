/*
 * Splits the station's arguments into a help flag, two options that take a value (apart or joined
 * with "="), and everything else, kept in order. ParseCommandLine resets the result first, fills
 * in --agentx's value as given, and only after every argument is read does it hand --http's value
 * to ParseHostPort for a host and port. CommandLineUsage gives the matching help text.
 */
#include "shell/command_line.h"

#include <cctype>

namespace onefortwo {
namespace {

// An option of the station that takes a value, apart ("--agentx ADDRESS") or joined
// ("--agentx=ADDRESS").
struct ValueOption {
  std::string name;
  std::string needs;  // the error when the value is missing
  bool given = false;
  std::string value;
};

}  // namespace

bool ParseHostPort(const std::string& text, std::string* host, int* port) {
  // The last colon splits host from port, so "[::1]:8080" gives host "::1" and port 8080, while
  // "::1:8080" is refused because its host part holds a colon without brackets.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  std::string name = text.substr(0, colon);
  if (name.front() == '[') {
    if (name.size() < 3 || name.back() != ']') return false;
    name = name.substr(1, name.size() - 2);
  } else if (name.find(':') != std::string::npos) {
    return false;  // an IPv6 address needs its brackets
  }
  const std::string digits = text.substr(colon + 1);
  // Five digits at most keeps the sum well inside an int before the 65535 check; a port of 0
  // passes.
  if (digits.size() > 5) return false;
  int number = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    number = number * 10 + (c - '0');
  }
  if (number > 65535) return false;
  *host = name;
  *port = number;
  return true;
}

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* line,
                      std::string* error) {
  *line = CommandLine();
  ValueOption agentx{"--agentx",
                     "--agentx needs the master agent's address, e.g. --agentx tcp:127.0.0.1:705"};
  ValueOption http{"--http", "--http needs an address and a port, e.g. --http 127.0.0.1:8080"};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      line->help = true;
      continue;
    }
    ValueOption* option = nullptr;
    // A candidate matches only exactly or as its name plus "=", so "--agentxfoo" is not an option
    // and lands in others.
    for (ValueOption* candidate : {&agentx, &http}) {
      if (arg == candidate->name || arg.rfind(candidate->name + "=", 0) == 0) option = candidate;
    }
    if (option == nullptr) {
      line->others.push_back(arg);
      continue;
    }
    std::string value;
    if (arg == option->name) {
      // The value is the next argument, unless that is another option.
      if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') value = args[++i];
    } else {
      value = arg.substr(option->name.size() + 1);
    }
    // Empty covers three cases: no next argument, a next argument starting with '-', and a joined
    // form with nothing after "=".
    if (value.empty()) {
      *error = option->needs;
      return false;
    }
    // The missing-value check runs first, so "--http --http" reports the missing value, not a
    // repeat.
    if (option->given) {
      *error = option->name + " given twice";
      return false;
    }
    option->given = true;
    option->value = value;
  }
  line->agentx = agentx.value;
  // Only --http is checked for form; an --agentx value goes out as typed.
  if (http.given && !ParseHostPort(http.value, &line->http_host, &line->http_port)) {
    *error = "--http " + http.value + ": not an address and a port, e.g. 127.0.0.1:8080";
    return false;
  }
  return true;
}

std::string CommandLineUsage() {
  return "Usage: onefortwo [--agentx ADDRESS] [--http ADDRESS:PORT]\n"
         "The monitor-and-control station of a 1:2 redundant amplifier installation; it runs\n"
         "in the working directory, where sdefault.txt names its serial port.\n"
         "  --agentx ADDRESS    serve ONEFORTWO-MIB as an AgentX subagent of the master agent\n"
         "                      at ADDRESS (tcp:127.0.0.1:705, /var/agentx/master)\n"
         "  --http ADDRESS:PORT serve the read-only web view and /metrics at ADDRESS:PORT\n"
         "                      (127.0.0.1:8080; another address than loopback is yours to\n"
         "                      put behind a proxy with TLS and authentication)\n"
         "  -h, --help          this text\n";
}

}  // namespace onefortwo
