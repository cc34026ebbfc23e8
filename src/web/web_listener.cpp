/*
 * Turns the station's notifications and the status-bar texts into hand-over changes. Some
 * notifications write a few fields of the state directly. Others go through Tell, which copies the
 * station's current records into the state and then appends the event in the journal's words,
 * stamped with the wall clock's UTC milliseconds. Amplifier and controller replies refresh the
 * records and their reply counters but add no event. The power-unit change and status texts add
 * none either.
 */
#include "web_listener.h"

#include "journal/event_text.h"

namespace onefortwo {

WebListener::WebListener(const Station& station, WebHandover& handover, WallClock& clock)
    : station_(station), handover_(handover), clock_(clock) {}

void WebListener::Follow(WebState& state) const {
  for (int amp = 0; amp < kAmpCount; ++amp) {
    state.amps[amp].shown = station_.amps.amp_info[amp];
    state.amps[amp].contact = station_.contact[amp + 1];
  }
  state.controller.waveguide1 = station_.controller.waveguide1;
  state.controller.waveguide2 = station_.controller.waveguide2;
  state.controller.controller_local = station_.controller.controller_local;
  state.controller.controller_manual = station_.controller.controller_manual;
  state.controller.controller_contact = station_.controller.controller_contact;
  state.simulated = station_.link.simulated();
  state.power_format = station_.power_format;
}

void WebListener::Tell(EventEntry entry) {
  // The time is taken before the records are copied, so the event carries the moment the listener
  // heard it.
  entry.t_ms = clock_.NowUtcMs();
  // Records and event go through two separate locks, each with its own wake-up, so a reader in
  // between can see the new records without the event yet.
  handover_.Change([this](WebState& state) { Follow(state); });
  handover_.AddEvent(std::move(entry));
}

void WebListener::ShowStatus(StatusField field, const std::string& text, bool trouble) {
  const size_t index = static_cast<size_t>(field);
  // A field outside the table is ignored.
  if (index >= kStatusFieldCount) return;
  // Capturing `text` by reference works because Change runs the lambda before it returns.
  handover_.Change([&](WebState& state) { state.status[index] = {text, trouble, true}; });
}

void WebListener::StationStarted(const std::string& version) {
  const int64_t now = clock_.NowUtcMs();
  handover_.Change([&](WebState& state) {
    // The started flag and time are set before the started event is added, so a reader that sees
    // the event also sees them.
    state.started = true;
    state.started_ms = now;
    state.version = version;
  });
  Tell(StationStartedEntry(version));
}

void WebListener::StationEnded() {
  handover_.Change([](WebState& state) { state.ended = true; });
  Tell(StationEndedEntry());
}

void WebListener::FollowPort(const PortEvent& port, bool open, const char* kind) {
  handover_.Change([&](WebState& state) {
    // An event without a port name keeps the name already shown.
    if (!port.port.empty()) state.port = port.port;
    state.port_open = open;
  });
  Tell(PortEntry(kind, port));
}

void WebListener::PortOpened(const PortEvent& port) { FollowPort(port, true, "port opened"); }
void WebListener::PortRefused(const PortEvent& port) { FollowPort(port, false, "port refused"); }
void WebListener::PortClosed(const PortEvent& port) { FollowPort(port, false, "port closed"); }
void WebListener::PortLost(const PortEvent& port) { FollowPort(port, false, "port lost"); }
void WebListener::PortRestored(const PortEvent& port) {
  FollowPort(port, true, "port restored");
}

void WebListener::AmpReply(int amp, const amp_struct& shown, const AmpReadings& readings) {
  // Replies for an amplifier outside 0 to kAmpCount-1 are dropped.
  if (amp < 0 || amp >= kAmpCount) return;
  const int64_t now = clock_.NowUtcMs();
  handover_.Change([&](WebState& state) {
    // Follow runs first, so the reply's own panel record and readings then overwrite that
    // amplifier's copied row.
    Follow(state);
    WebAmp& row = state.amps[amp];
    row.shown = shown;
    row.readings = readings;
    row.last_reply_ms = now;
    ++row.replies;
  });
}

// The status itself is not used: only that a reply came, and when.
void WebListener::ControllerReply(const ControllerStatus& /*status*/) {
  const int64_t now = clock_.NowUtcMs();
  handover_.Change([&](WebState& state) {
    Follow(state);
    state.controller_known = true;
    state.controller_last_reply_ms = now;
    ++state.controller_replies;
  });
}

void WebListener::ContactLost(int device, const std::string& reason) {
  Tell(ContactLostEntry(device, reason));
}
void WebListener::ContactRestored(int device) { Tell(ContactRestoredEntry(device)); }
void WebListener::AmpStateChanged(int amp, amp_enum from, amp_enum to) {
  Tell(StateChangedEntry(amp, from, to));
}
void WebListener::FaultRaised(int amp, fault_enum fault) { Tell(FaultRaisedEntry(amp, fault)); }
void WebListener::FaultCleared(int amp, fault_enum fault) {
  Tell(FaultClearedEntry(amp, fault));
}
void WebListener::ControllerChanged(const ControllerChange& change) {
  // One controller change can give several entries. Each is told on its own, with its own id and
  // time.
  for (EventEntry& entry : ControllerChangeEntries(change)) Tell(std::move(entry));
}
void WebListener::CommandSent(const CommandEvent& command) { Tell(CommandEntry(command)); }
void WebListener::PowerUnitChanged(power_enum unit) {
  // Only the unit changes; no event is added.
  handover_.Change([&](WebState& state) { state.power_format = unit; });
}
void WebListener::AlarmAcknowledged(int amp) { Tell(AlarmAcknowledgedEntry(amp)); }
void WebListener::FaultResetPressed(int amp) { Tell(FaultResetEntry(amp)); }

}  // namespace onefortwo
