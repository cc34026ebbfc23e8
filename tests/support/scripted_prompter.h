#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/prompter.h"

namespace onefortwo {

// Answers Yes/No questions as a test says. Each question and message is recorded as
// "caption: prompt" ("told caption: text" for a message) with the window that owns it.
// While `answers` holds answers, each question takes the first one at once, after
// `while_open` has run (standing for the poll ticks that go on under the box). Otherwise
// the question stays open until the test answers it with Answer, in any order.
class ScriptedPrompter : public Prompter {
 public:
  void AskYesNo(int owner, const char* prompt, const char* caption, Prompter::Answer answered) override;
  void Tell(int owner, const char* text, const char* caption) override;

  // The questions and messages since the last call, and forgets them (and their owners).
  std::vector<std::string> Take();
  // The prompts of the questions still open, oldest first.
  std::vector<std::string> Open() const;
  // Answers the open question `index` (0 the oldest) now.
  void Answer(size_t index, bool yes);
  // Answers the open question whose prompt is `prompt`; fails the test when none is open.
  void Answer(const std::string& prompt, bool yes);

  std::deque<bool> answers;
  std::vector<std::string> asked;
  std::vector<int> owners;  // the owner of each entry of `asked`
  std::function<void()> while_open;

 private:
  struct Question {
    std::string prompt;
    Prompter::Answer answered;
  };
  std::vector<Question> open_;
};

}  // namespace onefortwo
