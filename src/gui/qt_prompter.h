#pragma once

#include <QWidget>
#include <functional>

#include "platform/prompter.h"

namespace onefortwo {

// Yes/No questions and messages in boxes modal to the window that asked alone: the poll
// timer and every other window go on, and the answer comes through its continuation the
// moment the operator gives it. No event loop is nested.
class QtPrompter : public Prompter {
 public:
  // The window of each owner (kMainWindowOwner, panels 0..2); null or unknown: a box of its
  // own, modal to the whole station.
  using Owners = std::function<QWidget*(int owner)>;
  explicit QtPrompter(Owners owners = nullptr) : owners_(std::move(owners)) {}
  void SetOwners(Owners owners) { owners_ = std::move(owners); }

  // Yes is the default button, as in the system's boxes.
  void AskYesNo(int owner, const char* prompt, const char* caption, Answer answered) override;
  void Tell(int owner, const char* text, const char* caption) override;

 private:
  QWidget* OwnerWindow(int owner) const;

  Owners owners_;
};

}  // namespace onefortwo
