// The program onefortwo ended from outside: by a signal, by a second signal while it ends,
// and by its display going away. Each test starts the real program in a folder of its own
// and reads what its journal kept.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "support/temp_dir.h"
#ifdef ONEFORTWO_TEST_AGENT
#include "snmp_servers.h"
#endif

namespace onefortwo {
namespace {

int64_t NowUtcMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The first column of every row `sql` gives, as text ("NULL" for null); empty when the
// journal cannot be read (not there yet, or locked).
std::vector<std::string> Column(const std::string& path, const std::string& sql) {
  std::vector<std::string> values;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 1000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        values.push_back(text != nullptr ? reinterpret_cast<const char*>(text) : "NULL");
      }
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return values;
}

int64_t Number(const std::string& path, const std::string& sql) {
  const std::vector<std::string> values = Column(path, sql);
  if (values.empty() || values[0] == "NULL") return -1;
  return std::stoll(values[0]);
}

// Whether `signal`, sent to the process, waits still: no thread of it has taken it yet.
bool Pending(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("ShdPnd:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  }
  return false;
}

// The station as an operator starts it, in a working folder of its own with `sdefault`
// there, on Qt's offscreen platform unless `environment` says otherwise, with `options` on
// its command line.
class StationProcess {
 public:
  StationProcess(const std::string& sdefault, Environment environment = {},
                 const std::string& options = "") {
    run_.Write("sdefault.txt", sdefault);
    environment.emplace("QT_QPA_PLATFORM", "offscreen");
    // A runtime folder of the test's own: Qt warns without one.
    environment.emplace("XDG_RUNTIME_DIR", runtime_.path());
    // posix_spawn keeps the working directory: run the station through sh to change it.
    started_ = process_.Start(
        "sh", {"-c", "cd '" + run_.path() + "' && exec '" + ONEFORTWO_STATION + "' " + options},
        environment, run_.path() + "station.out");
  }

  bool started() const { return started_; }
  ChildProcess& process() { return process_; }
  std::string journal() const { return run_.path() + "journal.sqlite"; }
  std::string output() const { return run_.Read("station.out"); }

  // Waits until the journal has committed `sql`'s count of at least `least` rows.
  bool WaitForRows(const std::string& sql, int64_t least) {
    for (int i = 0; i < 400; ++i) {
      if (Number(journal(), sql) >= least) return true;
      if (!process_.Running()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

  // The newest events, oldest of them first, as "kind: text".
  std::vector<std::string> LastEvents(int count) const {
    std::vector<std::string> newest_first = Column(
        journal(), "SELECT kind || ': ' || text FROM events ORDER BY id DESC LIMIT " +
                       std::to_string(count));
    return std::vector<std::string>(newest_first.rbegin(), newest_first.rend());
  }

 private:
  TempDir run_;
  TempDir runtime_;
  ChildProcess process_;
  bool started_ = false;
};

constexpr const char* kSimDefaults = "SIM 9600 N 8 1";
constexpr const char* kSimEnd[] = {
    "port closed: Port SIM (9600 8N1, simulated installation) closed: the station ends",
    "station ended: Station ended"};

// What the journal must hold after a station on SIM ended about `ended_at_ms` as it ends
// after File, Exit's Yes: the port's closing and the end as the last events, and the
// readings up to the end, the last batch among them (a batch is a second of them).
void ExpectEndedAsAfterFileExit(const StationProcess& station, int64_t ended_at_ms) {
  EXPECT_EQ(std::vector<std::string>(std::begin(kSimEnd), std::end(kSimEnd)),
            station.LastEvents(2));
  const int64_t newest_reading = Number(station.journal(), "SELECT MAX(t_ms) FROM readings");
  const int64_t ended = Number(station.journal(), "SELECT MAX(t_ms) FROM events");
  ASSERT_GT(newest_reading, 0);
  EXPECT_LE(newest_reading, ended) << "no reading after the end";
  EXPECT_LT(ended_at_ms - newest_reading, 1000) << "the readings of the last second are lost";
  std::cout << "the newest reading came " << ended_at_ms - newest_reading
            << " ms before the end; the end was journalled " << ended - ended_at_ms
            << " ms after it\n";
}

// SIGTERM (kill, systemctl stop), SIGINT (Ctrl+C) and SIGHUP (the terminal or session gone)
// end the station as File, Exit does after its Yes, without asking, and the program exits
// with status 0.
TEST(StationEnd, ASignalEndsTheStationAsFileExitDoes) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    StationProcess station(kSimDefaults);
    ASSERT_TRUE(station.started());
    // Polling, and the journal written a second at a time.
    ASSERT_TRUE(station.WaitForRows("SELECT COUNT(*) FROM readings", 1)) << station.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));

    const int64_t killed_at = NowUtcMs();
    ASSERT_EQ(0, ::kill(station.process().pid(), signal));
    EXPECT_EQ(0, station.process().Wait(20000)) << station.output();
    ExpectEndedAsAfterFileExit(station, killed_at);
  }
}

// A signal that comes while the serial configuration dialog is up at the start (the saved
// port would not open) ends the station all the same, and the program exits.
TEST(StationEnd, ASignalEndsTheStationWhileTheStartWaitsForAPort) {
  StationProcess station("/dev/onefortwo-no-such-port 9600 N 8 1");
  ASSERT_TRUE(station.started());
  ASSERT_TRUE(station.WaitForRows("SELECT COUNT(*) FROM events WHERE kind = 'port refused'", 1))
      << station.output();

  ASSERT_EQ(0, ::kill(station.process().pid(), SIGTERM));
  EXPECT_EQ(0, station.process().Wait(20000)) << station.output();
  const std::vector<std::string> last = station.LastEvents(2);
  ASSERT_EQ(2u, last.size());
  EXPECT_EQ(0u, last[0].rfind("port refused: Port /dev/onefortwo-no-such-port", 0)) << last[0];
  EXPECT_EQ("station ended: Station ended", last[1]);
}

// An ending that hangs: the test holds the journal's write lock, so that the station's last
// batch waits for it (the journal waits up to 2 s for a lock before it gives up). A second
// signal, once the first has been taken, ends the process at once with 128 + the signal.
TEST(StationEnd, ASecondSignalEndsAHungEndingAtOnce) {
  StationProcess station(kSimDefaults);
  ASSERT_TRUE(station.started());
  ASSERT_TRUE(station.WaitForRows("SELECT COUNT(*) FROM readings", 1)) << station.output();
  sqlite3* lock = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(station.journal().c_str(), &lock));
  sqlite3_busy_timeout(lock, 5000);
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));

  const pid_t pid = station.process().pid();
  ASSERT_EQ(0, ::kill(pid, SIGTERM));
  for (int i = 0; i < 5000 && Pending(pid, SIGTERM); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_FALSE(Pending(pid, SIGTERM));
  ASSERT_TRUE(station.process().Running()) << "the held lock did not hold the ending up";
  ASSERT_EQ(0, ::kill(pid, SIGTERM));
  EXPECT_EQ(128 + SIGTERM, station.process().Wait(20000)) << station.output();

  sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(lock);
}

// The display going away (the X server ends): Qt's xcb platform ends the program itself
// with status 1 right after it says so; the station ends before, as after File, Exit's Yes,
// and with the SNMP agent built, the agent closes its session with the master too.
TEST(StationEnd, TheDisplayGoingAwayEndsTheStationBeforeQtEndsTheProgram) {
  TempDir x;
  ChildProcess server;
  // Xvfb picks a free display number and writes it on a line of its own on the descriptor
  // named, among whatever else it says.
  ASSERT_TRUE(server.Start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                                    "1600x900x24"},
                           {}, x.path() + "xvfb.out"));
  std::string display;
  for (int i = 0; i < 500 && display.empty() && server.Running(); ++i) {
    std::istringstream lines(x.Read("xvfb.out"));
    std::string line;
    while (display.empty() && std::getline(lines, line)) {
      if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos &&
          !lines.eof())
        display = ":" + line;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(display.empty()) << "Xvfb did not start (scripts/setup.sh installs it): "
                                << x.Read("xvfb.out");

  std::string options;
#ifdef ONEFORTWO_TEST_AGENT
  SnmpServers servers(false, true);  // on TCP, its sessions logged
  ASSERT_EQ("", servers.failure());
  options = "--agentx " + servers.agentx_address();
#endif
  StationProcess station(kSimDefaults, {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display}},
                         options);
  ASSERT_TRUE(station.started());
  ASSERT_TRUE(station.WaitForRows("SELECT COUNT(*) FROM readings", 1)) << station.output();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
#ifdef ONEFORTWO_TEST_AGENT
  ASSERT_NE(std::string::npos, servers.Walk("onefortwoPortName").output.find("SIM"))
      << "the agent is not connected: " << station.output();
#endif

  const int64_t gone_at = NowUtcMs();
  server.Stop();
  EXPECT_EQ(1, station.process().Wait(20000)) << station.output();
  EXPECT_NE(std::string::npos, station.output().find("The X11 connection broke"))
      << station.output();
  ExpectEndedAsAfterFileExit(station, gone_at);
#ifdef ONEFORTWO_TEST_AGENT
  EXPECT_NE("", servers.WaitForClosedSession(5000)) << servers.MasterLog();
#endif
}

}  // namespace
}  // namespace onefortwo
