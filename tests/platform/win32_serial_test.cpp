// The Win32 port opener's refusals, without a line: names that are no port, ports that
// are not there, files that are not serial ports. (The device on a real line is tested by
// scripts/wine_line_test.sh, against onefortwo-sim on a pseudo-terminal.)

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support/temp_dir.h"
#include "win32_serial_device.h"

namespace onefortwo {
namespace {

TEST(Win32Opener, NamesThatAreNoPortOrNotThereSayWhy) {
  TempDir dir;
  dir.Write("file.txt", "not a line");
  const struct {
    std::string name;
    OpenError error;
  } rows[] = {
      {"NUL", OpenError::not_a_serial_port},
      {"CON", OpenError::not_a_serial_port},
      {"AUX", OpenError::not_a_serial_port},
      {"\\\\.\\NUL", OpenError::not_a_serial_port},
      {dir.path() + "file.txt", OpenError::not_a_serial_port},  // opens, but has no line
      {"COM42", OpenError::no_such_port},
      {"COM210", OpenError::no_such_port},
      {"\\\\.\\COM211", OpenError::no_such_port},
      {dir.path() + "absent", OpenError::no_such_port},
      {"", OpenError::no_such_port},
      {std::string(64, 'C'), OpenError::name_too_long},
      {"tcp:host", OpenError::bad_tcp_address},
  };
  Win32SerialPortOpener opener;
  for (const auto& row : rows) {
    OpenError error = OpenError::none;
    EXPECT_EQ(nullptr, opener.Open(row.name, &error)) << row.name;
    EXPECT_EQ(row.error, error) << row.name << ": " << OpenErrorText(error);
  }
}

// What another program holding the port gives: Windows' serial driver refuses a second
// open of a COM port with "access denied", and any device or file opened without sharing
// refuses it with a sharing violation. Wine shares its COM ports freely, so here a file
// held without sharing stands in for the port another program has open.
TEST(Win32Opener, ANameHeldOpenWithoutSharingIsBusy) {
  TempDir dir;
  dir.Write("held", "");
  const std::string path = dir.path() + "held";
  const HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  Win32SerialPortOpener opener;
  OpenError error = OpenError::none;
  EXPECT_EQ(nullptr, opener.Open(path, &error));
  EXPECT_EQ(OpenError::busy, error) << OpenErrorText(error);
  CloseHandle(holder);
  opener.Open(path, &error);
  EXPECT_EQ(OpenError::not_a_serial_port, error) << "let go: it opens, and is no port";
}

TEST(Win32Opener, TerminalServersAreOpenedNotRefused) {
  Win32SerialPortOpener opener;
  OpenError error = OpenError::failed;
  const auto device = opener.Open("tcp:127.0.0.1:4001", &error);
  EXPECT_EQ(OpenError::none, error);
  ASSERT_NE(nullptr, device);
  EXPECT_TRUE(device->Connecting() || !device->Failure().empty());
}

// What ReadFile and WriteFile give once a USB adapter has been pulled out mid-read is a
// lost port in words (then opened again every 2 s); errors that say nothing of the kind
// leave the port working.
TEST(Win32Device, ErrorsOfAPulledAdapterAreALostPortInWords) {
  const struct {
    unsigned long error;
    const char* text;
  } rows[] = {
      {ERROR_DEVICE_REMOVED, "the device is gone (unplugged)"},
      {ERROR_DEVICE_NOT_CONNECTED, "the device is gone (unplugged)"},
      {433, "the device is gone (unplugged)"},  // no such device
      {ERROR_BAD_COMMAND, "the device is gone (unplugged)"},
      {ERROR_ACCESS_DENIED, "the device is gone (unplugged)"},
      {ERROR_OPERATION_ABORTED, "the device is gone (unplugged)"},
      {ERROR_GEN_FAILURE, "input/output error: the device hung up or was unplugged"},
      {ERROR_IO_DEVICE, "input/output error: the device hung up or was unplugged"},
      {ERROR_IO_PENDING, ""},
      {ERROR_SUCCESS, ""},
  };
  for (const auto& row : rows) EXPECT_EQ(row.text, SerialFailureText(row.error)) << row.error;
}

}  // namespace
}  // namespace onefortwo
