/*
 * Stands in for the panel windows: each request appends one text line to `log`, and Take hands the
 * lines over and empties the log.
 */
#include "support/fake_panel_windows.h"

namespace onefortwo {

void FakePanelWindows::ShowPanel(int amp) {
  log.push_back("show " + std::to_string(amp));
}

void FakePanelWindows::OpenModalFaultDialog(int amp) {
  log.push_back("modal fault " + std::to_string(amp));
  // The line is logged first, so anything the callback sets off lands after it; with no callback
  // set, nothing else happens.
  if (on_fault_dialog) on_fault_dialog(amp);
}

void FakePanelWindows::OpenNumberEntry(int amp, int type) {
  log.push_back("number entry " + std::to_string(amp) + " " + std::to_string(type));
}

void FakePanelWindows::ShowPowerUnit(int amp, const char* unit_name) {
  log.push_back("unit " + std::to_string(amp) + " " + unit_name);
}

std::vector<std::string> FakePanelWindows::Take() {
  std::vector<std::string> taken;
  taken.swap(log);
  return taken;
}

}  // namespace onefortwo
