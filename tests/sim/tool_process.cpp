/*
 * Runs a child program through posix_spawn with its standard input, its standard output and, when
 * asked, its standard error on pipes, and talks to it line by line. Start keeps the parent's pipe
 * ends in in_, out_ and err_; ReadLine gathers output in out_buffer_ and hands out whole lines,
 * and ReadRemainingOutput later drains what is left. Every read and Wait polls against a
 * steady_clock deadline. Stop ends the child but leaves out_ and err_ open until the next Start or
 * the destructor.
 */
#include "tool_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace onefortwo {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 so that a passed deadline makes poll return at once; a negative time-out would make
// poll wait without limit.
int MsLeft(Clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void CloseFd(int* fd) {
  if (*fd >= 0) ::close(*fd);
  *fd = -1;
}

// Reads what `fd` holds within the time left into `text`; false at its end or time-out.
bool ReadSome(int fd, Clock::time_point until, std::string* text) {
  if (fd < 0) return false;
  struct pollfd ready = {fd, POLLIN, 0};
  // poll gives 0 on time-out and -1 on error, and both end the read; a closed pipe still wakes
  // poll, and read then returns 0.
  if (::poll(&ready, 1, MsLeft(until)) <= 0) return false;
  char buffer[4096];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got <= 0) return false;
  text->append(buffer, static_cast<size_t>(got));
  return true;
}

}  // namespace

ToolProcess::~ToolProcess() {
  Stop();
  CloseFd(&out_);
  CloseFd(&err_);
}

bool ToolProcess::Start(const std::vector<std::string>& args, bool capture_stderr) {
  return Start(ONEFORTWO_SIM_TOOL, args, capture_stderr);
}

bool ToolProcess::Start(const std::string& program, const std::vector<std::string>& args,
                        bool capture_stderr) {
  Stop();  // a process started before is ended, and its pipes let go
  CloseFd(&out_);
  CloseFd(&err_);
  out_buffer_.clear();
  // err stays {-1, -1} without capture_stderr, so err_ becomes -1 and ReadStderr returns "" at
  // once.
  int in[2], out[2], err[2] = {-1, -1};
  // The dup2 copies onto descriptors 0, 1 and 2 lose O_CLOEXEC, so the child keeps only those and
  // none of the other pipe ends.
  if (::pipe2(in, O_CLOEXEC) != 0) return false;
  if (::pipe2(out, O_CLOEXEC) != 0) return false;
  if (capture_stderr && ::pipe2(err, O_CLOEXEC) != 0) return false;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  if (capture_stderr) posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);

  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers into `all` stay valid because nothing is added to it afterwards; argv[0] is the
  // program path itself.
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int spawned =
      ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);

  ::close(in[0]);
  ::close(out[1]);
  // The parent must drop its copies of the child's ends: an open out[1] here would keep the pipe
  // from ever reaching its end, so reads would end only by time-out.
  if (capture_stderr) ::close(err[1]);
  in_ = in[1];
  out_ = out[0];
  err_ = err[0];
  // On failure the parent ends stay in the fields and are closed by Stop, the next Start or the
  // destructor.
  if (spawned != 0) {
    pid_ = -1;
    return false;
  }
  return true;
}

bool ToolProcess::ReadLine(std::string* line, int timeout_ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // A line already buffered is handed out before any read, so one read that brought several
    // lines serves several calls.
    const size_t end = out_buffer_.find('\n');
    if (end != std::string::npos) {
      *line = out_buffer_.substr(0, end);
      if (!line->empty() && line->back() == '\r') line->pop_back();
      out_buffer_.erase(0, end + 1);
      return true;
    }
    // On time-out a partial line stays in out_buffer_ for a later call.
    if (!ReadSome(out_, until, &out_buffer_)) return false;
  }
}

bool ToolProcess::WriteLine(const std::string& line) {
  if (in_ < 0) return false;
  const std::string text = line + "\n";
  // One write, and a short write counts as failure; false once CloseInput or Stop has run.
  return ::write(in_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void ToolProcess::CloseInput() {
  CloseFd(&in_);
}

int ToolProcess::Wait(int timeout_ms) {
  if (pid_ < 0) return -1;
  const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int status = 0;
    // Polled without blocking every 5 ms; a time-out of 0 still checks once.
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      pid_ = -1;
      // pid_ is cleared so that a later Stop or Kill never signals a pid that has been reaped.
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (done < 0 || MsLeft(until) == 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::string ToolProcess::ReadStderr(int timeout_ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string text;
  while (ReadSome(err_, until, &text)) {
  }
  return text;
}

std::string ToolProcess::ReadRemainingOutput(int timeout_ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (ReadSome(out_, until, &out_buffer_)) {
  }
  std::string text;
  text.swap(out_buffer_);
  return text;
}

void ToolProcess::Stop() {
  // Input is closed first so that a child reading its standard input sees its end.
  CloseInput();
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    // Wait gives -1 both on time-out and on death by a signal; only the first leaves pid_ set,
    // hence the check before SIGKILL.
    if (Wait(2000) == -1 && pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
}

void ToolProcess::Kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace onefortwo
