#pragma once

#include <QList>
#include <QPointF>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "journal/journal_db.h"
#include "journal/trend_query.h"

namespace onefortwo {

// What the Trends window asks of the journal for one plot: over [since_ms, until_ms), for
// each chart its reading in `buckets` buckets (one per pixel of its width), of the
// amplifiers chosen.
struct TrendPlotRequest {
  struct Chart {
    Reading reading;
    int buckets;
    std::array<bool, 3> amps;
  };
  int64_t since_ms = 0;
  int64_t until_ms = 0;
  std::vector<Chart> charts;
};

// What it gets back, ready for the chart series: for each chart and amplifier the line
// through the buckets' means and the paler one through their minima and maxima (times in
// ms since 1970 as x), and the lowest and highest value drawn (low > high: none).
struct TrendPlot {
  struct Line {
    QList<QPointF> means;
    QList<QPointF> spread;
  };
  struct Chart {
    std::array<Line, 3> lines;
    double low;
    double high;
  };
  std::vector<Chart> charts;
  size_t points = 0;  // drawn, both lines of every amplifier of every chart
};

// `*plot` with the charts of `request` and every line empty.
void ClearTrendPlot(const TrendPlotRequest& request, TrendPlot* plot);

// Reads `request` from `db` into `*plot`. False, with `*why`, when a query failed; the lines
// not read by then are empty, as are those not yet read once `stopped` (asked between
// queries) says true.
bool ReadTrendPlot(const JournalDb& db, const TrendPlotRequest& request,
                   const std::function<bool()>& stopped, TrendPlot* plot, std::string* why);

}  // namespace onefortwo
