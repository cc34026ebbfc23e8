/*
 * Keeps the rows shown for one filter and fills them from reads run on reader_. Ask wraps a query
 * in a job that collects every matching row on the reader's thread and returns a delivery that
 * calls Take. Take merges the rows according to the kind of read: a filter read replaces them all,
 * a newer read puts its rows at the top, and an older read appends them. Refresh and fetchMore ask
 * for nothing while reader_ is busy; a fetchMore that is turned away sets older_wanted_, and Take
 * asks again once the read under way is in. SetFilter always posts, which supersedes any read
 * under way.
 */
#include "journal_windows/event_table_model.h"

#include "journal/time_text.h"

namespace onefortwo {

EventTableModel::EventTableModel(std::string path, QObject* parent)
    : QAbstractTableModel(parent), path_(path), reader_(std::move(path)) {}

void EventTableModel::SetProblem(const std::string& problem) {
  if (problem == problem_) return;
  problem_ = problem;
  emit problemChanged();
}

void EventTableModel::SetReading(bool reading) {
  if (reading == reading_) return;
  reading_ = reading;
  emit readingChanged();
}

void EventTableModel::Ask(Read read, EventQuery query) {
  query.filter = filter_;
  // This read is the older page that was wanted, so the wish is cleared.
  if (read == Read::older) older_wanted_ = false;
  // Refreshes leave reading false, so that the periodic refresh never shows "Reading".
  SetReading(read != Read::newer);
  reader_.Post([this, read, query](JournalReader::Context& context) -> JournalReader::Delivery {
    std::vector<EventRow> rows;
    std::string why;
    const JournalDb* db = context.Open(&why);
    if (db != nullptr && !ForEachEvent(*db, query, [&](const EventRow& row) {
          rows.push_back(row);
          return true;
        }, &why)) {
      // `why` keeps the reason and becomes the problem shown; when Open itself fails, `why`
      // already holds its reason.
      context.Failed();
    } else if (db != nullptr) {
      why.clear();
    }
    // Runs on the model's thread, and only while this is the latest read asked for.
    return [this, read, rows = std::move(rows), why]() mutable { Take(read, std::move(rows), why); };
  });
}

void EventTableModel::Take(Read read, std::vector<EventRow> rows, const std::string& problem) {
  SetProblem(problem);
  switch (read) {
    case Read::filter:
      beginResetModel();
      rows_ = std::move(rows);
      // A page shorter than kPage means no older events are left: for example, 120 rows from a
      // limit of 500 stops further fetching. A failed read stops fetching as well.
      exhausted_ = !problem.empty() || rows_.size() < static_cast<size_t>(kPage);
      endResetModel();
      break;
    case Read::newer:
      if (rows_.empty() && !rows.empty()) {
        // The first events of the filter, a page at most.
        beginResetModel();
        rows_ = std::move(rows);
        exhausted_ = rows_.size() < static_cast<size_t>(kPage);
        endResetModel();
      } else if (!rows.empty()) {
        // The newer rows go above the newest shown; for example, 3 rows become rows 0 to 2.
        beginInsertRows(QModelIndex(), 0, static_cast<int>(rows.size()) - 1);
        rows_.insert(rows_.begin(), rows.begin(), rows.end());
        endInsertRows();
      }
      break;
    case Read::older:
      // A failed older read leaves exhausted_ as it was, so scrolling can try again.
      if (problem.empty()) exhausted_ = rows.size() < static_cast<size_t>(kPage);
      if (!rows.empty()) {
        const int first = static_cast<int>(rows_.size());
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
        rows_.insert(rows_.end(), rows.begin(), rows.end());
        endInsertRows();
      }
      break;
  }
  SetReading(false);
  // Complete marks the read delivered before it runs this delivery, so reader_ is no longer busy
  // and fetchMore can post now.
  if (older_wanted_) fetchMore(QModelIndex());
}

void EventTableModel::SetFilter(const EventFilter& filter) {
  beginResetModel();
  filter_ = filter;
  rows_.clear();
  // Until the filter's first page is in, the empty table offers nothing to fetch.
  exhausted_ = true;
  older_wanted_ = false;
  endResetModel();
  EventQuery query;
  query.limit = kPage;
  Ask(Read::filter, query);
}

void EventTableModel::Refresh() {
  if (reader_.busy()) return;
  EventQuery query;
  if (rows_.empty()) {
    query.limit = kPage;
  } else {
    // Every event after the newest shown, with no limit.
    query.after = rows_.front().id;
  }
  Ask(Read::newer, query);
}

int EventTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int EventTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant EventTableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return QVariant();
  const EventEntry& e = rows_[static_cast<size_t>(index.row())].entry;
  switch (index.column()) {
    case time_column: {
      // "2026-12-10 03:00:00.123": the stored UTC time, without the T and Z.
      std::string t = FormatUtcMs(e.t_ms);
      t[10] = ' ';
      t.pop_back();
      return QString::fromStdString(t);
    }
    case device_column: return QString::fromStdString(e.device);
    case kind_column: return QString::fromStdString(e.kind);
    case text_column: return QString::fromStdString(e.text);
    case user_column: return QString::fromStdString(e.user);
    default: return QVariant();
  }
}

QVariant EventTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return QVariant();
  static const char* const kHeaders[] = {"Time (UTC)", "Device", "Kind", "Event", "User"};
  return section >= 0 && section < kColumns ? QString(kHeaders[section]) : QVariant();
}

bool EventTableModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && !exhausted_;
}

void EventTableModel::fetchMore(const QModelIndex& parent) {
  // With no rows there is no oldest id to page back from.
  if (parent.isValid() || exhausted_ || rows_.empty()) return;
  if (reader_.busy()) {
    // One read at a time: the older page is asked for once this one is in.
    older_wanted_ = true;
    return;
  }
  EventQuery query;
  query.before = rows_.back().id;
  query.limit = kPage;
  Ask(Read::older, query);
}

}  // namespace onefortwo
