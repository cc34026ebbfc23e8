/*
 * Turns a TrendPlotRequest into the point lists of a TrendPlot. ReadTrendPlot first resets the
 * plot through ClearTrendPlot. It then runs one QueryTrend per chart and chosen amplifier,
 * appending each bucket's mean to one line and the points MinMaxPoints picks to the spread line,
 * while widening the chart's low and high.
 */
#include "journal_windows/trend_plot.h"

#include <algorithm>
#include <limits>

namespace onefortwo {

void ClearTrendPlot(const TrendPlotRequest& request, TrendPlot* plot) {
  TrendPlot::Chart empty;
  // low starts at +infinity and high at -infinity, so the first value drawn sets both, and a chart
  // with nothing drawn keeps low > high.
  empty.low = std::numeric_limits<double>::infinity();
  empty.high = -empty.low;
  plot->charts.assign(request.charts.size(), empty);
  plot->points = 0;
}

bool ReadTrendPlot(const JournalDb& db, const TrendPlotRequest& request,
                   const std::function<bool()>& stopped, TrendPlot* plot, std::string* why) {
  ClearTrendPlot(request, plot);
  for (size_t c = 0; c < request.charts.size(); ++c) {
    const TrendPlotRequest::Chart& asked = request.charts[c];
    TrendPlot::Chart& chart = plot->charts[c];
    for (int amp = 0; amp < 3; ++amp) {
      if (!asked.amps[static_cast<size_t>(amp)]) continue;
      // stopped is asked only before a query, so a query once begun runs to its end; returning
      // true leaves the later lines empty as ClearTrendPlot made them.
      if (stopped()) return true;
      TrendQuery query;
      query.amp = amp;
      query.reading = asked.reading;
      query.since_ms = request.since_ms;
      query.until_ms = request.until_ms;
      query.buckets = asked.buckets;
      std::vector<TrendBucket> trend;
      // On failure the lines already filled stay in the plot; the caller decides what to show.
      if (!QueryTrend(db, query, &trend, why)) return false;
      TrendPlot::Line& line = chart.lines[static_cast<size_t>(amp)];
      line.means.reserve(static_cast<qsizetype>(trend.size()));
      for (const TrendBucket& b : trend) line.means.append(QPointF(static_cast<double>(b.t_ms), b.mean));
      const std::vector<TrendPoint> drawn = MinMaxPoints(trend);
      line.spread.reserve(static_cast<qsizetype>(drawn.size()));
      for (const TrendPoint& p : drawn) {
        line.spread.append(QPointF(static_cast<double>(p.t_ms), p.value));
        chart.low = std::min(chart.low, p.value);
        chart.high = std::max(chart.high, p.value);
      }
      // Counts the mean and spread points of this amplifier together.
      plot->points += static_cast<size_t>(line.means.size() + line.spread.size());
    }
  }
  return true;
}

}  // namespace onefortwo
