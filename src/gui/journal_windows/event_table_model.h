#pragma once

#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "journal/journal_query.h"
#include "journal_windows/journal_reader.h"

namespace onefortwo {

// The journal's events as a table, newest first: time (UTC), device, kind, text, user.
// Holds a page at a time (kPage rows), fetching older pages as the view scrolls, and takes
// in the events written since with Refresh. Every read runs on a JournalReader of its own;
// the rows change when its result comes back, and a new filter supersedes what was being
// read for the one before.
class EventTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kPage = 500;
  enum Column { time_column, device_column, kind_column, text_column, user_column, kColumns };

  explicit EventTableModel(std::string path, QObject* parent = nullptr);

  // Shows the events of `filter` from the newest on, once they are read; none until then.
  void SetFilter(const EventFilter& filter);
  const EventFilter& filter() const { return filter_; }
  const std::string& path() const { return path_; }
  // Asks for the events written since the newest shown. Nothing while another read is
  // under way: the next refresh asks again.
  void Refresh();
  // Why the journal could not be read; empty when it could.
  const std::string& problem() const { return problem_; }
  // Whether the events of a new filter, or an older page, are being read (a refresh is
  // not shown as reading).
  bool reading() const { return reading_; }
  const EventRow& event(int row) const { return rows_[static_cast<size_t>(row)]; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 signals:
  void problemChanged();
  void readingChanged();

 private:
  // Which rows a read brings: the newest page of a new filter, those newer than the newest
  // shown (the newest page when none is shown), a page older than the oldest shown.
  enum class Read { filter, newer, older };
  // Reads the events of the filter by `query` (its filter set here) on the reader, and
  // hands them to Take.
  void Ask(Read read, EventQuery query);
  void Take(Read read, std::vector<EventRow> rows, const std::string& problem);
  void SetProblem(const std::string& problem);
  void SetReading(bool reading);

  std::string path_;
  EventFilter filter_;
  std::vector<EventRow> rows_;
  bool exhausted_ = true;
  bool older_wanted_ = false;  // the view asked for more while a read was under way
  bool reading_ = false;
  std::string problem_;
  JournalReader reader_;  // last: it goes first, with the read under way
};

}  // namespace onefortwo
