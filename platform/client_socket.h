#pragma once
// One TCP client socket to an analyzer: the only place of the station that
// touches the operating system's sockets (a port to another system changes
// this file pair only).
//
// - Numeric IPv4 addresses only, in dotted form; no name lookup. An address
//   that does not parse makes the open fail.
// - The address and port are set before each open; the open does not wait:
//   the connection is made in the background and is found complete by the
//   next receive or send.
// - Receive is polled and never waits.
// - Send puts a whole buffer on the wire. When the system takes only part of
//   it (the peer does not read), the rest is kept and finished before
//   anything else is sent; when it still cannot be finished by the next
//   send, the connection is closed, so that no command ever follows half of
//   another on the wire.
// - Errors are swallowed: a failed open leaves the socket closed, a broken
//   connection is closed; nothing is raised or reported. A silent analyzer
//   is noticed by the link's reply time-out.
// - TCP_NODELAY: a short command right behind a long one must not wait for
//   the long one's acknowledgement.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

class ClientSocket {
 public:
  enum class State { Closed, Opening, Connected };

  ClientSocket() = default;
  ~ClientSocket();
  ClientSocket(const ClientSocket&) = delete;
  ClientSocket& operator=(const ClientSocket&) = delete;

  // Taken by the next Open.
  void SetAddress(const std::string& address) { address_ = address; }
  void SetPort(std::uint16_t port) { port_ = port; }
  const std::string& Address() const { return address_; }
  std::uint16_t Port() const { return port_; }

  // Starts a connection to the address and port set. On a socket that is
  // open already (opening or connected) to the same address and port it does
  // nothing; open to another one, it closes and opens anew.
  void Open();
  // Closes the connection (also one still opening); nothing when closed.
  void Close();

  // Receives up to into.size() bytes: the number of bytes copied; 0 when the
  // socket is not connected (closed, still opening, or the peer has closed
  // the connection, which closes this side too); negative when nothing is
  // waiting or an error occurred (an error closes the socket).
  int Receive(std::span<std::uint8_t> into);
  // Sends the whole buffer (see above). A socket that is not connected sends
  // nothing.
  void Send(std::span<const std::uint8_t> bytes);

  // Closed, opening, or connected (a background open that has completed is
  // taken as connected here).
  State GetState();
  // Bytes of a command the system has not taken yet.
  std::size_t PendingBytes() const { return pending_.size(); }

 private:
  // Completes a background open: true when connected.
  bool Connected();
  // Sends what is pending: true when nothing is left.
  bool FlushPending();

  int fd_ = -1;
  State state_ = State::Closed;
  std::string address_;
  std::uint16_t port_ = 0;
  // Where the open connection goes.
  std::string openAddress_;
  std::uint16_t openPort_ = 0;
  std::vector<std::uint8_t> pending_;
};

}  // namespace platform
