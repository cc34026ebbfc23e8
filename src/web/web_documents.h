#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <vector>

#include "web_state.h"

namespace onefortwo {

// What the server counts of itself, for /metrics.
struct WebServerCounts {
  int connections = 0;      // open HTTP connections
  int streams = 0;          // pages following the station live
  uint64_t requests = 0;    // requests answered since the start
  uint64_t refused = 0;     // requests answered 405 (not GET or HEAD)
  uint64_t dropped = 0;     // live pages dropped for not reading what was sent
  uint64_t evicted = 0;     // idle connections closed to make room for a new one
  uint64_t turned_away = 0; // new connections closed at once: all open ones were live pages
};

// The state as /api/state gives it: the station, the link and the features as the status
// bar says, the three amplifiers as their panels show them (each reading with its unit,
// the power in the unit the station shows) with the time of their last good reply, and
// the controller.
QJsonObject StateJson(const WebState& state);
// One event: id, time (UTC, ISO 8601), device, kind, text, user.
QJsonObject EventJson(const WebEvent& event);
QJsonArray EventsJson(const std::vector<WebEvent>& events);

// /metrics: the Prometheus text format, each family with its HELP and TYPE.
QByteArray MetricsText(const WebState& state, const WebServerCounts& counts);

}  // namespace onefortwo
