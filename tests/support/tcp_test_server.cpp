/*
 * Provides a loopback TCP server for tests. Listen binds and records the real port, Accept takes
 * the station's connection, and Read and Write move bytes over it, each within a steady-clock
 * deadline. Only one connection is held: accepting another closes the first.
 */
#include "support/tcp_test_server.h"

#include <errno.h>

#ifndef _WIN32
#include <arpa/inet.h>
#include <poll.h>
#endif

#include <chrono>
#include <cstring>

namespace onefortwo {
namespace {

// The loopback address `host` ("127.0.0.1", "::1") at `port`; false when not numeric.
bool MakeAddress(const std::string& host, int port, sockaddr_storage* address,
                 socklen_t* length) {
  // Zeroed so that every field not set below is zero; the IPv4 and IPv6 views overlay the same
  // storage.
  std::memset(address, 0, sizeof *address);
  auto* v4 = reinterpret_cast<sockaddr_in*>(address);
  // A dotted IPv4 address is tried first and IPv6 only after it; a host name such as "localhost"
  // parses as neither and fails.
  if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<uint16_t>(port));
    *length = sizeof *v4;
    return true;
  }
  auto* v6 = reinterpret_cast<sockaddr_in6*>(address);
  if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(port));
    *length = sizeof *v6;
    return true;
  }
  return false;
}

// Whether `socket` has something to read (or a connection to accept) within `timeout_ms`.
bool WaitReadable(SocketHandle socket, int timeout_ms) {
#ifdef _WIN32
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(socket, &readable);
  // Milliseconds are split into seconds and microseconds: 1500 ms becomes {1, 500000}. Winsock
  // ignores select's first argument.
  timeval wait = {timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  return select(0, &readable, nullptr, nullptr, &wait) > 0;
#else
  struct pollfd ready = {socket, POLLIN, 0};
  return ::poll(&ready, 1, timeout_ms) > 0;
#endif
}

// Never negative: once the deadline has passed this gives 0, so the next wait returns at once.
int MsLeft(std::chrono::steady_clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        until - std::chrono::steady_clock::now())
                        .count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

TcpTestServer::~TcpTestServer() {
  CloseConnection();
  StopListening();
}

bool TcpTestServer::Listen(const std::string& host, int port, int backlog) {
  // Any earlier listener is closed first, so calling Listen again replaces it.
  StopListening();
  sockaddr_storage address;
  socklen_t length = 0;
  StartSockets();
  if (!MakeAddress(host, port, &address, &length)) return false;
  listener_ = OpenStreamSocket(address.ss_family);
  if (listener_ == kNoSocket) return false;
#ifndef _WIN32
  // (On Windows SO_REUSEADDR would let a second listener take the same port.)
  const int on = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
#endif
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, backlog) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    StopListening();
    return false;
  }
  host_ = host;
  port_ = ntohs(address.ss_family == AF_INET
                    ? reinterpret_cast<sockaddr_in*>(&address)->sin_port
                    : reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return true;
}

std::string TcpTestServer::PortName() const {
  // A colon marks IPv6, whose address is bracketed so its colons are not taken for the port
  // separator: "::1" at 40123 gives "tcp:[::1]:40123".
  const bool ipv6 = host_.find(':') != std::string::npos;
  return "tcp:" + (ipv6 ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_);
}

bool TcpTestServer::Accept(int timeout_ms) {
  if (listener_ == kNoSocket) return false;
  // Waiting first keeps accept from blocking past the timeout.
  if (!WaitReadable(listener_, timeout_ms)) return false;
  sockaddr_storage peer;
  socklen_t length = sizeof peer;
  const SocketHandle accepted = AcceptConnection(listener_, &peer, &length);
  if (accepted == kNoSocket) return false;
  // The old connection is closed only once a new one is in hand; a failed accept leaves it open.
  CloseConnection();
  connection_ = accepted;
  return true;
}

Bytes TcpTestServer::Read(size_t want, int timeout_ms) {
  Bytes got;
  // One deadline covers the whole read, and each wait gets only what is left of it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (connection_ != kNoSocket && got.size() < want) {
    if (!WaitReadable(connection_, MsLeft(until))) break;
    uint8_t buffer[4096];
    // Asks for no more than is still wanted, so bytes beyond `want` stay on the socket.
    const size_t room = want - got.size() < sizeof buffer ? want - got.size() : sizeof buffer;
    const long n = ReceiveNow(connection_, buffer, room);
    // 0 means the peer closed and a negative value is an error; either one ends the read with what
    // arrived so far.
    if (n <= 0) break;
    got.insert(got.end(), buffer, buffer + n);
  }
  return got;
}

bool TcpTestServer::Write(const Bytes& bytes) {
  if (connection_ == kNoSocket) return false;
  size_t done = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
  while (done < bytes.size()) {
    // A full send buffer waits for room until a fixed 2-second deadline. Any other error, or no
    // room in time, fails the write, even when part of the bytes were already sent.
    const long put = SendNow(connection_, bytes.data() + done, bytes.size() - done);
    if (put > 0) {
      done += static_cast<size_t>(put);
    } else if (put < 0 && (SocketError() == EWOULDBLOCK || SocketError() == EAGAIN) &&
               WaitWritable(connection_, MsLeft(until)) > 0) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

void TcpTestServer::CloseConnection(bool reset) {
  if (connection_ == kNoSocket) return;
  if (reset) {
    struct linger now = {};  // closing with lingering 0 sends a RST
    now.l_onoff = 1;
    ::setsockopt(connection_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&now),
                 sizeof now);
  }
  CloseSocket(connection_);
  connection_ = kNoSocket;
}

void TcpTestServer::StopListening() {
  CloseSocket(listener_);
  listener_ = kNoSocket;
}

int FreeLoopbackPort() {
  TcpTestServer probe;
  // The probe releases the port when it goes out of scope on return, so nothing listens on the
  // number, though another program may take it. Returns 0 when no port could be bound.
  return probe.Listen() ? probe.port() : 0;
}

}  // namespace onefortwo
