/*
 * Starts test servers and commands with fork and execve, their standard output and error in a
 * file, and follows them by pid. Spawn builds argv and an environment merged from the test's own
 * with the given changes, with /dev/null as standard input. ChildProcess keeps pid_ and the last
 * exit status status_: Running reaps without blocking, Wait polls Running until a deadline, and
 * Stop sends SIGTERM and then SIGKILL. RunCommand runs one command into a temporary file and
 * returns its status and output, and FreeLoopbackPort asks the kernel for a port that is free at
 * that moment.
 */
#include "child_process.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace onefortwo {
namespace {

// Each inherited variable named in `changes` is dropped, and a change is added back only with a
// value, so {"DISPLAY", ""} unsets DISPLAY; e.g. MIBS=Y inherited with the change MIBS=X gives
// MIBS=X alone.
std::vector<std::string> MergedEnvironment(const Environment& changes) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (changes.count(name) == 0) merged.push_back(text);
  }
  for (const auto& change : changes) {
    if (!change.second.empty()) merged.push_back(change.first + "=" + change.second);
  }
  return merged;
}

// `program` as found on PATH (as the shell finds it); itself when it holds a '/'.
std::string FindProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty PATH entry stands for the current directory, as in the shell.
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  // Left as given when not found; execve then fails and the child exits with 127.
  return program;
}

// fork and exec rather than posix_spawn: the child asks to be sent SIGTERM when the test
// that started it dies, so that not even a crashed test leaves a server running.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
            const Environment& environment, const std::string& output_path) {
  const std::string file = FindProgram(program);
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = MergedEnvironment(environment);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  // Opened before fork so that the child only has to dup2; O_CLOEXEC closes the originals at exec
  // while the copies on 0, 1 and 2 stay. If the open fails, the child keeps the test's own output.
  const int output = ::open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Taken before fork so that the child can tell whether its parent died before prctl took effect.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent already died, so no death signal would ever come: the child quits instead.
    if (::getppid() != parent) ::_exit(127);
    if (input >= 0) ::dup2(input, STDIN_FILENO);
    if (output >= 0) {
      ::dup2(output, STDOUT_FILENO);
      ::dup2(output, STDERR_FILENO);
    }
    // The mask is inherited through fork and execve; it is cleared so that a SIGTERM from Stop is
    // delivered.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // As a foreground job starts: the signals a test sends are not ignored, whatever the
    // test was started with (a script's background job ignores SIGINT).
    for (int signal : {SIGINT, SIGHUP, SIGTERM}) ::signal(signal, SIG_DFL);
    ::execve(file.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  // A failed fork returns -1, which Start reports as false.
  if (output >= 0) ::close(output);
  if (input >= 0) ::close(input);
  return pid;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                         const Environment& environment, const std::string& output_path) {
  Stop();
  // Reset so that Wait gives -1 until this child has exited on its own.
  status_ = -1;
  pid_ = Spawn(program, args, environment, output_path);
  return pid_ > 0;
}

bool ChildProcess::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    // Death by a signal is recorded as -1, the same value Wait gives on time-out.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    return false;
  }
  return true;
}

int ChildProcess::Wait(int timeout_ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Running()) {
    // At the deadline the child is left running; the caller decides whether to Stop it.
    if (std::chrono::steady_clock::now() >= until) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // With no child running this returns at once with the last recorded status.
  return status_;
}

void ChildProcess::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // Wait also gives -1 when SIGTERM killed the child, but then pid_ is already -1 and SIGKILL is
  // skipped.
  if (Wait(2000) == -1 && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args,
                         const Environment& environment, int timeout_ms) {
  // mkstemp only reserves a unique name; Spawn reopens the file by path with O_TRUNC.
  char path[] = "/tmp/onefortwo-command-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd >= 0) ::close(fd);
  CommandResult result;
  ChildProcess child;
  if (child.Start(program, args, environment, path)) {
    result.status = child.Wait(timeout_ms);
    // After a time-out this ends the command, and its output is read only afterwards.
    child.Stop();
  }
  result.output = ReadAll(path);
  ::unlink(path);
  return result;
}

int FreeLoopbackPort(int type) {
  const int sock = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (sock < 0) return -1;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, read back by getsockname.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  int port = -1;
  if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(sock);
  return port;
}

}  // namespace onefortwo
