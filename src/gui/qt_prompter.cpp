#include "qt_prompter.h"

#include <QMessageBox>
#include <memory>

#include "window_hold.h"

namespace onefortwo {

QWidget* QtPrompter::OwnerWindow(int owner) const {
  return owners_ ? owners_(owner) : nullptr;
}

void QtPrompter::AskYesNo(int owner, const char* prompt, const char* caption, Answer answered) {
  QWidget* window = OwnerWindow(owner);
  auto* box = new QMessageBox(QMessageBox::NoIcon, caption, prompt,
                              QMessageBox::Yes | QMessageBox::No, window);
  // Shown as written: "Exit 1:2 M&C?" keeps its ampersand.
  box->setTextFormat(Qt::PlainText);
  box->setDefaultButton(QMessageBox::Yes);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Answered once: by a button, or as No when the box goes without one (its owner
  // closed, the station ending).
  auto given = std::make_shared<bool>(false);
  QObject::connect(box, &QMessageBox::finished, box, [box, given, answered](int) {
    if (*given) return;
    *given = true;
    answered(box->clickedButton() == box->button(QMessageBox::Yes));
  });
  QObject::connect(box, &QObject::destroyed, [given, answered] {
    if (*given) return;
    *given = true;
    answered(false);
  });
  ShowOwned(box, window);
}

void QtPrompter::Tell(int owner, const char* text, const char* caption) {
  QWidget* window = OwnerWindow(owner);
  auto* box = new QMessageBox(QMessageBox::Warning, caption, text, QMessageBox::Ok, window);
  box->setTextFormat(Qt::PlainText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  ShowOwned(box, window);
}

}  // namespace onefortwo
