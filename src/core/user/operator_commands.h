#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/prompter.h"
#include "platform/station_windows.h"
#include "shell/station.h"
#include "user/panel_windows.h"

namespace onefortwo {

// The operator's commands from the amplifier panels and the diagram. Nothing here waits
// for the operator: a question is asked and the press returns; the answer comes later,
// and a Yes puts its command on the line at that moment, whatever other questions or
// dialogs are open. What was chosen at the press is what is sent after the answer, even
// when a poll step changed the state meanwhile; but a Yes sends nothing when the port
// in use is no longer the one the question was asked under, or the station is ending.
class OperatorCommands {
 public:
  // `windows` is the station's window requests (the same object the station was made
  // with); `panels` the panels' and their dialogs'.
  OperatorCommands(Station& station, Prompter& prompter, StationWindows& windows,
                   PanelWindows& panels);
  ~OperatorCommands();
  OperatorCommands(const OperatorCommands&) = delete;
  OperatorCommands& operator=(const OperatorCommands&) = delete;

  // A press of control `control_id` on panel `amp` (0..2): 101 cycles the power unit,
  // 103 toggles constant power, 104 switches RF and 105 high voltage after "Confirm"
  // (105 opens the fault dialog instead while the amplifier is faulted and its dialog is
  // closed), 106 and 107 open the number entry. 102, other ids and other amps do nothing.
  // A press of a button whose question is still open does nothing: a burst of clicks asks
  // once. The constant-power button of an amplifier out of contact sends nothing and says
  // why (its level would come from a reading that is not there).
  void AmpPanelCommand(int amp, int control_id);

  // Cycles the power unit watts -> dBm -> dBW -> watts (any other value to watts) and puts
  // the new unit name on every panel, "----" in every panel's forward and reverse power
  // places until the next reply brings them in the new unit, and has every amplifier's
  // picture repainted.
  void TogglePowerFormat();

  // A left click at client pixel (x, y) of the main window, hit-tested against the layout
  // of the last paint: an amplifier raises its panel (and opens its fault dialog, modal to
  // the panel, when it is faulted and the dialog is closed); a switch disc throws its
  // waveguide switch and the mode text toggles automatic and manual redundancy, each after
  // "Confirm". While the controller is not confirmed (no reply since the port opened, or
  // after its third miss in a row) a disc or the mode text asks nothing: the operator is
  // told the controller is not answering and nothing is sent. Any x and y are safe.
  void MainWindowMouseClick(int x, int y);

 private:
  // Where a question came from, for one question per button at a time.
  static int Origin(int owner, int control) { return (owner + 1) * 1000 + control; }
  // Asks `prompt` in a box owned by `owner` for the press of `origin`; on Yes sends to
  // `device` the text `command()` gives at that moment. Nothing is sent, and the operator
  // and the journal are told why, when the port in use is no longer the one the question
  // was asked under, or when `withheld_because` (when given) names a reason.
  void Confirm(int owner, int origin, const char* prompt, int device,
               std::function<std::string()> command,
               std::function<std::string()> withheld_because = nullptr);
  // Asks, then throws waveguide switch `number` (1 or 2) to its other position.
  void ToggleWaveguideSwitch(int number);
  // The controller's positions are confirmed; otherwise tells the operator so.
  bool ControllerConfirmed();
  // After a command: when it could not go out because the port is closed, says so.
  void Sent(int owner, bool sent);

  Station& station_;
  Prompter& prompter_;
  StationWindows& windows_;
  PanelWindows& panels_;
  std::set<int> open_questions_;
  // Gone with the commands, so that an answer that comes after them is dropped.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};



}  // namespace onefortwo
