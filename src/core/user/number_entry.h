#pragma once

#include <string>

#include "shell/station.h"

namespace onefortwo {

// The entry field takes at most this many characters, and Ok reads no more.
constexpr int kNumberEntryMaxLength = 9;

// One open number entry dialog ("GetNumber"): a new output power (or constant-power level)
// or attenuation for one amplifier. Each dialog keeps its own amplifier and entry kind from
// opening to closing, so dialogs of several panels may be open at once.
class NumberEntry {
 public:
  // What Ok led to.
  struct Outcome {
    bool close = false;  // the dialog ends
    bool sent = false;   // a set-point command went out on the line
    // When not empty, why nothing was sent, shown in a box captioned "Problem": owned by
    // the dialog when it stays open, by its panel when it closes.
    std::string message;
  };

  // Opens for amplifier `amp` (0..2) and entry kind `type`, 106 (output power) or 107
  // (attenuation), the ids of the panel's value buttons. The texts are taken now, in the
  // power unit chosen now, and so are the amplifier's constant-power mode and the port
  // in use, which Ok checks again. An unknown amplifier keeps the template's texts.
  NumberEntry(Station& station, int amp, int type);

  int amp() const { return amp_; }
  int type() const { return type_; }
  // "Adjust HPA-A Output Power", "Adjust HPA-A Constant Power" when the amplifier was in
  // constant-power mode at opening, or "Adjust HPA-A Attenuation".
  const std::string& title() const { return title_; }
  const std::string& prompt() const { return prompt_; }          // the text beside the field
  const std::string& unit_label() const { return unit_label_; }  // "(Watts)", "(dB)", ...
  // The entry field's first text: the present forward power in the present unit, or the
  // present attenuation.
  const std::string& initial_text() const { return initial_text_; }

  // The power unit the dialog shows and takes its entry in: power_format at opening,
  // whatever unit a panel has chosen since.
  power_enum unit() const { return unit_; }

  // Ok with the field's text `text`: its first kNumberEntryMaxLength characters are read as
  // a number (its leading number: "12.5W" is 12.5) and sent in the unit the dialog shows:
  // for output power constant power on at the value when the amplifier was in
  // constant-power mode at opening, else the output power; for attenuation the
  // attenuation. The dialog ends once the command has gone out. Nothing is sent:
  // - when the text holds no number ("", "abc", "----", ".", "-"), a comma anywhere ("0,5",
  //   "3,000": never cut off at the comma), or a number the amplifier's commands cannot
  //   carry (not finite, too large): the dialog stays open and says why;
  // - when the amplifier changed constant-power mode since the opening (the entry was
  //   for the other command), or the port in use has been replaced since (another port
  //   chosen, the port lost and opened anew): the dialog ends, says which command it
  //   would have been and why it was not sent, and the journal records it;
  // - when the port is closed: the dialog stays open and says so;
  // - when the station is ending: the dialog ends without a word.
  // An unknown kind or amplifier does nothing and the dialog stays open.
  Outcome Ok(const char* text);
  // Cancel sends nothing; the dialog ends.

 private:
  Station& station_;
  int amp_;
  int type_;
  std::string title_ = "Enter a Number";
  std::string prompt_ = "Enter Desired Output Power:";
  std::string unit_label_ = "(Watts)";
  std::string initial_text_ = "0000";
  power_enum unit_ = power_watts;
  bool opened_constant_ = false;  // the amplifier's constant-power mode at opening
  int opened_under_ = 0;          // the port's opening (SerialLink::open_count) at opening
};

// The value of an entry as the dialog reads it: the leading number of at most the first
// kNumberEntryMaxLength characters of `text`, 0 when there is none, as a single-precision
// value (beyond its range it is an infinity, which no command accepts). `found`, when
// given, tells whether there was a number.
double NumberEntryValue(const char* text, bool* found = nullptr);

}  // namespace onefortwo
