#pragma once
// A scripted analyzer on a loopback address for the socket and link tests:
// it listens on an address a loopback::AddressBlock holds for the test
// (port 5003), or on an ephemeral port of a given address, accepts the
// station's connection, writes exactly the bytes a test gives it, reads
// what the station sends, and closes or resets the connection on request.
//
// Writes wait until the station's side has acknowledged them (the send
// queue is empty), so that the next link cycle's receive finds them: tests
// never depend on how fast the loopback delivers.

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/loopback_addresses.h"

namespace linkcycletest {

class LoopbackPeer {
 public:
  // On an ephemeral port of `address` (see port()).
  explicit LoopbackPeer(std::string address) : address_(std::move(address)), port_(0) {}
  // On a held address: Listen() listens on the socket that holds it.
  explicit LoopbackPeer(loopback::HeldAddress held)
      : address_(held.address()), port_(held.port()), held_(held.ReleaseSocket()) {}
  ~LoopbackPeer() {
    CloseConnection();
    StopListening();
    if (held_ >= 0) ::close(held_);
  }
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  // Listens (once). receiveBuffer > 0 makes the accepted connections'
  // receive buffers small. On failure the reason is in *error.
  bool Listen(std::string* error, int receiveBuffer = 0) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port_);
    ::inet_pton(AF_INET, address_.c_str(), &a.sin_addr);
    if (held_ >= 0) {
      listen_ = std::exchange(held_, -1);
    } else {
      listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const int one = 1;
      ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
      if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        *error = "cannot listen on " + address_ + ":" + std::to_string(port_) + ": " + std::strerror(errno);
        StopListening();
        return false;
      }
    }
    // Accepted connections take the listening socket's receive buffer.
    if (receiveBuffer > 0) ::setsockopt(listen_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (::listen(listen_, 8) != 0) {
      *error = "cannot listen on " + address_ + ":" + std::to_string(port_) + ": " + std::strerror(errno);
      StopListening();
      return false;
    }
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    return true;
  }
  void StopListening() {
    if (listen_ >= 0) ::close(listen_);
    listen_ = -1;
  }
  std::uint16_t port() const { return port_; }
  const std::string& address() const { return address_; }

  // Accepts the next connection within wait_ms, replacing the current one
  // (closed orderly). True when one was accepted.
  bool Accept(int wait_ms = 2000) {
    pollfd p{listen_, POLLIN, 0};
    if (listen_ < 0 || ::poll(&p, 1, wait_ms) <= 0) return false;
    const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return false;
    CloseConnection();
    conn_ = fd;
    const int one = 1;
    ::setsockopt(conn_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ++accepted_;
    return true;
  }
  // A connection is waiting to be accepted.
  bool ConnectionWaiting(int wait_ms = 0) {
    pollfd p{listen_, POLLIN, 0};
    return listen_ >= 0 && ::poll(&p, 1, wait_ms) > 0;
  }
  // Accepts every connection waiting now; returns how many.
  int AcceptWaiting() {
    int count = 0;
    while (ConnectionWaiting(0) && Accept(0)) ++count;
    return count;
  }
  int accepted() const { return accepted_; }
  bool connected() const { return conn_ >= 0; }

  // Writes the bytes as one write and waits until the station's side has
  // taken them.
  bool Write(const std::vector<std::uint8_t>& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t r = ::send(conn_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (r <= 0) return false;
      sent += static_cast<std::size_t>(r);
    }
    return WaitDelivered();
  }
  // Waits until nothing written is left unacknowledged.
  bool WaitDelivered(int wait_ms = 2000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    while (true) {
      int queued = 0;
      if (::ioctl(conn_, SIOCOUTQ, &queued) != 0) return false;
      if (queued == 0) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  // Reads until at least `count` bytes have come (or wait_ms has passed, or
  // the station closed); returns what came.
  std::vector<std::uint8_t> Read(std::size_t count, int wait_ms = 2000) {
    std::vector<std::uint8_t> out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    while (out.size() < count && conn_ >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd p{conn_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count()))) <= 0) break;
      std::uint8_t buf[65536];
      const ssize_t r = ::recv(conn_, buf, sizeof buf, MSG_DONTWAIT);
      if (r <= 0) {
        if (r < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        closedByStation_ = true;
        break;
      }
      out.insert(out.end(), buf, buf + r);
    }
    return out;
  }
  // Everything waiting now, without waiting.
  std::vector<std::uint8_t> ReadWaiting() { return Read(SIZE_MAX, 0); }
  // True when the station closed the connection within wait_ms (everything
  // it sent before is read and dropped).
  bool StationClosed(int wait_ms = 2000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    while (!closedByStation_ && conn_ >= 0 && std::chrono::steady_clock::now() < end) Read(SIZE_MAX, 20);
    return closedByStation_;
  }

  // Orderly close (the station reads the end of the stream).
  void CloseConnection() {
    if (conn_ >= 0) ::close(conn_);
    conn_ = -1;
    closedByStation_ = false;
  }
  // Abortive close: the station's next receive fails with a reset.
  void ResetConnection() {
    if (conn_ < 0) return;
    const linger l{1, 0};
    ::setsockopt(conn_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    CloseConnection();
  }

 private:
  std::string address_;
  std::uint16_t port_;
  int held_ = -1;  // the socket that holds the address until Listen()
  int listen_ = -1;
  int conn_ = -1;
  int accepted_ = 0;
  bool closedByStation_ = false;
};

// Listen, or the test fails with the reason.
#define LISTEN_OR_FAIL(peer)            \
  do {                                  \
    std::string error_;                 \
    ASSERT_TRUE((peer).Listen(&error_)) << error_; \
  } while (0)

}  // namespace linkcycletest
