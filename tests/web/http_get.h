#pragma once

#include <map>
#include <string>
#include <vector>

namespace onefortwo {

// One HTTP exchange made by curl as a child process, as a script or a browser would make
// it: the status, the headers (names in lower case) and the body.
struct HttpReply {
  int status = 0;  // 0: no answer (the connection failed or was closed)
  std::map<std::string, std::string> headers;
  std::string body;
  std::string output;  // what curl printed, for failure messages
};

// `method` on http://127.0.0.1:`port``path`, within `timeout_ms`; `extra` goes to curl as
// it is (more options).
HttpReply Http(int port, const std::string& method, const std::string& path,
               const std::vector<std::string>& extra = {}, int timeout_ms = 10000);

}  // namespace onefortwo
