/*
 * Runs curl on the loopback address and splits what it printed into the status, the headers keyed
 * by lower-case name and the body; when curl gets no answer, status stays 0 and only the raw
 * output is filled in.
 */
#include "http_get.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "child_process.h"

namespace onefortwo {

HttpReply Http(int port, const std::string& method, const std::string& path,
               const std::vector<std::string>& extra, int timeout_ms) {
  // curl's limit is in whole seconds and is at least 1: 2000 ms gives 2, and 500 ms gives 0, so 1
  // is used.
  std::vector<std::string> args = {"-s", "-i", "--max-time",
                                   std::to_string(timeout_ms / 1000 > 0 ? timeout_ms / 1000 : 1)};
  if (method == "HEAD") {
    args.push_back("-I");
  } else {
    args.push_back("-X");
    args.push_back(method);
  }
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back("http://127.0.0.1:" + std::to_string(port) + path);
  // The child process gets 2 s more than curl's own limit, so curl's timeout ends the request
  // first.
  const CommandResult run = RunCommand("curl", args, {}, timeout_ms + 2000);
  HttpReply reply;
  reply.output = run.output;
  const std::string& out = run.output;
  const size_t head_end = out.find("\r\n\r\n");
  // Output that does not start with "HTTP/" or has no blank line after the headers counts as no
  // answer.
  if (out.compare(0, 5, "HTTP/") != 0 || head_end == std::string::npos) return reply;
  std::istringstream head(out.substr(0, head_end));
  std::string line;
  std::getline(head, line);
  // The status is the number after the first space: "HTTP/1.1 405 Method Not Allowed" gives 405,
  // because atoi stops at the next space.
  reply.status = std::atoi(line.substr(line.find(' ') + 1).c_str());
  while (std::getline(head, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Spaces after the colon are dropped, and a repeated header keeps its last value.
    reply.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
  }
  // The body starts after the four bytes of the blank line.
  reply.body = out.substr(head_end + 4);
  return reply;
}

}  // namespace onefortwo
