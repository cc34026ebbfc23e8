#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host_resolver.h"
#include "platform/serial_device.h"
#include "socket_calls.h"
#include "tcp_port_name.h"
#include "whole_frame_writer.h"

namespace onefortwo {

// A terminal server's serial line over a raw TCP connection ("tcp:HOST:PORT"): the bytes
// the station writes leave on the server's serial line unchanged, and the equipment's
// replies come back the same way, so framing, the reply clock and the poll cycle are as on
// a local port. Nothing here waits on the user-interface thread:
// - The host name is looked up by the HostResolver, on a thread of its own (a numeric
//   address needs none), and the connection is made non-blocking; both move on in later
//   calls of Read and Write. Until the connection is made, Connecting() is true, Read
//   gives 0 and Write sends nothing and returns false: the poll cycle counts a miss.
// - A lookup or a connection that has not finished after kConnectTimeoutMs fails.
// - Write never waits and never cuts a frame (WholeFrameWriter): a frame goes into the
//   kernel's send queue whole when poll() says there is room, and is refused whole
//   otherwise. At most kNotSentLowWater bytes wait unsent in this machine
//   (TCP_NOTSENT_LOWAT), so that a terminal server that has stopped reading is noticed
//   soon and few stale frames queue up behind it. A server that takes nothing for
//   kStalledMs fails the device ("the terminal server does not take what is sent (it
//   stopped reading)"); the connection is closed after the whole frames still queued, or
//   reset when the queue ends in the head of a frame whose tail was held.
// Once the connection is refused, reset or closed, the host is not found or no answer
// comes, Failure() says why and the device stays failed: the station closes it and opens
// the name again every 2 s. TCP_NODELAY is on, so that a 13-byte query leaves at once,
// and a connection whose data goes unacknowledged for kUnacknowledgedMs is given up.
// The serial line's rate is the server's, unknown here: DrainMs is 0, and the reply
// time-out counts from the write.
class TcpSerialDevice : public SerialDevice, private FrameOutlet {
 public:
  static constexpr int kConnectTimeoutMs = 5000;
  static constexpr int kStalledMs = 2000;
  static constexpr int kNotSentLowWater = 4096;
  static constexpr int kUnacknowledgedMs = 10000;

  // Starts connecting to `address`, never waiting. `resolver` must outlive the device.
  TcpSerialDevice(const TcpPortName& address, HostResolver& resolver,
                  int connect_timeout_ms = kConnectTimeoutMs, int stalled_ms = kStalledMs);
  ~TcpSerialDevice() override;
  TcpSerialDevice(const TcpSerialDevice&) = delete;
  TcpSerialDevice& operator=(const TcpSerialDevice&) = delete;

  // Accepts any settings and changes nothing: the terminal server holds the serial line's
  // rate and format, set up on the server itself.
  bool Configure(const LineSettings& settings) override;
  int Read(uint8_t* buffer, size_t size) override;
  bool Write(const uint8_t* data, size_t size) override;
  // 0: the server's serial line paces the bytes, at a rate this end does not know.
  double DrainMs() override { return 0.0; }
  std::string Failure() const override { return failure_; }
  bool Connecting() const override {
    return state_ == State::resolving || state_ == State::connecting;
  }

 private:
  enum class State { resolving, connecting, connected, failed };

  // Moves the lookup or the connection on as far as it goes without waiting.
  void Advance();
  // Connects to the next address not yet tried; fails when none is left.
  void ConnectNext();
  void Fail(const std::string& why);
  void CloseSocket();
  // Fails the device once the server has taken nothing for too long, resetting the
  // connection so that what is still queued here is dropped.
  void FailIfStalled(WholeFrameWriter::Time now);

  // FrameOutlet
  bool HasRoom() override;
  long PutSome(const uint8_t* data, size_t size) override;

  TcpPortName address_;
  std::shared_ptr<HostLookup> lookup_;
  std::vector<SocketAddress> addresses_;
  size_t next_address_ = 0;
  int first_error_ = 0;  // errno of the first address that failed
  int connect_timeout_ms_;
  std::chrono::steady_clock::time_point deadline_;
  State state_ = State::resolving;
  SocketHandle socket_ = kNoSocket;
  std::string failure_;
  WholeFrameWriter writer_;
  // Bytes received but not yet read: the receiver reads one byte at a time.
  uint8_t received_[512];
  size_t received_begin_ = 0;
  size_t received_end_ = 0;
};

// Why a connection failed, from its errno, in a few words ("connection refused").
std::string ConnectionErrorText(int error);

}  // namespace onefortwo
