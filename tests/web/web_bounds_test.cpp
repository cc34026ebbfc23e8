// Bad input bounded: malformed and oversized requests are cut, idle connections make
// room for new ones and close by themselves, live pages are capped and one that never
// reads its feed is dropped, not buffered for without end; the server answers on and the
// station polls on. Small bounds, so that each is reached quickly.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "child_process.h"
#include "support/temp_dir.h"
#include "web_station_fixture.h"

namespace onefortwo {
namespace {

// A TCP connection to 127.0.0.1:`port`; -1 when it cannot be made. `receive_buffer`, when
// given, is set before connecting (a client that reads slowly).
int Connect(int port, int receive_buffer = 0) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  if (receive_buffer > 0)
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;  // the server cut the connection
    sent += static_cast<size_t>(n);
  }
}

// What arrives on `fd` until the server closes it; `closed` false when it did not close
// within `timeout_ms`.
std::string ReadUntilClosed(int fd, int timeout_ms, bool* closed) {
  std::string got;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  *closed = false;
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      *closed = true;
      break;
    }
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

class WebBoundsTest : public WebStationTest {
 protected:
  WebBoundsTest() {
    bounds_.max_connections = 20;
    bounds_.max_streams = 3;
    bounds_.max_pending_bytes = 64 * 1024;
    bounds_.max_request_bytes = 16 * 1024;
    bounds_.idle_ms = 2000;
    bounds_.push_interval_ms = 5;
  }

  // The server answers and the station polls on: every device still in contact after a
  // full rotation of ticks.
  void ExpectServingAndPolling(const std::string& after) {
    EXPECT_EQ(200, Http(server_->port(), "GET", "/api/state").status) << after;
    for (int tick = 0; tick < 8; ++tick) rig_->Tick();
    for (int device = 0; device < kDeviceCount; ++device)
      EXPECT_TRUE(rig_->station().contact[device]) << after;
  }
};

struct BadRequest {
  const char* name;
  std::string bytes;
};

TEST_F(WebBoundsTest, BadRequestsAreCutWithoutAnAnswer) {
  const std::string big(100 * 1024, 'a');
  const std::vector<BadRequest> cases = {
      {"not HTTP", "GARBAGE GARBAGE GARBAGE\r\n\r\n"},
      {"a header of 100 KB", "GET /api/state HTTP/1.1\r\nHost: x\r\nX-Big: " + big + "\r\n\r\n"},
      {"a body of 100 KB", "POST /api/state HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                               std::to_string(big.size()) + "\r\n\r\n" + big},
      {"a request never finished", "GET /api/state HTTP/1.1\r\nHost: x\r\n"},
      {"nothing at all", ""},
  };
  for (const BadRequest& row : cases) {
    const int fd = Connect(server_->port());
    ASSERT_GE(fd, 0) << row.name;
    SendAll(fd, row.bytes);
    bool closed = false;
    const std::string got = ReadUntilClosed(fd, 5000, &closed);
    close(fd);
    EXPECT_TRUE(closed) << row.name;
    EXPECT_EQ(std::string::npos, got.find(" 200 ")) << row.name << ": " << got.substr(0, 200);
    ExpectServingAndPolling(row.name);
  }
}

// A client that asks to close after the answer is not left waiting for the idle time.
TEST_F(WebBoundsTest, AConnectionAskedToCloseClosesAfterItsAnswer) {
  for (const char* header : {"Connection: close", "connection: Close"}) {
    const int fd = Connect(server_->port());
    ASSERT_GE(fd, 0);
    SendAll(fd, std::string("GET /metrics HTTP/1.1\r\nHost: x\r\n") + header + "\r\n\r\n");
    bool closed = false;
    const std::string got = ReadUntilClosed(fd, bounds_.idle_ms / 2, &closed);
    close(fd);
    EXPECT_TRUE(closed) << header;
    EXPECT_EQ(0u, got.find("HTTP/1.1 200 OK")) << header;
  }
}

TEST_F(WebBoundsTest, IdleConnectionsMakeRoomAndCloseByThemselves) {
  std::vector<int> idle;
  for (int i = 0; i < 1000; ++i) {
    const int fd = Connect(server_->port());
    if (fd >= 0) idle.push_back(fd);
  }
  // A request right after them is answered: the longest idle made room for it.
  ExpectServingAndPolling("a thousand idle connections");
  WebServerCounts counts = server_->counts();
  EXPECT_EQ(1000u, idle.size());
  EXPECT_LE(counts.connections, bounds_.max_connections);
  // Most made room for later ones; the first may have gone idle already.
  EXPECT_GT(counts.evicted, 0u);
  EXPECT_EQ(0u, counts.turned_away);
  // And the rest go by themselves once idle for long enough.
  for (int i = 0; i < 200 && counts.connections > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    counts = server_->counts();
  }
  EXPECT_EQ(0, counts.connections);
  for (int fd : idle) close(fd);
}

TEST_F(WebBoundsTest, LivePagesAreCappedAndOneThatNeverReadsIsDropped) {
  TempDir dir;
  const std::string url = "http://127.0.0.1:" + std::to_string(server_->port()) + "/events";
  std::vector<std::unique_ptr<ChildProcess>> pages;
  const auto streams_reach = [this](int n) {
    for (int i = 0; i < 250 && server_->counts().streams != n; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return server_->counts().streams == n;
  };
  for (int i = 0; i < bounds_.max_streams; ++i) {
    pages.push_back(std::make_unique<ChildProcess>());
    ASSERT_TRUE(pages.back()->Start("curl", {"-s", "-N", url}, {},
                                    dir.path() + "page" + std::to_string(i) + ".txt"));
  }
  ASSERT_TRUE(streams_reach(bounds_.max_streams));
  EXPECT_EQ(503, Http(server_->port(), "GET", "/events", {}, 3000).status) << "one too many";
  pages.back()->Stop();
  ASSERT_TRUE(streams_reach(bounds_.max_streams - 1)) << "a page that goes is forgotten";

  // The page that never reads, with a small receive buffer, in the room made.
  const int slow = Connect(server_->port(), 4096);
  ASSERT_GE(slow, 0);
  SendAll(slow, "GET /events HTTP/1.1\r\nHost: x\r\n\r\n");

  // Each tick changes what the pages are sent; the slow page's unsent bytes grow until it
  // is dropped (its first update alone may be enough, at the next beat), the others read on.
  for (int i = 0; i < 2000 && server_->counts().dropped == 0; ++i) {
    rig_->Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(1u, server_->counts().dropped);
  bool closed = false;
  ReadUntilClosed(slow, 5000, &closed);
  close(slow);
  EXPECT_TRUE(closed) << "the page that never read is cut";
  EXPECT_EQ(bounds_.max_streams - 1, server_->counts().streams);
  const size_t before = dir.Read("page0.txt").size();
  for (int i = 0; i < 20; ++i) {
    rig_->Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GT(dir.Read("page0.txt").size(), before) << "the pages that read are fed on";
  ExpectServingAndPolling("a page that never reads");
}

}  // namespace
}  // namespace onefortwo
