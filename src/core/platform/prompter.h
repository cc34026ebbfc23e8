#pragma once

#include <functional>

namespace onefortwo {

// The window a question or a message belongs to: the main window, or amplifier panel
// 0..2. The box is modal to that window alone; every other window stays usable.
constexpr int kMainWindowOwner = -1;

// Asks the operator Yes/No questions and tells them what happened, in boxes modal to the
// window that asked. Nothing here waits for the operator: a question returns at once, and
// its answer comes later through the continuation given, on the user-interface thread,
// while the poll timer has gone on ticking. Several questions of several windows may be
// open at once, and each acts the moment it is answered.
class Prompter {
 public:
  // The answer to a question: true for Yes. Called once, when the operator answers; a box
  // closed without an answer (Escape, its window closed) counts as No. Never called once
  // the prompter is gone.
  using Answer = std::function<void(bool yes)>;

  virtual ~Prompter() = default;
  // Shows `prompt` in a box captioned `caption` (normally "Confirm") owned by window
  // `owner` (kMainWindowOwner or a panel 0..2) and returns at once. The answer may come
  // before this returns (a scripted prompter in tests), so a caller records what it needs
  // before asking.
  virtual void AskYesNo(int owner, const char* prompt, const char* caption, Answer answered) = 0;
  // Shows `text` in a box with an OK button, owned like the questions, and returns at once.
  virtual void Tell(int owner, const char* text, const char* caption) = 0;
};

}  // namespace onefortwo
