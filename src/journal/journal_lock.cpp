#include "journal/journal_lock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#endif

namespace onefortwo {
namespace {

// "in use by another station (process 1234)" from what the lock file holds.
std::string InUseText(const char* text, long length) {
  std::string holder = length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string();
  while (!holder.empty() && (holder.back() == '\n' || holder.back() == '\r' || holder.back() == ' ')) {
    holder.pop_back();
  }
  return "in use by another station" + (holder.empty() ? "" : " (process " + holder + ")");
}

}  // namespace

#ifdef _WIN32

namespace {

// The byte locked: at 4 GiB, far beyond the process id at the start of the file, which a
// second station must still be able to read.
constexpr DWORD kLockedByteHigh = 1;

std::string WindowsErrorText(DWORD error) {
  char text[256] = {};
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                     0, text, sizeof text, nullptr);
  std::string words(text, length);
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.')) {
    words.pop_back();
  }
  return words.empty() ? "error " + std::to_string(error) : words;
}

}  // namespace

bool JournalLock::Take(const std::string& lock_path, std::string* why) {
  Release();
  // Shared for reading and writing: the lock, not the open, keeps a second station out,
  // and the second station reads the holder's process id.
  HANDLE file = CreateFileA(lock_path.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *why = "cannot create " + lock_path + ": " + WindowsErrorText(GetLastError());
    return false;
  }
  OVERLAPPED where = {};
  where.OffsetHigh = kLockedByteHigh;
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where)) {
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
      char pid[32] = {};
      DWORD got = 0;
      OVERLAPPED start = {};
      if (!ReadFile(file, pid, sizeof pid - 1, &got, &start)) got = 0;
      *why = InUseText(pid, static_cast<long>(got));
    } else {
      *why = "cannot lock " + lock_path + ": " + WindowsErrorText(error);
    }
    CloseHandle(file);
    return false;
  }
  const std::string pid = std::to_string(GetCurrentProcessId()) + "\n";
  DWORD put = 0;
  OVERLAPPED start = {};
  // The lock holds all the same if this fails; only a second station's message lacks the id.
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
      SetEndOfFile(file)) {
    WriteFile(file, pid.data(), static_cast<DWORD>(pid.size()), &put, &start);
  }
  handle_ = file;
  return true;
}

void JournalLock::Release() {
  if (handle_ == nullptr) return;
  // Closing the handle drops the lock.
  CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
}

bool JournalLock::held() const { return handle_ != nullptr; }

#else

bool JournalLock::Take(const std::string& lock_path, std::string* why) {
  Release();
  const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *why = "cannot create " + lock_path + ": " + std::strerror(errno);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    char pid[32] = {};
    const ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
    *why = InUseText(pid, static_cast<long>(n));
    ::close(fd);
    return false;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 ||
      ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    // The lock holds all the same; only the message to a second station lacks the pid.
  }
  fd_ = fd;
  return true;
}

void JournalLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock
  fd_ = -1;
}

bool JournalLock::held() const { return fd_ >= 0; }

#endif

}  // namespace onefortwo
