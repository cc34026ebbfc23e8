#pragma once

// The few socket calls the terminal-server device, its host lookups and onefortwo-sim's TCP
// service make, on BSD sockets (Linux) and on Winsock (Windows) alike. Errors come back as
// errno values on both (Winsock's WSAECONNREFUSED is ECONNREFUSED here), so that the
// callers word them once.

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace onefortwo {

#ifdef _WIN32
using SocketHandle = SOCKET;
constexpr SocketHandle kNoSocket = INVALID_SOCKET;
#else
using SocketHandle = int;
constexpr SocketHandle kNoSocket = -1;
#endif

// Starts Winsock once for the process (WSAStartup; it is never stopped: the process's end
// cleans up). False when it cannot be started. Nothing to do on Linux.
bool StartSockets();

// A non-blocking TCP socket of `family`, not inherited by child processes; kNoSocket on
// failure (SocketError() says why).
SocketHandle OpenStreamSocket(int family);
// A non-blocking socket for an accepted connection (`*peer` filled in), or kNoSocket.
SocketHandle AcceptConnection(SocketHandle listener, sockaddr_storage* peer, socklen_t* length);
void CloseSocket(SocketHandle socket);

// The last socket call's error as an errno value.
int SocketError();
// The pending error of a connection being made (SO_ERROR), as an errno value.
int PendingSocketError(SocketHandle socket);

// Whether `socket` can be written (a connection being made has finished, well or not)
// within `timeout_ms` (0: now): 1 yes, 0 not yet, -1 the wait failed.
int WaitWritable(SocketHandle socket, int timeout_ms);

// send and recv without waiting and without SIGPIPE: the count, or -1 with SocketError().
long SendNow(SocketHandle socket, const void* data, size_t size);
long ReceiveNow(SocketHandle socket, void* buffer, size_t size);

// TCP_NODELAY on, so that a short frame leaves at once.
void SendAtOnce(SocketHandle socket);

}  // namespace onefortwo
