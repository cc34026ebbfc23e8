/*
 * Brings up a private snmpd master agent and snmptrapd on loopback ports, and runs the net-snmp
 * client commands against them. The constructor picks three free ports, writes snmpd.conf and
 * snmptrapd.conf into dir_ and starts snmptrapd and then the master; any failure sets failure_,
 * and the whole start is tried up to three times. Every server and command runs with
 * environment(), which points configuration and persistent state at dir_ and the MIB search at the
 * build's folders. Traps and MasterLog read the servers' log files, and the WaitFor methods reread
 * them every 20 ms until a matching line shows up or the time is over.
 */
#include "snmp_servers.h"

#include <sys/socket.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <thread>

namespace onefortwo {
namespace {

// The limit for each client command; RunCommand stops the command once it has passed.
constexpr int kCommandTimeoutMs = 10000;
constexpr const char* kModules = "ONEFORTWO-MIB:SNMPv2-MIB";

// An empty `parts` matches every line.
bool HasAll(const std::string& line, const std::vector<std::string>& parts) {
  for (const std::string& part : parts) {
    if (line.find(part) == std::string::npos) return false;
  }
  return true;
}

}  // namespace

SnmpServers::SnmpServers(bool unix_socket, bool log_sessions)
    : unix_socket_(unix_socket), log_sessions_(log_sessions) {
  // Nothing is started and no retry is made: without the base modules neither server could load
  // ONEFORTWO-MIB.
  if (std::string(ONEFORTWO_SMI_MIBS).empty()) {
    failure_ = "the SMI base modules (SNMPv2-SMI, SNMPv2-TC, SNMPv2-CONF) were not found when "
               "the build was configured: run scripts/setup.sh, then cmake again";
    return;
  }
  // A port found free may be taken by someone else before the server binds it: then
  // once more with other ports.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Cleared on each attempt so that failure_ holds only the reason of the last one.
    failure_.clear();
    if (Start()) return;
    // Both are stopped before the next attempt, which picks three new ports.
    master_.Stop();
    trap_receiver_.Stop();
  }
}

bool SnmpServers::Start() {
  // Each port is released as soon as it is found, so a server may fail to bind it; that is what
  // the constructor's retries cover.
  snmp_port_ = FreeLoopbackPort(SOCK_DGRAM);
  agentx_port_ = FreeLoopbackPort(SOCK_STREAM);
  trap_port_ = FreeLoopbackPort(SOCK_DGRAM);
  if (snmp_port_ < 0 || agentx_port_ < 0 || trap_port_ < 0) {
    failure_ = "no free loopback port";
    return false;
  }
  std::ostringstream master;
  master << "master agentx\n"
         << "agentXSocket " << agentx_address() << "\n"
         << "rocommunity public 127.0.0.1\n"
         << "rwcommunity private 127.0.0.1\n"
         << "trap2sink 127.0.0.1:" << trap_port_ << " public\n";
  dir_.Write("snmpd.conf", master.str());
  dir_.Write("snmptrapd.conf", "authCommunity log public\n");

  // -f keeps snmptrapd in the foreground, so the pid ChildProcess holds is the server itself, and
  // -C keeps it from reading the default configuration files.
  if (!trap_receiver_.Start("snmptrapd",
                            {"-f", "-C", "-c", dir_.path() + "snmptrapd.conf", "-Lf",
                             dir_.path() + "traps.log", "-F", "TRAP %V| %v\n",
                             "udp:127.0.0.1:" + std::to_string(trap_port_)},
                            environment(), dir_.path() + "snmptrapd.out")) {
    failure_ = "snmptrapd did not start (is it installed? scripts/setup.sh installs it)";
    return false;
  }
  // The master is started and confirmed before snmptrapd's readiness is checked, so the two
  // start-ups overlap.
  if (!StartMaster()) return false;
  // snmptrapd says its version once it listens.
  for (int i = 0; i < 250 && Traps().find("NET-SNMP version") == std::string::npos; ++i) {
    if (!trap_receiver_.Running()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (Traps().find("NET-SNMP version") == std::string::npos) {
    failure_ = "snmptrapd did not come up: " + dir_.Read("snmptrapd.out");
    return false;
  }
  return true;
}

SnmpServers::~SnmpServers() {
  master_.Stop();
  trap_receiver_.Stop();
}

std::string SnmpServers::agentx_address() const {
  // The socket lives in the test's folder, so it goes away with it.
  if (unix_socket_) return dir_.path() + "agentx/master";
  return "tcp:127.0.0.1:" + std::to_string(agentx_port_);
}

std::string SnmpServers::snmp_address() const { return "127.0.0.1:" + std::to_string(snmp_port_); }

Environment SnmpServers::environment() const {
  return {{"MIBDIRS", std::string(ONEFORTWO_SMI_MIBS) + ":" + ONEFORTWO_NETSNMP_MIBS + ":" +
                          ONEFORTWO_MIB_DIR},
          {"MIBS", kModules},
          {"SNMPCONFPATH", dir_.path()},
          {"SNMP_PERSISTENT_DIR", dir_.path() + "persist"}};
}

bool SnmpServers::StartMaster() {
  std::vector<std::string> args = {"-f", "-C", "-c", dir_.path() + "snmpd.conf", "-Lf",
                                   dir_.path() + "snmpd.log"};
  // The log then tells how each AgentX session ended.
  if (log_sessions_) args.push_back("-Dagentx/master");
  // The SNMP listening address comes after all options.
  args.push_back("udp:127.0.0.1:" + std::to_string(snmp_port_));
  if (!master_.Start("snmpd", args, environment(), dir_.path() + "snmpd.out")) {
    failure_ = "snmpd did not start (is it installed? scripts/setup.sh installs it)";
    return false;
  }
  if (!WaitForMaster()) {
    failure_ = "snmpd did not answer: " + dir_.Read("snmpd.log") + dir_.Read("snmpd.out");
    return false;
  }
  return true;
}

void SnmpServers::StopMaster() { master_.Stop(); }

bool SnmpServers::WaitForMaster() {
  // Up to 50 snmpget tries with 0.2 s each and no retry, about 10 s in all; no sleep is needed
  // between tries because a failed get already waits out its time-out.
  for (int i = 0; i < 50; ++i) {
    if (!master_.Running()) return false;
    const CommandResult up = RunCommand(
        "snmpget", {"-v2c", "-c", "public", "-t", "0.2", "-r", "0", snmp_address(), "sysUpTime.0"},
        environment(), kCommandTimeoutMs);
    if (up.status == 0) return true;
  }
  return false;
}

CommandResult SnmpServers::Get(const std::vector<std::string>& names) const {
  std::vector<std::string> args = {"-v2c", "-c", "public", snmp_address()};
  // Each name is qualified with the module, e.g. "onefortwoAmpState.1" becomes
  // "ONEFORTWO-MIB::onefortwoAmpState.1".
  for (const std::string& name : names) args.push_back("ONEFORTWO-MIB::" + name);
  return RunCommand("snmpget", args, environment(), kCommandTimeoutMs);
}

CommandResult SnmpServers::Walk(const std::string& name) const {
  return RunCommand("snmpwalk", {"-v2c", "-c", "public", snmp_address(), "ONEFORTWO-MIB::" + name},
                    environment(), kCommandTimeoutMs);
}

CommandResult SnmpServers::Set(const std::string& name, const std::string& type,
                               const std::string& value, const std::string& community) const {
  // The community is the caller's, so a test can show that "public" is refused by the master while
  // "private" reaches the subagent.
  return RunCommand("snmpset",
                    {"-v2c", "-c", community, snmp_address(), "ONEFORTWO-MIB::" + name, type, value},
                    environment(), kCommandTimeoutMs);
}

CommandResult SnmpServers::Translate(const std::vector<std::string>& args) const {
  return RunCommand("snmptranslate", args, environment(), kCommandTimeoutMs);
}

std::string SnmpServers::Traps() const { return dir_.Read("traps.log"); }

std::string SnmpServers::MasterLog() const { return dir_.Read("snmpd.log"); }

std::string SnmpServers::WaitForClosedSession(int timeout_ms) const {
  // The whole log is read again on each pass, so a line left by an earlier session in the same log
  // also matches.
  const std::regex closed("agentx/master: closed 0x[0-9a-f]+, [0-9]+ okay");
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    std::istringstream lines(MasterLog());
    std::string line;
    while (std::getline(lines, line)) {
      if (std::regex_search(line, closed)) return line;
    }
    if (std::chrono::steady_clock::now() >= until) return std::string();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string SnmpServers::WaitForTrap(const std::vector<std::string>& parts, int timeout_ms) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    std::istringstream lines(Traps());
    std::string line;
    while (std::getline(lines, line)) {
      // A prefix test: snmptrapd's other log lines, such as its start-up notice, never match.
      if (line.rfind("TRAP ", 0) == 0 && HasAll(line, parts)) return line;
    }
    if (std::chrono::steady_clock::now() >= until) return std::string();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace onefortwo
