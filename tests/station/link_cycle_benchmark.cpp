// The station's time per link cycle while results are recorded at the
// fastest recording period with the result files on disk: simulated
// analyzers on port 5003 of twenty loopback addresses of its own (found
// free at start, so that it runs beside anything else) send a status frame
// every 10 ms, and the station cycle (real sockets, the real logger and
// result writer) records into RAW and CLK files on the disk of the current folder,
// synced before each acknowledgement. One cycle every 10 ms of real time.
// Reports, as median, 99th percentile and maximum, the cycle's CPU time
// (this thread's user and system time), separately also for the cycles that
// logged records and those that did not, and its wall time, and their share
// of the 10 ms budget.
//
// By default the master's own test is begun by Start (both result file
// headers, the logger state, the start command) and runs a charge that logs
// a record every 0.05 s, with 19 slaves in parallel work joining after the
// start (unless --master-only). With --pc-driven the 20 analyzers are in
// parallel work before Start, which begins a PC-driven run: the station
// commands the group's charge to every analyzer in every cycle and logs a
// group record every 0.05 s.
//
//   link_cycle_benchmark [--cycles 10000] [--fast] [--master-only | --pc-driven]
//
// --fast runs the cycles back to back on the simulators' clock instead of
// real time (the analyzers still send one frame per cycle).

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "link/protocol.h"
#include "run/start_stop.h"
#include "tests/fake_analyzer/fake_server.h"
#include "tests/support/bench_folder.h"
#include "tests/station/station_fixture.h"

namespace {

using station::kAnalyzerCount;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}


struct Figures {
  std::vector<double> seconds;
  double At(double q) const {
    const auto k = static_cast<std::size_t>(q * static_cast<double>(seconds.size() - 1));
    return seconds[k] * 1e6;
  }
  void Print(const char* what) {
    if (seconds.empty()) return;
    std::sort(seconds.begin(), seconds.end());
    std::printf("%s per cycle: median %.1f us (%.2f%% of 10 ms), p99 %.1f us (%.2f%%), max %.1f us\n", what, At(0.5),
                At(0.5) / 100.0, At(0.99), At(0.99) / 100.0, seconds.back() * 1e6);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int cycles = 10000;
  bool fast = false;
  bool masterOnly = false;
  bool pcDriven = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--cycles") == 0 && i + 1 < argc) {
      cycles = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--fast") == 0) {
      fast = true;
    } else if (std::strcmp(argv[i], "--master-only") == 0 && !pcDriven) {
      masterOnly = true;
    } else if (std::strcmp(argv[i], "--pc-driven") == 0 && !masterOnly) {
      pcDriven = true;
    } else {
      std::fprintf(stderr, "usage: %s [--cycles N] [--fast] [--master-only | --pc-driven]\n", argv[0]);
      return 2;
    }
  }
  const int analyzers = masterOnly ? 1 : kAnalyzerCount;

  loopback::AddressBlock addresses(analyzers);
  fake::FakeAnalyzerServer server(fake::kAnalyzerPort);
  for (int n = 0; n < analyzers; ++n) {
    fake::FakeAnalyzerConfig config;
    config.frame_interval_s = 0.01;
    config.keep_history = false;
    server.Add(addresses.Take(n), config);
  }
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  benchfolder::BenchFolder folder("cycle-bench");
  stationtest::WatchedDisk disk;
  stationtest::StationBench b;
  station::Station& s = b.station;
  b.Sockets().scan = false;  // the cycle's own time only

  double simulated = 0;
  auto next = std::chrono::steady_clock::now();
  Figures cpu;
  Figures cpuLogging;
  Figures cpuNotLogging;
  Figures wall;
  auto cycle = [&](bool measure) {
    if (fast) {
      simulated += 0.01;
      server.Pump(simulated);
    } else {
      server.Pump(server.Now());
    }
    const auto lines = s.Run.MemoRwRz0.Count();
    const double start = ThreadCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    b.Cycle();
    if (measure) {
      const double used = ThreadCpuSeconds() - start;
      cpu.seconds.push_back(used);
      (s.Run.MemoRwRz0.Count() != lines ? cpuLogging : cpuNotLogging).seconds.push_back(used);
      wall.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
    }
    if (!fast) {
      next += std::chrono::milliseconds(10);
      std::this_thread::sleep_until(next);
    }
  };

  // The slaves in parallel work, until every analyzer is linked and the
  // group idle, and half a second more.
  auto linkSlaves = [&] {
    b.in.Link.CheckB_Prll = !masterOnly;
    for (int n = 1; n < analyzers; ++n) {
      b.in.Link.CheckB_IP[static_cast<std::size_t>(n)] = true;
      station::ConnectAnalyzer(s.Link, b.Sockets(), n, addresses[n]);
    }
    for (int i = 0; i < 300 && s.Link.GroupLinked != 1; ++i) cycle(false);
    for (int i = 0; i < 50; ++i) cycle(false);
    return s.Link.GroupLinked == 1;
  };

  // The master first, linked and idle; the program a charge at 1 A per
  // analyzer for an hour.
  station::ConnectAnalyzer(s.Link, b.Sockets(), 0, addresses[0]);
  for (int i = 0; i < 300 && (s.Link.GroupLinked != 1 || s.Link.GroupMode != station::ModeIdle); ++i) cycle(false);
  s.Program.StepType[0] = station::StepChargeCC;
  s.Program.StepSetpoint[0] = pcDriven ? analyzers : 1.0;
  s.Program.StepEndValue[0] = 4.2;
  s.Program.StepDuration[0] = 3600;
  s.Program.StepDescription[0] = " 1. Charge CC";
  s.Run.PresetCycles = 1;
  // A PC-driven run has the whole group in parallel work at Start; the
  // master's own test is started alone and the slaves join it.
  if (pcDriven && !linkSlaves()) {
    std::fprintf(stderr, "not every analyzer linked\n");
    return 1;
  }
  // Start, recording every record: one each 0.05 s.
  if (!b.PressStart(folder.path(), disk.Sync(), 0)) {
    std::fprintf(stderr, "the test could not be started\n");
    return 1;
  }
  if (!pcDriven && !linkSlaves()) {
    std::fprintf(stderr, "not every analyzer linked\n");
    return 1;
  }
  if (pcDriven) {
    // Until the whole group runs the charge the station commands.
    const station::ParallelRunState& run = s.Run.Parallel;
    for (int i = 0; i < 500 && !(run.ParallelRunMode == 71 && s.Link.GroupMode == 71); ++i) cycle(false);
    if (run.ParallelRunMode != 71 || s.Link.GroupMode != 71) {
      std::fprintf(stderr, "the PC-driven run did not begin its charge\n");
      return 1;
    }
  }

  long sendsBefore = 0;
  for (int n : b.Sockets().sentTotal) sendsBefore += n;
  const auto linesBefore = s.Run.MemoRwRz0.Count();
  const int syncsBefore = disk.Syncs();
  for (int i = 0; i < cycles; ++i) cycle(true);
  long replies = -sendsBefore;
  for (int n : b.Sockets().sentTotal) replies += n;
  if (s.Link.GroupLinked != 1) {
    std::fprintf(stderr, "the group lost its link\n");
    return 1;
  }
  if (pcDriven && (s.Run.Parallel.ParallelRunActive != 1 || s.Link.GroupMode != 71)) {
    std::fprintf(stderr, "the PC-driven run left its charge (group mode %d)\n", s.Link.GroupMode);
    return 1;
  }
  s.Run.Output.Writer.Drain();
  if (!b.posted.empty()) {
    std::fprintf(stderr, "%s\n", b.posted.front().c_str());
    return 1;
  }

  std::printf("link cycles: %d (%s), %d analyzers%s, %.2f replies per cycle, %lld result lines, %d syncs\n", cycles,
              fast ? "back to back" : "10 ms real time", analyzers, pcDriven ? " in a PC-driven run" : "",
              static_cast<double>(replies) / cycles,
              static_cast<long long>(s.Run.MemoRwRz0.Count() - linesBefore), disk.Syncs() - syncsBefore);
  cpu.Print("CPU");
  cpuLogging.Print("CPU of the cycles that logged");
  cpuNotLogging.Print("CPU of the other cycles");
  wall.Print("wall time");
  return 0;
}
