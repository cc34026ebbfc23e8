// How port names become Windows device paths, and which names are no port at all.

#include "win32_port_path.h"

#include <gtest/gtest.h>

#include <string>

namespace onefortwo {
namespace {

TEST(Win32PortPath, NamesAndThePathsTheyOpen) {
  const struct {
    const char* name;
    const char* path;
  } rows[] = {
      {"COM1", "\\\\.\\COM1"},
      {"COM10", "\\\\.\\COM10"},  // opens only through the device namespace
      {"com255", "\\\\.\\com255"},
      {"\\\\.\\COM12", "\\\\.\\COM12"},  // already prefixed: as it is
      {"CNCA0", "\\\\.\\CNCA0"},          // a virtual port driver's own name
      {"CONSOLE7", "\\\\.\\CONSOLE7"},    // begins with CON, but is not CON
      {"NULL0", "\\\\.\\NULL0"},
      {"LPT0", "\\\\.\\LPT0"},            // only LPT1..9 are kept
      {"C:\\ports\\line", "C:\\ports\\line"},
      {"/dev/ttyUSB0", "/dev/ttyUSB0"},  // a Linux path: tried as it is, and not found
  };
  for (const auto& row : rows) {
    std::string path;
    EXPECT_EQ(OpenError::none, Win32PortPath(row.name, &path)) << row.name;
    EXPECT_EQ(row.path, path) << row.name;
  }
}

TEST(Win32PortPath, NamesWindowsKeepsForItsOwnDevicesAreNoPort) {
  for (const char* name : {"NUL", "nul", "CON", "Con", "AUX", "PRN", "LPT1", "lpt9", "CONIN$",
                           "CONOUT$", "CLOCK$", "NUL:", "nul.txt", "AUX .log", "\\\\.\\NUL",
                           "\\\\.\\con", "CON:"}) {
    std::string path = "untouched";
    EXPECT_EQ(OpenError::not_a_serial_port, Win32PortPath(name, &path)) << name;
    EXPECT_EQ("untouched", path) << name;
  }
  std::string path;
  EXPECT_EQ(OpenError::no_such_port, Win32PortPath("", &path));
  EXPECT_EQ(OpenError::no_such_port, Win32PortPath("\\\\.\\", &path));
}

}  // namespace
}  // namespace onefortwo
