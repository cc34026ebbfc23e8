/*
 * Carries out the station's and the operator commands' requests on the Qt windows, which are
 * handed in later through SetStation, SetDiagram and SetPanel. Panels, diagram, fault dialogs and
 * the last message box are held in QPointer, so a window that Qt has deleted reads as null and its
 * requests fall through. Each amplifier index is checked by Valid (0 to 2) before it indexes the
 * arrays. Each amplifier has at most one fault dialog, recorded from MakeFaultDialog until its
 * finished signal.
 */
#include "qt_station_windows.h"

#include <QMessageBox>

#include "number_entry_dialog.h"
#include "shell/station.h"
#include "window_hold.h"

namespace onefortwo {

void QtStationWindows::SetPanel(int amp, AmpPanel* panel) {
  if (Valid(amp)) panels_[amp] = panel;
}

void QtStationWindows::ShowMessage(const char* text, const char* caption, MessageIcon icon) {
  const QMessageBox::Icon shown =
      icon == MessageIcon::error ? QMessageBox::Critical : QMessageBox::Warning;
  // The box has no parent. Because of WA_DeleteOnClose it deletes itself, and message_, a
  // QPointer, then reads null for open_message.
  auto* box = new QMessageBox(shown, caption, text, QMessageBox::Ok);
  box->setTextFormat(Qt::PlainText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  message_ = box;
  ShowOwned(box, nullptr);
}

bool QtStationWindows::IsFaultDialogOpen(int amp) {
  return fault_dialog(amp) != nullptr;
}

FaultDialogWindow* QtStationWindows::MakeFaultDialog(int amp) {
  auto* dialog = new FaultDialogWindow(*station_, amp, panels_[amp]);
  fault_dialogs_[amp] = dialog;
  // Closed is closed at once, though the window is deleted a little later.
  QObject::connect(dialog, &QDialog::finished, dialog, [this, amp, dialog] {
    // The comparison keeps a late finished signal from an older dialog from clearing the record of
    // a newer one for the same amplifier.
    if (fault_dialogs_[amp] == dialog) fault_dialogs_[amp] = nullptr;
  });
  return dialog;
}

void QtStationWindows::OpenFaultDialog(int amp) {
  if (!Valid(amp) || station_ == nullptr || IsFaultDialogOpen(amp)) return;
  MakeFaultDialog(amp)->show();
}

void QtStationWindows::OpenModalFaultDialog(int amp) {
  if (!Valid(amp) || station_ == nullptr || IsFaultDialogOpen(amp)) return;
  FaultDialogWindow* dialog = MakeFaultDialog(amp);
  // Before the panels exist this pointer is null, and the dialog then opens without holding
  // anything.
  if (panels_[amp]) panels_[amp]->HoldFor(dialog);
  dialog->show();
}

void QtStationWindows::UpdateFaultDialog(int amp, const char* fault_text) {
  if (FaultDialogWindow* dialog = fault_dialog(amp))
    dialog->SetFaultText(QString::fromLatin1(fault_text));
}

void QtStationWindows::InvalidateMainWindow(const Rect* rect, bool) {
  if (!diagram_) return;
  if (rect == nullptr) {
    diagram_->update();
  } else {
    // The Rect's right and bottom lie outside it, while QRect built from two corners includes
    // both. So left 10, right 20 becomes x 10 to 19, width 10.
    diagram_->update(
        QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)));
  }
}

void QtStationWindows::UpdateMainWindow() {
  // repaint paints before returning, unlike update, which only schedules a paint.
  if (diagram_) diagram_->repaint();
}

void QtStationWindows::RedrawPanelButton(int amp, int control_id) {
  if (Valid(amp) && panels_[amp]) panels_[amp]->RedrawButton(control_id);
}

void QtStationWindows::SetPanelText(int amp, int control_id, const char* text) {
  if (Valid(amp) && panels_[amp]) panels_[amp]->SetText(control_id, QString::fromLatin1(text));
}

void QtStationWindows::ShowPanel(int amp) {
  // Panels live as long as the station, so there is none to make anew.
  if (Valid(amp) && panels_[amp]) panels_[amp]->ShowAndRaise();
}

void QtStationWindows::OpenNumberEntry(int amp, int type) {
  if (!Valid(amp) || station_ == nullptr) return;
  // The dialog deletes itself when finished. With no panel yet, its owner is null.
  auto* dialog = new NumberEntryDialog(*station_, amp, type, panels_[amp]);
  if (panels_[amp]) panels_[amp]->HoldFor(dialog);
  dialog->show();
}

void QtStationWindows::ShowPowerUnit(int amp, const char* unit_name) {
  if (Valid(amp) && panels_[amp]) panels_[amp]->ShowPowerUnit(QString::fromLatin1(unit_name));
}

FaultDialogWindow* QtStationWindows::fault_dialog(int amp) const {
  // data() is null once Qt has deleted the dialog.
  return Valid(amp) ? fault_dialogs_[amp].data() : nullptr;
}

void QtStationWindows::CloseFaultDialogs() {
  // Deleting a null pointer does nothing, so closed slots are skipped.
  for (auto& dialog : fault_dialogs_) delete dialog.data();
}

}  // namespace onefortwo
