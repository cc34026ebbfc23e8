/*
 * Checks how a click on the main window's diagram is turned into an action. LayoutFor rebuilds the
 * layout a window size gives, DiagramHitTest maps a point of it to a spot, and MouseCommandTest
 * drives OperatorCommands through a controller that has answered, checking the confirm prompts,
 * the command frames sent, and the panels raised. The tests cover worked points, overlapping
 * spots, tiny and huge scales, state that changes while a question is open, and clicks anywhere at
 * any window size.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "support/operator_fixture.h"
#include "user/diagram_hit.h"

namespace onefortwo {
namespace {

// The layout the main window's paint computes for a client area of w x h pixels.
DiagramLayout LayoutFor(int w, int h) {
  // A zero height becomes 1 so the aspect ratio below never divides by zero.
  if (h == 0) h = 1;
  // The diagram is 260 by 190 units: a window wider than 26:19 is fitted to its height, any other
  // to its width. For 520x380 the ratios are equal, so the width branch gives 32*520/260 = 64 and
  // a scale factor of 2.0.
  const int scale = static_cast<double>(w) / h > 26.0 / 19.0
                        ? static_cast<int>(32 * h * (1.0 / 190))
                        : static_cast<int>(32 * w * (1.0 / 260));
  DiagramLayout l;
  const float sf = l.scale_factor = scale * 0.03125f;
  // With a scale factor of 2.0 the origin is (-80, -16), so hxa = -80 + 172*2 = 264 and hya = -16
  // + 32*2 = 48, the values the first test asserts.
  l.x0 = static_cast<int>(-40 * sf);
  l.y0 = static_cast<int>(-8 * sf);
  l.sx1 = l.sx3 = static_cast<int>(l.x0 + 100 * sf);
  l.sx2 = l.sx4 = static_cast<int>(l.x0 + 236 * sf);
  l.sy1 = l.sy2 = static_cast<int>(l.y0 + 64 * sf);
  l.sy3 = l.sy4 = static_cast<int>(l.y0 + 144 * sf);
  l.hxa = l.hxb = l.hxc = static_cast<int>(l.x0 + 172 * sf);
  l.hya = static_cast<int>(l.y0 + 32 * sf);
  l.hyb = static_cast<int>(l.y0 + 112 * sf);
  l.hyc = static_cast<int>(l.y0 + 176 * sf);
  return l;
}

TEST(DiagramHitTest, WorkedPointsOfA520By380Window) {
  const DiagramLayout layout = LayoutFor(520, 380);
  ASSERT_EQ(264, layout.hxa);
  ASSERT_EQ(48, layout.hya);
  // The cases show the range reaching 32 pixels sideways but not 32 up or down: (296,79) hits
  // amp_a while (297,48), (264,80) and (264,16) hit nothing. The mode text spans x 2 to 94 and y 1
  // to 11.
  EXPECT_EQ(32, HitRange(layout.scale_factor));
  const struct {
    int x, y;
    DiagramSpot spot;
  } cases[] = {
      {296, 79, DiagramSpot::amp_a},    {232, 17, DiagramSpot::amp_a},
      {297, 48, DiagramSpot::none},     {264, 80, DiagramSpot::none},
      {264, 16, DiagramSpot::none},     {264, 208, DiagramSpot::amp_b},
      {264, 336, DiagramSpot::amp_c},   {120, 112, DiagramSpot::disc1},
      {392, 112, DiagramSpot::disc2},   {88, 272, DiagramSpot::disc3},
      {424, 303, DiagramSpot::disc4},   {2, 1, DiagramSpot::mode_text},
      {94, 11, DiagramSpot::mode_text}, {95, 5, DiagramSpot::none},
      {1, 5, DiagramSpot::none},        {50, 0, DiagramSpot::none},
      {50, 12, DiagramSpot::none},      {50, 20, DiagramSpot::none},  // Local / Remote line
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.spot, DiagramHitTest(layout, c.x, c.y)) << c.x << "," << c.y;
  }
}

// Every spot centred on one point: the earlier test in the order wins, and moving it away
// hands the point to the next.
TEST(DiagramHitTest, OverlapsGoToTheEarlierSpot) {
  DiagramLayout layout;
  layout.scale_factor = 2.0f;
  // Pointers to each centre's x and y, so the loop can move spots apart one by one.
  int* const centres[][2] = {
      {&layout.hxa, &layout.hya}, {&layout.hxb, &layout.hyb}, {&layout.hxc, &layout.hyc},
      {&layout.sx1, &layout.sy1}, {&layout.sx2, &layout.sy2}, {&layout.sx3, &layout.sy3},
      {&layout.sx4, &layout.sy4},
  };
  // (40,6) also lies inside the mode text, so once all seven circles are moved away the mode text
  // answers.
  for (auto& centre : centres) *centre[0] = 40, *centre[1] = 6;
  const DiagramSpot order[] = {DiagramSpot::amp_a, DiagramSpot::amp_b,    DiagramSpot::amp_c,
                               DiagramSpot::disc1, DiagramSpot::disc2,    DiagramSpot::disc3,
                               DiagramSpot::disc4, DiagramSpot::mode_text};
  // At i = 7 nothing is moved: the last expected spot is mode_text.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(order[i], DiagramHitTest(layout, 40, 6)) << i;
    if (i < 7) *centres[i][0] = 1000;
  }
}

TEST(DiagramHitTest, BelowOnePixelOfRangeOnlyTheModeTextAnswers) {
  // Each of these factors gives a range of 0, so even a circle's own centre finds nothing, while
  // the mode text, which does not scale, still answers at (2,1).
  for (const float sf : {0.0f, 0.03125f, 0.0624f, -2.0f}) {
    DiagramLayout layout;
    layout.scale_factor = sf;
    EXPECT_EQ(0, HitRange(sf)) << sf;
    EXPECT_EQ(DiagramSpot::none, DiagramHitTest(layout, 0, 0));
    EXPECT_EQ(DiagramSpot::mode_text, DiagramHitTest(layout, 2, 1));
  }
  // The tests expect 0.0625 to be the least factor that gives a one-pixel range, NaN to give 0,
  // and a huge factor to be capped at 1000000.
  EXPECT_EQ(1, HitRange(0.0625f));
  EXPECT_EQ(0, HitRange(std::nanf("")));
  EXPECT_EQ(1000000, HitRange(1e30f));
}

class MouseCommandTest : public OperatorTest {
 protected:
  MouseCommandTest() {
    // The same 520x380 layout as the worked points; taking what was sent after the tick leaves
    // each test only the frames it causes.
    station.layout = LayoutFor(520, 380);
    // The controller has answered: its switches and mode may be commanded.
    line->Feed(ControllerReplyFrame(0x43, 0x44));
    Tick();
    Sent();
  }
};

// A switch goes to B only when it reports 65 ('A'); 66 or an unknown 0 sends it to A. Both discs
// on a row throw the same switch. Manual 1 asks for automatic ("61") and manual 0 for manual
// ("60"). Every command goes to device 64, and only after a Yes.
TEST_F(MouseCommandTest, SwitchAndModeCommandsAfterConfirm) {
  const struct {
    int x, y;
    int waveguide1, waveguide2, manual;
    const char* prompt;
    const char* command;
  } cases[] = {
      {120, 112, 65, 65, 1, "Toggle Waveguide Switch 1?", "B1B"},
      {392, 112, 66, 65, 1, "Toggle Waveguide Switch 1?", "B1A"},
      {120, 112, 0, 65, 1, "Toggle Waveguide Switch 1?", "B1A"},
      {120, 272, 65, 65, 1, "Toggle Waveguide Switch 2?", "B2B"},
      {392, 272, 65, 66, 1, "Toggle Waveguide Switch 2?", "B2A"},
      {2, 1, 65, 65, 1, "Activate Automatic Mode?", "61"},
      {94, 11, 65, 65, 0, "Activate Manual Mode?", "60"},
  };
  for (const auto& c : cases) {
    for (const bool yes : {true, false}) {
      station.controller.waveguide1 = c.waveguide1;
      station.controller.waveguide2 = c.waveguide2;
      station.controller.controller_manual = c.manual;
      prompter.answers = {yes};
      commands.MainWindowMouseClick(c.x, c.y);
      EXPECT_EQ(std::vector<std::string>({std::string("Confirm: ") + c.prompt}), prompter.Take());
      const std::vector<Bytes> expected =
          yes ? std::vector<Bytes>{CommandFrame(64, c.command)} : std::vector<Bytes>{};
      EXPECT_EQ(expected, Sent()) << c.command << (yes ? " Yes" : " No");
    }
  }
  EXPECT_TRUE(panels.Take().empty());
}

// A switch is thrown from where it stands when the operator says Yes; the mode asked for
// is the mode commanded, whatever the controller reported meanwhile.
TEST_F(MouseCommandTest, StateChangesWhileTheQuestionIsOpen) {
  // while_open runs while each question is open: switch 1 is clicked at 65 but answered at 66, so
  // B1A goes out. The second click asks for automatic; the controller reports manual 0 meanwhile,
  // and "61" is still sent.
  prompter.answers = {true, true};
  prompter.while_open = [this] {
    station.controller.waveguide1 = 66;
    station.controller.controller_manual = 0;
  };
  commands.MainWindowMouseClick(120, 112);
  station.controller.controller_manual = 1;
  commands.MainWindowMouseClick(10, 5);
  EXPECT_EQ(std::vector<std::string>(
                {"Confirm: Toggle Waveguide Switch 1?", "Confirm: Activate Automatic Mode?"}),
            prompter.Take());
  EXPECT_EQ(std::vector<Bytes>({CommandFrame(64, "B1A"), CommandFrame(64, "61")}), Sent());
}

TEST_F(MouseCommandTest, AmplifierClickRaisesItsPanelAndItsFaultDialog) {
  // (264,208) is amp_b and (264,336) is amp_c, so the panels shown are numbered 1 and 2.
  commands.MainWindowMouseClick(264, 208);
  EXPECT_EQ(std::vector<std::string>({"show 1"}), panels.Take());

  station.amps.amp_info[2].status = amp_fault;
  // Marking the dialog open is what makes the next click on the same amplifier raise only its
  // panel.
  panels.on_fault_dialog = [this](int amp) { windows.fault_open[amp] = true; };
  commands.MainWindowMouseClick(264, 336);
  EXPECT_EQ(std::vector<std::string>({"show 2", "modal fault 2"}), panels.Take());
  // Opened from the diagram it does not arm the alarm.
  EXPECT_EQ(0, station.amps.audio_enabled[2]);

  // With its fault dialog open, only the panel is raised.
  commands.MainWindowMouseClick(264, 336);
  EXPECT_EQ(std::vector<std::string>({"show 2"}), panels.Take());
  EXPECT_TRUE(prompter.Take().empty());
  EXPECT_TRUE(Sent().empty());
}

// Any click on any window, from none at all to a very large one, does at most one thing
// and never faults.
TEST_F(MouseCommandTest, ClicksAnywhereAtAnySize) {
  // Answers every question No and counts it, so no command can go out and asks plus panels measure
  // what each click did.
  struct AlwaysNo : Prompter {
    void AskYesNo(int, const char*, const char*, Answer answered) override {
      ++asked;
      answered(false);
    }
    void Tell(int, const char*, const char*) override { ++asked; }
    int asked = 0;
  } no;
  OperatorCommands clicks(station, no, windows, panels);
  // The 0x0 window gives a height of 1 and a width of 0, so every range is 0; 30000x30000 is
  // fitted to its width with a scale factor of 115.375.
  const int sizes[][2] = {{0, 0},     {1, 1},     {7, 3},     {31, 200},    {100, 50},
                          {520, 380}, {521, 380}, {800, 500}, {1920, 1080}, {30000, 30000}};
  // Extremes of int sit beside the worked coordinates and the bounds of a 16-bit value.
  const int coordinates[] = {INT_MIN, -70000, -1,  0,   1,   2,   5,    11,    12,    33,
                             94,      95,     120, 264, 336, 392, 1000, 65535, 65536, INT_MAX};
  for (const auto& size : sizes) {
    station.layout = LayoutFor(size[0], size[1]);
    for (int x : coordinates) {
      for (int y : coordinates) {
        no.asked = 0;
        clicks.MainWindowMouseClick(x, y);
        EXPECT_LE(no.asked + panels.Take().size(), 1u) << x << "," << y;
      }
    }
    // A 7-pixel grid over the window, capped at 2000 in each direction, checks only that clicks do
    // not fault; the panels it raises are dropped below.
    for (int x = 0; x <= size[0] && x < 2000; x += 7) {
      for (int y = 0; y <= size[1] && y < 2000; y += 7) clicks.MainWindowMouseClick(x, y);
    }
    panels.Take();
  }
  // With every question answered No, no frame can have been sent at any size.
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace onefortwo
