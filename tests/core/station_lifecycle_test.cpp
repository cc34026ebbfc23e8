#include "shell/station_lifecycle.h"

#include <gtest/gtest.h>

#include "support/fake_clock.h"
#include "support/fake_serial_device.h"
#include "support/fake_windows.h"
#include "support/recording_events.h"
#include "support/scripted_prompter.h"
#include "support/station_fixture.h"
#include "support/temp_dir.h"

namespace onefortwo {
namespace {

class StartStationTest : public ::testing::Test {
 protected:
  // The temporary folder as the working directory reports it: no separator at the end.
  std::string WorkingDirectory() const { return dir.path().substr(0, dir.path().size() - 1); }

  TempDir dir;
  FakeOpener opener;
  FakeClock clock;
  FakeWindows windows;
  Station station{opener, clock, windows};
};

TEST_F(StartStationTest, OpensThePortSavedInTheWorkingDirectory) {
  dir.Write("sdefault.txt", "COM1 19200 E 7 2");
  const std::shared_ptr<FakeLine> com1 = opener.Add("COM1");
  station.amps.amp_info[1].status = amp_hv_on;

  EXPECT_TRUE(StartStation(station, WorkingDirectory()));
  EXPECT_EQ(dir.path(), station.link.save_directory);
  EXPECT_EQ(std::vector<std::string>{"COM1"}, opener.opened);
  EXPECT_EQ(19200, com1->configured.baud);
  EXPECT_EQ(7, com1->configured.data_bits);
  EXPECT_EQ(2, com1->configured.parity_code);
  EXPECT_EQ(2, com1->configured.stop_code);
  for (int amp = 0; amp < kAmpCount; ++amp) {
    EXPECT_EQ(amp_no_contact, station.amps.amp_info[amp].status) << amp;
    EXPECT_EQ(1, station.amps.amp_info[amp].redisplay) << amp;
  }
}

TEST_F(StartStationTest, WithoutAFileTriesCom2AndReportsThePortClosed) {
  opener.Add("COM1");
  EXPECT_FALSE(StartStation(station, dir.path()));  // a separator already at the end
  EXPECT_EQ(dir.path(), station.link.save_directory);
  EXPECT_EQ(std::vector<std::string>{"COM2"}, opener.opened);
  EXPECT_FALSE(station.link.PortOpen());
  EXPECT_TRUE(windows.log.empty()) << "no message at start: the dialog words it";
}

TEST_F(StartStationTest, AFileWhoseNameDoesNotFitOpensNoPortAndTellsWhy) {
  dir.Write("sdefault.txt", "/dev/serial/by-id/" + std::string(70, 'x') + " 9600 N 8 1");
  opener.Add("COM2");
  EXPECT_FALSE(StartStation(station, dir.path()));
  EXPECT_TRUE(opener.opened.empty()) << "not COM2, nor any port the operator never named";
  EXPECT_EQ(std::vector<std::string>{"message Problem: sdefault.txt names a port of 88 "
                                     "characters; a port name may have at most 63. Choose the "
                                     "port in the dialog that follows."},
            windows.log);
}

class ConfirmExitTest : public StationTest {
 protected:
  ScriptedPrompter prompter;
};

TEST_F(ConfirmExitTest, NoKeepsThePortOpenAndYesClosesIt) {
  int exits = 0;
  const auto exit = [&exits](bool ended) { exits += ended ? 1 : 0; };
  ConfirmExit(station, prompter, exit);
  EXPECT_EQ((std::vector<int>{kMainWindowOwner}), prompter.owners);
  // The question is open and the station goes on until it is answered.
  Tick();
  EXPECT_TRUE(station.link.PortOpen());
  prompter.Answer(0, false);
  EXPECT_TRUE(station.link.PortOpen());
  EXPECT_FALSE(station.ending);
  EXPECT_EQ(0, exits);

  ConfirmExit(station, prompter, exit);
  prompter.Answer(0, true);
  EXPECT_FALSE(station.link.PortOpen());
  EXPECT_TRUE(station.ending);
  EXPECT_EQ(1, exits);
  EXPECT_EQ((std::vector<std::string>{"Confirm: Exit 1:2 M&C?", "Confirm: Exit 1:2 M&C?"}),
            prompter.Take());
}

// Two exit questions open at once (the menu and the window's close box): the second Yes
// finds the station ended already and neither ends it again nor exits twice.
TEST_F(ConfirmExitTest, ASecondYesAfterTheEndDoesNothing) {
  int exits = 0;
  const auto exit = [&exits](bool ended) { exits += ended ? 1 : 0; };
  ConfirmExit(station, prompter, exit);
  ConfirmExit(station, prompter, exit);
  prompter.Answer(0, true);
  prompter.Answer(0, true);
  EXPECT_EQ(1, exits);
}

// However it comes, the end closes an open port with the reason the journal records and
// tells the listeners; a port that is closed already or lost (and being opened again) has
// nothing to close, and the end is told all the same.
TEST(EndStationTest, ClosesAnOpenPortAndTellsTheStationEnded) {
  struct Case {
    const char* port;
    std::vector<std::string> told;
  };
  const std::vector<Case> cases = {
      {"open", {"port closed COM2: the station ends", "ended"}},
      {"closed", {"ended"}},
      {"lost", {"ended"}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.port);
    FakeOpener opener;
    const std::shared_ptr<FakeLine> line = opener.Add("COM2");
    FakeClock clock;
    FakeWindows windows;
    Station station{opener, clock, windows};
    ASSERT_EQ(1, station.link.InitSerial());
    if (std::string(row.port) == "closed") station.link.ClosePort("closed to open it anew");
    if (std::string(row.port) == "lost") {
      line->failure = "the device hung up";
      opener.lines.erase("COM2");
      for (int tick = 0; tick < 3; ++tick) {
        clock.AdvanceMs(56);
        station.SuperviseLink();
        station.Poll(0);
      }
      ASSERT_TRUE(station.link.lost());
    }
    RecordingEvents events;
    station.events.Add(&events);

    EndStation(station);

    EXPECT_FALSE(station.link.PortOpen());
    EXPECT_EQ(row.told, events.Take());
  }
}

}  // namespace
}  // namespace onefortwo
