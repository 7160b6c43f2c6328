#pragma once
// The analysis chart of the Analysis page (ChrtCk): one point per cycle
// summary of the CLK result lines, one chosen quantity on the left axis and
// one on the right, over the cycle number or the mean temperature Ta. This
// file computes the points and the bottom axis of a redraw, and keeps the
// deferred redraw that the recorder arms after each cycle. The titles, the
// left and right ranges and the colours of the chart are the refresh pass's.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "charts/chart_model.h"
#include "charts/chart_state.h"

namespace station {

// The quantity of one side, chosen by that side's radio buttons (in this
// order on the page), and the summary columns it is read from.
enum class AnalysisParam : int { Ta, ESRa, Q, E, C, ESRc, ESRd, Ilk, EFq, EFe, None };
inline constexpr int kAnalysisParamCount = 11;

// True for a cycle summary line: characters 9 to 15 are "   GNRL".
bool IsCycleSummary(std::string_view line);

// The value of a quantity's column of a summary line as written (Q and E
// not yet negated); none for None and for a column that is not a number
// (blank, cut short).
std::optional<double> SummaryValue(std::string_view line, AnalysisParam param);

// The 215 rows of the cycle axis ladder, thresholds 10 to 4.5e9.
std::span<const AxisLadderRow> CycleAxisLadder();

// The bottom axis over cycles: from 0 to the first ladder threshold above
// the largest cycle drawn, with that row's label step and minor ticks.
ChartAxis ScaleAnalysisCycleAxis(std::uint32_t cycleMax);

struct AnalysisChartInputs {
  std::span<const std::string> lines;  // Memo_Ch1ClkRz
  // The checked radio button of each side; none when none is checked
  // (nothing is drawn on that side, as with None).
  std::optional<AnalysisParam> left;
  std::optional<AnalysisParam> right;
  bool byCycle = false;     // RadioBAnBN: X is the cycle
  bool byTa = false;        // RadioBAnBTa: X is Ta
  bool hideCycle0 = false;  // CheckB_Clk0Hd
  bool hideCycle1 = false;  // CheckB_Clk1Hd
};

struct AnalysisChartModel {
  ChartSeries left;   // SrsAnL, in the LeftSeries colour
  ChartSeries right;  // SrsAnR, in the RightSeries colour
  // Over cycles the cycle ladder, over Ta the T range of the raw chart with
  // a label step of a twelfth; none (left as it is) with neither chosen.
  std::optional<ChartAxis> bottom;
  // The largest cycle met (hidden summaries included), 0 when none.
  std::uint32_t cycleMax = 0;
};

// The points and the bottom axis of a redraw. Every summary line gives one
// point per side whose column reads, at X = its cycle, its Ta, or 0 with
// neither bottom choice; Q and E are drawn negated. The cycle 0 and 1
// summaries are hidden by the text of their cycle column ("       0",
// "       1"), and still count for the largest cycle. A summary whose X is
// not a number, or over cycles a cycle below 0 or beyond 32 bits, is passed
// over.
AnalysisChartModel BuildAnalysisChart(const ChartState& charts, const AnalysisChartInputs& in);

// ChrtCkTmr. Arming an idle timer, or one counting another interval, sets
// the interval and starts it: true, and the form (re)starts its one-shot
// timer with AnalysisRedrawIntervalMs. Arming a timer already counting this
// interval changes nothing (false), so several cycle ends give one redraw,
// at the first arming's time.
bool ArmAnalysisRedraw(ChartState& charts, std::uint32_t intervalMs);
// Every analysis redraw, whoever starts it, first drops a pending one.
void CancelAnalysisRedraw(ChartState& charts);

}  // namespace station
