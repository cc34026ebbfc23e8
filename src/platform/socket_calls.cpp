/*
 * Gives the socket calls one shape on both platforms. On Windows each call goes through Winsock,
 * which is started once, and every Winsock error code is turned into an errno value by
 * ErrnoFromWinsock, so callers compare against errno constants alike. On Linux the calls map
 * straight onto BSD sockets, with creation flags doing the non-blocking and close-on-exec work.
 * Sockets are made non-blocking as they are opened or accepted, so that SendNow, ReceiveNow and
 * WaitWritable with 0 return at once instead of waiting.
 */
#include "socket_calls.h"

#include <errno.h>

#ifdef _WIN32
#include <mutex>
#else
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace onefortwo {

#ifdef _WIN32

namespace {

// Case 0 stays 0, so a clean SO_ERROR reads as no error; WSAESHUTDOWN becomes EPIPE, which
// ConnectionErrorText words as a closed connection; any code not listed becomes EIO.
int ErrnoFromWinsock(int error) {
  switch (error) {
    case 0: return 0;
    case WSAEWOULDBLOCK: return EWOULDBLOCK;
    case WSAEINPROGRESS: return EINPROGRESS;
    case WSAEALREADY: return EALREADY;
    case WSAEINTR: return EINTR;
    case WSAECONNREFUSED: return ECONNREFUSED;
    case WSAECONNRESET: return ECONNRESET;
    case WSAECONNABORTED: return ECONNABORTED;
    case WSAETIMEDOUT: return ETIMEDOUT;
    case WSAEHOSTUNREACH: return EHOSTUNREACH;
    case WSAENETUNREACH: return ENETUNREACH;
    case WSAENETDOWN: return ENETDOWN;
    case WSAENETRESET: return ENETRESET;
    case WSAESHUTDOWN: return EPIPE;
    case WSAENOTCONN: return ENOTCONN;
    case WSAEADDRINUSE: return EADDRINUSE;
    case WSAEADDRNOTAVAIL: return EADDRNOTAVAIL;
    case WSAEAFNOSUPPORT: return EAFNOSUPPORT;
    case WSAEACCES: return EACCES;
    case WSAEMFILE: return EMFILE;
    case WSAENOBUFS: return ENOBUFS;
    default: return EIO;
  }
}

}  // namespace

// call_once runs WSAStartup a single time even when several threads open sockets at once; its
// result is kept, so a failed start is not tried again.
bool StartSockets() {
  static std::once_flag once;
  static bool started = false;
  std::call_once(once, [] {
    WSADATA data;
    started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  });
  return started;
}

// Starts Winsock first, so that callers need not call StartSockets before their first socket.
SocketHandle OpenStreamSocket(int family) {
  StartSockets();
  SOCKET s = WSASocketW(family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                        WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (s == INVALID_SOCKET) return kNoSocket;
  u_long on = 1;
  if (ioctlsocket(s, FIONBIO, &on) != 0) {
    const int error = WSAGetLastError();
    closesocket(s);
    // closesocket may set an error of its own; restoring the ioctlsocket error keeps SocketError
    // reporting why the socket could not be made non-blocking.
    WSASetLastError(error);
    return kNoSocket;
  }
  return s;
}

SocketHandle AcceptConnection(SocketHandle listener, sockaddr_storage* peer, socklen_t* length) {
  SOCKET s = accept(listener, reinterpret_cast<sockaddr*>(peer), length);
  if (s == INVALID_SOCKET) return kNoSocket;
  u_long on = 1;
  ioctlsocket(s, FIONBIO, &on);
  // Clears inheritance on the accepted socket, matching WSA_FLAG_NO_HANDLE_INHERIT on opened ones.
  SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
  return s;
}

void CloseSocket(SocketHandle socket) {
  if (socket != kNoSocket) closesocket(socket);
}

int SocketError() { return ErrnoFromWinsock(WSAGetLastError()); }

int PendingSocketError(SocketHandle socket) {
  int error = 0;
  int length = sizeof error;
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) {
    return SocketError();
  }
  return ErrnoFromWinsock(error);
}

int WaitWritable(SocketHandle socket, int timeout_ms) {
  // select, not WSAPoll: before Windows 10 2004 WSAPoll never reports a connection that
  // failed; select reports it in the exception set.
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(socket, &writable);
  FD_SET(socket, &failed);
  // Splits the milliseconds into seconds and microseconds: 1500 gives {1, 500000}; 0 gives a check
  // that returns at once.
  timeval wait = {timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  // Winsock ignores the first argument. A failed connection lands in the exception set and still
  // counts as ready, so the caller must read PendingSocketError to tell success from failure.
  const int ready = select(0, nullptr, &writable, &failed, &wait);
  if (ready == SOCKET_ERROR) return -1;
  return ready > 0 ? 1 : 0;
}

long SendNow(SocketHandle socket, const void* data, size_t size) {
  const int put = send(socket, static_cast<const char*>(data), static_cast<int>(size), 0);
  // -1 leaves the reason in WSAGetLastError, where SocketError finds it.
  return put == SOCKET_ERROR ? -1 : put;
}

long ReceiveNow(SocketHandle socket, void* buffer, size_t size) {
  const int got = recv(socket, static_cast<char*>(buffer), static_cast<int>(size), 0);
  return got == SOCKET_ERROR ? -1 : got;
}

void SendAtOnce(SocketHandle socket) {
  const BOOL on = TRUE;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
}

#else

bool StartSockets() { return true; }

SocketHandle OpenStreamSocket(int family) {
  // The flags are applied as the socket is created, so no exec in another thread can inherit it
  // first; on failure this returns -1, which is kNoSocket.
  return ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
}

SocketHandle AcceptConnection(SocketHandle listener, sockaddr_storage* peer, socklen_t* length) {
  return ::accept4(listener, reinterpret_cast<sockaddr*>(peer), length,
                   SOCK_NONBLOCK | SOCK_CLOEXEC);
}

void CloseSocket(SocketHandle socket) {
  if (socket >= 0) ::close(socket);
}

int SocketError() { return errno; }

int PendingSocketError(SocketHandle socket) {
  int error = 0;
  socklen_t length = sizeof error;
  // A failing getsockopt reports its own errno; otherwise the pending error itself, 0 when the
  // connection was made.
  if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
  return error;
}

int WaitWritable(SocketHandle socket, int timeout_ms) {
  struct pollfd ready = {socket, POLLOUT, 0};
  const int events = ::poll(&ready, 1, timeout_ms);
  // An interrupted wait counts as not yet ready rather than a failure, so the caller simply checks
  // again on its next call.
  if (events < 0) return errno == EINTR ? 0 : -1;
  return events > 0 ? 1 : 0;
}

long SendNow(SocketHandle socket, const void* data, size_t size) {
  // MSG_NOSIGNAL makes writing to a connection the server has closed fail with EPIPE instead of
  // raising SIGPIPE.
  return ::send(socket, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
}

long ReceiveNow(SocketHandle socket, void* buffer, size_t size) {
  return ::recv(socket, buffer, size, MSG_DONTWAIT);
}

void SendAtOnce(SocketHandle socket) {
  const int on = 1;
  ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

#endif

}  // namespace onefortwo
