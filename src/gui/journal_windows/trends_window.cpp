/*
 * Builds the Trends window. The constructor lays out the amplifier, reading and time controls, and
 * BuildCharts makes one QChart per checked reading. ShowRange turns the range box into
 * [range_since_, range_until_), and ZoomTo makes that the visible span; a zoom or pan arrives
 * through FollowAxis, which aligns every chart's time axis and restarts reload_delay_. Reload
 * posts a read to reader_, whose result goes to Show, and ShowNextChart fills one chart per
 * event-loop turn through show_next_. reading_ is true from a Reload or axis move until the last
 * chart is filled, and holds back the live_ timer's refresh.
 */
#include "journal_windows/trends_window.h"

#include <QGroupBox>
#include <QLegendMarker>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace onefortwo {
namespace {

// Indexed by the range box's index, so the box's first four entries must keep this order; index
// kChosenRange (4) is past the end and is never looked up here.
const TrendSpan kSpans[] = {TrendSpan::hour, TrendSpan::day, TrendSpan::week, TrendSpan::month};
// One colour per amplifier, index 0 to 2, used for its check box, its mean line and, with alpha
// 70, its spread line.
const QColor kAmpColors[] = {QColor(0x1f, 0x5f, 0xbf), QColor(0xd9, 0x6c, 0x00), QColor(0x2a, 0x9d, 0x3c)};

// Label of a reading's check box and title of its value axis: the name with the unit in brackets.
QString Title(Reading reading) {
  return QString::fromUtf8(ReadingName(reading)) + " (" + QString::fromUtf8(ReadingUnit(reading)) + ")";
}

}  // namespace

TrendsWindow::TrendsWindow(const std::string& path, WallClock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window), clock_(clock), reader_(path) {
  setWindowTitle("Trends");
  resize(1100, 720);

  QGroupBox* amps = new QGroupBox("Amplifiers");
  QVBoxLayout* amp_column = new QVBoxLayout(amps);
  for (int amp = 0; amp < 3; ++amp) {
    QCheckBox* box = new QCheckBox(QString("Amplifier ") + QChar('A' + amp));
    box->setChecked(true);
    box->setStyleSheet(QString("QCheckBox { color: %1; }").arg(kAmpColors[amp].name()));
    amp_column->addWidget(box);
    amp_boxes_[static_cast<size_t>(amp)] = box;
    // Hiding or showing an amplifier needs no new charts, only a new read; Reload sets the series'
    // visibility from the boxes.
    connect(box, &QCheckBox::toggled, this, [this] { Reload(); });
  }
  QGroupBox* readings = new QGroupBox("Readings");
  QVBoxLayout* reading_column = new QVBoxLayout(readings);
  for (Reading reading : kReadings) {
    QCheckBox* box = new QCheckBox(Title(reading));
    box->setChecked(reading == Reading::helix_current || reading == Reading::forward_power);
    reading_column->addWidget(box);
    reading_boxes_[static_cast<size_t>(reading)] = box;
    // A reading changes which charts exist, so the charts are rebuilt before the read, whose
    // request is built from charts_.
    connect(box, &QCheckBox::toggled, this, [this] {
      BuildCharts();
      Reload();
    });
  }
  QGroupBox* range = new QGroupBox("Time");
  QVBoxLayout* range_column = new QVBoxLayout(range);
  range_ = new QComboBox;
  range_->addItems({"Last hour", "Last day", "Last week", "Last month", "From - to"});
  range_->setCurrentIndex(1);
  from_ = new QDateTimeEdit;
  to_ = new QDateTimeEdit;
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock_.NowUtcMs(), Qt::UTC);
  // ShowRange at the end of the constructor overwrites these with the last day, as it does for
  // every span entry.
  from_->setDateTime(now.addDays(-7));
  to_->setDateTime(now);
  for (QDateTimeEdit* edit : {from_, to_}) {
    edit->setTimeSpec(Qt::UTC);
    edit->setDisplayFormat("yyyy-MM-dd HH:mm");
    edit->setCalendarPopup(true);
    edit->setEnabled(false);
  }
  QPushButton* whole = new QPushButton("Whole range");
  whole->setToolTip("Undo the zoom and pan");
  range_column->addWidget(range_);
  range_column->addWidget(new QLabel("From (UTC)"));
  range_column->addWidget(from_);
  range_column->addWidget(new QLabel("To (UTC)"));
  range_column->addWidget(to_);
  range_column->addWidget(whole);
  QLabel* help = new QLabel(
      "Drag to zoom to a span, wheel to zoom, right-drag or arrow keys to pan, "
      "double-click for the whole range.");
  help->setWordWrap(true);

  QVBoxLayout* controls = new QVBoxLayout;
  controls->addWidget(amps);
  controls->addWidget(readings);
  controls->addWidget(range);
  controls->addWidget(help);
  controls->addStretch(1);
  QWidget* control_panel = new QWidget;
  control_panel->setLayout(controls);
  control_panel->setFixedWidth(220);

  chart_column_ = new QVBoxLayout;
  chart_column_->setSpacing(0);
  state_ = new QLabel;
  QVBoxLayout* right = new QVBoxLayout;
  right->addLayout(chart_column_, 1);
  right->addWidget(state_);
  QHBoxLayout* layout = new QHBoxLayout(this);
  layout->addWidget(control_panel);
  layout->addLayout(right, 1);

  // Only kChosenRange lets the operator edit the dates; any choice redraws the whole range,
  // undoing a zoom.
  connect(range_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
    from_->setEnabled(index == kChosenRange);
    to_->setEnabled(index == kChosenRange);
    ShowRange();
  });
  for (QDateTimeEdit* edit : {from_, to_})
    connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this] {
      // The dates drive the charts only under "From - to".
      if (range_->currentIndex() == kChosenRange) ShowRange();
    });
  connect(whole, &QPushButton::clicked, this, &TrendsWindow::ShowRange);

  // A zoom or pan moves many axes a little at a time: read the journal once it settles.
  reload_delay_.setSingleShot(true);
  // Each axis change or resize restarts this single-shot timer, so only the last within 150 ms
  // leads to a Reload.
  reload_delay_.setInterval(150);
  connect(&reload_delay_, &QTimer::timeout, this, [this] { Reload(); });
  show_next_.setSingleShot(true);
  // Interval 0 lets the event loop run between charts, so the tick is handled while several charts
  // are filled.
  show_next_.setInterval(0);
  connect(&show_next_, &QTimer::timeout, this, &TrendsWindow::ShowNextChart);
  // The latest span follows the clock while nobody has zoomed or panned.
  live_.setInterval(kLiveMs);
  connect(&live_, &QTimer::timeout, this, [this] {
    // True while the visible span is still the range ShowRange set, that is, nobody has zoomed or
    // panned.
    const bool whole_range = visible_since_ == range_since_ && visible_until_ == range_until_;
    // A read still under way is not superseded by the clock: the next tick comes.
    if (range_->currentIndex() != kChosenRange && whole_range && !reading_) ShowRange();
  });
  live_.start();

  // Charts exist before ShowRange so the first Reload has charts to ask for.
  BuildCharts();
  ShowRange();
}

void TrendsWindow::BuildCharts() {
  for (Chart& chart : charts_) {
    chart_column_->removeWidget(chart.view);
    delete chart.view;  // and its chart
  }
  charts_.clear();
  for (Reading reading : kReadings) {
    // Charts are made in the order of kReadings and only for checked boxes, so charts_ may be
    // empty.
    if (!reading_box(reading)->isChecked()) continue;
    Chart c;
    c.reading = reading;
    c.chart = new QChart;
    c.chart->legend()->setAlignment(Qt::AlignRight);
    c.chart->setMargins(QMargins(4, 4, 4, 4));
    c.time_axis = new QDateTimeAxis;
    // The time zone is taken when the chart is built; the axis values come from
    // QDateTime::fromMSecsSinceEpoch without a spec, which is local time.
    c.time_axis->setTitleText("Time (" + QDateTime::currentDateTime().timeZoneAbbreviation() + ")");
    c.value_axis = new QValueAxis;
    c.value_axis->setTitleText(Title(reading));
    c.chart->addAxis(c.time_axis, Qt::AlignBottom);
    c.chart->addAxis(c.value_axis, Qt::AlignLeft);
    for (int amp = 0; amp < 3; ++amp) {
      QColor pale = kAmpColors[amp];
      pale.setAlpha(70);
      QLineSeries* envelope = new QLineSeries;
      envelope->setPen(QPen(pale, 1));
      QLineSeries* series = new QLineSeries;
      series->setName(QChar('A' + amp));
      series->setPen(QPen(kAmpColors[amp], 1.5));
      for (QLineSeries* line : {envelope, series}) {
        c.chart->addSeries(line);
        line->attachAxis(c.time_axis);
        line->attachAxis(c.value_axis);
      }
      // Hides the envelope's legend marker so the legend lists A, B and C once each.
      for (QLegendMarker* marker : c.chart->legend()->markers(envelope)) marker->setVisible(false);
      c.series[static_cast<size_t>(amp)] = series;
      c.envelope[static_cast<size_t>(amp)] = envelope;
    }
    c.view = new TrendChartView(c.chart);
    QChart* chart = c.chart;
    connect(c.time_axis, &QDateTimeAxis::rangeChanged, this,
            [this, chart](const QDateTime& min, const QDateTime& max) { FollowAxis(chart, min, max); });
    // A reset asked for from any chart view returns every chart to the whole range.
    connect(c.view, &TrendChartView::resetRequested, this, &TrendsWindow::ShowRange);
    chart_column_->addWidget(c.view, 1);
    charts_.push_back(c);
  }
}

void TrendsWindow::ShowRange() {
  // A chosen range takes the edits as given, in UTC; otherwise the span ends now, e.g. "Last hour"
  // is now minus SpanMs(hour) to now.
  if (range_->currentIndex() == kChosenRange) {
    range_since_ = from_->dateTime().toMSecsSinceEpoch();
    range_until_ = to_->dateTime().toMSecsSinceEpoch();
  } else {
    range_until_ = clock_.NowUtcMs();
    range_since_ = range_until_ - SpanMs(kSpans[range_->currentIndex()]);
    // The greyed dates show the span chosen, and are where a chosen range starts from.
    const QSignalBlocker block_from(from_);
    const QSignalBlocker block_to(to_);
    from_->setDateTime(QDateTime::fromMSecsSinceEpoch(range_since_, Qt::UTC));
    to_->setDateTime(QDateTime::fromMSecsSinceEpoch(range_until_, Qt::UTC));
  }
  ZoomTo(range_since_, range_until_);
}

void TrendsWindow::ZoomTo(int64_t since_ms, int64_t until_ms) {
  visible_since_ = since_ms;
  // The span is at least one second: ZoomTo(5000, 5000) shows [5000, 6000), keeping the span
  // positive for the bucket arithmetic and the axes.
  visible_until_ = std::max(until_ms, since_ms + 1000);
  // A pending delayed reload is dropped, since this one reads at once.
  reload_delay_.stop();
  Reload();
}

void TrendsWindow::FollowAxis(QChart* chart, const QDateTime& min, const QDateTime& max) {
  // ShowNextChart and the loop below set axes with updating_axes_ true; their rangeChanged signals
  // end here, so filling a chart is not taken for a pan and one chart's move is not echoed back by
  // the others.
  if (updating_axes_) return;
  visible_since_ = static_cast<int64_t>(min.toMSecsSinceEpoch());
  visible_until_ = std::max<int64_t>(max.toMSecsSinceEpoch(), visible_since_ + 1000);
  // Every chart shows the same span.
  updating_axes_ = true;
  for (Chart& c : charts_)
    if (c.chart != chart) c.time_axis->setRange(min, max);
  updating_axes_ = false;
  // What is being read, or shown, is for a span no longer shown: read the new one once it
  // settles.
  reader_.Cancel();
  show_next_.stop();
  reading_ = true;
  state_->setText("Reading the journal...");
  reload_delay_.start();
}

void TrendsWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Called at every step of a resize; restarting the timer reads once the resizing stops.
  reload_delay_.start();
}

void TrendsWindow::Reload() {
  TrendPlotRequest request;
  request.since_ms = visible_since_;
  request.until_ms = visible_until_;
  const int64_t span = visible_until_ - visible_since_;
  int64_t bucket_ms = 0;
  for (Chart& c : charts_) {
    const QRectF plot = c.chart->plotArea();
    // One bucket per pixel of plot width; at 50 px or less, as before the chart is laid out, 1000
    // buckets are asked for.
    const int buckets = plot.width() > 50 ? static_cast<int>(plot.width()) : 1000;
    // Rounded up: a day (86,400,000 ms) over 800 buckets gives 108,000 ms. bucket_ms is
    // overwritten per chart, so the state line uses the last chart's width.
    bucket_ms = std::max<int64_t>(1, (span + buckets - 1) / buckets);
    TrendPlotRequest::Chart asked{c.reading, buckets, {}};
    for (int amp = 0; amp < 3; ++amp) {
      const bool chosen = amp_box(amp)->isChecked();
      c.series[static_cast<size_t>(amp)]->setVisible(chosen);
      c.envelope[static_cast<size_t>(amp)]->setVisible(chosen);
      for (QLegendMarker* marker : c.chart->legend()->markers(c.envelope[static_cast<size_t>(amp)]))
        marker->setVisible(false);
      asked.amps[static_cast<size_t>(amp)] = chosen;
    }
    request.charts.push_back(asked);
  }
  // Drops the charts not yet filled from the previous result; Show restarts at chart 0 with the
  // new one.
  show_next_.stop();
  reading_ = true;
  state_->setText("Reading the journal...");
  reader_.Post([this, request, bucket_ms](JournalReader::Context& context) -> JournalReader::Delivery {
    TrendPlot plot;
    std::string why;
    const JournalDb* db = context.Open(&why);
    if (db == nullptr) {
      // The journal could not be opened: the charts get empty lines, and why, as Open filled it,
      // goes to the state line.
      ClearTrendPlot(request, &plot);
    } else if (ReadTrendPlot(*db, request, [&context] { return context.stopped(); }, &plot, &why)) {
      // why is cleared on success, a stopped read included, so only an open error or a failed
      // query reaches the state line.
      why.clear();
    } else {
      // A failed query keeps the lines read before it, with why naming the error.
      context.Failed();
    }
    return [this, request, plot = std::move(plot), bucket_ms, why] { Show(request, plot, bucket_ms, why); };
  });
}

void TrendsWindow::Show(TrendPlotRequest request, TrendPlot plot, int64_t bucket_ms,
                        std::string problem) {
  // The new result replaces any earlier one still being shown, and filling restarts at the first
  // chart.
  shown_ = Shown{std::move(request), std::move(plot), bucket_ms, std::move(problem), 0};
  ShowNextChart();
}

void TrendsWindow::ShowNextChart() {
  // Every change of the charts asks for a read of its own (and stops this one), so these
  // lines are of the charts shown.
  const TrendPlotRequest& request = shown_.request;
  const TrendPlot& plot = shown_.plot;
  // After a reading was checked or unchecked, an older result has a different chart count; it is
  // not shown, and reading_ stays true until the new read arrives.
  if (plot.charts.size() != charts_.size()) return;
  if (shown_.next_chart < charts_.size()) {
    const int64_t span = request.until_ms - request.since_ms;
    // Up to 600,000 ms (10 min) seconds are shown, up to two days hours and minutes, beyond that
    // month and day too; a day (86,400,000 ms) gives "HH:mm".
    const char* format = span <= 2 * 86400000LL ? (span <= 600000 ? "HH:mm:ss" : "HH:mm")
                                                : "MM-dd HH:mm";
    Chart& c = charts_[shown_.next_chart];
    const TrendPlot::Chart& read = plot.charts[shown_.next_chart];
    updating_axes_ = true;
    // A change of an axis lays out every line of its chart anew: the old lines go first and
    // the new ones come once the axes are set, so that each is laid out once.
    for (size_t amp = 0; amp < 3; ++amp) {
      c.envelope[amp]->clear();
      c.series[amp]->clear();
    }
    c.time_axis->setFormat(format);
    c.time_axis->setRange(QDateTime::fromMSecsSinceEpoch(request.since_ms),
                          QDateTime::fromMSecsSinceEpoch(request.until_ms));
    double low = read.low;
    double high = read.high;
    // A chart with nothing drawn (low +infinity, high -infinity) gets a 0 to 1 axis.
    if (low > high) {
      low = 0;
      high = 1;
    }
    // 8% of the spread each side, at least 0.05: values 10 to 20 give an axis of 9.2 to 20.8; a
    // flat line at 5 gives 4.95 to 5.05.
    const double pad = std::max((high - low) * 0.08, 0.05);
    c.value_axis->setRange(low - pad, high + pad);
    for (size_t amp = 0; amp < 3; ++amp) {
      c.envelope[amp]->replace(read.lines[amp].spread);
      c.series[amp]->replace(read.lines[amp].means);
    }
    updating_axes_ = false;
    // More charts wait: the next is filled on a later turn of the event loop through show_next_.
    if (++shown_.next_chart < charts_.size()) {
      show_next_.start();
      return;
    }
  }

  // Only after the last chart does the read count as done, letting live_ refresh again.
  reading_ = false;
  if (!shown_.problem.empty()) {
    state_->setText("Cannot read the journal: " + QString::fromStdString(shown_.problem));
    return;
  }
  // Shown in minutes from 60 s up: 108,000 ms reads "1.8 min", 2,500 ms "2.5 s".
  const double bucket_s = static_cast<double>(shown_.bucket_ms) / 1000.0;
  state_->setText(QString("%1 points drawn; one bucket (mean, minimum, maximum) per %2")
                      .arg(plot.points)
                      .arg(bucket_s >= 60 ? QString::number(bucket_s / 60, 'f', 1) + " min"
                                          : QString::number(bucket_s, 'f', 1) + " s"));
}

}  // namespace onefortwo
