#pragma once

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <string>

#include "journal/wall_clock.h"
#include "journal_windows/event_table_model.h"
#include "journal_windows/journal_reader.h"

class QFileDialog;
class QMessageBox;

namespace onefortwo {

// The "Journal" window: the station's events, newest first and live (the journal is read
// again every second), filtered by device, kind, time range and text, and the events
// shown exported to CSV. It only reads the journal file; the station writes it. It reads
// and exports on threads of its own (the model's reader, and one for exports), saying so
// in its state line meanwhile, so that the station's tick goes on.
class JournalWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRefreshMs = 1000;

  // `path`: the journal file; `clock` outlives the window (the ranges "Last hour", ...
  // end at its present time).
  JournalWindow(const std::string& path, WallClock& clock, QWidget* parent = nullptr);

  EventTableModel& model() { return model_; }
  QTableView* table() const { return table_; }
  QComboBox* device_box() const { return device_; }
  QComboBox* kind_box() const { return kind_; }
  QComboBox* range_box() const { return range_; }
  QLineEdit* search_box() const { return search_; }
  QDateTimeEdit* from_edit() const { return from_; }
  QDateTimeEdit* to_edit() const { return to_; }
  QTimer& refresh_timer() { return refresh_; }
  QLabel* state_label() const { return state_; }
  QLabel* export_label() const { return export_state_; }
  QPushButton* export_button() const { return export_; }
  bool exporting() const { return exporting_; }

 public slots:
  // Reads the filter from the controls and shows its events from the newest on.
  void ApplyFilter();
  // Starts writing the events the filter selects, newest first as shown, to `file` as CSV
  // ("Export CSV..." once a file is chosen). The export line says how it goes; a failure
  // also comes up in a message box. One export at a time.
  void ExportTo(const QString& file);

 signals:
  // An export has ended, written whole (`written`) or not at all.
  void exportFinished(bool written);

 private:
  void ChooseExportFile();
  void Exported(bool written, int64_t events, const QString& file, const std::string& why);
  void ShowState();

  WallClock& clock_;
  EventTableModel model_;
  QComboBox* device_;
  QComboBox* kind_;
  QComboBox* range_;
  QDateTimeEdit* from_;
  QDateTimeEdit* to_;
  QLineEdit* search_;
  QPushButton* export_;
  QTableView* table_;
  QLabel* state_;
  QLabel* export_state_;
  QFileDialog* save_dialog_ = nullptr;  // made when first needed; children of the window
  QMessageBox* export_failed_ = nullptr;
  QTimer refresh_;
  QTimer search_delay_;
  bool exporting_ = false;
  JournalReader exporter_;  // last: it goes first, with the export under way
};

}  // namespace onefortwo
