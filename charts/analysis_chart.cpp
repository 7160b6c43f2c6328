/*
 * Picks the cycle summary lines out of the result text, reads their quantities from fixed
 * character columns, and builds the two chart series and the bottom axis of a redraw. LineFields
 * cuts a line into columns; SummaryLine filters the lines and SummaryField parses one quantity.
 * Over cycles, the bottom axis comes from a constexpr threshold ladder chosen by the largest
 * cycle; over Ta, it comes from the raw chart's T range. The redraw functions only compare and set
 * the armed flag and the interval in ChartState; the caller runs the timer.
 */
#include "charts/analysis_chart.h"

#include <array>
#include <cmath>
#include <limits>

#include "charts/line_fields.h"
#include "charts/raw_chart.h"
#include "platform/numbers.h"
#include "run/result_files.h"

namespace station {

namespace {

// Columns of the quantities in a cycle summary line, in AnalysisParam order.
struct SummaryColumns {
  int first;
  int last;
};
// Indexed by the AnalysisParam value. None (index 10) lies past the end, so SummaryField returns
// none for it.
constexpr std::array<SummaryColumns, 10> kSummaryColumns = {{
    {42, 47}, {48, 56}, {57, 64}, {65, 72}, {73, 81}, {82, 90}, {91, 99}, {100, 105}, {106, 111}, {112, 117},
}};

// 4294967295 as a double. It bounds the parsed cycle numbers and caps cycleMax.
constexpr double kLargestCycle = std::numeric_limits<std::uint32_t>::max();

// The cycle ladder, built family by family: 10 to 24 by 1, 26 to 48 by 2,
// 50 to 100 by 5, the same three families times 10, 100 and 1000 (each
// from 11 x its scale, with four minor ticks), then per decade d from 1e5
// to 1e9 the rows 1.2d to 2d by 0.2d, 2.5d to 4.5d by 0.5d and (up to 1e8)
// 5d to 10d by d, all with nine minor ticks.
constexpr std::array<AxisLadderRow, 215> MakeCycleLadder() {
  std::array<AxisLadderRow, 215> rows{};
  std::size_t n = 0;
  const auto add = [&](long long threshold, long long increment, int minor) {
    rows[n++] = {static_cast<double>(threshold), static_cast<double>(increment), minor};
  };
  // Row count: 36 for scale 1, 35 for each of the three larger scales, and 74 for the decades (5 x
  // 10 + 4 x 6), which makes 215.
  for (long long s : {1LL, 10LL, 100LL, 1000LL}) {
    const int firstMinor = s == 1 ? 0 : 4;
    const int secondMinor = s == 1 ? 1 : 4;
    // Larger scales start at 11 because the row 10 x s is already the previous scale's row 100.
    for (long long k = s == 1 ? 10 : 11; k <= 20; ++k) add(k * s, s, firstMinor);
    add(22 * s, s, firstMinor);
    add(24 * s, s, firstMinor);
    for (long long k = 26; k <= 48; k += 2) add(k * s, 2 * s, secondMinor);
    for (long long k = 50; k <= 100; k += 5) add(k * s, 5 * s, 4);
  }
  for (long long d = 100000; d <= 1000000000; d *= 10) {
    for (long long k = 12; k <= 20; k += 2) add(k * d / 10, 2 * d / 10, 9);
    for (long long k = 25; k <= 45; k += 5) add(k * d / 10, 5 * d / 10, 9);
    if (d < 1000000000) {
      for (long long k = 5; k <= 10; ++k) add(k * d, d, 9);
    }
  }
  // Throwing during constant evaluation stops the build whenever the families stop filling exactly
  // 215 rows.
  if (n != rows.size()) throw "cycle ladder row count";
  return rows;
}

constexpr std::array<AxisLadderRow, 215> kCycleAxisLadder = MakeCycleLadder();

// A cycle summary: characters 9 to 15 are "   GNRL".
bool SummaryLine(LineFields& field) { return field(9, 15) == "   GNRL"; }

std::optional<double> SummaryField(LineFields& field, AnalysisParam param) {
  const int index = static_cast<int>(param);
  if (index < 0 || index >= static_cast<int>(kSummaryColumns.size())) return std::nullopt;
  const SummaryColumns& c = kSummaryColumns[static_cast<std::size_t>(index)];
  return platform::ParseReal(field(c.first, c.last));
}

}  // namespace

bool IsCycleSummary(std::string_view line) {
  LineFields field(line);
  return SummaryLine(field);
}

std::optional<double> SummaryValue(std::string_view line, AnalysisParam param) {
  LineFields field(line);
  return SummaryField(field, param);
}

std::span<const AxisLadderRow> CycleAxisLadder() { return kCycleAxisLadder; }

ChartAxis ScaleAnalysisCycleAxis(std::uint32_t cycleMax) {
  const double x = cycleMax;
  // Takes the first threshold strictly above the maximum. For example, cycleMax 23 picks row 24
  // (step 1), and 24 picks row 26 (step 2). The last threshold, 4.5e9, lies above every uint32.
  for (const AxisLadderRow& row : kCycleAxisLadder) {
    if (x < row.threshold) return LadderAxis(row);
  }
  // Not reached: the last threshold lies above every 32-bit cycle.
  return LadderAxis(kCycleAxisLadder.back());
}

AnalysisChartModel BuildAnalysisChart(const ChartState& charts, const AnalysisChartInputs& in) {
  AnalysisChartModel model;
  model.left.color = charts.AnalysisChartColors[AnalysisColorLeftSeries];
  model.right.color = charts.AnalysisChartColors[AnalysisColorRightSeries];

  const auto pass = [&](std::optional<AnalysisParam> param, ChartSeries& series) {
    // No choice, or None, leaves that side's series empty.
    if (!param || *param == AnalysisParam::None) return;
    const bool negated = *param == AnalysisParam::Q || *param == AnalysisParam::E;
    for (const std::string& line : in.lines) {
      LineFields field(line);
      if (!SummaryLine(field)) continue;
      double x = 0;
      if (in.byCycle) {
        const auto cycle = platform::ParseReal(field(1, 8));
        // Written as a negated comparison, so a NaN cycle is also rejected.
        if (!cycle || !(*cycle >= 0 && *cycle <= kLargestCycle)) continue;
        x = *cycle;
      }
      // When both flags are set, Ta replaces the cycle as X.
      if (in.byTa) {
        const auto ta = SummaryField(field, AnalysisParam::Ta);
        if (!ta || !std::isfinite(*ta)) continue;
        x = *ta;
      }
      const auto y = SummaryField(field, *param);
      if (!y) continue;
      const std::string_view cycleText = field(1, 8);
      // Hiding compares the raw column text, so a cycle written with other padding stays visible.
      const bool hidden =
          (in.hideCycle0 && cycleText == "       0") || (in.hideCycle1 && cycleText == "       1");
      if (!hidden) series.points.push_back({x, negated ? -*y : *y});
      // Hidden points still raise the maximum. With neither X choice, x stays 0 and cycleMax stays
      // 0.
      if (x > model.cycleMax) {
        model.cycleMax = x >= kLargestCycle ? std::numeric_limits<std::uint32_t>::max()
                                            : static_cast<std::uint32_t>(x);
      }
    }
  };
  pass(in.left, model.left);
  pass(in.right, model.right);

  if (in.byCycle) model.bottom = ScaleAnalysisCycleAxis(model.cycleMax);
  // Checked after byCycle, so the T-range axis wins when both flags are set.
  if (in.byTa) {
    const RawRange& t = charts.RawChartRanges[static_cast<std::size_t>(RawQuantity::T)];
    model.bottom = MakeChartAxis(t.min, t.max, (t.max - t.min) / 12);
  }
  return model;
}

bool ArmAnalysisRedraw(ChartState& charts, std::uint32_t intervalMs) {
  // Returning false tells the caller not to restart its timer, which keeps the first arming's
  // deadline.
  if (charts.AnalysisRedrawArmed && charts.AnalysisRedrawIntervalMs == intervalMs) return false;
  charts.AnalysisRedrawIntervalMs = intervalMs;
  charts.AnalysisRedrawArmed = true;
  return true;
}

void CancelAnalysisRedraw(ChartState& charts) { charts.AnalysisRedrawArmed = false; }

}  // namespace station
