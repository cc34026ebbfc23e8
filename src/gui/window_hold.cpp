#include "window_hold.h"

#include <QApplication>
#include <QEvent>
#include <memory>

namespace onefortwo {
namespace {

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

}  // namespace

WindowHold::WindowHold(QWidget* window) : window_(window) {}

WindowHold::~WindowHold() {
  if (holds_ > 0) qApp->removeEventFilter(this);
}

void WindowHold::HoldFor(QDialog* dialog) {
  if (dialog == nullptr) return;
  if (holds_++ == 0) qApp->installEventFilter(this);
  // Released once, when the dialog is closed or, failing that, destroyed.
  auto released = std::make_shared<bool>(false);
  const auto release = [this, released] {
    if (*released) return;
    *released = true;
    if (--holds_ == 0) qApp->removeEventFilter(this);
  };
  connect(dialog, &QDialog::finished, this, release);
  connect(dialog, &QObject::destroyed, this, release);
}

bool WindowHold::eventFilter(QObject* watched, QEvent* event) {
  // While held, the operator's input to the window and its controls goes nowhere, and so
  // does closing it; the dialogs it opened are windows of their own and take theirs.
  if (holds_ > 0 && window_ && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    const bool ours = widget == window_ || window_->isAncestorOf(widget);
    if (ours && IsInput(event->type())) return true;
    if (widget == window_ && event->type() == QEvent::Close) {
      event->ignore();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void ShowOwned(QDialog* dialog, QWidget* owner) {
  if (owner == nullptr) {
    dialog->setWindowModality(Qt::ApplicationModal);
  } else {
    // The hold goes with the dialog: it is released when the dialog closes, and deleted
    // with it.
    auto* hold = new WindowHold(owner->window());
    hold->setParent(dialog);
    hold->HoldFor(dialog);
    dialog->setWindowModality(Qt::NonModal);
  }
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

}  // namespace onefortwo
