#pragma once

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <string>

#include "http_get.h"
#include "journal/journal_entry.h"
#include "shell/link_status.h"
#include "sim/station_rig.h"
#include "support/recording_events.h"
#include "web_listener.h"
#include "web_server.h"

// QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

namespace onefortwo {

// A station polling the built-in simulated installation on a fake clock, ticked by the
// test, with the web view's listener and its server on 127.0.0.1 (a free port), every
// device in contact at the start.
// Hands the status texts to the listener once it is there (the link's status is made
// before the station, the listener after it).
class LaterStatus : public StatusDisplay {
 public:
  void ShowStatus(StatusField field, const std::string& text, bool trouble) override {
    if (to != nullptr) to->ShowStatus(field, text, trouble);
  }
  StatusDisplay* to = nullptr;
};

class WebStationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hub_.Add(&link_);
    hub_.Add(&recorded_);
    rig_ = StationRig::Make("SIM", &hub_);
    ASSERT_EQ("", rig_->failure());
    listener_ = std::make_unique<WebListener>(rig_->station(), handover_, clock_);
    status_.to = listener_.get();
    hub_.Add(listener_.get());
    std::string error;
    server_ = std::make_unique<WebServer>(handover_, bounds_);
    ASSERT_TRUE(server_->Start("127.0.0.1", 0, &error)) << error;
    ASSERT_NE(0, server_->port());
    // Every device answers.
    ASSERT_TRUE(rig_->TickUntil(
        [this] {
          const Station& s = rig_->station();
          return s.contact[0] && s.contact[1] && s.contact[2] && s.contact[3];
        },
        5000));
    // What the listener missed while the rig started the station, told now.
    const PortEvent sim{"SIM", LineSettings{}, true, ""};
    listener_->StationStarted("test");
    listener_->PortOpened(sim);
    link_.PortOpened(sim);
  }
  void TearDown() override {
    if (server_) server_->Stop();
    if (listener_) hub_.Remove(listener_.get());
  }

  QJsonObject GetJson(const std::string& path) {
    HttpReply reply = Http(server_->port(), "GET", path);
    EXPECT_EQ(200, reply.status) << reply.output;
    EXPECT_EQ("application/json", reply.headers["content-type"]);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(reply.body), &error);
    EXPECT_EQ(QJsonParseError::NoError, error.error) << reply.body;
    return doc.object();
  }

  EventHub hub_;
  LaterStatus status_;
  LinkStatus link_{status_};
  RecordingEvents recorded_;
  std::unique_ptr<StationRig> rig_;
  SystemWallClock clock_;
  WebHandover handover_;
  std::unique_ptr<WebListener> listener_;
  WebBounds bounds_;  // a fixture of its own may set other bounds before SetUp
  std::unique_ptr<WebServer> server_;
};

}  // namespace onefortwo
