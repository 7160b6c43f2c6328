#pragma once
// The state of the charts: the settings kept between runs (the colours of
// both charts), the scale ranges of both charts, the result viewer (the file
// and cycle it shows, the previous-cycle file beside it), the raw chart's
// redraw throttle and the lines it has read, and the analysis chart's
// deferred redraw.

#include <array>
#include <cstdint>
#include <string>

#include "charts/raw_plot.h"
#include "charts/raw_scan.h"
#include "platform/colors.h"

namespace station {

// Order of RawChartColors.
enum RawChartColor : int {
  RawColorU, RawColorI, RawColorP, RawColorR, RawColorT, RawColorQ, RawColorE, RawColorEsr,
  RawColorField, RawColorGrid,
};
inline constexpr int kRawChartColorCount = 10;

// Order of AnalysisChartColors.
enum AnalysisChartColor : int { AnalysisColorLeftSeries, AnalysisColorRightSeries, AnalysisColorField, AnalysisColorGrid };
inline constexpr int kAnalysisChartColorCount = 4;

// One row of RawChartRanges: the maximum, then the minimum (maximum >=
// minimum), in the unit of the row's quantity.
struct RawRange {
  double max = 0;
  double min = 0;
  friend bool operator==(const RawRange&, const RawRange&) = default;
};
// Rows U, I, P, R, T, Q, E, ESR.
using RawChartRangeRows = std::array<RawRange, 8>;

// One row of AnalysisChartRanges: the minimum, then the maximum (minimum
// <= maximum).
struct AnalysisRange {
  double min = 0;
  double max = 0;
  friend bool operator==(const AnalysisRange&, const AnalysisRange&) = default;
};
// Rows ESR (ESRa, ESRc and ESRd), Q, E, C, Ilk, EFq, EFe.
enum AnalysisRangeRow : int { AnalysisRangeEsr, AnalysisRangeQ, AnalysisRangeE, AnalysisRangeC, AnalysisRangeIlk,
                              AnalysisRangeEFq, AnalysisRangeEFe };
inline constexpr int kAnalysisRangeCount = 7;
using AnalysisChartRangeRows = std::array<AnalysisRange, kAnalysisRangeCount>;

// Periodic raw chart redraws wait this many ticks of ChrtRwTmr (100 ms).
inline constexpr std::int32_t kRawRedrawThrottleTicks = 5;

// The result viewer: the RAW result file of an earlier test it shows, that
// file's cycle, and the file of the cycle before it, last loaded (or tried)
// into the previous-cycle lines. The memos and their cycle numbers are the
// run's (RunState), shared with the logger, which owns them while a result
// file is chosen.
struct ResultViewerState {
  std::string ViewedRawFile;         // "" when none; not stored
  std::int32_t ViewedRawCycle = -1;  // -1 when none; not stored
  std::string PrevRawFile;           // "" when none; kept in the settings file
  friend bool operator==(const ResultViewerState&, const ResultViewerState&) = default;
};

struct ChartState {
  // Colour integers, red in the low byte: green, red, dark green, blue,
  // yellow, black, grey, fuchsia, then a black field and a dark grey grid.
  std::array<platform::Color, kRawChartColorCount> RawChartColors = {
      platform::Color{65280}, platform::Color{255},     platform::Color{32768},    platform::Color{16711680},
      platform::Color{65535}, platform::Color{0},       platform::Color{8421504},  platform::Color{16711935},
      platform::Color{0},     platform::Color{4210752}};
  std::array<platform::Color, kAnalysisChartColorCount> AnalysisChartColors = {
      platform::Color{65280}, platform::Color{255}, platform::Color{0}, platform::Color{4210752}};
  // The object names in the titles of the raw and the analysis chart; not
  // stored.
  std::string RawChartObjectName;
  std::string AnalysisObjectName;

  // The scale ranges of the raw chart (also the Ta range of the analysis
  // chart), parsed from the scale edits by every refresh pass; these values
  // hold for a redraw before the first pass.
  RawChartRangeRows RawChartRanges = {{{10, -10}, {1000, -1000}, {1000, -1000}, {1, 0},
                                    {100, -20}, {100, -20}, {100, -20}, {1, 0}}};
  // The vertical ranges of the analysis chart, parsed from its scale edits
  // by every refresh pass; (0, 1) until the first pass.
  AnalysisChartRangeRows AnalysisChartRanges = {{{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}};
  ResultViewerState Viewer;
  // Ticks of ChrtRwTmr left before a refresh pass may redraw the raw chart.
  std::int32_t RawRedrawThrottle = 0;
  // The lines of MemoRwRz0 and MemoRwRz1 read by the last raw chart redraw,
  // their cycles measured and the drawing made of them.
  std::array<RawMemoScan, 2> RawScans;
  std::array<RawMeasure, 2> RawMeasures;
  RawPlotState RawPlot;

  // ChrtCkTmr, the deferred analysis chart redraw: armed (counting down) or
  // idle, and the interval it counts (1000 ms until first armed).
  bool AnalysisRedrawArmed = false;
  std::uint32_t AnalysisRedrawIntervalMs = 1000;

  friend bool operator==(const ChartState&, const ChartState&) = default;
};

// Both charts' object names at once: the Object's name at start-up and at
// Start, "" when a test ends after activity. (The result viewer names each
// chart on its own, from the file it opens.)
inline void SetChartObjectNames(ChartState& charts, const std::string& name) {
  charts.RawChartObjectName = name;
  charts.AnalysisObjectName = name;
}

}  // namespace station
