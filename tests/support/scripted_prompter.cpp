/*
 * Fakes the Yes/No prompter. Every question and message is recorded with its owner. A question
 * takes the next scripted answer when one is queued; otherwise it waits in `open_` until the test
 * answers it by position or by prompt.
 */
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace onefortwo {

void ScriptedPrompter::AskYesNo(int owner, const char* prompt, const char* caption,
                                Prompter::Answer answered) {
  asked.push_back(std::string(caption) + ": " + prompt);
  owners.push_back(owner);
  if (answers.empty()) {
    // With no answer queued, the callback is kept and runs only when the test calls Answer.
    open_.push_back({prompt, std::move(answered)});
    return;
  }
  if (while_open) while_open();
  const bool answer = answers.front();
  answers.pop_front();
  answered(answer);
}

void ScriptedPrompter::Tell(int owner, const char* text, const char* caption) {
  asked.push_back(std::string("told ") + caption + ": " + text);
  owners.push_back(owner);
}

std::vector<std::string> ScriptedPrompter::Take() {
  std::vector<std::string> taken;
  taken.swap(asked);
  owners.clear();
  return taken;
}

std::vector<std::string> ScriptedPrompter::Open() const {
  std::vector<std::string> prompts;
  for (const Question& q : open_) prompts.push_back(q.prompt);
  return prompts;
}

void ScriptedPrompter::Answer(size_t index, bool yes) {
  ASSERT_LT(index, open_.size()) << "no open question " << index;
  // The question is moved out and erased before its callback runs, so a callback that asks again
  // sees the list without it.
  Question question = std::move(open_[index]);
  open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(index));
  question.answered(yes);
}

void ScriptedPrompter::Answer(const std::string& prompt, bool yes) {
  for (size_t i = 0; i < open_.size(); ++i) {
    if (open_[i].prompt == prompt) return Answer(i, yes);
  }
  ADD_FAILURE() << "no open question \"" << prompt << "\"";
}

}  // namespace onefortwo
