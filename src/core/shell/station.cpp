/*
 * Station methods that put operator commands on the serial line, tell the listeners of each one,
 * and keep the amplifier panels and diagram in step with the amplifier records. Command is the
 * single sending path: SendToAmp maps amplifier 0..2 to device 1..3, and the set-point methods
 * build their text with the set-point helpers before going through SendToAmp. Every attempt that
 * reaches Command or Withhold becomes a CommandEvent, sent or not. UpdateAmpPopup compares
 * amp_info against amp_prev, writes only what differs and repaints the diagram spot through
 * UpdateAmpDisplay.
 */
#include "shell/station.h"

#include <cmath>
#include <cstring>

#include "amp/set_point.h"

namespace onefortwo {

Station::Station(SerialPortOpener& opener, Clock& clock, StationWindows& windows)
    : link(opener, clock, windows),
      amps(windows),
      controller(windows),
      windows_(windows),
      clock_(clock) {
  // The link reports into the same hub that the features listen on.
  link.set_events(&events);
  // Nothing has answered yet: the controller's start values are not its state.
  controller.controller_contact = 0;
}

double Station::NowMs() {
  int64_t frequency = 0;
  // A failed query or a frequency of zero or less gives NaN instead of dividing by it.
  if (!clock_.QueryPerformanceFrequency(&frequency) || frequency <= 0) return std::nan("");
  return CounterMs(clock_.QueryPerformanceCounter(), frequency);
}

bool Station::Command(int device, const char* text, const std::string& question) {
  if (device < 0 || device >= kDeviceCount || text == nullptr) return false;
  // The frame goes to base_address plus the device index, so device 0 is base_address itself.
  const bool sent = link.SendCommand(base_address + device, text, 0);
  if (device == kControllerDevice) {
    // The controller's switch ("B1…", "B2…") and mode ("60", "61") commands are timestamped
    // whether or not the line took them; text[1] is read only after text[0] matched, so a
    // one-character text stops at its terminator.
    if (text[0] == 'B' && (text[1] == '1' || text[1] == '2')) last_switch_command_ms_ = NowMs();
    if (text[0] == '6' && (text[1] == '0' || text[1] == '1')) last_mode_command_ms_ = NowMs();
  }
  if (sent) {
    TellCommand(device, text, question, true, std::string());
  } else {
    // A closed port and a refused write get different reasons, matching NotSentReason's first two
    // cases.
    TellCommand(device, text, question, false,
                link.PortOpen() ? "the line did not take it" : "no open port");
  }
  return sent;
}

// The checks run in this order because a closed port also refuses writes; only when the port is
// open and took the frame is the value blamed.
std::string Station::NotSentReason() const {
  if (!link.PortOpen()) return "the port is not open";
  if (link.last_write_refused())
    return "the line did not take the command (flow control stalled, or nobody reading); "
           "try again";
  return "the value cannot be carried by the amplifier's commands";
}

void Station::Withhold(int device, const char* text, const std::string& question,
                       const std::string& reason) {
  TellCommand(device, text, question, false, reason);
}

void Station::TellCommand(int device, const char* text, const std::string& question, bool sent,
                          const std::string& reason) {
  CommandEvent command;
  command.device = device;
  command.text = text != nullptr ? text : "";
  command.question = question;
  command.sent = sent;
  command.reason = reason;
  events.CommandSent(command);
}

bool Station::SendToAmp(int amp, const char* text, const std::string& question) {
  if (amp < 0 || amp >= kAmpCount) return false;
  // For example, amp 2 becomes device 3, amplifier C.
  return Command(amp + 1, text, question);
}

bool Station::SetPower(int amp, double pwr, const std::string& question) {
  const std::string text = SetPowerText(power_format, pwr);
  // An empty text means the value has no command: nothing is sent and, since Command is never
  // reached, no CommandSent is told.
  return !text.empty() && SendToAmp(amp, text.c_str(), question);
}

bool Station::SetAttenuation(int amp, double db, const std::string& question) {
  const std::string text = SetAttenuationText(db);
  return !text.empty() && SendToAmp(amp, text.c_str(), question);
}

bool Station::SetConstant(int amp, int on, double pwr, const std::string& question) {
  if (amp < 0 || amp >= kAmpCount) return false;
  // The level "as shown" is the forward power in the unit chosen now: right after a change
  // of unit, power_out still holds the old unit's text until the next reply.
  const std::string text =
      SetConstantText(power_format, on, pwr, amps.ForwardPowerText(amp, power_format).c_str());
  return !text.empty() && SendToAmp(amp, text.c_str(), question);
}

void Station::UpdateAmpPopup(int amp) {
  if (amp < 0 || amp >= kAmpCount) return;
  const amp_struct& now = amps.amp_info[amp];
  amp_struct& shown = amp_prev[amp];
  // Byte-identical records mean nothing on the panel can differ, so no control is touched.
  if (std::memcmp(&shown, &now, sizeof now) == 0) return;

  bool update_amp_display = false;
  if (shown.status != now.status) {
    windows_.RedrawPanelButton(amp, kStateButton);
    update_amp_display = true;
  }
  if (shown.rf_inhibit != now.rf_inhibit) windows_.RedrawPanelButton(amp, kRfButton);
  if (shown.remote != now.remote) windows_.RedrawPanelButton(amp, kRemoteButton);
  if (shown.constant != now.constant) windows_.RedrawPanelButton(amp, kConstantButton);

  const auto text_changed = [](const char* a, const char* b) {
    // Readings are compared only within kReadingSize, so a reading that fills its buffer without a
    // terminator is still compared in bounds.
    return std::strncmp(a, b, kReadingSize) != 0;
  };
  if (text_changed(shown.power_out, now.power_out)) {
    windows_.SetPanelText(amp, kPowerOutText, now.power_out);
    update_amp_display = true;
  }
  if (text_changed(shown.power_back, now.power_back))
    windows_.SetPanelText(amp, kPowerBackText, now.power_back);
  if (text_changed(shown.attenuation, now.attenuation))
    windows_.SetPanelText(amp, kAttenuationText, now.attenuation);
  if (text_changed(shown.voltage, now.voltage))
    windows_.SetPanelText(amp, kVoltageText, now.voltage);
  if (text_changed(shown.temp, now.temp)) windows_.SetPanelText(amp, kTempText, now.temp);
  if (text_changed(shown.current, now.current))
    windows_.SetPanelText(amp, kCurrentText, now.current);

  if (update_amp_display) UpdateAmpDisplay(amp);
  // Stored only after the writes, so the next call compares against what the panel now shows.
  shown = now;
}

void Station::UpdateAmpDisplay(int amp) {
  int cx = 0;
  int cy = 0;
  switch (amp) {
    case 0:
      cx = layout.hxa, cy = layout.hya;
      break;
    case 1:
      cx = layout.hxb, cy = layout.hyb;
      break;
    case 2:
      cx = layout.hxc, cy = layout.hyc;
      break;
    default:
      return;
  }
  const float s = layout.scale_factor;
  Rect r;
  // A square of side 32*s centred on the amplifier's point: with s = 1.5 and cx = 100, left is 76
  // and right is 124.
  r.left = static_cast<int>(cx - 16 * s);
  r.top = static_cast<int>(cy - 16 * s);
  r.right = static_cast<int>(r.left + 32 * s);
  r.bottom = static_cast<int>(r.top + 32 * s);
  windows_.InvalidateMainWindow(&r, true);
}

}  // namespace onefortwo
