// The station's CPU time per link cycle with twenty analyzers streaming: 20
// simulated analyzers on 127.0.0.1 .. 127.0.0.20 port 5003 send a status
// frame every 10 ms; the link (core, real sockets, all 20 in parallel work)
// runs one cycle every 10 ms of real time. Reports the CPU time of the
// cycles (this thread's user and system time) as median, 99th percentile
// and maximum, and their share of the 10 ms budget.
//
//   link_cycle_benchmark [--cycles 10000] [--fast]
//
// --fast runs the cycles back to back on the simulators' clock instead of
// real time (the analyzers still send one frame per cycle).

#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "link/connections.h"
#include "link/link_cycle.h"
#include "tests/fake_analyzer/fake_server.h"

namespace {

using station::kAnalyzerCount;

// Leaves the tables, run supervision, calibration and commits inert, so the measured cycle time is
// the link's own work.
class Hooks : public station::ILinkCycleHooks {
 public:
  explicit Hooks(station::LinkState& l) : link(l) {}
  void ExecuteTables() override {}
  void LogMeasurementRecord(const station::MeasurementRecord&) override {
    // Acknowledges each logged block at once, as though it were stored, so the master's next reply
    // confirms it.
    link.AckedLogBlock[0] = link.LastLogBlockNumber[0];
  }
  station::ReplyTables TablesForReply() override { return {}; }
  station::ParallelRunReply ParallelRun() override { return {}; }
  std::uint8_t ParallelRunForcedState() override { return 0; }
  void SuperviseParallelRun() override {}
  void ProcessCalibrationTick() override {}
  void CommitMeasurementRecords() override {}
  station::LinkState& link;
};

class NullResultFiles : public station::IResultFilesPort {
 public:
  bool HoldResultFiles() const override { return false; }
  void ClearHoldResultFiles() override {}
  std::string PendingEndNote() const override { return {}; }
  void ClearPendingEndNote() override {}
  void AppendRawResultLine(const std::string&) override {}
  void AppendClkResultLine(const std::string&) override {}
  void ClearResultFileNames() override {}
  void ClearObjectNames() override {}
  void CloseResultFiles() override {}
};

// Counts sends through the real client sockets, so the report can give replies per cycle.
class CountingSockets : public station::IAnalyzerSockets {
 public:
  int ReceiveFromAnalyzer(int n, std::span<std::uint8_t> into) override { return real.ReceiveFromAnalyzer(n, into); }
  void SendToAnalyzer(int n, std::span<const std::uint8_t> bytes) override {
    ++sends;
    real.SendToAnalyzer(n, bytes);
  }
  void OpenAnalyzer(int n, const std::string& a, std::uint16_t p) override { real.OpenAnalyzer(n, a, p); }
  void CloseAnalyzer(int n) override { real.CloseAnalyzer(n); }
  station::AnalyzerClientSockets real;
  long sends = 0;
};

// CLOCK_THREAD_CPUTIME_ID counts only this thread's user and system time. Time spent sleeping
// between cycles is excluded.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  int cycles = 10000;
  bool fast = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--cycles") == 0 && i + 1 < argc) {
      // atoi gives 0 for non-numeric text, and the max clamps it to at least one cycle.
      cycles = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--fast") == 0) {
      fast = true;
    } else {
      std::fprintf(stderr, "usage: %s [--cycles N] [--fast]\n", argv[0]);
      return 2;
    }
  }

  // Analyzer n in 1..20 listens on 127.0.0.n. Link index n - 1 connects to it, so index 0, the
  // master, is 127.0.0.1.
  fake::FakeAnalyzerServer server(fake::kAnalyzerPort);
  for (int n = 1; n <= kAnalyzerCount; ++n) {
    fake::FakeAnalyzerConfig config;
    config.frame_interval_s = 0.01;
    config.keep_history = false;
    server.Add("127.0.0." + std::to_string(n), config);
  }
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  station::LinkState link;
  CountingSockets sockets;
  Hooks hooks(link);
  NullResultFiles files;
  station::LinkControls controls;
  station::LinkCycleRunner runner;
  controls.CheckB_Prll = true;
  // Ticking the parallel box of every slave (1..19) puts all 20 analyzers in one group.
  for (int n = 1; n < kAnalyzerCount; ++n) controls.CheckB_IP[static_cast<std::size_t>(n)] = true;
  for (int n = 0; n < kAnalyzerCount; ++n) {
    station::ConnectAnalyzer(link, sockets, n, "127.0.0." + std::to_string(n + 1));
  }

  double simulated = 0;
  auto next = std::chrono::steady_clock::now();
  // The simulators are pumped first so their frames are waiting, and only runner.Run lies inside
  // the CPU timing. In fast mode the simulated clock advances exactly 10 ms per cycle, so each
  // analyzer still sends one frame per cycle.
  auto cycle = [&]() -> double {
    if (fast) {
      simulated += 0.01;
      server.Pump(simulated);
    } else {
      server.Pump(server.Now());
    }
    const double start = ThreadCpuSeconds();
    runner.Run(link, controls, station::LinkCycleIo{sockets, hooks, files});
    const double used = ThreadCpuSeconds() - start;
    if (!fast) {
      // Advancing next by a fixed 10 ms keeps the schedule from drifting. After an overrun,
      // sleep_until returns at once until the schedule catches up.
      next += std::chrono::milliseconds(10);
      std::this_thread::sleep_until(next);
    }
    return used;
  };

  // Until every analyzer is linked, and half a second more.
  for (int i = 0; i < 300 && link.GroupLinked != 1; ++i) cycle();
  for (int i = 0; i < 50; ++i) cycle();
  if (link.GroupLinked != 1) {
    std::fprintf(stderr, "not every analyzer linked\n");
    return 1;
  }

  std::vector<double> used;
  used.reserve(static_cast<std::size_t>(cycles));
  const long sendsBefore = sockets.sends;
  for (int i = 0; i < cycles; ++i) used.push_back(cycle());
  const long replies = sockets.sends - sendsBefore;
  if (link.GroupLinked != 1) {
    std::fprintf(stderr, "the group lost its link\n");
    return 1;
  }

  std::sort(used.begin(), used.end());
  auto at = [&](double q) {
    // Uses the lower nearest-rank index floor(q × (n − 1)). For example, 10000 cycles at q = 0.99
    // give index 9899. The result is in microseconds.
    const auto k = static_cast<std::size_t>(q * static_cast<double>(used.size() - 1));
    return used[k] * 1e6;
  };
  double sum = 0;
  for (double u : used) sum += u;
  std::printf("link cycles: %d (%s), 20 analyzers, %.2f replies per cycle\n", cycles,
              fast ? "back to back" : "10 ms real time", static_cast<double>(replies) / cycles);
  // Dividing microseconds by 100 gives the percentage of the 10 ms (10000 µs) budget. For example,
  // 250 µs is 2.50%.
  std::printf("CPU per cycle: median %.1f us (%.2f%% of 10 ms), p99 %.1f us (%.2f%%), max %.1f us, mean %.1f us\n",
              at(0.5), at(0.5) / 100.0, at(0.99), at(0.99) / 100.0, used.back() * 1e6,
              sum / static_cast<double>(used.size()) * 1e6);
  return 0;
}
