#pragma once

#include <string>

namespace onefortwo {

// The Windows line tests' link to scripts/wine_line_test.sh, which runs them under Wine and
// keeps the Linux onefortwo-sim processes they poll: one on a pseudo-terminal that the
// Wine prefix maps to a COM port ("pty"), one on TCP ("tcp"). A request goes out on
// standard output as one line "@@ REQUEST"; the script answers with one line on standard
// input. Requests:
//   "start pty", "start tcp"   a fresh installation (the one before killed); "ok"
//   "kill pty", "kill tcp"     the simulator killed (SIGKILL), as a pulled adapter; "ok"
//   "sim pty LINE"             one simulator command; the last line of its answer
// Without the script (standard input ends) the answer is "error: no driver".
std::string AskLineDriver(const std::string& request);

// The port the station opens for `kind` ("pty": "COM7"; "tcp": "tcp:127.0.0.1:PORT"), from
// the script's environment; empty when the tests run without the script.
std::string LinePort(const std::string& kind);

}  // namespace onefortwo
