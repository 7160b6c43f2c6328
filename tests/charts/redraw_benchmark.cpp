// Figures of the chart redraws' computing part (not a test):
//   build/tests/charts/charts_redraw_benchmark
//
// Every raw chart redraw is reduced to a plot of 760 x 470 pixels, as the
// window draws it.
//
// BM_RawFirstRedraw: the raw chart redraw of a 200,000-line cycle with "All
// points", read from scratch (a cycle file opened, a mode changed).
// BM_RawRunningRedraw: the periodic redraw during a run: the same cycle with
// 50 lines added since the previous redraw (about 500 ms of the fastest
// recording), only they being read.
// BM_RawBothCycles: "Curr.+ prev.L" over two 200,000-line cycles, nothing
// added since the previous redraw.
// BM_AnalysisRedraw: the analysis chart over a CLK memo of 10,000 cycles
// (ten lines per cycle), two quantities by cycle.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "charts/analysis_chart.h"
#include "charts/raw_chart.h"
#include "result_lines.h"

namespace {

using namespace station;

constexpr PlotResolution kPlot{760, 470};

std::vector<std::string> Cycle(int cycle, int lines, int from = 0) {
  std::vector<std::string> memo = chart_test::RawMemo(cycle, {});
  for (int k = from; k < from + lines; ++k) {
    const double t = 0.1 * (k % 20000);  // a new step every 20,000 lines
    memo.push_back(chart_test::RawLine(cycle, {t, 3.0 + 1e-5 * k, -1.5, 25.3, 0.012, -1e-4 * (k % 20000), -3e-4 * (k % 20000)}));
  }
  return memo;
}

void BM_RawFirstRedraw(benchmark::State& state) {
  const std::vector<std::string> memo = Cycle(5, 200000);
  std::uint64_t generation = 0;
  for (auto _ : state) {
    ChartState charts;
    RawChartInputs in;
    in.resolution = kPlot;
    in.current = {memo, 5, ++generation};
    benchmark::DoNotOptimize(BuildRawChart(charts, in));
  }
}
BENCHMARK(BM_RawFirstRedraw)->Unit(benchmark::kMillisecond);

void BM_RawRunningRedraw(benchmark::State& state) {
  std::vector<std::string> memo = Cycle(5, 200000);
  ChartState charts;
  RawChartInputs in;
  in.resolution = kPlot;
  in.current = {memo, 5, 1};
  BuildRawChart(charts, in);
  int next = 200000;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<std::string> more = Cycle(5, 50, next);
    memo.insert(memo.end(), more.begin() + 3, more.end());
    next += 50;
    in.current = {memo, 5, 1};
    state.ResumeTiming();
    benchmark::DoNotOptimize(BuildRawChart(charts, in));
  }
}
BENCHMARK(BM_RawRunningRedraw)->Unit(benchmark::kMillisecond);

void BM_RawBothCycles(benchmark::State& state) {
  const std::vector<std::string> previous = Cycle(4, 200000);
  const std::vector<std::string> current = Cycle(5, 200000);
  ChartState charts;
  RawChartInputs in;
  in.resolution = kPlot;
  in.current = {current, 5, 1};
  in.previous = {previous, 4, 1};
  in.cycleMode = static_cast<int>(RawCycleMode::PreviousThenCurrent);
  BuildRawChart(charts, in);
  for (auto _ : state) benchmark::DoNotOptimize(BuildRawChart(charts, in));
}
BENCHMARK(BM_RawBothCycles)->Unit(benchmark::kMillisecond);

void BM_AnalysisRedraw(benchmark::State& state) {
  std::vector<std::string> lines = {"Model: test", "Object: cell",
                                    ColumnHeading(ResultFileKind::Clk, TimeFormat::Hours)};
  for (int c = 0; c < 10000; ++c) {
    const std::string cycle = platform::PadLeft(std::to_string(c), 8);
    for (int step = 0; step < 9; ++step) lines.push_back(cycle + platform::PadLeft(std::to_string(step + 1), 3) + "DISC" + std::string(100, ' '));
    lines.push_back(cycle + "   GNRL" + platform::PadLeft("1.50000", 12) + platform::PadLeft("3.500", 7) + platform::PadLeft("-1.000", 7) +
                    platform::PadLeft("25.0", 6) + platform::PadLeft("0.0100", 9) + platform::PadLeft("-1.5000", 8) + platform::PadLeft("-4.5000", 8) +
                    platform::PadLeft("100.00", 9) + platform::PadLeft("0.0200", 9) + platform::PadLeft("0.0300", 9) + platform::PadLeft("0.010", 6) +
                    platform::PadLeft("98.0", 6) + platform::PadLeft("90.0", 6));
  }
  ChartState charts;
  AnalysisChartInputs in;
  in.lines = lines;
  in.left = AnalysisParam::Q;
  in.right = AnalysisParam::ESRa;
  in.byCycle = true;
  for (auto _ : state) benchmark::DoNotOptimize(BuildAnalysisChart(charts, in));
}
BENCHMARK(BM_AnalysisRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
