/*
 * Serves a set of fake analyzers over TCP, one slot per address, each with a nonblocking listener,
 * at most one connection and a queue of outgoing chunks. Add registers slots and Start opens their
 * listeners. Pump then drives each slot in turn: accept, honour a drop request, read into the
 * device, advance it, queue its writes and flush them while keeping per-chunk gaps. Callers either
 * call Pump with their own clock or let StartThread call it with Now(), and one mutex guards the
 * slots. Held addresses keep a bound socket between listens, so the address stays taken while the
 * fake is not listening.
 */
#include "tests/fake_analyzer/fake_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace fake {
namespace {

// Monotonic seconds; origin_ is taken from this at construction, so Now() starts near zero.
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Keeps the existing flags and adds O_NONBLOCK, so accept, recv and send return at once instead of
// blocking Pump.
void SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL, 0);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

std::string Endpoint(const std::string& address, std::uint16_t port) {
  return address + ":" + std::to_string(port);
}

}  // namespace

FakeAnalyzerServer::FakeAnalyzerServer(std::uint16_t port) : port_(port), origin_(SteadySeconds()) {}

FakeAnalyzerServer::~FakeAnalyzerServer() { Stop(); }

// The slot takes the server's port; the returned index is what the per-slot queries and
// SetListening take.
std::size_t FakeAnalyzerServer::Add(const std::string& address, FakeAnalyzerConfig config) {
  auto slot = std::make_unique<Slot>(address, std::move(config));
  slot->port = port_;
  slots_.push_back(std::move(slot));
  return slots_.size() - 1;
}

// A held address brings its own port and the socket bound to it; the slot takes that fd and is
// marked held, so CloseListener binds the address again later.
std::size_t FakeAnalyzerServer::Add(loopback::HeldAddress address, FakeAnalyzerConfig config) {
  auto slot = std::make_unique<Slot>(address.address(), std::move(config));
  slot->port = address.port();
  slot->hold_fd = address.ReleaseSocket();
  slot->held = true;
  slots_.push_back(std::move(slot));
  return slots_.size() - 1;
}

// On failure returns false and, if error is given, sets it to "cannot listen on address:port:
// reason".
bool FakeAnalyzerServer::Listen(Slot& s, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot listen on " + Endpoint(s.address, s.port) + ": " + why;
    return false;
  };
  if (s.hold_fd >= 0) {
    // A held address: the socket that holds it listens.
    if (listen(s.hold_fd, 8) != 0) return fail(std::strerror(errno));
    // hold_fd becomes -1, so CloseHold will not close the socket now used as the listener.
    s.listen_fd = std::exchange(s.hold_fd, -1);
    SetNonBlocking(s.listen_fd);
    return true;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(s.port);
  // Only numeric IPv4 text is accepted; host names fail here.
  if (inet_pton(AF_INET, s.address.c_str(), &addr.sin_addr) != 1) return fail("not a numeric IPv4 address");
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(std::strerror(errno));
  // Lets a restarted fake listen again at once while old connections of
  // the address are still in TIME_WAIT; a live listener still makes the
  // bind fail with "Address already in use".
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) {
    const int err = errno;
    close(fd);
    return fail(std::strerror(err));
  }
  SetNonBlocking(fd);
  sockaddr_in bound{};
  socklen_t len = sizeof bound;
  // With port 0 the kernel picks an ephemeral port; reading it back stores the real one for
  // rebinding and messages.
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len) == 0) s.port = ntohs(bound.sin_port);
  s.listen_fd = fd;
  return true;
}

// Slots already listening are skipped, so Start can run again after more Adds. On a failure, only
// the listeners opened by this call are closed again, and error holds the failing slot's message,
// as the test expects for an address already served.
bool FakeAnalyzerServer::Start(std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Slot*> opened;
  for (auto& s : slots_) {
    if (s->listen_fd >= 0) continue;
    if (!Listen(*s, error)) {
      for (Slot* o : opened) CloseListener(*o);
      return false;
    }
    opened.push_back(s.get());
  }
  return true;
}

// The thread is joined before locking, because its Pump takes the same mutex. CloseListener
// re-binds a hold for held slots, and CloseHold, called after it, then closes that hold.
void FakeAnalyzerServer::Stop() {
  StopThread();
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& s : slots_) {
    CloseConnection(*s, false);
    CloseListener(*s);
    CloseHold(*s);
  }
}

void FakeAnalyzerServer::CloseListener(Slot& s) {
  if (s.listen_fd < 0) return;
  close(s.listen_fd);
  s.listen_fd = -1;
  if (!s.held) return;
  // A held address stays held: bound again at once, not listening (with
  // SO_REUSEADDR for the address's connections still in TIME_WAIT; a block's
  // socket, bound without it, still cannot bind it).
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(s.port);
  inet_pton(AF_INET, s.address.c_str(), &addr.sin_addr);
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return;  // the next Listen binds anew
  }
  s.hold_fd = fd;
}

void FakeAnalyzerServer::CloseHold(Slot& s) {
  if (s.hold_fd >= 0) close(s.hold_fd);
  s.hold_fd = -1;
}

// With reset, a zero SO_LINGER makes close send RST instead of FIN; queued output is dropped and
// the device is told.
void FakeAnalyzerServer::CloseConnection(Slot& s, bool reset) {
  if (s.conn_fd < 0) return;
  if (reset) {
    const linger lg{1, 0};
    setsockopt(s.conn_fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
  }
  close(s.conn_fd);
  s.conn_fd = -1;
  s.out.clear();
  s.device.OnDisconnected();
}

bool FakeAnalyzerServer::SetListening(std::size_t i, bool listening, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  // at() throws std::out_of_range for an index no Add returned.
  Slot& s = *slots_.at(i);
  if (!listening) {
    // The port stays as it was bound, so that the analyzer reopens where
    // it was (also an ephemeral one).
    CloseConnection(s, true);
    CloseListener(s);
    return true;
  }
  if (s.listen_fd >= 0) return true;
  return Listen(s, error);
}

bool FakeAnalyzerServer::connected(std::size_t i) {
  std::lock_guard<std::mutex> lock(mutex_);
  return slots_.at(i)->conn_fd >= 0;
}

std::uint64_t FakeAnalyzerServer::accepted(std::size_t i) {
  std::lock_guard<std::mutex> lock(mutex_);
  return slots_.at(i)->accepted;
}

double FakeAnalyzerServer::Now() const { return SteadySeconds() - origin_; }

// Accepts until none is pending. A newer connection replaces the old one, which is closed first.
// last_write_done starts at now, so the first chunk's gap counts from the accept.
void FakeAnalyzerServer::AcceptAll(Slot& s, double now) {
  if (s.listen_fd < 0) return;
  while (true) {
    const int fd = accept(s.listen_fd, nullptr, nullptr);
    if (fd < 0) return;
    if (s.conn_fd >= 0) CloseConnection(s, false);
    SetNonBlocking(fd);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    // Frames are small writes that must leave at once.
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    s.conn_fd = fd;
    s.out.clear();
    s.last_write_done = now;
    ++s.accepted;
    s.device.OnConnected(now);
  }
}

// Reads until it would block; recv returning 0 (peer closed) or a hard error closes the
// connection, and conn_fd < 0 then ends the loop.
void FakeAnalyzerServer::ReadAll(Slot& s, double now) {
  std::uint8_t buf[65536];
  while (s.conn_fd >= 0) {
    const ssize_t n = recv(s.conn_fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      s.device.Receive(buf, static_cast<std::size_t>(n), now);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n < 0 && errno == EINTR) continue;
    CloseConnection(s, false);  // closed by the peer, or failed
  }
}

// A gap delays only a chunk's first byte, counted from when the previous chunk finished: previous
// done at 1.00 with gap 0.05 means it leaves at the first Pump with now at least 1.05. A partial
// send leaves the rest for the next Pump.
void FakeAnalyzerServer::Flush(Slot& s, double now) {
  while (s.conn_fd >= 0 && !s.out.empty()) {
    Chunk& c = s.out.front();
    if (c.sent == 0 && c.gap_before > 0 && now < s.last_write_done + c.gap_before) return;
    const ssize_t n =
        send(s.conn_fd, c.bytes.data() + c.sent, c.bytes.size() - c.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
      CloseConnection(s, false);
      return;
    }
    c.sent += static_cast<std::size_t>(n);
    if (c.sent < c.bytes.size()) return;
    const bool reset = c.reset_after;
    s.out.pop_front();
    s.last_write_done = now;
    if (reset) CloseConnection(s, true);
  }
}

// Accepting first lets a new connection be read in the same pass. A stalled device still advances
// but neither reads nor flushes. Writes are taken from the device only while a connection is open.
void FakeAnalyzerServer::Pump(double now) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& sp : slots_) {
    Slot& s = *sp;
    AcceptAll(s, now);
    if (s.device.TakeDropRequest()) CloseConnection(s, true);
    const bool stalled = s.device.stalled(now);
    if (!stalled) ReadAll(s, now);
    s.device.Advance(now);
    if (s.conn_fd < 0) continue;
    for (OutWrite& w : s.device.TakeWrites()) {
      s.out.push_back(Chunk{std::move(w.bytes), 0, w.gap_before_s, w.reset_after});
    }
    if (!stalled) Flush(s, now);
  }
}

// Waits up to max_s, rounded to milliseconds (0.0126 gives 13), for a listener or connection to
// become readable. The lock is released before poll, so Pump can run meanwhile.
void FakeAnalyzerServer::Wait(double max_s) {
  std::vector<pollfd> fds;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& s : slots_) {
      if (s->listen_fd >= 0) fds.push_back(pollfd{s->listen_fd, POLLIN, 0});
      if (s->conn_fd >= 0) fds.push_back(pollfd{s->conn_fd, POLLIN, 0});
    }
  }
  const int ms = max_s <= 0 ? 0 : static_cast<int>(max_s * 1000.0 + 0.5);
  poll(fds.data(), fds.size(), ms);
}

// A second call while the thread runs does nothing; the thread pumps with the real clock, sleeping
// period_s after each Pump.
void FakeAnalyzerServer::StartThread(double period_s) {
  if (thread_.joinable()) return;
  thread_stop_ = false;
  thread_ = std::thread([this, period_s] {
    const auto period = std::chrono::duration<double>(period_s);
    while (!thread_stop_) {
      Pump(Now());
      std::this_thread::sleep_for(period);
    }
  });
}

// The thread sees thread_stop_ after its current Pump and sleep, and join waits for that.
void FakeAnalyzerServer::StopThread() {
  if (!thread_.joinable()) return;
  thread_stop_ = true;
  thread_.join();
}

}  // namespace fake
