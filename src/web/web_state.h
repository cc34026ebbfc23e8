#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "amp/amp_info.h"
#include "journal/journal_entry.h"
#include "platform/status_display.h"
#include "round/round.h"

namespace onefortwo {

// One amplifier as the web view shows it: the record the panel shows (powers in the
// panel's unit), the numbers as received, whether it answers, and when it last did.
struct WebAmp {
  amp_struct shown = {};
  AmpReadings readings = {};
  bool contact = false;
  int64_t last_reply_ms = 0;  // UTC ms of the last good status reply; 0 never
  uint64_t replies = 0;       // good status replies since the start
};

// The controller's facts as the diagram draws them (ControllerState's values).
struct WebController {
  int waveguide1 = 65;  // 'A' or 'B'
  int waveguide2 = 65;
  int controller_local = 1;
  int controller_manual = 1;
  int controller_contact = 0;  // 0 while unconfirmed: the discs hatched, "No Contact"
};

// A status bar field as last given.
struct WebStatusField {
  std::string text;
  bool trouble = false;
  bool given = false;
};

// What the web view shows at one moment, copied whole from the user-interface thread to
// the web server's thread. `revision` grows with every change.
struct WebState {
  uint64_t revision = 0;
  bool started = false;
  std::string version;
  int64_t started_ms = 0;  // UTC ms of StationStarted
  bool ended = false;
  std::string port;
  bool simulated = false;
  bool port_open = false;
  power_enum power_format = power_watts;
  std::array<WebAmp, kAmpCount> amps;
  WebController controller;
  bool controller_known = false;  // a status reply came since the start
  int64_t controller_last_reply_ms = 0;
  uint64_t controller_replies = 0;
  std::array<WebStatusField, kStatusFieldCount> status;
  uint64_t events_total = 0;  // events seen since the start (the last id)
};

// One event of the station in the journal's words, numbered from 1 in the order seen.
struct WebEvent {
  uint64_t id = 0;
  EventEntry entry;
};

}  // namespace onefortwo
