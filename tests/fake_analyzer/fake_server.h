#pragma once
// Serves simulated analyzers over TCP: each analyzer listens on its own
// address (127.0.0.N) and port (5003 unless told otherwise) and takes one
// connection at a time, as a real analyzer does. POSIX, non-blocking.
//
// Tests serve their analyzers on addresses of their own, held for them by a
// loopback::AddressBlock (tests/support/loopback_addresses.h): the server
// listens on the socket that holds each address, so that two runs of the
// suite never meet.
//
// Two ways to run it:
//   - pumped: the test calls Pump(now) from its own loop with its own
//     clock; nothing runs in between, so the test decides every step;
//   - threaded: StartThread() pumps with the steady clock on a thread of
//     its own until StopThread(); the test then reaches the analyzers only
//     through With(), which holds the server's lock.
//
// A second connection to an address replaces the first (the old socket is
// closed), so a station that reconnects before the old connection is gone
// is served at once.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/fake_analyzer/fake_analyzer.h"
#include "tests/support/loopback_addresses.h"

namespace fake {

inline constexpr std::uint16_t kAnalyzerPort = 5003;

class FakeAnalyzerServer {
 public:
  // `port` 0 gives every analyzer an ephemeral port of its own (see port()).
  explicit FakeAnalyzerServer(std::uint16_t port = kAnalyzerPort);
  ~FakeAnalyzerServer();
  FakeAnalyzerServer(const FakeAnalyzerServer&) = delete;
  FakeAnalyzerServer& operator=(const FakeAnalyzerServer&) = delete;

  // Adds an analyzer served at `address` (dotted IPv4); returns its index.
  // Call before Start().
  std::size_t Add(const std::string& address, FakeAnalyzerConfig config = {});
  // Adds an analyzer served at a held address (its address and port),
  // listening on the socket that holds it; while the analyzer does not
  // listen (before Start, SetListening(false)) a socket of the server keeps
  // holding it.
  std::size_t Add(loopback::HeldAddress address, FakeAnalyzerConfig config = {});

  // Listens on every analyzer's address. On the first failure it closes
  // what it opened, writes e.g. "cannot listen on 127.0.0.3:5003: Address
  // already in use" to *error and returns false; it never waits.
  bool Start(std::string* error);
  // Closes every socket (and stops the thread).
  void Stop();

  // One pass at wall time `now` (seconds, any origin, never decreasing):
  // accepts connections, reads commands, advances every analyzer and writes
  // what they send. Never blocks.
  void Pump(double now);
  // Seconds of the steady clock since the server was made.
  double Now() const;
  // Waits up to `max_s` for a socket to become readable (pumped use from a
  // single thread, for instance the fake-analyzer executable).
  void Wait(double max_s);

  void StartThread(double period_s = 0.001);
  void StopThread();

  // Runs f(FakeAnalyzer&) under the server's lock and returns its result.
  template <typename F>
  decltype(auto) With(std::size_t i, F&& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    return f(slots_.at(i)->device);
  }
  // Direct access for pumped use (no thread running).
  FakeAnalyzer& device(std::size_t i) { return slots_.at(i)->device; }

  std::size_t size() const { return slots_.size(); }
  const std::string& address(std::size_t i) const { return slots_.at(i)->address; }
  std::uint16_t port(std::size_t i) const { return slots_.at(i)->port; }
  bool connected(std::size_t i);
  std::uint64_t accepted(std::size_t i);

  // Closes (false) or reopens (true) analyzer i's listening socket: while it
  // is closed a connection attempt is refused. Closing also resets an open
  // connection.
  bool SetListening(std::size_t i, bool listening, std::string* error = nullptr);

 private:
  struct Chunk {
    std::vector<std::uint8_t> bytes;
    std::size_t sent = 0;
    double gap_before = 0;
    bool reset_after = false;
  };
  struct Slot {
    Slot(std::string a, FakeAnalyzerConfig config) : address(std::move(a)), device(std::move(config)) {}
    std::string address;
    FakeAnalyzer device;
    std::uint16_t port = 0;
    int listen_fd = -1;
    // The socket bound to the address, not listening, that holds a held
    // address while the analyzer does not listen; -1 for other addresses.
    int hold_fd = -1;
    bool held = false;
    int conn_fd = -1;
    std::uint64_t accepted = 0;
    std::deque<Chunk> out;
    double last_write_done = 0;
  };

  bool Listen(Slot& s, std::string* error);
  void CloseListener(Slot& s);
  void CloseHold(Slot& s);
  void CloseConnection(Slot& s, bool reset);
  void AcceptAll(Slot& s, double now);
  void ReadAll(Slot& s, double now);
  void Flush(Slot& s, double now);

  std::uint16_t port_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::mutex mutex_;
  std::thread thread_;
  std::atomic<bool> thread_stop_{false};
  double origin_ = 0;
};

}  // namespace fake
