#pragma once
// A tiny raw TCP client for the fake analyzer's socket tests: it plays the
// station's side of one connection with plain POSIX calls.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

namespace fake {

class RawClient {
 public:
  RawClient() = default;
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;
  ~RawClient() { Close(); }

  // Blocking connect; returns 0 or the errno of the failure.
  int Connect(const std::string& address, std::uint16_t port) {
    Close();
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return errno;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &addr.sin_addr);
    if (connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
      const int err = errno;
      Close();
      return err;
    }
    // An 8-byte poll must not wait behind an unacknowledged config command.
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return 0;
  }

  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  bool open() const { return fd_ >= 0; }

  template <typename C>
  bool Send(const C& bytes) {
    return fd_ >= 0 && send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }

  // Everything that has arrived, waiting up to `wait_ms` for the first
  // byte. Sets closed() when the peer closed or reset the connection.
  std::vector<std::uint8_t> Read(int wait_ms = 0) {
    std::vector<std::uint8_t> out;
    if (fd_ < 0) return out;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, wait_ms) <= 0) return out;
    std::uint8_t buf[65536];
    while (true) {
      const ssize_t n = recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) {
        out.insert(out.end(), buf, buf + n);
        continue;
      }
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        closed_ = true;
        last_errno_ = n == 0 ? 0 : errno;
      }
      return out;
    }
  }

  // Reads until at least `n` bytes have come or `wait_ms` passed in total.
  std::vector<std::uint8_t> ReadAtLeast(std::size_t n, int wait_ms) {
    std::vector<std::uint8_t> out;
    for (int waited = 0; out.size() < n && waited <= wait_ms && !closed_; waited += 10) {
      const auto more = Read(10);
      out.insert(out.end(), more.begin(), more.end());
    }
    return out;
  }

  bool closed() const { return closed_; }
  int last_errno() const { return last_errno_; }

 private:
  int fd_ = -1;
  bool closed_ = false;
  int last_errno_ = 0;
};

}  // namespace fake
