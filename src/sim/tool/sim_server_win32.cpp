// onefortwo-sim on Windows: the simulated installation served on TCP, as a terminal
// server serves its serial line, over Winsock. (Pseudo-terminals are Linux's; a serial
// device is served by the Linux build.)

#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "command_input.h"
#include "sim/frame_log.h"
#include "sim/sim_console.h"
#include "sim/sim_installation.h"
#include "sim_server.h"
#include "socket_calls.h"

namespace onefortwo {
namespace {

// The loop wakes at least this often (ms): standard input is read on a thread of its own,
// and what it brings is carried out at the loop's next turn.
constexpr int kIdleWaitMs = 10;

double NowMs() {
  using Ms = std::chrono::duration<double, std::milli>;
  return Ms(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "onefortwo-sim: %s\n", what.c_str());
}

// Standard input, read on a thread of its own: Windows cannot wait for a console or a
// pipe and a socket in one call.
class InputReader {
 public:
  InputReader() {
    std::thread([this] { ReadAll(); }).detach();
  }
  // What has come since the last call; `*ended` once standard input has ended.
  std::string Take(bool* ended) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string text;
    text.swap(pending_);
    *ended = ended_;
    return text;
  }

 private:
  void ReadAll() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char buffer[1024];
    for (;;) {
      DWORD got = 0;
      if (input == nullptr || input == INVALID_HANDLE_VALUE ||
          !ReadFile(input, buffer, sizeof buffer, &got, nullptr) || got == 0) {
        break;
      }
      std::lock_guard<std::mutex> lock(mutex_);
      pending_.append(buffer, got);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
  }

  std::mutex mutex_;
  std::string pending_;
  bool ended_ = false;
};

// "127.0.0.1:4001", "[::1]:4001".
std::string AddressText(const sockaddr* address, socklen_t length) {
  char host[NI_MAXHOST];
  char port[NI_MAXSERV];
  if (getnameinfo(address, length, host, sizeof host, port, sizeof port,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return "?";
  }
  const std::string h = host;
  return (h.find(':') != std::string::npos ? "[" + h + "]" : h) + ":" + port;
}

// The listening socket and the one station connection it serves.
struct TcpService {
  SocketHandle listener = kNoSocket;
  SocketHandle connection = kNoSocket;
  std::string peer;
  ~TcpService() {
    CloseSocket(connection);
    CloseSocket(listener);
  }
};

bool Listen(const ToolOptions& options, TcpService* service, std::string* name) {
  const std::string where = options.tcp_host + ":" + std::to_string(options.tcp_port);
  if (!StartSockets()) {
    Fail("cannot listen on " + where + ": Winsock did not start");
    return false;
  }
  addrinfo hints = {};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const int lookup = getaddrinfo(options.tcp_host.c_str(),
                                 std::to_string(options.tcp_port).c_str(), &hints, &found);
  if (lookup != 0) {
    Fail("cannot listen on " + where + ": " + gai_strerrorA(lookup));
    return false;
  }
  service->listener = OpenStreamSocket(found->ai_family);
  const bool listening =
      service->listener != kNoSocket &&
      bind(service->listener, found->ai_addr, static_cast<int>(found->ai_addrlen)) == 0 &&
      listen(service->listener, 4) == 0;
  freeaddrinfo(found);
  sockaddr_storage bound = {};
  socklen_t length = sizeof bound;
  if (!listening ||
      getsockname(service->listener, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    Fail("cannot listen on " + where + ": Winsock error " + std::to_string(WSAGetLastError()));
    return false;
  }
  *name = "tcp:" + AddressText(reinterpret_cast<sockaddr*>(&bound), length);
  return true;
}

// Takes a station's connection; while one is served, another is closed at once.
void AcceptStation(TcpService* service) {
  sockaddr_storage from = {};
  socklen_t length = sizeof from;
  const SocketHandle accepted = AcceptConnection(service->listener, &from, &length);
  if (accepted == kNoSocket) return;
  const std::string peer = AddressText(reinterpret_cast<sockaddr*>(&from), length);
  if (service->connection != kNoSocket) {
    CloseSocket(accepted);
    std::fprintf(stderr, "onefortwo-sim: closed the connection from %s: %s is being served\n",
                 peer.c_str(), service->peer.c_str());
    return;
  }
  SendAtOnce(accepted);  // each byte at its time
  service->connection = accepted;
  service->peer = peer;
  std::fprintf(stderr, "onefortwo-sim: station connected from %s\n", peer.c_str());
}

void DropStation(TcpService* service) {
  if (service->connection == kNoSocket) return;
  CloseSocket(service->connection);
  service->connection = kNoSocket;
  std::fprintf(stderr, "onefortwo-sim: station %s disconnected; waiting for the next\n",
               service->peer.c_str());
}

// Sends what is due (no station connected: it is lost, as on a line nobody listens to).
void WriteDue(SimInstallation& installation, SocketHandle connection, double now) {
  uint8_t out[512];
  for (;;) {
    const size_t due = installation.TakeReady(now, out, sizeof out);
    if (due == 0) return;
    if (connection == kNoSocket) continue;
    size_t done = 0;
    while (done < due) {
      const long put = SendNow(connection, out + done, due - done);
      if (put <= 0) break;
      done += static_cast<size_t>(put);
    }
  }
}

}  // namespace

int RunSimServer(const ToolOptions& options) {
  if (!options.tcp) {
    Fail("on Windows it serves on TCP only (--tcp PORT); pseudo-terminals and serial devices "
         "are served by the Linux build");
    return 1;
  }
  TcpService service;
  std::string name;
  if (!Listen(options, &service, &name)) return 1;

  SimInstallation installation(options.sim);
  installation.ConfigureLine(options.line);
  SimConsole console(installation);
  console.log_frames = options.log_frames;
  const double start_ms = NowMs();
  installation.set_observer([&console, start_ms](const LineEvent& event) {
    if (!console.log_frames) return;
    LineEvent since_start = event;
    since_start.at_ms -= start_ms;
    std::fprintf(stderr, "%s\n", FrameLogLine(since_start).c_str());
  });
  CommandInput input(console);

  std::printf("%s\n", name.c_str());
  std::fflush(stdout);

  InputReader reader;
  bool commands_open = true;
  while (!console.quit) {
    double now = NowMs();
    WriteDue(installation, service.connection, now);
    if (commands_open) {
      bool ended = false;
      const std::string text = reader.Take(&ended);
      input.Take(text.data(), text.size());
      if (ended) {
        input.End();
        commands_open = false;
      }
      if (console.quit) break;
    }

    int wait_ms = kIdleWaitMs;
    const double next = installation.NextByteAt();
    if (std::isfinite(next)) {
      const int until_next = static_cast<int>(std::ceil(std::max(0.0, next - NowMs())));
      if (until_next < wait_ms) wait_ms = until_next;
    }
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(service.listener, &readable);
    if (service.connection != kNoSocket) FD_SET(service.connection, &readable);
    timeval wait = {0, wait_ms * 1000};
    const int ready = select(0, &readable, nullptr, nullptr, &wait);
    if (ready == SOCKET_ERROR) {
      Fail("cannot wait for the line: Winsock error " + std::to_string(WSAGetLastError()));
      return 1;
    }
    now = NowMs();
    installation.AdvanceTo(now);
    if (service.connection != kNoSocket && FD_ISSET(service.connection, &readable)) {
      uint8_t buffer[512];
      const long got = ReceiveNow(service.connection, buffer, sizeof buffer);
      for (long i = 0; i < got; ++i) installation.Receive(buffer[i], now);
      installation.AdvanceTo(now);
      // The station closed or reset its connection: wait for the next one.
      if (got == 0 || (got < 0 && SocketError() != EWOULDBLOCK)) DropStation(&service);
    }
    if (FD_ISSET(service.listener, &readable)) AcceptStation(&service);
  }
  return 0;
}

}  // namespace onefortwo
