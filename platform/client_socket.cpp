// POSIX implementation of the analyzer client socket (non-blocking, polled).

#include "platform/client_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

bool NothingWaiting(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

ClientSocket::~ClientSocket() { Close(); }

void ClientSocket::Open() {
  if (fd_ >= 0) {
    if (address_ == openAddress_ && port_ == openPort_) return;
    Close();
  }
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port_);
  if (inet_pton(AF_INET, address_.c_str(), &peer.sin_addr) != 1) return;

  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) {
    state_ = State::Connected;
  } else if (errno == EINPROGRESS || errno == EINTR) {
    state_ = State::Opening;
  } else {
    ::close(fd);
    return;
  }
  fd_ = fd;
  openAddress_ = address_;
  openPort_ = port_;
}

void ClientSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  state_ = State::Closed;
  pending_.clear();
}

bool ClientSocket::Connected() {
  if (state_ == State::Connected) return true;
  if (state_ == State::Closed) return false;
  pollfd p{fd_, POLLOUT, 0};
  if (::poll(&p, 1, 0) <= 0) return false;  // still opening
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
    Close();  // refused, unreachable: the open has failed
    return false;
  }
  state_ = State::Connected;
  return true;
}

ClientSocket::State ClientSocket::GetState() {
  Connected();
  return state_;
}

bool ClientSocket::FlushPending() {
  std::size_t sent = 0;
  while (sent < pending_.size()) {
    const ssize_t r = ::send(fd_, pending_.data() + sent, pending_.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (r > 0) {
      sent += static_cast<std::size_t>(r);
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && NothingWaiting(errno)) break;
    Close();
    return false;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(sent));
  return pending_.empty();
}

int ClientSocket::Receive(std::span<std::uint8_t> into) {
  if (!Connected()) return 0;
  if (!pending_.empty()) {
    FlushPending();
    if (fd_ < 0) return 0;
  }
  ssize_t r;
  do {
    r = ::recv(fd_, into.data(), into.size(), MSG_DONTWAIT);
  } while (r < 0 && errno == EINTR);
  if (r > 0) return static_cast<int>(r);
  if (r == 0) {
    // The peer has closed the connection.
    Close();
    return 0;
  }
  if (NothingWaiting(errno)) return -1;
  Close();
  return -1;
}

void ClientSocket::Send(std::span<const std::uint8_t> bytes) {
  if (!Connected() || bytes.empty()) return;
  if (!pending_.empty() && !FlushPending()) {
    // The rest of the last command is still waiting: the peer does not read.
    // Sending on would put this command behind half of the last one.
    Close();
    return;
  }
  // What the system does not take now stays pending; an error closes.
  pending_.assign(bytes.begin(), bytes.end());
  FlushPending();
}

}  // namespace platform
