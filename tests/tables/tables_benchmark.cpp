// Loading a 100,000-line table file (goal: under 1 s, it runs on the
// station's only thread), and one evaluation of the three tables with
// 100,000 points each (goal: under 1% of the 10 ms link cycle, which runs
// it at least once per cycle).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/numbers.h"
#include "link/analyzers.h"
#include "run/formatting.h"
#include "tables/table_execution.h"
#include "tests/support/benchmark_main.h"

namespace station {
namespace {

constexpr int kPoints = 100000;

// A heading and kPoints points, 10 ms apart, in CR LF lines.
std::string TableFileBytes(double low, double high) {
  std::string bytes = "Time, s;Value\r\n";
  for (int i = 0; i < kPoints; ++i) {
    const double value = low + (high - low) * ((i * 7919) % kPoints) / kPoints;
    bytes += platform::FixedPointText(i * 0.01, 2) + ";" + platform::FixedPointText(value, 3) + "\r\n";
  }
  return bytes;
}

void BM_LoadTableFile(benchmark::State& state) {
  const std::string bytes = TableFileBytes(-100, 100);
  for (auto _ : state) {
    ProfileTable t;
    t.FileName = "profile.csv";
    if (LoadTableFromBytes(t, TableKind::Current, bytes, platform::UiLanguage::English)) {
      state.SkipWithError("the table does not load");
    }
    benchmark::DoNotOptimize(t.Duration);
  }
}
BENCHMARK(BM_LoadTableFile)->Unit(benchmark::kMillisecond);

void BM_ExecuteThreeTables(benchmark::State& state) {
  TableState tables;
  const std::pair<TableKind, std::string> files[] = {{TableKind::Current, TableFileBytes(-100, 100)},
                                                     {TableKind::Power, TableFileBytes(-1000, 1000)},
                                                     {TableKind::Resistance, TableFileBytes(0.5, 2)}};
  for (const auto& [kind, bytes] : files) {
    ProfileTable& t = TableOf(tables, kind);
    t.FileName = "profile.csv";
    if (LoadTableFromBytes(t, kind, bytes, platform::UiLanguage::English)) state.SkipWithError("a table does not load");
  }
  TableInputs in;
  in.ModelParameters = InitialModelParameters();
  platform::FixedClock clock;
  // Each table armed in its own mode, then all three kept running through
  // the group's mixed mode.
  for (auto [mode, flag] : {std::pair{30, FlagTableIStart}, {32, FlagTablePStart}, {34, FlagTableRStart}}) {
    in.GroupMode = static_cast<std::uint8_t>(mode);
    in.MasterFlags[flag] = 1;
    ExecuteTables(tables, in, clock);
    in.MasterFlags[flag] = 0;
  }
  in.GroupMode = ModeMixed;
  for (auto _ : state) {
    clock.Advance(0.00377);  // never on a point, so every evaluation bisects
    if (clock.monotonic > 990) clock.monotonic = 1;
    const TableFailures failures = ExecuteTables(tables, in, clock);
    if (failures[0] || failures[1] || failures[2] || !tables.TableR.Running) state.SkipWithError("a table stopped");
    benchmark::DoNotOptimize(tables.TableI.Value);
  }
}
BENCHMARK(BM_ExecuteThreeTables)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace station

STATION_BENCHMARK_MAIN()
