// The station's command line: --agentx with its address, --http with its address and
// port, --help, and the arguments it
// leaves to the window system.

#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace onefortwo {
namespace {

// One row of the parsing table: the arguments, whether parsing succeeds, and what it should yield;
// a row that fails checks only the error text.
struct CommandLineCase {
  const char* name;
  std::vector<std::string> args;
  bool ok;
  std::string agentx;     // when ok
  // The arguments the parser does not take, in the order given, when the row succeeds.
  std::vector<std::string> others;
  std::string error;      // when not ok
  // Rows that never name --http keep these defaults, so they also check that the parse leaves the
  // host empty and the port 0.
  std::string http_host = "";  // when ok
  int http_port = 0;
};

TEST(CommandLineTest, OptionsAndTheirMistakes) {
  // Shared by the rows whose option has no usable value: missing at the end, followed by another
  // option, or empty after "=".
  const std::string needs = "--agentx needs the master agent's address, e.g. --agentx tcp:127.0.0.1:705";
  const std::string http_needs = "--http needs an address and a port, e.g. --http 127.0.0.1:8080";
  // The --http rows pin the form: "[::1]:65535" yields host "::1" without its brackets and port
  // 65535, port 0 is accepted, while 65536, "80x", an unbracketed "::1:80" and an empty host are
  // each refused with the value quoted in the message.
  const std::vector<CommandLineCase> cases = {
      {"nothing", {}, true, "", {}, ""},
      {"address apart", {"--agentx", "tcp:127.0.0.1:705"}, true, "tcp:127.0.0.1:705", {}, ""},
      {"address joined", {"--agentx=/var/agentx/master"}, true, "/var/agentx/master", {}, ""},
      {"window system's own left in order",
       {"-platform", "offscreen", "--agentx", "udp:705", "-style", "fusion"}, true, "udp:705",
       {"-platform", "offscreen", "-style", "fusion"}, ""},
      {"unknown options are left too", {"--bogus"}, true, "", {"--bogus"}, ""},
      {"no address at the end", {"--agentx"}, false, "", {}, needs},
      {"an option where the address belongs", {"--agentx", "--help"}, false, "", {}, needs},
      {"empty joined address", {"--agentx="}, false, "", {}, needs},
      {"twice", {"--agentx", "a", "--agentx=b"}, false, "", {}, "--agentx given twice"},
      {"web apart", {"--http", "127.0.0.1:8080"}, true, "", {}, "", "127.0.0.1", 8080},
      {"web joined beside the agent", {"--http=0.0.0.0:0", "--agentx", "udp:705"}, true,
       "udp:705", {}, "", "0.0.0.0", 0},
      {"web on IPv6", {"--http", "[::1]:65535"}, true, "", {}, "", "::1", 65535},
      {"web without its value", {"--http"}, false, "", {}, http_needs},
      {"web twice", {"--http", "a:1", "--http=b:2"}, false, "", {}, "--http given twice"},
      {"web without a port", {"--http", "localhost"}, false, "", {},
       "--http localhost: not an address and a port, e.g. 127.0.0.1:8080"},
      {"web port too big", {"--http", "127.0.0.1:65536"}, false, "", {},
       "--http 127.0.0.1:65536: not an address and a port, e.g. 127.0.0.1:8080"},
      {"web port not a number", {"--http", "127.0.0.1:80x"}, false, "", {},
       "--http 127.0.0.1:80x: not an address and a port, e.g. 127.0.0.1:8080"},
      {"web IPv6 without brackets", {"--http", "::1:80"}, false, "", {},
       "--http ::1:80: not an address and a port, e.g. 127.0.0.1:8080"},
      {"web without a host", {"--http", ":80"}, false, "", {},
       "--http :80: not an address and a port, e.g. 127.0.0.1:8080"},
  };
  // A fresh CommandLine and error for each row, so nothing from an earlier row can make a later
  // one pass.
  for (const CommandLineCase& row : cases) {
    CommandLine line;
    std::string error;
    // Streaming the row's name makes a failure say which row broke.
    EXPECT_EQ(row.ok, ParseCommandLine(row.args, &line, &error)) << row.name;
    if (row.ok) {
      EXPECT_EQ(row.agentx, line.agentx) << row.name;
      EXPECT_EQ(row.others, line.others) << row.name;
      EXPECT_EQ(row.http_host, line.http_host) << row.name;
      EXPECT_EQ(row.http_port, line.http_port) << row.name;
    } else {
      // For a failing row only the message is compared; whatever the parse left in `line` is not
      // checked.
      EXPECT_EQ(row.error, error) << row.name;
    }
  }
}

// Both spellings must set help and must not pass the option on to the window system.
TEST(CommandLineTest, HelpIsAskedEitherWay) {
  for (const char* help : {"--help", "-h"}) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({help}, &line, &error));
    EXPECT_TRUE(line.help) << help;
    EXPECT_TRUE(line.others.empty());
  }
  // The usage text must mention both options by their written forms.
  EXPECT_NE(std::string::npos, CommandLineUsage().find("--agentx ADDRESS"));
  EXPECT_NE(std::string::npos, CommandLineUsage().find("--http ADDRESS:PORT"));
}

}  // namespace
}  // namespace onefortwo
