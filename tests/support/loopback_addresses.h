#pragma once
// Loopback addresses of a test's own. A simulated analyzer listens on port
// 5003 of a loopback address, as the station expects of an analyzer, so two
// runs of the suite on one computer (two checkouts, or someone trying the
// station with the simulated analyzer on 127.0.0.1) must never pick the
// same address.
//
// An AddressBlock finds `count` consecutive addresses in 127.0.0.0/8
// (outside 127.0.0.x, which people use by hand), starting from a random one
// and moving on past any address whose port a socket already holds, and
// holds the port of each with a socket bound to it for as long as the block
// lives. Nothing else can bind that port meanwhile (another run's block, or
// the simulated analyzer's own bind: "Address already in use"), and a
// connection to it is refused, as by an analyzer that is off. A server that
// listens on one of them takes its socket over (Take) and listens on it, so
// that the address is never free in between.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace loopback {

inline constexpr std::uint16_t kAnalyzerPort = 5003;

// One address and the socket bound to its port (not listening), owned.
class HeldAddress {
 public:
  HeldAddress() = default;
  HeldAddress(std::string address, std::uint16_t port, int socket)
      : address_(std::move(address)), port_(port), socket_(socket) {}
  HeldAddress(HeldAddress&& other) noexcept
      : address_(std::move(other.address_)), port_(other.port_), socket_(std::exchange(other.socket_, -1)) {}
  HeldAddress& operator=(HeldAddress&& other) noexcept {
    if (this != &other) {
      Close();
      address_ = std::move(other.address_);
      port_ = other.port_;
      socket_ = std::exchange(other.socket_, -1);
    }
    return *this;
  }
  HeldAddress(const HeldAddress&) = delete;
  HeldAddress& operator=(const HeldAddress&) = delete;
  ~HeldAddress() { Close(); }

  const std::string& address() const { return address_; }
  std::uint16_t port() const { return port_; }
  // The bound socket, given up to the caller, who listens on it and closes
  // it; -1 when already given up.
  int ReleaseSocket() { return std::exchange(socket_, -1); }

 private:
  void Close() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
  }

  std::string address_;
  std::uint16_t port_ = 0;
  int socket_ = -1;
};

// The dotted text of a host-order IPv4 address.
inline std::string DottedText(std::uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

// A socket bound to address:port, not listening and without SO_REUSEADDR,
// so that no other socket can bind it; -1 with errno set when it cannot be
// bound.
inline int BindWithoutListening(std::uint32_t address, std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(address);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

class AddressBlock {
 public:
  // Throws std::runtime_error when no block can be found.
  explicit AddressBlock(int count, std::uint16_t port = kAnalyzerPort) : port_(port) {
    if (count < 1 || count > 250) throw std::invalid_argument("a block holds 1 to 250 addresses");
    std::random_device seed;
    std::mt19937 rng(seed());
    // 127.1.0.0 .. 127.254.255.255; the block stays inside one 127.a.b.0/24
    // and clear of its .0 and .255.
    std::uniform_int_distribution<std::uint32_t> network(0x7F010000u >> 8, 0x7FFEFFFFu >> 8);
    std::uniform_int_distribution<std::uint32_t> first(1, static_cast<std::uint32_t>(255 - count));
    for (int attempt = 0; attempt < 1000; ++attempt) {
      const std::uint32_t start = (network(rng) << 8) | first(rng);
      if (TryHold(start, count)) return;
    }
    throw std::runtime_error("no block of " + std::to_string(count) + " free loopback addresses on port " +
                             std::to_string(port));
  }
  AddressBlock(const AddressBlock&) = delete;
  AddressBlock& operator=(const AddressBlock&) = delete;

  int size() const { return static_cast<int>(held_.size()); }
  std::uint16_t port() const { return port_; }
  // Address i, 0 first ("127.a.b.c").
  const std::string& operator[](int i) const { return held_.at(static_cast<std::size_t>(i)).address(); }
  // Address i with the socket that holds it, handed over (the block keeps
  // only the address's text).
  HeldAddress Take(int i) {
    HeldAddress& held = held_.at(static_cast<std::size_t>(i));
    return HeldAddress(held.address(), port_, held.ReleaseSocket());
  }

 private:
  bool TryHold(std::uint32_t start, int count) {
    std::vector<HeldAddress> held;
    for (int i = 0; i < count; ++i) {
      const std::uint32_t address = start + static_cast<std::uint32_t>(i);
      const int fd = BindWithoutListening(address, port_);
      if (fd < 0) {
        if (errno == EADDRINUSE) return false;  // taken: another block, from another start
        throw std::runtime_error("cannot bind " + DottedText(address) + ":" + std::to_string(port_) + ": " +
                                 std::strerror(errno));
      }
      held.emplace_back(DottedText(address), port_, fd);
    }
    held_ = std::move(held);
    return true;
  }

  std::uint16_t port_;
  std::vector<HeldAddress> held_;
};

// One address of the test's own, held.
inline HeldAddress OwnAddress(std::uint16_t port = kAnalyzerPort) { return AddressBlock(1, port).Take(0); }

}  // namespace loopback
