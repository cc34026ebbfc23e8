/*
 * Builds the journal browser: filter controls above a table backed by EventTableModel, a status
 * line, and a CSV export. Every filter change goes through ApplyFilter, which turns the controls
 * into an EventFilter and resets the model. A timer calls Refresh every kRefreshMs. The export
 * runs on exporter_, a second JournalReader, so that the table's reads and the export never
 * supersede each other. ExportTo posts a job that calls ExportEventsCsv, its count comes back
 * through Context::Deliver, and Exported restores the button. The model's signals drive ShowState.
 */
#include "journal_windows/journal_window.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QVBoxLayout>

#include "journal/journal_entry.h"
#include "journal/trend_query.h"
#include "journal_windows/event_export.h"

namespace onefortwo {
namespace {

// The range box's entries: all, the last hour, day, week, month, or the two dates.
constexpr int kAllTime = 0;
// Indices 1 to 4 map to kSpans[range - 1]; for example, index 2, "Last day", maps to kSpans[1],
// TrendSpan::day.
constexpr int kChosenRange = 5;
const TrendSpan kSpans[] = {TrendSpan::hour, TrendSpan::day, TrendSpan::week, TrendSpan::month};

// Events(1) gives "1 event"; Events(3) gives "3 events".
QString Events(int64_t count) {
  return QString("%1 event%2").arg(count).arg(count == 1 ? "" : "s");
}

}  // namespace

JournalWindow::JournalWindow(const std::string& path, WallClock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window), clock_(clock), model_(path), exporter_(path) {
  setWindowTitle("Journal");
  resize(980, 560);

  device_ = new QComboBox;
  device_->addItem("All devices", QString());
  for (const char* device : {"station", "line", "controller", "A", "B", "C"})
    device_->addItem(device, QString(device));
  kind_ = new QComboBox;
  kind_->addItem("All kinds", QString());
  for (const char* kind : kEventKinds) kind_->addItem(kind, QString(kind));
  range_ = new QComboBox;
  range_->addItems({"All time", "Last hour", "Last day", "Last week", "Last month", "From - to"});
  from_ = new QDateTimeEdit;
  to_ = new QDateTimeEdit;
  for (QDateTimeEdit* edit : {from_, to_}) {
    edit->setTimeSpec(Qt::UTC);
    edit->setDisplayFormat("yyyy-MM-dd HH:mm");
    edit->setCalendarPopup(true);
    edit->setEnabled(false);
  }
  // The chosen range starts as one day back to one hour ahead; it is read only when "From - to" is
  // picked.
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock_.NowUtcMs(), Qt::UTC);
  from_->setDateTime(now.addDays(-1));
  to_->setDateTime(now.addSecs(3600));
  search_ = new QLineEdit;
  search_->setPlaceholderText("Search text or user");
  search_->setClearButtonEnabled(true);
  export_ = new QPushButton("Export CSV...");

  QHBoxLayout* filters = new QHBoxLayout;
  filters->addWidget(device_);
  filters->addWidget(kind_);
  filters->addWidget(range_);
  filters->addWidget(from_);
  filters->addWidget(new QLabel("to"));
  filters->addWidget(to_);
  filters->addWidget(search_, 1);
  filters->addWidget(export_);

  table_ = new QTableView;
  table_->setModel(&model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setAlternatingRowColors(true);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setStretchLastSection(false);
  table_->horizontalHeader()->setSectionResizeMode(EventTableModel::text_column, QHeaderView::Stretch);
  table_->setColumnWidth(EventTableModel::time_column, 170);
  table_->setColumnWidth(EventTableModel::device_column, 80);
  table_->setColumnWidth(EventTableModel::kind_column, 150);
  table_->setColumnWidth(EventTableModel::user_column, 90);
  state_ = new QLabel;
  export_state_ = new QLabel;
  export_state_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QHBoxLayout* states = new QHBoxLayout;
  states->addWidget(state_, 1);
  states->addWidget(export_state_);

  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->addLayout(filters);
  layout->addWidget(table_, 1);
  layout->addLayout(states);

  // Typing searches once it pauses, not at every key.
  search_delay_.setSingleShot(true);
  search_delay_.setInterval(250);
  // Each keystroke restarts the 250 ms timer, so only the last pause in typing applies the filter.
  connect(&search_delay_, &QTimer::timeout, this, &JournalWindow::ApplyFilter);
  connect(search_, &QLineEdit::textChanged, this, [this] { search_delay_.start(); });
  for (QComboBox* box : {device_, kind_, range_})
    connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &JournalWindow::ApplyFilter);
  for (QDateTimeEdit* edit : {from_, to_})
    connect(edit, &QDateTimeEdit::dateTimeChanged, this, &JournalWindow::ApplyFilter);
  connect(export_, &QPushButton::clicked, this, &JournalWindow::ChooseExportFile);
  connect(&model_, &EventTableModel::problemChanged, this, &JournalWindow::ShowState);
  connect(&model_, &EventTableModel::readingChanged, this, &JournalWindow::ShowState);
  connect(&model_, &QAbstractItemModel::rowsInserted, this, &JournalWindow::ShowState);
  connect(&model_, &QAbstractItemModel::modelReset, this, &JournalWindow::ShowState);

  refresh_.setInterval(kRefreshMs);
  connect(&refresh_, &QTimer::timeout, this, [this] { model_.Refresh(); });
  refresh_.start();
  // The first read uses the controls' starting values: all devices, all kinds, all time.
  ApplyFilter();
}

void JournalWindow::ApplyFilter() {
  EventFilter filter;
  filter.device = device_->currentData().toString().toStdString();
  filter.kind = kind_->currentData().toString().toStdString();
  filter.search = search_->text().toStdString();
  const int range = range_->currentIndex();
  from_->setEnabled(range == kChosenRange);
  to_->setEnabled(range == kChosenRange);
  if (range == kChosenRange) {
    // Both edits are in UTC, so their milliseconds compare directly with the stored UTC times.
    filter.since_ms = from_->dateTime().toMSecsSinceEpoch();
    filter.until_ms = to_->dateTime().toMSecsSinceEpoch();
  } else if (range != kAllTime) {
    // For "Last hour", since_ms = now - SpanMs(hour), which sets only a lower bound.
    filter.since_ms = clock_.NowUtcMs() - SpanMs(kSpans[range - 1]);
  }
  model_.SetFilter(filter);
}

// The status shows the first that applies: the read problem, then reading, then the row count.
void JournalWindow::ShowState() {
  if (!model_.problem().empty()) {
    state_->setText("Cannot read the journal: " + QString::fromStdString(model_.problem()));
    return;
  }
  if (model_.reading()) {
    state_->setText("Reading the journal...");
    return;
  }
  const int rows = model_.rowCount();
  state_->setText(QString("%1 shown%2")
                      .arg(Events(rows))
                      .arg(model_.canFetchMore(QModelIndex()) ? ", older ones as you scroll" : ""));
}

void JournalWindow::ChooseExportFile() {
  // The dialog is created once and reused, so it remembers the last folder and name.
  if (save_dialog_ == nullptr) {
    // Window-modal and answered through its signal: the station's loop runs on meanwhile.
    save_dialog_ = new QFileDialog(this, "Export the events shown", QString(), "CSV files (*.csv)");
    save_dialog_->setAcceptMode(QFileDialog::AcceptSave);
    save_dialog_->selectFile("journal.csv");
    connect(save_dialog_, &QFileDialog::fileSelected, this, &JournalWindow::ExportTo);
  }
  save_dialog_->open();
}

void JournalWindow::ExportTo(const QString& file) {
  // A second accepted file while an export runs is ignored.
  if (exporting_) return;
  exporting_ = true;
  export_->setEnabled(false);
  export_state_->setText("Exporting the events...");
  EventQuery query;
  query.filter = model_.filter();
  // `query` copies the model's current filter, so the export matches the rows shown at the click.
  exporter_.Post([this, query, file](JournalReader::Context& context) -> JournalReader::Delivery {
    std::string why;
    int64_t written = 0;
    const JournalDb* db = context.Open(&why);
    const bool done =
        db != nullptr && ExportEventsCsv(*db, query, file,
                                         [&](int64_t events) {
                                           // This runs on the window's thread, and only if the
                                           // export is still the current read when it arrives.
                                           context.Deliver([this, events] {
                                             export_state_->setText("Exporting " + Events(events) + "...");
                                           });
                                         },
                                         &written, &why);
    // The connection is reopened for the next export unless the export was stopped.
    if (db != nullptr && !done) context.Failed();
    // The delivery captures `this`; exporter_ is a member, and a destroyed reader runs nothing
    // more.
    return [this, done, written, file, why] { Exported(done, written, file, why); };
  });
}

// `written` is whether the file was written; `events` is how many events it holds.
void JournalWindow::Exported(bool written, int64_t events, const QString& file, const std::string& why) {
  exporting_ = false;
  export_->setEnabled(true);
  if (written) {
    export_state_->setText("Exported " + Events(events) + " to " + file);
  } else {
    export_state_->setText("Export failed: " + QString::fromStdString(why));
    if (export_failed_ == nullptr) {
      // Window-modal like the save dialog, and reused for every failure.
      export_failed_ = new QMessageBox(QMessageBox::Warning, "Export", QString(), QMessageBox::Ok, this);
    }
    export_failed_->setText(QString::fromStdString(why));
    export_failed_->open();
  }
  emit exportFinished(written);
}

}  // namespace onefortwo
