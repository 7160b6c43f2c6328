#pragma once
// The station's real sockets, watched: per cycle, the valid frames and log
// blocks each receive carried (by the simulated analyzer's own checks), the
// commands sent to each analyzer, and a look at every log block received
// and every command sent, for tests that run against the simulated
// analyzers.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "link/connections.h"
#include "tests/fake_analyzer/fake_wire.h"

namespace watched {

using station::kAnalyzerCount;

class WatchedSockets : public station::IAnalyzerSockets {
 public:
  int ReceiveFromAnalyzer(int n, std::span<std::uint8_t> into) override {
    constexpr int kFrame = static_cast<int>(fake::kStatusFrameSize);
    constexpr int kBlock = static_cast<int>(fake::kLogBlockSize);
    const int count = real.ReceiveFromAnalyzer(n, into);
    for (int p = 0; scan && p + kFrame <= count; ++p) {
      if (fake::IsValidStatusFrame(into.data() + p)) {
        ++heard[static_cast<std::size_t>(n)];
        p += kFrame - 1;
      } else if (p + kBlock <= count && fake::IsValidLogBlock(into.data() + p)) {
        ++heard[static_cast<std::size_t>(n)];
        if (onBlock) onBlock(n, std::span<const std::uint8_t>(into.data() + p, fake::kLogBlockSize));
        p += kBlock - 1;
      }
    }
    return count;
  }
  void SendToAnalyzer(int n, std::span<const std::uint8_t> bytes) override {
    ++sentThisCycle[static_cast<std::size_t>(n)];
    ++sentTotal[static_cast<std::size_t>(n)];
    if (onSend) onSend(n, bytes);
    real.SendToAnalyzer(n, bytes);
  }
  void OpenAnalyzer(int n, const std::string& address, std::uint16_t port) override {
    real.OpenAnalyzer(n, address, port);
  }
  void CloseAnalyzer(int n) override { real.CloseAnalyzer(n); }

  void StartCycle() {
    heard.fill(0);
    sentThisCycle.fill(0);
  }
  // The analyzers read in this cycle (the master, and the group slaves of
  // the controls) that were not answered exactly once if heard, or not at
  // all if not heard.
  int BadReplies(const station::LinkControls& controls) const {
    int bad = 0;
    for (int n = 0; n < kAnalyzerCount; ++n) {
      const auto i = static_cast<std::size_t>(n);
      const bool read = n == 0 || (controls.CheckB_Prll && controls.CheckB_IP[i]);
      if (read && sentThisCycle[i] != (heard[i] > 0 ? 1 : 0)) ++bad;
    }
    return bad;
  }

  station::AnalyzerClientSockets real;
  // Off: receives are not looked into (heard, onBlock), e.g. for timing.
  bool scan = true;
  std::array<int, kAnalyzerCount> heard{};
  std::array<int, kAnalyzerCount> sentThisCycle{};
  std::array<int, kAnalyzerCount> sentTotal{};
  // Every valid log block received, and every command sent.
  std::function<void(int n, std::span<const std::uint8_t> block)> onBlock;
  std::function<void(int n, std::span<const std::uint8_t> bytes)> onSend;
};

}  // namespace watched
