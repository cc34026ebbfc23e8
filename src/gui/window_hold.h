#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace onefortwo {

// Keeps the operator's input from one window while dialogs it opened are up: the dialogs
// are modal to that window alone, as an owner window is held, so every other window of
// the station (the other panels, a ringing fault dialog, the main window) stays usable,
// and the held window goes on showing what the station puts into it.
class WindowHold : public QObject {
 public:
  explicit WindowHold(QWidget* window);
  ~WindowHold() override;

  // Holds the window until `dialog` is closed or, failing that, destroyed.
  void HoldFor(QDialog* dialog);
  bool held() const { return holds_ > 0; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  int holds_ = 0;
};

// Shows `dialog` (a question, a message box or a dialog whose parent is `owner`) modal to
// `owner`'s window alone and returns at once; the poll timer and every other window go
// on, and the operator's answer comes through the dialog's signals. Without an owner it is
// modal to the whole station. The hold ends when the dialog is closed or destroyed.
void ShowOwned(QDialog* dialog, QWidget* owner);

}  // namespace onefortwo
