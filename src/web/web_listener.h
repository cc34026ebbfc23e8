#pragma once

#include "journal/wall_clock.h"
#include "shell/station.h"
#include "web_handover.h"

namespace onefortwo {

// Keeps what the web view shows from the station's events and the status bar's texts, and
// hands it to the web server's thread. On each event it copies the station's records as
// they now stand (the amplifiers as their panels show them, the controller, the port) and
// the event in the journal's words; nothing more runs on the tick. The status texts may
// come from any thread.
class WebListener : public StationEvents, public StatusDisplay {
 public:
  // `station`, `handover` and `clock` outlive the listener.
  WebListener(const Station& station, WebHandover& handover, WallClock& clock);

  // The status bar's fields: link, journal, agent, web.
  void ShowStatus(StatusField field, const std::string& text, bool trouble) override;

  void StationStarted(const std::string& version) override;
  void StationEnded() override;
  void PortOpened(const PortEvent& port) override;
  void PortRefused(const PortEvent& port) override;
  void PortClosed(const PortEvent& port) override;
  void PortLost(const PortEvent& port) override;
  void PortRestored(const PortEvent& port) override;
  void AmpReply(int amp, const amp_struct& shown, const AmpReadings& readings) override;
  void ControllerReply(const ControllerStatus& status) override;
  void ContactLost(int device, const std::string& reason) override;
  void ContactRestored(int device) override;
  void AmpStateChanged(int amp, amp_enum from, amp_enum to) override;
  void FaultRaised(int amp, fault_enum fault) override;
  void FaultCleared(int amp, fault_enum fault) override;
  void ControllerChanged(const ControllerChange& change) override;
  void CommandSent(const CommandEvent& command) override;
  void PowerUnitChanged(power_enum unit) override;
  void AlarmAcknowledged(int amp) override;
  void FaultResetPressed(int amp) override;

 private:
  // Copies the station's records into `state`.
  void Follow(WebState& state) const;
  // The station's records, then the event.
  void Tell(EventEntry entry);
  void FollowPort(const PortEvent& port, bool open, const char* kind);

  const Station& station_;
  WebHandover& handover_;
  WallClock& clock_;
};

}  // namespace onefortwo
