// The web server on 127.0.0.1, over real HTTP (curl), against a station polling the
// built-in simulated installation: the JSON for scripts, /metrics, and that nothing but
// GET and HEAD is taken and nothing reaches the line from the web.

#include "web_station_fixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <memory>
#include <thread>

#include "child_process.h"
#include "http_get.h"
#include "support/temp_dir.h"

namespace onefortwo {
namespace {

using WebServerTest = WebStationTest;

// The state JSON is compared field by field with the station's own amp_info, which is the source
// the panels draw from.
TEST_F(WebServerTest, StateShowsTheAmplifiersAsTheirPanelsWithUnitsAndReplyTimes) {
  ASSERT_EQ("ok", rig_->Command("hv B on"));
  ASSERT_EQ("ok", rig_->Command("fault C over-temp"));
  // Ticks until the station itself shows B at high voltage and C faulted, so that the JSON that
  // follows is built from those replies.
  ASSERT_TRUE(rig_->TickUntil(
      [this] {
        return rig_->station().amps.amp_info[1].status == amp_hv_on &&
               rig_->station().amps.amp_info[2].status == amp_fault;
      },
      5000));
  // GetJson also expects status 200, an application/json content type and a body that parses.
  const QJsonObject state = GetJson("/api/state");
  const QJsonArray amps = state["amplifiers"].toArray();
  ASSERT_EQ(3, amps.size());
  const amp_struct* shown = rig_->station().amps.amp_info;
  // A is left untouched and stays in Standby, while B and C show the two commands above.
  const char* expected_state[] = {"Standby", "High Voltage", "Faulted"};
  for (int amp = 0; amp < 3; ++amp) {
    const QJsonObject row = amps[amp].toObject();
    EXPECT_EQ(QString(AmpLetter(amp)), row["amp"].toString());
    EXPECT_TRUE(row["contact"].toBool());
    EXPECT_EQ(expected_state[amp], row["state"].toString()) << amp;
    // The forward power as the panel shows it, in the panel's unit.
    EXPECT_EQ(QString::fromLatin1(shown[amp].power_out).trimmed(),
              row["forward_power"].toObject()["value"].toString());
    EXPECT_EQ("Watts", row["forward_power"].toObject()["unit"].toString());
    EXPECT_EQ("kV", row["helix_voltage"].toObject()["unit"].toString());
    // The reply time is written with a trailing Z.
    EXPECT_TRUE(row["last_reply"].toString().endsWith("Z")) << row["last_reply"].toString().toStdString();
  }
  // Only the faulted amplifier has a fault text; for the others the field is null.
  EXPECT_EQ("Over Temperature", amps[2].toObject()["fault"].toString());
  EXPECT_TRUE(amps[0].toObject()["fault"].isNull());
  const QJsonObject controller = state["controller"].toObject();
  EXPECT_TRUE(controller["contact"].toBool());
  EXPECT_FALSE(controller["last_reply"].isNull());
  const QJsonObject link = state["status"].toObject()["link"].toObject();
  // The link text reaches the listener through LinkStatus and the PortOpened call that the fixture
  // makes.
  EXPECT_EQ("SIM (simulated installation): open", link["text"].toString());
  EXPECT_FALSE(link["trouble"].toBool());
  EXPECT_TRUE(state["station"].toObject()["simulated"].toBool());

  // The unit the station shows, as the unit button chooses it, from the next replies on.
  rig_->station().power_format = power_dbm;
  // Changing power_format alone is not told to the listener, so the event is sent as the unit
  // button would send it. The eight ticks then give the amplifiers fresh replies in dBm.
  rig_->station().events.PowerUnitChanged(power_dbm);
  for (int tick = 0; tick < 8; ++tick) rig_->Tick();
  const QJsonObject in_dbm =
      GetJson("/api/state")["amplifiers"].toArray()[1].toObject()["forward_power"].toObject();
  EXPECT_EQ("dBm", in_dbm["unit"].toString());
  // The value matches the station's string exactly, so the web view shows the panel's figure and
  // does not convert it.
  EXPECT_EQ(QString::fromLatin1(shown[1].power_out).trimmed(), in_dbm["value"].toString());
}

TEST_F(WebServerTest, EventsComeInOrderAfterTheIdAsked) {
  ASSERT_EQ("ok", rig_->Command("silent A"));
  // The test waits on the station's contact[1] to drop after A goes silent; the last event checked
  // below is A's loss of contact.
  ASSERT_TRUE(rig_->TickUntil([this] { return !rig_->station().contact[1]; }, 5000));
  const QJsonObject all = GetJson("/api/events");
  const QJsonArray events = all["events"].toArray();
  ASSERT_GE(events.size(), 3);
  // Ids run one by one with no gaps, and last_event_id is the id of the newest event.
  EXPECT_EQ(all["last_event_id"].toInt(), events.last().toObject()["id"].toInt());
  for (int i = 1; i < events.size(); ++i)
    EXPECT_EQ(events[i - 1].toObject()["id"].toInt() + 1, events[i].toObject()["id"].toInt());
  const QJsonObject last = events.last().toObject();
  EXPECT_EQ("A", last["device"].toString());
  EXPECT_EQ("contact lost", last["kind"].toString());

  // Only what came after the id asked; nothing after the last.
  const int before_last = last["id"].toInt() - 1;
  // since=N returns only ids above N, so asking from one before the last returns exactly the last
  // event.
  const QJsonArray after = GetJson("/api/events?since=" + std::to_string(before_last))["events"]
                               .toArray();
  ASSERT_EQ(1, after.size());
  EXPECT_EQ(last, after[0].toObject());
  // Asking from the newest id gives an empty list, not an error.
  EXPECT_EQ(0, GetJson("/api/events?since=" + std::to_string(last["id"].toInt()))["events"]
                   .toArray()
                   .size());

  // A since value that is not a number, or that is negative, is refused with 400.
  for (const char* bad : {"/api/events?since=x", "/api/events?since=-1"})
    EXPECT_EQ(400, Http(server_->port(), "GET", bad).status) << bad;
}

// Nothing but GET and HEAD is taken, on any path; nothing reaches the line from the web.
TEST_F(WebServerTest, OnlyGetAndHeadAreTakenAndNothingReachesTheLine) {
  // Emptying the record first means that only events raised while the requests run are checked
  // below.
  recorded_.Take();
  const amp_struct before = rig_->station().amps.amp_info[0];
  for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
    for (const char* path : {"/", "/api/state", "/api/events", "/metrics", "/nothing"}) {
      // Each request carries a body, and each is still refused with 405 and an Allow header naming
      // the two methods.
      HttpReply reply = Http(server_->port(), method, path, {"--data", "@=HV ON"});
      EXPECT_EQ(405, reply.status) << method << " " << path << reply.output;
      EXPECT_EQ("GET, HEAD", reply.headers["allow"]) << method << " " << path;
    }
  }
  // The ticks give anything that was queued time to go out on the line and be recorded before the
  // record is searched for commands.
  for (int i = 0; i < 20; ++i) rig_->Tick();
  for (const std::string& event : recorded_.Take())
    EXPECT_EQ(std::string::npos, event.find("command")) << event;
  EXPECT_EQ(before.status, rig_->station().amps.amp_info[0].status);

  // HEAD: GET's headers, no body.
  HttpReply get = Http(server_->port(), "GET", "/metrics");
  // HEAD is sent with curl -I through Http.
  HttpReply head = Http(server_->port(), "HEAD", "/metrics");
  EXPECT_EQ(200, head.status);
  EXPECT_EQ(get.headers["content-type"], head.headers["content-type"]);
  EXPECT_EQ("", head.body);
  // An unknown path gives 404 to GET, whereas the other methods got 405 on it above.
  EXPECT_EQ(404, Http(server_->port(), "GET", "/nothing").status);
}

TEST_F(WebServerTest, MetricsAreValidPrometheusTextWithTheStationsValues) {
  HttpReply reply = Http(server_->port(), "GET", "/metrics");
  ASSERT_EQ(200, reply.status) << reply.output;
  // rfind at 0 checks a prefix: the content type must start with the Prometheus text format
  // version.
  EXPECT_EQ(0u, reply.headers["content-type"].rfind("text/plain; version=0.0.4", 0));
  const std::string& text = reply.body;
  // Each line ends in its newline, so the value must match exactly. In the state series only the
  // current state is 1: B is still in Standby here.
  for (const char* line :
       {"onefortwo_contact{device=\"A\"} 1\n", "onefortwo_contact{device=\"controller\"} 1\n",
        "onefortwo_amp_state{amp=\"B\",state=\"Standby\"} 1\n",
        "onefortwo_amp_state{amp=\"B\",state=\"High Voltage\"} 0\n",
        "onefortwo_station_simulated 1\n", "onefortwo_link_open{port=\"SIM\"} 1\n",
        "onefortwo_status_trouble{field=\"link\"} 0\n",
        "# TYPE onefortwo_replies_total counter\n"}) {
    EXPECT_NE(std::string::npos, text.find(line)) << line << text;
  }
  // The temperature varies, so only the series and its label are checked.
  EXPECT_NE(std::string::npos, text.find("onefortwo_amp_temperature_celsius{amp=\"A\"} "));

  const CommandResult have = RunCommand("sh", {"-c", "command -v promtool"}, {}, 5000);
  // The format check needs promtool; without it the test is skipped after the checks above.
  if (have.status != 0) GTEST_SKIP() << "promtool not installed (Debian prometheus)";
  TempDir dir;
  dir.Write("metrics.txt", text);
  const CommandResult check =
      RunCommand("sh", {"-c", "promtool check metrics < '" + dir.path() + "metrics.txt'"}, {},
                 20000);
  EXPECT_EQ(0, check.status) << check.output;
  // Empty output means promtool reported no lint problems as well as no parse error.
  EXPECT_EQ("", check.output);
}

// A live page (the page's /events) hears a change the moment it is pushed: the update comes
// with no further event from the station (the ticks stop at the change), carrying the new
// state and the new diagram. How soon is measured in bench/web_bench.
TEST_F(WebServerTest, AChangeReachesALivePageWithoutAnotherEvent) {
  TempDir dir;
  ChildProcess page;
  // -N keeps curl from buffering, so each message reaches the file as it arrives.
  ASSERT_TRUE(page.Start("curl", {"-s", "-N", "http://127.0.0.1:" + std::to_string(server_->port()) +
                                                  "/events"},
                         {}, dir.path() + "events.txt"));
  // Rereads the file every 10 ms, up to 500 times, and returns where `what` first appears at or
  // after `from`, or npos.
  const auto wait_for = [&](const std::string& what, size_t from) {
    for (int i = 0; i < 500; ++i) {
      const std::string got = dir.Read("events.txt");
      const size_t at = got.find(what, from);
      if (at != std::string::npos) return at;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::string::npos;
  };
  // The first message carries the whole state, and a blank line ends each message.
  const size_t first = wait_for("\"full\":true", 0);
  ASSERT_NE(std::string::npos, first) << dir.Read("events.txt");
  const size_t first_end = wait_for("\n\n", first);
  ASSERT_NE(std::string::npos, first_end);
  // Before the command, nothing from the first message on mentions High Voltage.
  EXPECT_EQ(std::string::npos, dir.Read("events.txt").find("High Voltage", first))
      << "B is in standby at first";

  ASSERT_EQ("ok", rig_->Command("hv B on"));
  // TickUntil stops at the tick that shows the change, so the update that follows is pushed
  // without any further event.
  ASSERT_TRUE(rig_->TickUntil(
      [this] { return rig_->station().amps.amp_info[1].status == amp_hv_on; }, 5000));
  // Searching from the end of the first message means the match is in a later message.
  const size_t change = wait_for("\"state\":\"High Voltage\"", first_end);
  ASSERT_NE(std::string::npos, change) << dir.Read("events.txt");
  const std::string got = dir.Read("events.txt");
  const size_t message = got.rfind("event: update", change);
  // The search goes back to the update's "event: update" line and forward to the blank line that
  // ends it.
  const std::string update = got.substr(message, got.find("\n\n", change) - message);
  EXPECT_NE(std::string::npos, update.find("\"svg\":")) << "the diagram changed with it";
  // The event text that records the change comes in the same update.
  EXPECT_NE(std::string::npos, update.find("-> High Voltage\""))
      << "the event comes with it: " << update.substr(0, 400);
  page.Stop();
}

}  // namespace
}  // namespace onefortwo
