/*
 * Drives a terminal-server connection through resolving, connecting and connected, or into failed
 * from any of them, moving it on inside Read and Write without ever waiting. Resolving polls a
 * HostLookup; connecting tries the looked-up addresses in order, each with its own time-out, and
 * the first error seen names the failure when none succeeds. Once connected, Read serves bytes
 * from a buffer refilled by one non-blocking recv, and Write hands frames to WholeFrameWriter,
 * which calls back HasRoom and PutSome. Fail is the single way into failed: it closes the socket,
 * drops held frame bytes and buffered input, and keeps the first reason.
 */
#include "tcp_serial_device.h"

#include <errno.h>

#include <algorithm>
#include <cstring>

#include "socket_calls.h"

namespace onefortwo {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Clamped to 0 once the time has passed, so 0 means the deadline has come.
int MsUntil(SteadyClock::time_point when) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(when - SteadyClock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

// 0 comes from recv returning end of file and EPIPE from a closed send; both are worded as the
// server closing.
std::string ConnectionErrorText(int error) {
  switch (error) {
    case ECONNREFUSED:
      return "connection refused";
    case ECONNRESET:
      return "the terminal server reset the connection";
    case EPIPE:
    case 0:
      return "the terminal server closed the connection";
    case ETIMEDOUT:
      return "no answer from the terminal server";
    case EHOSTUNREACH:
    case ENETUNREACH:
      return "no route to the terminal server";
    case ECONNABORTED:
      return "the connection was aborted";
    default:
      return std::string("connection failed: ") + std::strerror(error);
  }
}

// deadline_ first bounds the lookup; ConnectNext restarts it for each address, so with 5000 ms a
// host with three unanswering addresses fails about 15 s after its lookup.
TcpSerialDevice::TcpSerialDevice(const TcpPortName& address, HostResolver& resolver,
                                 int connect_timeout_ms, int stalled_ms)
    : address_(address),
      lookup_(resolver.Resolve(address.host, address.port)),
      connect_timeout_ms_(connect_timeout_ms),
      deadline_(SteadyClock::now() + std::chrono::milliseconds(connect_timeout_ms)),
      writer_(*this, stalled_ms) {
  Advance();  // a numeric address starts connecting at once
}

TcpSerialDevice::~TcpSerialDevice() {
  CloseSocket();
}

void TcpSerialDevice::CloseSocket() {
  onefortwo::CloseSocket(socket_);
  socket_ = kNoSocket;
}

// Only the first reason is kept, so an error met while tearing down cannot replace the real cause.
void TcpSerialDevice::Fail(const std::string& why) {
  CloseSocket();
  writer_.Drop();
  lookup_.reset();  // a lookup still running finishes on its own
  state_ = State::failed;
  received_begin_ = received_end_ = 0;
  if (failure_.empty()) failure_ = why;
}

bool TcpSerialDevice::Configure(const LineSettings&) {
  return true;
}

void TcpSerialDevice::ConnectNext() {
  while (next_address_ < addresses_.size()) {
    const SocketAddress& to = addresses_[next_address_++];
    socket_ = OpenStreamSocket(to.family);
    if (socket_ == kNoSocket) {
      if (first_error_ == 0) first_error_ = SocketError();
      continue;
    }
    SendAtOnce(socket_);
#ifdef TCP_NOTSENT_LOWAT
    const int low_water = kNotSentLowWater;
    ::setsockopt(socket_, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &low_water, sizeof low_water);
#endif
#ifdef TCP_USER_TIMEOUT
    const unsigned int unacknowledged_ms = kUnacknowledgedMs;
    ::setsockopt(socket_, IPPROTO_TCP, TCP_USER_TIMEOUT, &unacknowledged_ms,
                 sizeof unacknowledged_ms);
#endif
    // Each address gets the full time-out of its own, counted from its connect call.
    deadline_ = SteadyClock::now() + std::chrono::milliseconds(connect_timeout_ms_);
    if (::connect(socket_, reinterpret_cast<const sockaddr*>(&to.storage), to.length) == 0) {
      state_ = State::connected;
      return;
    }
    const int error = SocketError();
    // Linux reports a connection under way as EINPROGRESS and Winsock as WSAEWOULDBLOCK, mapped to
    // EWOULDBLOCK; either way the socket is watched for writability in later calls.
    if (error == EINPROGRESS || error == EWOULDBLOCK || error == EINTR) {
      state_ = State::connecting;
      return;
    }
    if (first_error_ == 0) first_error_ = error;
    CloseSocket();
  }
  // With no error recorded from any address, the failure is worded as a refused connection.
  Fail(ConnectionErrorText(first_error_ != 0 ? first_error_ : ECONNREFUSED));
}

void TcpSerialDevice::Advance() {
  if (state_ == State::resolving) {
    if (!lookup_->Done()) {
      if (MsUntil(deadline_) == 0) {
        Fail("no answer from the name server for " + address_.host);
      }
      return;
    }
    const std::string error = lookup_->error();
    if (!error.empty()) {
      Fail(error);
      return;
    }
    addresses_ = lookup_->addresses();
    lookup_.reset();
    if (addresses_.empty()) {
      Fail("no such host: " + address_.host);
      return;
    }
    // Falls through to the connecting loop in the same call, so a connection that finishes at once
    // is noticed now.
    ConnectNext();
  }
  while (state_ == State::connecting) {
    // A failed wait is treated like not yet; only the deadline ends the attempt, recording
    // ETIMEDOUT and moving to the next address, after which the loop re-checks the state
    // ConnectNext left.
    if (WaitWritable(socket_, 0) <= 0) {
      if (MsUntil(deadline_) > 0) return;  // still being made
      if (first_error_ == 0) first_error_ = ETIMEDOUT;
      CloseSocket();
      ConnectNext();
      continue;
    }
    // Writable means only that the attempt has ended; SO_ERROR tells whether it succeeded.
    const int error = PendingSocketError(socket_);
    if (error == 0) {
      state_ = State::connected;
      return;
    }
    if (first_error_ == 0) first_error_ = error;
    CloseSocket();
    ConnectNext();  // the host's next address, if it has one
  }
}

int TcpSerialDevice::Read(uint8_t* buffer, size_t size) {
  // While the writer is busy, Read moves it on as well, so held frame bytes keep going out when no
  // further Write comes.
  if (state_ == State::connected && writer_.busy()) {
    const auto now = SteadyClock::now();
    if (writer_.Pump(now)) FailIfStalled(now);
  }
  if (state_ != State::connected) Advance();
  if (state_ == State::failed) return -1;
  if (state_ != State::connected || size == 0) return 0;
  // recv runs only when the buffer is empty: with 10 bytes buffered and reads of one byte, the
  // next nine Reads are served from the buffer alone.
  if (received_begin_ == received_end_) {
    long got;
    int error = 0;
    do {
      got = ReceiveNow(socket_, received_, sizeof received_);
      error = got < 0 ? SocketError() : 0;
    } while (got < 0 && error == EINTR);
    if (got == 0) {
      Fail(ConnectionErrorText(0));  // the server closed its end
      return -1;
    }
    if (got < 0) {
      // No data yet is a normal 0, not a failure.
      if (error == EAGAIN || error == EWOULDBLOCK) return 0;
      Fail(ConnectionErrorText(error));
      return -1;
    }
    received_begin_ = 0;
    received_end_ = static_cast<size_t>(got);
  }
  const size_t count = std::min(size, received_end_ - received_begin_);
  std::memcpy(buffer, received_ + received_begin_, count);
  received_begin_ += count;
  return static_cast<int>(count);
}

bool TcpSerialDevice::HasRoom() {
  return WaitWritable(socket_, 0) > 0;
}

// Returns how many bytes the kernel took, 0 when its queue is full so the writer keeps the rest,
// or -1 after failing the device; a 0 from send with bytes to give is treated as a closed
// connection.
long TcpSerialDevice::PutSome(const uint8_t* data, size_t size) {
  for (;;) {
    const long put = SendNow(socket_, data, size);
    const int error = put < 0 ? SocketError() : 0;
    if (put > 0 || (put == 0 && size == 0)) return put;
    if (put < 0 && error == EINTR) continue;
    if (put < 0 && (error == EAGAIN || error == EWOULDBLOCK)) return 0;
    Fail(ConnectionErrorText(put < 0 ? error : EPIPE));
    return -1;
  }
}

void TcpSerialDevice::FailIfStalled(WholeFrameWriter::Time now) {
  if (state_ != State::connected || !writer_.Stalled(now)) return;
  if (writer_.held() > 0) {
    // The kernel's queue ends in the head of a frame whose tail would be lost: a reset
    // drops the queue rather than send a cut frame once the server reads again.
    struct linger reset = {};
    // A zero linger makes close reset the connection, discarding the kernel's queue instead of
    // sending it.
    reset.l_onoff = 1;
    reset.l_linger = 0;
    ::setsockopt(socket_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&reset),
                 sizeof reset);
  }
  // Otherwise the queue holds whole frames only (at most about kNotSentLowWater bytes),
  // and the connection is closed after them.
  Fail("the terminal server does not take what is sent (it stopped reading)");
}

bool TcpSerialDevice::Write(const uint8_t* data, size_t size) {
  // Write also moves a pending connection on, so a station that only writes still gets connected.
  if (state_ != State::connected) Advance();
  if (state_ != State::connected) return false;
  const auto now = SteadyClock::now();
  switch (writer_.Write(data, size, now)) {
    case WholeFrameWriter::Put::whole:
    // A begun frame has its head in the kernel and the rest held by the writer, and still counts
    // as written.
    case WholeFrameWriter::Put::begun:
      return true;
    case WholeFrameWriter::Put::refused:
      FailIfStalled(now);
      return false;
    case WholeFrameWriter::Put::failed:
      break;
  }
  return false;
}

}  // namespace onefortwo
