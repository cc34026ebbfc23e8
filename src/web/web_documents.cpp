/*
 * Turns a WebState snapshot into the web view's documents: a JSON object of station, status,
 * amplifier and controller state, JSON for journal events, and Prometheus text for the same state
 * plus the web server's counts. Button texts and colours come from the same panel-face code the
 * station's panel uses, so the page shows the text the panel shows. Metrics are written through
 * Families. Each sample line takes the name of the last family declared, so every Family call must
 * come before its own Samples.
 */
#include "web_documents.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "journal/event_text.h"
#include "journal/time_text.h"
#include "svg_canvas.h"
#include "user/panel_face.h"

namespace onefortwo {
namespace {

// Keys for the status fields by index, in the order of state.status; the JSON keys and the
// metrics' field labels both come from here.
const char* kFieldNames[kStatusFieldCount] = {"link", "journal", "agent", "web"};

// A panel's reading without the blanks its layout pads with.
QString Trimmed(const char* text) { return QString::fromLatin1(text).trimmed(); }

QJsonObject Reading(const char* text, const char* unit) {
  // The reading text is taken as Latin-1 with its padding trimmed, so " 12.3" becomes "12.3".
  return QJsonObject{{"value", Trimmed(text)}, {"unit", unit}};
}

QJsonValue Time(int64_t utc_ms) {
  // A time of 0 is written as JSON null rather than as a formatted date.
  if (utc_ms == 0) return QJsonValue::Null;
  return QString::fromStdString(FormatUtcMs(utc_ms));
}

QString Face(const amp_struct& shown, int control_id) {
  PanelButtonFace face;
  // Gives an empty string when the panel code gives no face for that control.
  return PanelButtonFaceFor(shown, control_id, &face) ? QString::fromLatin1(face.text)
                                                      : QString();
}

// The panel button's face colour as "#rrggbb", or null for the plain button face.
QJsonValue FaceColor(const amp_struct& shown, int control_id) {
  PanelButtonFace face;
  // A face colour of 0 counts as the plain button face and is written as null.
  if (!PanelButtonFaceFor(shown, control_id, &face) || face.bkcolor == 0) return QJsonValue::Null;
  return QString::fromStdString(SvgColor(face.bkcolor));
}

// Only 66 reads as B; every other value reads as A.
QString Position(int waveguide) { return waveguide == 66 ? "B" : "A"; }

QJsonObject StatusJson(const WebStatusField& field) {
  // A field that is not given is sent with null text and no trouble, so the page can tell it apart
  // from an empty text.
  if (!field.given) return QJsonObject{{"text", QJsonValue::Null}, {"trouble", false}};
  return QJsonObject{{"text", QString::fromStdString(field.text)}, {"trouble", field.trouble}};
}

// Prometheus families, written one after the other.
class Families {
 public:
  // Writes the HELP and TYPE lines and makes name the metric name for every Sample until the next
  // Family.
  void Family(const char* name, const char* type, const char* help) {
    name_ = name;
    text_ += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
  }
  void Sample(const std::string& labels, double value) {
    char number[40];
    // A NaN value writes no line, so the family leaves that sample out rather than exporting NaN.
    if (std::isnan(value)) return;
    // %.10g keeps ten significant digits and drops trailing zeros, so 1 prints as 1 and 0.25 as
    // 0.25.
    std::snprintf(number, sizeof number, "%.10g", value);
    text_ += name_;
    // An empty label string writes the bare name, for families with a single unlabelled sample.
    if (!labels.empty()) text_ += "{" + labels + "}";
    text_ += " ";
    text_ += number;
    text_ += "\n";
  }
  const std::string& text() const { return text_; }

 private:
  std::string name_;
  std::string text_;
};

// A label value with \, " and newlines escaped.
std::string Label(const char* name, const std::string& value) {
  std::string escaped;
  for (char c : value) {
    // For example, a"b\c becomes a\"b\\c, and a newline becomes the two characters \n.
    if (c == '\\' || c == '"') escaped += '\\';
    if (c == '\n') {
      escaped += "\\n";
      continue;
    }
    escaped += c;
  }
  return std::string(name) + "=\"" + escaped + "\"";
}

std::string AmpLabel(int amp) { return Label("amp", AmpLetter(amp)); }

}  // namespace

// Power readings carry the unit name of the station's power format, and last_event_id carries the
// running event count.
QJsonObject StateJson(const WebState& state) {
  QJsonObject station{
      {"version", QString::fromStdString(state.version)},
      {"started", Time(state.started_ms)},
      {"ended", state.ended},
      {"port", QString::fromStdString(state.port)},
      {"port_open", state.port_open},
      {"simulated", state.simulated},
      {"power_unit", power_unit_name[state.power_format]},
  };
  QJsonObject status;
  for (int i = 0; i < kStatusFieldCount; ++i) status[kFieldNames[i]] = StatusJson(state.status[i]);

  QJsonArray amps;
  for (int amp = 0; amp < kAmpCount; ++amp) {
    const WebAmp& row = state.amps[amp];
    const amp_struct& shown = row.shown;
    const char* unit = power_unit_name[state.power_format];
    const bool faulted = shown.fault_status != fault_none;
    // Fault text is sent only for a nonzero code below kFaultCount; no fault and a code outside
    // fault_string's range are both null. Panel ids 105, 104, 103 and 102 give the state, rf,
    // constant_power and control faces.
    amps.append(QJsonObject{
        {"amp", AmpLetter(amp)},
        {"contact", row.contact},
        {"state", Face(shown, 105)},
        {"state_code", static_cast<int>(shown.status)},
        {"state_color", FaceColor(shown, 105)},
        {"fault", faulted && shown.fault_status < kFaultCount
                      ? QJsonValue(fault_string[shown.fault_status])
                      : QJsonValue(QJsonValue::Null)},
        {"rf", Face(shown, 104)},
        {"constant_power", Face(shown, 103)},
        {"control", Face(shown, 102)},
        {"forward_power", Reading(shown.power_out, unit)},
        {"reverse_power", Reading(shown.power_back, unit)},
        {"attenuation", Reading(shown.attenuation, "dB")},
        {"temperature", Reading(shown.temp, "°C")},
        {"helix_current", Reading(shown.current, "mA")},
        {"helix_voltage", Reading(shown.voltage, "kV")},
        {"last_reply", Time(row.last_reply_ms)},
    });
  }
  const WebController& c = state.controller;
  // Nonzero flags read as Manual and Local, and the switch positions go through Position.
  QJsonObject controller{
      {"contact", c.controller_contact != 0},
      {"known", state.controller_known},
      {"redundancy", c.controller_manual != 0 ? "Manual" : "Automatic"},
      {"control", c.controller_local != 0 ? "Local" : "Remote"},
      {"waveguide1", Position(c.waveguide1)},
      {"waveguide2", Position(c.waveguide2)},
      {"last_reply", Time(state.controller_last_reply_ms)},
  };
  return QJsonObject{
      {"station", station},  {"status", status},
      {"amplifiers", amps},  {"controller", controller},
      {"last_event_id", static_cast<qint64>(state.events_total)},
  };
}

QJsonObject EventJson(const WebEvent& event) {
  const EventEntry& e = event.entry;
  return QJsonObject{
      {"id", static_cast<qint64>(event.id)},
      {"time", QString::fromStdString(FormatUtcMs(e.t_ms))},
      {"device", QString::fromStdString(e.device)},
      {"kind", QString::fromStdString(e.kind)},
      {"text", QString::fromStdString(e.text)},
      {"user", QString::fromStdString(e.user)},
  };
}

QJsonArray EventsJson(const std::vector<WebEvent>& events) {
  QJsonArray array;
  // Keeps the order of events.
  for (const WebEvent& event : events) array.append(EventJson(event));
  return array;
}

QByteArray MetricsText(const WebState& state, const WebServerCounts& counts) {
  Families m;
  m.Family("onefortwo_station_started", "gauge", "1 once the station has started");
  m.Sample(Label("version", state.version), state.started ? 1 : 0);
  m.Family("onefortwo_station_simulated", "gauge",
           "1 while the port is the simulated installation SIM");
  m.Sample("", state.simulated ? 1 : 0);

  m.Family("onefortwo_link_open", "gauge", "1 while the serial port is open");
  m.Sample(Label("port", state.port), state.port_open ? 1 : 0);
  for (int i = 0; i < kStatusFieldCount; ++i) {
    // The trouble family's header is written once, on the first field, even if no field is given
    // and the family ends up with no samples.
    if (i == 0) {
      m.Family("onefortwo_status_trouble", "gauge",
               "1 while the status bar marks the field as trouble (link, journal, agent, web)");
    }
    // A field that is not given writes no sample.
    if (state.status[i].given)
      m.Sample(Label("field", kFieldNames[i]), state.status[i].trouble ? 1 : 0);
  }

  m.Family("onefortwo_contact", "gauge",
           "1 while the device answers its status queries (controller, A, B, C)");
  m.Sample(Label("device", "controller"), state.controller.controller_contact != 0 ? 1 : 0);
  for (int amp = 0; amp < kAmpCount; ++amp)
    m.Sample(Label("device", AmpLetter(amp)), state.amps[amp].contact ? 1 : 0);
  m.Family("onefortwo_replies_total", "counter", "Good status replies since the start");
  m.Sample(Label("device", "controller"), static_cast<double>(state.controller_replies));
  for (int amp = 0; amp < kAmpCount; ++amp)
    m.Sample(Label("device", AmpLetter(amp)), static_cast<double>(state.amps[amp].replies));
  m.Family("onefortwo_last_reply_timestamp_seconds", "gauge",
           "UTC time of the device's last good status reply");
  // A device with a last-reply time of 0 gets no timestamp sample. Milliseconds are divided by
  // 1000 into the seconds the metric's name states.
  if (state.controller_last_reply_ms != 0)
    m.Sample(Label("device", "controller"), state.controller_last_reply_ms / 1000.0);
  for (int amp = 0; amp < kAmpCount; ++amp)
    if (state.amps[amp].last_reply_ms != 0)
      m.Sample(Label("device", AmpLetter(amp)), state.amps[amp].last_reply_ms / 1000.0);

  m.Family("onefortwo_amp_state", "gauge",
           "1 for the operating state the amplifier's panel shows, 0 for the others");
  for (int amp = 0; amp < kAmpCount; ++amp) {
    // Every state from amp_no_contact through amp_hv_on gets a sample, labelled with the text the
    // panel code gives for a copy set to that state. Only the amplifier's current state is 1.
    for (int s = amp_no_contact; s <= amp_hv_on; ++s) {
      amp_struct probe = state.amps[amp].shown;
      probe.status = static_cast<amp_enum>(s);
      PanelButtonFace face;
      PanelButtonFaceFor(probe, 105, &face);
      m.Sample(AmpLabel(amp) + "," + Label("state", face.text),
               state.amps[amp].shown.status == s ? 1 : 0);
    }
  }
  m.Family("onefortwo_amp_fault", "gauge",
           "The amplifier's summary fault code of its last reply, 0 for none");
  for (int amp = 0; amp < kAmpCount; ++amp)
    m.Sample(AmpLabel(amp), static_cast<double>(state.amps[amp].shown.fault_status));
  struct Flag {
    const char* name;
    const char* help;
    // A member pointer lets one loop write each flag family; any nonzero char counts as 1.
    char amp_struct::*field;
  };
  const Flag flags[] = {
      {"onefortwo_amp_rf_inhibited", "1 while the amplifier's RF is inhibited",
       &amp_struct::rf_inhibit},
      {"onefortwo_amp_constant_power", "1 while constant-power mode is on", &amp_struct::constant},
      {"onefortwo_amp_remote", "1 while the amplifier is in remote control", &amp_struct::remote},
  };
  for (const Flag& flag : flags) {
    m.Family(flag.name, "gauge", flag.help);
    for (int amp = 0; amp < kAmpCount; ++amp)
      m.Sample(AmpLabel(amp), state.amps[amp].shown.*flag.field != 0 ? 1 : 0);
  }
  struct ReadingFamily {
    const char* name;
    const char* help;
    double AmpReadings::*field;
    // For example, 250 mA × 1e-3 gives 0.25 A, and 3.2 kV × 1e3 gives 3200 V.
    double scale;  // to the base unit Prometheus names take
  };
  const ReadingFamily readings[] = {
      {"onefortwo_amp_forward_power_dbm", "Forward power of the last reply, in dBm",
       &AmpReadings::forward_dbm, 1},
      {"onefortwo_amp_reverse_power_dbm", "Reverse power of the last reply, in dBm",
       &AmpReadings::reverse_dbm, 1},
      {"onefortwo_amp_attenuation_db", "Attenuation of the last reply, in dB",
       &AmpReadings::attenuation_db, 1},
      {"onefortwo_amp_helix_current_amperes", "Helix current of the last reply, in A",
       &AmpReadings::helix_current_ma, 1e-3},
      {"onefortwo_amp_helix_voltage_volts", "Helix voltage of the last reply, in V",
       &AmpReadings::helix_voltage_kv, 1e3},
      {"onefortwo_amp_temperature_celsius", "Tube temperature of the last reply, in degrees C",
       &AmpReadings::temperature_c, 1},
  };
  for (const ReadingFamily& family : readings) {
    m.Family(family.name, "gauge", family.help);
    // Only an amplifier in contact has readings; a field that held no number has none.
    for (int amp = 0; amp < kAmpCount; ++amp)
      if (state.amps[amp].contact && state.amps[amp].replies > 0)
        m.Sample(AmpLabel(amp), state.amps[amp].readings.*family.field * family.scale);
  }

  m.Family("onefortwo_controller_manual", "gauge",
           "1 in manual redundancy mode, 0 in automatic (last reply)");
  m.Sample("", state.controller.controller_manual != 0 ? 1 : 0);
  m.Family("onefortwo_controller_local", "gauge", "1 in local control, 0 in remote (last reply)");
  m.Sample("", state.controller.controller_local != 0 ? 1 : 0);
  m.Family("onefortwo_waveguide_switch_position", "gauge",
           "1 for the position the waveguide switch is in (last reply), 0 for the other");
  // Each switch gets one sample for each of the two position codes, labelled with the code taken
  // as a character. Only the code the switch reports is 1, so a switch at any other value has both
  // samples at 0.
  const int positions[2] = {state.controller.waveguide1, state.controller.waveguide2};
  for (int i = 0; i < 2; ++i) {
    for (int p : {65, 66}) {
      m.Sample(Label("switch", std::to_string(i + 1)) + "," +
                   Label("position", std::string(1, static_cast<char>(p))),
               positions[i] == p ? 1 : 0);
    }
  }

  m.Family("onefortwo_events_total", "counter", "Station events since the start");
  m.Sample("", static_cast<double>(state.events_total));
  m.Family("onefortwo_web_connections", "gauge", "Open HTTP connections to the web view");
  // Connections and streams are written as current gauges; the counts after them are totals since
  // the start.
  m.Sample("", counts.connections);
  m.Family("onefortwo_web_streams", "gauge", "Pages following the station live");
  m.Sample("", counts.streams);
  m.Family("onefortwo_web_requests_total", "counter", "HTTP requests answered");
  m.Sample("", static_cast<double>(counts.requests));
  m.Family("onefortwo_web_refused_total", "counter",
           "HTTP requests refused with 405: the web view only reads");
  m.Sample("", static_cast<double>(counts.refused));
  m.Family("onefortwo_web_dropped_total", "counter",
           "Live pages dropped for not reading what was sent to them");
  m.Sample("", static_cast<double>(counts.dropped));
  m.Family("onefortwo_web_evicted_total", "counter",
           "Idle connections closed to make room for a new one");
  m.Sample("", static_cast<double>(counts.evicted));
  m.Family("onefortwo_web_turned_away_total", "counter",
           "New connections closed at once because too many live pages were open");
  m.Sample("", static_cast<double>(counts.turned_away));
  return QByteArray::fromStdString(m.text());
}

}  // namespace onefortwo
