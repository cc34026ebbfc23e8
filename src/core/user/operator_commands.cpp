#include "user/operator_commands.h"

#include <cstring>

#include "user/diagram_hit.h"
#include "user/panel_action.h"

namespace onefortwo {
namespace {

constexpr int kSwitch1Origin = 1;
constexpr int kSwitch2Origin = 2;
constexpr int kModeOrigin = 3;

constexpr const char* kControllerSilent =
    "The redundancy controller is not answering: its switch positions and mode are not "
    "confirmed. Nothing was sent.";

}  // namespace

OperatorCommands::OperatorCommands(Station& station, Prompter& prompter, StationWindows& windows,
                                   PanelWindows& panels)
    : station_(station), prompter_(prompter), windows_(windows), panels_(panels) {}

OperatorCommands::~OperatorCommands() = default;

void OperatorCommands::Confirm(int owner, int origin, const char* prompt, int device,
                               std::function<std::string()> command,
                               std::function<std::string()> withheld_because) {
  // One question per button: the presses of a burst that come while it is open ask
  // nothing more.
  if (!open_questions_.insert(origin).second) return;
  const int asked_under = station_.link.open_count();
  const std::string question = prompt;
  std::weak_ptr<const bool> alive = alive_;
  prompter_.AskYesNo(owner, prompt, "Confirm",
                     [this, alive, owner, origin, asked_under, question, device, command,
                      withheld_because](bool yes) {
                       if (alive.expired()) return;
                       open_questions_.erase(origin);
                       // Once the station is ending nothing more goes on the line, and
                       // there is nobody left to tell.
                       if (!yes || station_.ending) return;
                       const std::string text = command();
                       std::string withheld;
                       if (station_.link.PortOpen() && station_.link.open_count() != asked_under)
                         withheld = kPortChanged;
                       else if (withheld_because)
                         withheld = withheld_because();
                       if (!withheld.empty()) {
                         station_.Withhold(device, text.c_str(), question, withheld);
                         prompter_.Tell(owner, ("Nothing was sent: " + withheld + ".").c_str(),
                                        "Problem");
                         return;
                       }
                       Sent(owner, station_.Command(device, text.c_str(), question));
                     });
}

void OperatorCommands::AmpPanelCommand(int amp, int control_id) {
  if (amp < 0 || amp >= kAmpCount) return;
  const PanelAction action =
      AmpPanelAction(station_.amps.amp_info[amp], windows_.IsFaultDialogOpen(amp), control_id);
  switch (action.kind) {
    case PanelActionKind::none:
      break;
    case PanelActionKind::toggle_unit:
      TogglePowerFormat();
      break;
    case PanelActionKind::toggle_constant:
      if (!station_.contact[amp + 1]) {
        // Switching on holds the forward power shown, and an amplifier out of contact
        // shows none; its constant-power state is not known either.
        const std::string text = std::string("Amplifier ") + static_cast<char>('A' + amp) +
                                 " is not answering: constant power is switched from its "
                                 "forward power reading, and there is none. Nothing was sent.";
        prompter_.Tell(amp, text.c_str(), "Problem");
        break;
      }
      Sent(amp, station_.SetConstant(amp, action.constant_on, -1.0,
                                     action.constant_on
                                         ? "Constant Power button: on at the power shown"
                                         : "Constant Power button: off"));
      break;
    case PanelActionKind::open_fault_dialog:
      windows_.OpenFaultDialog(amp);
      break;
    case PanelActionKind::number_entry:
      panels_.OpenNumberEntry(amp, action.entry);
      break;
    case PanelActionKind::confirm_command: {
      const std::string command = action.command;
      Confirm(amp, Origin(amp, control_id), action.prompt, amp + 1,
              [command] { return command; });
      break;
    }
  }
}

void OperatorCommands::TogglePowerFormat() {
  power_enum& format = station_.power_format;
  switch (format) {
    case power_watts:
      format = power_dbm;
      break;
    case power_dbm:
      format = power_dbw;
      break;
    default:
      format = power_watts;
      break;
  }
  static const char kNoValue[] = "----";
  for (int amp = 0; amp < kAmpCount; ++amp) {
    panels_.ShowPowerUnit(amp, power_unit_name[format]);
    windows_.SetPanelText(amp, kPowerOutText, kNoValue);
    windows_.SetPanelText(amp, kPowerBackText, kNoValue);
    // The panel now shows "----" in both places: recorded as shown, so that the next
    // refresh writes the reading even when its text reads the same in the new unit (no
    // power is "0" in watts and in dBm alike) instead of leaving "----" standing.
    amp_struct& shown = station_.amp_prev[amp];
    std::strncpy(shown.power_out, kNoValue, kReadingSize);
    std::strncpy(shown.power_back, kNoValue, kReadingSize);
    station_.UpdateAmpDisplay(amp);
  }
  station_.events.PowerUnitChanged(format);
}

bool OperatorCommands::ControllerConfirmed() {
  if (station_.contact[kControllerDevice]) return true;
  prompter_.Tell(kMainWindowOwner, kControllerSilent, "Problem");
  return false;
}

void OperatorCommands::MainWindowMouseClick(int x, int y) {
  const DiagramSpot spot = DiagramHitTest(station_.layout, x, y);
  switch (spot) {
    case DiagramSpot::amp_a:
    case DiagramSpot::amp_b:
    case DiagramSpot::amp_c: {
      const int amp = spot == DiagramSpot::amp_a ? 0 : spot == DiagramSpot::amp_b ? 1 : 2;
      panels_.ShowPanel(amp);
      if (station_.amps.amp_info[amp].status == amp_fault && !windows_.IsFaultDialogOpen(amp))
        panels_.OpenModalFaultDialog(amp);
      break;
    }
    case DiagramSpot::disc1:
    case DiagramSpot::disc2:
      ToggleWaveguideSwitch(1);
      break;
    case DiagramSpot::disc3:
    case DiagramSpot::disc4:
      ToggleWaveguideSwitch(2);
      break;
    case DiagramSpot::mode_text: {
      if (open_questions_.count(Origin(kMainWindowOwner, kModeOrigin)) != 0) break;
      if (!ControllerConfirmed()) break;
      // The question names the mode to go to, so the answer sends that mode's command.
      const bool to_automatic = station_.controller.controller_manual != 0;
      Confirm(kMainWindowOwner, Origin(kMainWindowOwner, kModeOrigin),
              to_automatic ? "Activate Automatic Mode?" : "Activate Manual Mode?",
              kControllerDevice, [to_automatic] { return std::string(to_automatic ? "61" : "60"); });
      break;
    }
    case DiagramSpot::none:
      break;
  }
}

void OperatorCommands::ToggleWaveguideSwitch(int number) {
  static const struct {
    const char* prompt;
    int ControllerState::*position;
    const char* to_b;  // sent while the switch stands at A (65)
    const char* to_a;  // sent otherwise
  } kSwitches[] = {
      {"Toggle Waveguide Switch 1?", &ControllerState::waveguide1, "B1B", "B1A"},
      {"Toggle Waveguide Switch 2?", &ControllerState::waveguide2, "B2B", "B2A"},
  };
  const auto& s = kSwitches[number == 1 ? 0 : 1];
  const int origin = Origin(kMainWindowOwner, number == 1 ? kSwitch1Origin : kSwitch2Origin);
  if (open_questions_.count(origin) != 0) return;
  if (!ControllerConfirmed()) return;
  Confirm(
      kMainWindowOwner, origin, s.prompt, kControllerDevice,
      // The switch is thrown from where it stands when the operator says Yes...
      [this, &s] {
        return std::string(station_.controller.*s.position == 65 ? s.to_b : s.to_a);
      },
      // ... which is known only while the controller answers.
      [this] {
        return std::string(station_.contact[kControllerDevice]
                               ? ""
                               : "the redundancy controller stopped answering while the "
                                 "question was open");
      });
}

void OperatorCommands::Sent(int owner, bool sent) {
  // A confirmed command that did not go out must not pass for one that did.
  if (!sent)
    prompter_.Tell(owner, ("Nothing was sent: " + station_.NotSentReason() + ".").c_str(),
                   "Problem");
}

}  // namespace onefortwo
