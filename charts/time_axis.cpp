/*
 * Chooses the raw chart's time unit from a span and scales its time axis. Rows of an ascending
 * ladder are scanned, and the first whose threshold exceeds the value gives the axis through
 * LadderAxis. Values of 600 or more get a computed axis instead.
 */
#include "charts/time_axis.h"

#include <array>
#include <cmath>

namespace station {

namespace {

// Rows ascend by threshold, and the first-match scan relies on that order: a row out of place
// would shadow the rows after it.
constexpr std::array<AxisLadderRow, 63> kTimeAxisLadder = {{
    {10, 0.5, 3},
    {11, 1, 4}, {12, 1, 4}, {13, 1, 4}, {14, 1, 4}, {15, 1, 4}, {16, 1, 4},
    {17, 1, 3}, {18, 1, 3}, {19, 1, 3}, {20, 1, 3}, {22, 1, 3}, {24, 1, 3},
    {26, 2, 4}, {28, 2, 4}, {30, 2, 4}, {32, 2, 4}, {34, 2, 4}, {36, 2, 4},
    {38, 2, 3}, {40, 2, 3}, {42, 2, 3}, {44, 2, 3}, {46, 2, 3}, {48, 2, 3},
    {50, 5, 4}, {55, 5, 4}, {60, 5, 4}, {65, 5, 4}, {70, 5, 4},
    {75, 5, 3}, {80, 5, 3}, {85, 5, 3}, {90, 5, 3}, {95, 5, 3}, {100, 5, 3},
    {110, 10, 4}, {120, 10, 4}, {130, 10, 4}, {140, 10, 4}, {150, 10, 4}, {160, 10, 4},
    {170, 10, 3}, {180, 10, 3}, {190, 10, 3}, {200, 10, 3}, {220, 10, 3}, {240, 10, 3},
    {260, 20, 4}, {280, 20, 4}, {300, 20, 4}, {320, 20, 4}, {340, 20, 4}, {360, 20, 4},
    {380, 20, 3}, {400, 20, 3}, {420, 20, 3}, {440, 20, 3}, {460, 20, 3}, {480, 20, 3},
    {500, 50, 4}, {550, 50, 4}, {600, 50, 4},
}};

}  // namespace

// Thresholds are tested from the largest down. For example, 40000 s is below 2160000 but not below
// 36000, so it gives hours (3600).
RawTimeUnit RawTimeUnitOfSpan(double s) {
  if (s >= 2160000) return {86400, {"Time, d", "Время, сут"}};
  if (s >= 36000) return {3600, {"Time, h", "Время, ч"}};
  if (s >= 600) return {60, {"Time, min", "Время, мин"}};
  return {1, {"Time, s", "Время, с"}};
}

std::span<const AxisLadderRow> TimeAxisLadder() { return kTimeAxisLadder; }

ChartAxis ScaleRawChartTimeAxis(double x) {
  // NaN or infinity becomes 0, which lands in the first row (below 10).
  if (!std::isfinite(x)) x = 0;
  for (const AxisLadderRow& row : kTimeAxisLadder) {
    if (x < row.threshold) return LadderAxis(row);
  }
  // Beyond the ladder: the axis still holds the whole span.
  const double max = 100 * (std::floor(x / 100) + 1);
  // For example, x = 1234 gives max 100*(12+1) = 1300 and step 100*ceil(1300/1200) = 200.
  const double step = 100 * std::ceil(max / 1200);
  ChartAxis axis = MakeChartAxis(0, max, step);
  axis.minorTickCount = 4;
  return axis;
}

}  // namespace station
