#pragma once

#include <string>

namespace onefortwo {

// The journal writer's lock: an exclusive lock on one file ("journal.sqlite.lock") held
// while the station writes the journal, so that a second station on the same folder is
// told so instead of writing beside the first. The file holds the holder's process id,
// for the second station's message. The system drops the lock when the holder's process
// ends in any way (killed, crashed), so a lock is never left behind:
// - Linux: flock(LOCK_EX | LOCK_NB) on the file;
// - Windows: LockFileEx (exclusive, fail at once) on one byte far beyond the process id,
//   so that the id itself stays readable (Windows locks are enforced on reads too).
// Needs no SQLite.
class JournalLock {
 public:
  JournalLock() = default;
  ~JournalLock() { Release(); }
  JournalLock(const JournalLock&) = delete;
  JournalLock& operator=(const JournalLock&) = delete;

  // Creates `lock_path` if needed and takes the lock. False with `*why` in words when the
  // file cannot be made ("cannot create X: ...") or another holder has the lock ("in use
  // by another station (process 1234)"). Taking a lock already held releases it first.
  bool Take(const std::string& lock_path, std::string* why);
  void Release();
  bool held() const;

 private:
#ifdef _WIN32
  void* handle_ = nullptr;  // a HANDLE
#else
  int fd_ = -1;
#endif
};

}  // namespace onefortwo
