#pragma once
// Test fixtures of the link cycle and the connections: scripted sockets in
// memory, the link rows in memory, and the state a cycle needs around it
// (the hooks' recorder is tests/support/link_hooks.h).

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "link/connections.h"
#include "link/link_cycle.h"
#include "tests/link/link_test_support.h"

namespace linkcycletest {

using linktest::Bytes;
using station::kAnalyzerCount;

template <typename C>
Bytes Cat(std::initializer_list<C> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes FrameBytes(std::uint8_t model, std::int64_t clock, std::uint8_t mode) {
  const auto f = linktest::SealedFrame(model, clock, mode);
  return Bytes(f.begin(), f.end());
}

// The 20 sockets in memory: each receive takes the next scripted chunk of
// its analyzer (nothing waiting when none is left); sends, opens and closes
// are recorded.
class ScriptedSockets : public station::IAnalyzerSockets {
 public:
  struct Sent {
    int n;
    Bytes bytes;
  };
  void Queue(int n, Bytes bytes) { incoming[static_cast<std::size_t>(n)].push_back(std::move(bytes)); }

  int ReceiveFromAnalyzer(int n, std::span<std::uint8_t> into) override {
    ++receives[static_cast<std::size_t>(n)];
    auto& q = incoming[static_cast<std::size_t>(n)];
    if (q.empty()) return -1;
    const Bytes chunk = std::move(q.front());
    q.pop_front();
    const std::size_t count = std::min(chunk.size(), into.size());
    std::copy_n(chunk.begin(), count, into.begin());
    return static_cast<int>(count);
  }
  void SendToAnalyzer(int n, std::span<const std::uint8_t> bytes) override {
    sent.push_back({n, Bytes(bytes.begin(), bytes.end())});
  }
  void OpenAnalyzer(int n, const std::string& address, std::uint16_t port) override {
    log.push_back("open " + std::to_string(n) + " " + address + ":" + std::to_string(port));
    ++opens[static_cast<std::size_t>(n)];
  }
  void CloseAnalyzer(int n) override {
    log.push_back("close " + std::to_string(n));
    ++closes[static_cast<std::size_t>(n)];
  }

  int SentTo(int n) const {
    int count = 0;
    for (const auto& s : sent) count += s.n == n ? 1 : 0;
    return count;
  }

  std::array<std::deque<Bytes>, kAnalyzerCount> incoming;
  std::array<int, kAnalyzerCount> receives{};
  std::array<int, kAnalyzerCount> opens{};
  std::array<int, kAnalyzerCount> closes{};
  std::vector<Sent> sent;
  std::vector<std::string> log;
};

// Passes everything to the real sockets and counts the sends per analyzer.
class CountingSockets : public station::IAnalyzerSockets {
 public:
  explicit CountingSockets(station::IAnalyzerSockets& inner) : inner_(inner) {}
  int ReceiveFromAnalyzer(int n, std::span<std::uint8_t> into) override {
    return inner_.ReceiveFromAnalyzer(n, into);
  }
  void SendToAnalyzer(int n, std::span<const std::uint8_t> bytes) override {
    ++sends[static_cast<std::size_t>(n)];
    inner_.SendToAnalyzer(n, bytes);
  }
  void OpenAnalyzer(int n, const std::string& address, std::uint16_t port) override {
    inner_.OpenAnalyzer(n, address, port);
  }
  void CloseAnalyzer(int n) override { inner_.CloseAnalyzer(n); }

  std::array<int, kAnalyzerCount> sends{};

 private:
  station::IAnalyzerSockets& inner_;
};

// The link rows in memory. Unticking an Auto box runs its change handler,
// as the form's box does.
class FakeRows : public station::ILinkRows {
 public:
  explicit FakeRows(station::LinkState& l) : link(l) {}
  std::string Address(int n) override { return address[static_cast<std::size_t>(n)]; }
  bool Auto(int n) override { return autoBox[static_cast<std::size_t>(n)]; }
  bool Slave(int n) override { return slave[static_cast<std::size_t>(n)]; }
  bool Parallel() override { return parallel; }
  void UntickAuto(int n) override {
    autoBox[static_cast<std::size_t>(n)] = false;
    station::AutoBoxChanged(link, n);
  }

  station::LinkState& link;
  std::array<std::string, kAnalyzerCount> address{};
  std::array<bool, kAnalyzerCount> autoBox{};
  std::array<bool, kAnalyzerCount> slave{};
  bool parallel = false;
};

// A link with scripted sockets, recording hooks and the controls of the
// cycle.
struct ScriptedLink {
  station::LinkState link;
  ScriptedSockets sockets;
  linkhooks::RecordingLinkHooks hooks;
  station::LinkControls controls;
  station::LinkCycleRunner runner;

  bool Cycle() { return runner.Run(link, controls, station::LinkCycleIo{sockets, hooks}); }
  void Cycles(int count) {
    for (int i = 0; i < count; ++i) Cycle();
  }
  void Group(std::initializer_list<int> slaves) {
    controls.CheckB_Prll = true;
    for (int n : slaves) controls.CheckB_IP[static_cast<std::size_t>(n)] = true;
  }
};

}  // namespace linkcycletest
