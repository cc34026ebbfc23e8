// The operator's questions while other questions and dialogs are open: each Yes acts the
// moment it is given, in the order of the answers, and a command is checked again when
// it is answered.

#include <gtest/gtest.h>

#include <functional>

#include "shell/station_lifecycle.h"
#include "support/operator_fixture.h"
#include "support/recording_events.h"

namespace onefortwo {
namespace {

class OpenQuestionsTest : public OperatorTest {
 protected:
  OpenQuestionsTest() {
    station.events.Add(&heard);
    AmpReply hv_on;
    for (int amp = 0; amp < kAmpCount; ++amp) Reply(amp, hv_on);
    ControllerReply();
    Sent();
    heard.Take();
    int scale = 0;
    station.layout = ComputeLayout(520, 380, &scale);
  }
  ~OpenQuestionsTest() override { station.events.Remove(&heard); }

  // The controller answers: both switches in A, automatic, remote.
  void ControllerReply() {
    line->Feed(ControllerReplyFrame(0x43, 0x44));
    Tick();
  }
  // Nothing answers for three rotations: every device has missed three in a row.
  void Silence() {
    for (int tick = 0; tick < 13; ++tick) Tick(250);
    Sent();
  }
  void ClickDisc1() { commands.MainWindowMouseClick(station.layout.sx1, station.layout.sy1); }

  RecordingEvents heard;
  std::shared_ptr<FakeLine> com7 = opener.Add("COM7");
};

// Two panels ask at once; whichever is answered first goes out first, at the answer,
// without waiting for the other box or for a tick.
TEST_F(OpenQuestionsTest, TwoPanelsAnsweredInEitherOrder) {
  for (const bool a_first : {true, false}) {
    commands.AmpPanelCommand(0, kStateButton);  // "Turn High Voltage OFF?" on A
    commands.AmpPanelCommand(1, kRfButton);     // "Inhibit RF?" on B
    EXPECT_EQ(std::vector<std::string>({"Turn High Voltage OFF?", "Inhibit RF?"}),
              prompter.Open());
    EXPECT_EQ((std::vector<int>{0, 1}), prompter.owners);
    Tick();
    Sent();  // the poll went on under both boxes
    prompter.Answer(a_first ? "Turn High Voltage OFF?" : "Inhibit RF?", true);
    EXPECT_EQ(std::vector<Bytes>({a_first ? CommandFrame(65, "A") : CommandFrame(66, "I")}),
              Sent());
    prompter.Answer(0, true);
    EXPECT_EQ(std::vector<Bytes>({a_first ? CommandFrame(66, "I") : CommandFrame(65, "A")}),
              Sent());
    prompter.Take();
  }
}

// Faulted B clicked in the diagram opens its fault dialog modal to B and returns at once:
// A's Yes meanwhile is sent at once.
TEST_F(OpenQuestionsTest, AYesWhileAFaultDialogIsOpenFromTheDiagram) {
  commands.AmpPanelCommand(0, kStateButton);
  station.amps.amp_info[1].status = amp_fault;
  panels.on_fault_dialog = [this](int amp) { windows.fault_open[amp] = true; };
  commands.MainWindowMouseClick(station.layout.hxb, station.layout.hyb);
  EXPECT_EQ(std::vector<std::string>({"show 1", "modal fault 1"}), panels.Take());
  prompter.Answer(0, true);
  EXPECT_EQ(std::vector<Bytes>({CommandFrame(65, "A")}), Sent());
}

// A burst of presses on one button asks once; once answered, the button asks again.
TEST_F(OpenQuestionsTest, ABurstOfPressesAsksOnce) {
  const std::function<void()> presses[] = {
      [this] { commands.AmpPanelCommand(2, kRfButton); },
      [this] { ClickDisc1(); },
      [this] { commands.MainWindowMouseClick(10, 5); },  // the mode text
  };
  for (const auto& press : presses) {
    for (int i = 0; i < 5; ++i) press();
    EXPECT_EQ(1u, prompter.Open().size());
    prompter.Answer(0, false);
    press();
    EXPECT_EQ(1u, prompter.Open().size());
    prompter.Answer(0, false);
  }
  // Other buttons of the same panel ask on their own.
  commands.AmpPanelCommand(2, kRfButton);
  commands.AmpPanelCommand(2, kStateButton);
  EXPECT_EQ(2u, prompter.Open().size());
  EXPECT_TRUE(Sent().empty());
}

// A question asked under one opening of the port sends nothing when answered under
// another; the operator and the journal are told.
TEST_F(OpenQuestionsTest, AYesAfterThePortChangedSendsNothing) {
  const struct {
    const char* name;
    std::function<void()> change;
  } changes[] = {
      {"another port chosen", [this] {
         station.link.SetSerialPort("COM7");
         station.link.InitSerial();
       }},
      {"lost and opened anew", [this] {
         station.link.LosePort("the device hung up");
         station.link.Reopen();
       }},
  };
  for (const auto& c : changes) {
    commands.AmpPanelCommand(0, kStateButton);
    ClickDisc1();
    c.change();
    ASSERT_TRUE(station.link.PortOpen()) << c.name;
    heard.Take();
    prompter.Take();
    prompter.Answer(0, true);
    prompter.Answer(0, true);
    EXPECT_EQ(
        std::vector<std::string>(
            {"command A A not sent (Turn High Voltage OFF?): the port changed while the "
             "question was open",
             "command controller B1B not sent (Toggle Waveguide Switch 1?): the port changed "
             "while the question was open"}),
        heard.Take())
        << c.name;
    EXPECT_EQ((std::vector<int>{0, kMainWindowOwner}), prompter.owners);
    EXPECT_EQ(std::vector<std::string>(
                  2, "told Problem: Nothing was sent: the port changed while the question was open."),
              prompter.Take());
    EXPECT_TRUE(line->frames.empty()) << c.name;
    EXPECT_TRUE(com7->frames.empty()) << c.name;
  }
  // Asked again on the port now in use, the command goes out at the Yes.
  commands.AmpPanelCommand(0, kStateButton);
  prompter.Answer(0, true);
  EXPECT_EQ(std::vector<Bytes>({CommandFrame(65, "A")}), com7->frames);
}

// A Yes whose frame the line does not take (it takes no output now) is told as such, not
// as a closed port, and the journal says the same.
TEST_F(OpenQuestionsTest, AYesTheLineDoesNotTakeIsToldAsSuch) {
  line->connecting = true;  // the device takes no frame
  commands.AmpPanelCommand(1, kRfButton);
  heard.Take();
  prompter.Take();
  prompter.Answer(0, true);
  EXPECT_EQ(std::vector<std::string>(
                {"told Problem: Nothing was sent: the line did not take the command (flow "
                 "control stalled, or nobody reading); try again."}),
            prompter.Take());
  EXPECT_EQ(std::vector<std::string>(
                {"command B I not sent (Inhibit RF?): the line did not take it"}),
            heard.Take());
}

// While the controller is not confirmed, its discs and mode text ask nothing and send
// nothing: the positions drawn are nobody's word.
TEST_F(OpenQuestionsTest, TheControllerMustBeAnsweringToBeCommanded) {
  const char* const kSilent =
      "told Problem: The redundancy controller is not answering: its switch positions and "
      "mode are not confirmed. Nothing was sent.";
  Silence();
  ASSERT_FALSE(station.contact[kControllerDevice]);
  ClickDisc1();
  commands.MainWindowMouseClick(station.layout.sx4, station.layout.sy4);
  commands.MainWindowMouseClick(10, 5);
  EXPECT_EQ(std::vector<std::string>(3, kSilent), prompter.Take());
  EXPECT_TRUE(prompter.Open().empty());

  ControllerReply();
  ClickDisc1();
  EXPECT_EQ(std::vector<std::string>({"Toggle Waveguide Switch 1?"}), prompter.Open());
  // It falls silent before the Yes: the position to toggle from is no longer confirmed.
  Silence();
  heard.Take();
  prompter.Take();
  prompter.Answer(0, true);
  EXPECT_EQ(std::vector<std::string>(
                {"told Problem: Nothing was sent: the redundancy controller stopped answering "
                 "while the question was open."}),
            prompter.Take());
  EXPECT_EQ(std::vector<std::string>(
                {"command controller B1B not sent (Toggle Waveguide Switch 1?): the redundancy "
                 "controller stopped answering while the question was open"}),
            heard.Take());
  EXPECT_TRUE(Sent().empty());

  // A port opened anew: no reply since, so nothing is confirmed yet.
  ControllerReply();
  station.link.InitSerial();
  station.SuperviseLink();
  commands.MainWindowMouseClick(10, 5);
  EXPECT_EQ(std::vector<std::string>({kSilent}), prompter.Take());
}

TEST_F(OpenQuestionsTest, ConstantPowerOfAnAmplifierOutOfContactSendsNothing) {
  Silence();
  ASSERT_FALSE(station.contact[2]);
  commands.AmpPanelCommand(2, kConstantButton);
  EXPECT_EQ((std::vector<int>{2}), prompter.owners);
  EXPECT_EQ(std::vector<std::string>(
                {"told Problem: Amplifier C is not answering: constant power is switched from "
                 "its forward power reading, and there is none. Nothing was sent."}),
            prompter.Take());
  EXPECT_TRUE(Sent().empty());
}

// An answer after the station began to end, or after the commands are gone, sends
// nothing and tells nobody.
TEST_F(OpenQuestionsTest, AnswersAfterTheEndSendNothing) {
  commands.AmpPanelCommand(0, kStateButton);
  ConfirmExit(station, prompter, nullptr);
  prompter.Answer("Exit 1:2 M&C?", true);
  prompter.Take();
  heard.Take();
  prompter.Answer(0, true);
  EXPECT_TRUE(prompter.Take().empty());
  EXPECT_TRUE(heard.Take().empty());
  EXPECT_TRUE(Sent().empty());

  auto gone = std::make_unique<OperatorCommands>(station, prompter, windows, panels);
  station.ending = false;
  gone->AmpPanelCommand(1, kStateButton);
  gone.reset();
  prompter.Answer(0, true);
  EXPECT_TRUE(heard.Take().empty());
}

}  // namespace
}  // namespace onefortwo
