/*
 * Splits standard input into lines for SimConsole::Execute, one character at a time via TakeOne,
 * and prints each non-empty answer at once.
 */
#include "command_input.h"

#include <cstdio>

namespace onefortwo {

void CommandInput::Take(const char* text, size_t length) {
  // Stops at quit, so characters after the quitting line are ignored.
  for (size_t i = 0; i < length && !console_.quit; ++i) TakeOne(text[i]);
}

void CommandInput::End() {
  if (!pending_.empty() && !discarding_) Run(pending_);
  pending_.clear();
}

void CommandInput::TakeOne(char c) {
  if (c == '\n') {
    if (!discarding_) Run(pending_);
    discarding_ = false;
    pending_.clear();
  } else if (!discarding_) {
    if (pending_.size() >= kMaxCommandLine) {
      Answer("error: the line is longer than " + std::to_string(kMaxCommandLine) + " characters");
      // The rest of the too-long line, up to its newline, is then dropped, and that newline runs
      // nothing.
      discarding_ = true;
      pending_.clear();
    } else {
      pending_ += c;
    }
  }
}

void CommandInput::Run(std::string text) {
  if (!text.empty() && text.back() == '\r') text.pop_back();
  Answer(console_.Execute(text));
}

void CommandInput::Answer(const std::string& answer) {
  if (answer.empty()) return;
  std::fputs(answer.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace onefortwo
