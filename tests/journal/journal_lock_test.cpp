// The journal writer's lock on its file, which keeps a second station off the journal:
// flock on Linux, LockFileEx on Windows (run under Wine by scripts/windows.sh).

#include "journal/journal_lock.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "support/temp_dir.h"

namespace onefortwo {
namespace {

std::string ThisProcess() {
#ifdef _WIN32
  return std::to_string(GetCurrentProcessId());
#else
  return std::to_string(::getpid());
#endif
}

TEST(JournalLock, ASecondHolderIsToldWhoHoldsItUntilItIsLetGo) {
  TempDir dir;
  const std::string path = dir.path() + "journal.sqlite.lock";
  JournalLock first, second;
  std::string why;
  ASSERT_TRUE(first.Take(path, &why)) << why;
  EXPECT_TRUE(first.held());
  EXPECT_EQ(ThisProcess() + "\n", dir.Read("journal.sqlite.lock"));

  EXPECT_FALSE(second.Take(path, &why));
  EXPECT_FALSE(second.held());
  EXPECT_EQ("in use by another station (process " + ThisProcess() + ")", why);
  EXPECT_EQ(ThisProcess() + "\n", dir.Read("journal.sqlite.lock")) << "the holder's id stays";

  first.Release();
  EXPECT_FALSE(first.held());
  why.clear();
  EXPECT_TRUE(second.Take(path, &why)) << why;
  EXPECT_FALSE(first.Take(path, &why)) << "held by the second now";
}

// A lock file left by a station that has ended (its process id still in it) is taken over.
TEST(JournalLock, AFileLeftByAStationThatEndedIsTakenOver) {
  TempDir dir;
  dir.Write("journal.sqlite.lock", "999999\n");
  JournalLock lock;
  std::string why;
  ASSERT_TRUE(lock.Take(dir.path() + "journal.sqlite.lock", &why)) << why;
  EXPECT_EQ(ThisProcess() + "\n", dir.Read("journal.sqlite.lock"));
}

TEST(JournalLock, AFolderThatIsNotThereSaysItCannotCreateTheFile) {
  TempDir dir;
  const std::string path = dir.path() + "absent/journal.sqlite.lock";
  JournalLock lock;
  std::string why;
  EXPECT_FALSE(lock.Take(path, &why));
  EXPECT_FALSE(lock.held());
  EXPECT_EQ(0u, why.rfind("cannot create " + path + ": ", 0)) << why;
}

}  // namespace
}  // namespace onefortwo
