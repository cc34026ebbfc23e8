#pragma once

#include <cstddef>
#include <string>

#include "sim/sim_console.h"

namespace onefortwo {

// Collects onefortwo-sim's standard input into lines and carries each out on the console,
// answering on standard output. A line longer than kMaxCommandLine is refused whole.
class CommandInput {
 public:
  static constexpr size_t kMaxCommandLine = 4096;

  explicit CommandInput(SimConsole& console) : console_(console) {}

  // Takes what standard input gave; lines are carried out as they end, until "quit".
  void Take(const char* text, size_t length);
  // The end of standard input: a last line without its line end is carried out.
  void End();

 private:
  void TakeOne(char c);
  void Run(std::string text);
  static void Answer(const std::string& answer);

  SimConsole& console_;
  std::string pending_;
  bool discarding_ = false;  // in a line that was too long, until its end
};

}  // namespace onefortwo
