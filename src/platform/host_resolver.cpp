/*
 * Resolves host names for TCP connections without blocking the caller. A numeric address is parsed
 * at once; a name is looked up by getaddrinfo on a detached thread, which fills a shared
 * HostLookup under its mutex. Lookups still in flight are kept in running_ under a "host port" key
 * and shared by later calls, and finished ones are dropped at the start of the next name lookup.
 */
#include "host_resolver.h"

#ifndef _WIN32
#include <netdb.h>
#endif

#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

namespace onefortwo {
namespace {

// getaddrinfo for a TCP connection to `host`:`port`; `flags` AI_NUMERICHOST for the
// lookup that must not reach a name server. Returns 0 or the getaddrinfo error.
int LookUp(const std::string& host, int port, int flags, std::vector<SocketAddress>* out) {
  struct addrinfo hints = {};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  // Every family the name has: an address this machine cannot reach fails at once and
  // the next one is tried.
  hints.ai_flags = flags | AI_NUMERICSERV;
  struct addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  const int error = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (error != 0) return error;
  for (const struct addrinfo* one = found; one != nullptr; one = one->ai_next) {
    // An address longer than sockaddr_storage would not fit the copy and is skipped.
    if (one->ai_addrlen > sizeof(sockaddr_storage)) continue;
    SocketAddress address;
    std::memcpy(&address.storage, one->ai_addr, one->ai_addrlen);
    address.length = static_cast<socklen_t>(one->ai_addrlen);
    address.family = one->ai_family;
    out->push_back(address);
  }
  ::freeaddrinfo(found);
  return 0;
}

}  // namespace

bool HostLookup::Done() const {
  // Finish runs on the lookup thread, so every read takes the same mutex.
  std::lock_guard<std::mutex> lock(mutex_);
  return done_;
}

std::vector<SocketAddress> HostLookup::addresses() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return addresses_;
}

std::string HostLookup::error() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

void HostLookup::Finish(std::vector<SocketAddress> addresses, std::string error) {
  std::lock_guard<std::mutex> lock(mutex_);
  addresses_ = std::move(addresses);
  error_ = std::move(error);
  // done_ is set under the lock together with the results, so a caller that sees Done() true also
  // sees the addresses and the error.
  done_ = true;
}

std::string LookupErrorText(const std::string& host, int gai_error) {
  switch (gai_error) {
    case EAI_NONAME:
#if defined(EAI_NODATA) && EAI_NODATA != EAI_NONAME
    case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
#endif
      return "no such host: " + host;
    case EAI_AGAIN:
      return "no answer from the name server for " + host;
    case EAI_FAIL:
      return "the name server failed to look up " + host;
    default:
      return "cannot look up " + host + ": " + ::gai_strerror(gai_error);
  }
}

std::shared_ptr<HostLookup> HostResolver::Resolve(const std::string& host, int port) {
  auto lookup = std::make_shared<HostLookup>();
  if (!StartSockets()) {
    lookup->Finish({}, "cannot look up " + host + ": the system's sockets did not start");
    return lookup;
  }
  std::vector<SocketAddress> addresses;
  // AI_NUMERICHOST never asks a name server, so a literal address finishes here without a thread;
  // a name fails this and goes on.
  if (LookUp(host, port, AI_NUMERICHOST, &addresses) == 0) {
    lookup->Finish(std::move(addresses), std::string());
    return lookup;
  }

  // Finished lookups, failed ones among them, are dropped, so a retry after a finished lookup
  // starts a fresh one.
  for (auto it = running_.begin(); it != running_.end();) {
    it = it->second->Done() ? running_.erase(it) : std::next(it);
  }
  const std::string key = host + " " + std::to_string(port);
  const auto running = running_.find(key);
  // The shared lookup is returned and the new one made above is thrown away.
  if (running != running_.end()) return running->second;

  try {
    // The thread holds its own copy of the shared pointer, so the HostLookup outlives every caller
    // that drops it.
    std::thread([lookup, host, port] {
      std::vector<SocketAddress> found;
      const int error = LookUp(host, port, 0, &found);
      lookup->Finish(std::move(found), error == 0 ? std::string() : LookupErrorText(host, error));
    }).detach();
  } catch (const std::system_error&) {
    lookup->Finish({}, "cannot look up " + host + ": no thread to do it on");
    return lookup;
  }
  // Recorded only once the thread has started, so running_ never holds a lookup that nothing will
  // finish.
  running_[key] = lookup;
  return lookup;
}

}  // namespace onefortwo
