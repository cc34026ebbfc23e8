// The program onefortwo itself with --http: the web view composed with the station, what
// it says on the status bar, and a bad --http refused before anything starts.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <thread>

#include "child_process.h"
#include "http_get.h"
#include "support/temp_dir.h"

namespace onefortwo {
namespace {

Environment Offscreen(const TempDir& runtime) {
  return {{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_RUNTIME_DIR", runtime.path()}};
}

TEST(WebStationProcessTest, ABadHttpOptionEndsWithStatusTwo) {
  TempDir runtime;
  for (const char* bad : {"127.0.0.1", "127.0.0.1:99999"}) {
    const CommandResult run =
        RunCommand(ONEFORTWO_STATION, {"--http", bad}, Offscreen(runtime), 20000);
    EXPECT_EQ(2, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("not an address and a port")) << run.output;
  }
}

// Started as an operator starts it, on SIM, with --http: the state of the running station
// comes over HTTP, the status bar's texts with it, and a signal still ends it with 0.
TEST(WebStationProcessTest, ARunningStationOnSimIsSeenOverHttp) {
  TempDir run;
  run.Write("sdefault.txt", "SIM 9600 N 8 1");
  TempDir runtime;
  const int port = FreeLoopbackPort(SOCK_STREAM);
  ChildProcess station;
  ASSERT_TRUE(station.Start("sh",
                            {"-c", "cd '" + run.path() + "' && exec '" + ONEFORTWO_STATION +
                                       "' --http 127.0.0.1:" + std::to_string(port)},
                            Offscreen(runtime), run.path() + "station.out"));
  QJsonObject state;
  for (int i = 0; i < 100; ++i) {
    const HttpReply reply = Http(port, "GET", "/api/state", {}, 2000);
    if (reply.status == 200) {
      state = QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).object();
      // The journal says how it is once its thread has opened the file.
      if (state["controller"].toObject()["contact"].toBool() &&
          !state["status"].toObject()["journal"].toObject()["text"].isNull())
        break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(state["controller"].toObject()["contact"].toBool()) << run.Read("station.out");
  const QJsonObject status = state["status"].toObject();
  EXPECT_EQ("SIM (simulated installation): open",
            status["link"].toObject()["text"].toString().toStdString());
  EXPECT_EQ("Web: http://127.0.0.1:" + std::to_string(port) + "/",
            status["web"].toObject()["text"].toString().toStdString());
  EXPECT_FALSE(status["journal"].toObject()["text"].isNull()) << "the journal says how it is";
  EXPECT_EQ("SIM", state["station"].toObject()["port"].toString().toStdString());

  ASSERT_EQ(0, kill(station.pid(), SIGTERM));
  EXPECT_EQ(0, station.Wait(10000)) << run.Read("station.out");
  EXPECT_EQ(0, Http(port, "GET", "/api/state", {}, 2000).status) << "the server is gone";
}

}  // namespace
}  // namespace onefortwo
