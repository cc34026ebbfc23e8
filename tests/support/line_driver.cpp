/*
 * Speaks the line-test script's one-line protocol over standard output and input, and reads the
 * port names the script exports.
 */
#include "support/line_driver.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace onefortwo {

std::string AskLineDriver(const std::string& request) {
  std::printf("@@ %s\n", request.c_str());
  // Flushed so the script sees the request before this call blocks reading the answer.
  std::fflush(stdout);
  char line[4096];
  if (std::fgets(line, sizeof line, stdin) == nullptr) return "error: no driver";
  std::string answer = line;
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
  return answer;
}

std::string LinePort(const std::string& kind) {
  const char* port = std::getenv(kind == "tcp" ? "ONEFORTWO_LINE_TCP" : "ONEFORTWO_LINE_PORT");
  return port == nullptr ? std::string() : std::string(port);
}

}  // namespace onefortwo
