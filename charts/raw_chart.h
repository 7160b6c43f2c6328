#pragma once
// The raw chart of the Graphs page (ChrtRw): the measurements of the current
// cycle, or of the previous and the current cycle, as one of 25 views
// (parameter pairs), read from the RAW result lines of the two result memos
// on every redraw. This file computes a whole redraw as a RawChartModel; the
// chart form applies it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "charts/chart_model.h"
#include "charts/chart_state.h"
#include "program/step_texts.h"

namespace station {

// The quantities of a RAW line as the chart draws them, in the order of the
// first eight RawChartColors entries and of the RawChartRanges rows.
enum class RawQuantity : std::uint8_t { U, I, P, R, T, Q, E, Esr };

// The views of ComboBChrtRwPrmSlct, by item index: two quantities over time
// (0 to 15) or one quantity over another (16 to 24).
enum class RawChartPair : int {
  UI, UP, UR, UEsr, UQ, UE, IEsr, TEsr, PI, RI, QI, EI, UT, IT, PT, RT,
  EsrOfU, EsrOfI, EsrOfT, UOfQ, UOfE, UOfNegQ, UOfNegE, UOfI, IOfU,
};
inline constexpr int kRawChartPairCount = 25;

// What one view draws. Each axis takes the RawChartRanges row and the title
// of its quantity: the left axis the L series' Y, the right axis the R
// series' Y (a view over another quantity draws one Y, on both), the bottom
// axis X.
struct RawPairView {
  std::string_view item;            // the selector's item text
  std::optional<RawQuantity> left;  // Y of the L series; none: it gets no point
  std::optional<RawQuantity> right; // Y of the R series; none: it gets no point
  std::optional<RawQuantity> x;     // X; none: time
  bool negatedX = false;            // X is -Q or -E, drawn only while Q or E is below 0
  platform::Bilingual title;        // chart title after the object prefix
};

// The view of an item index; none for an index outside the 25 items (no
// selection, or a damaged settings file), which draws nothing.
const RawPairView* RawPairViewOf(int pairIndex);

// ComboBRwClkCnt: which cycles are drawn.
enum class RawCycleMode : int { CurrentCycle, PreviousThenCurrent, CurrentOverPrevious };
inline constexpr std::array<platform::Bilingual, 3> kRawCycleModeItems = {{
    {"Current cycle", "Текущ. цикл"},
    {"Curr.+ prev.L", "Тек.+пред.Л"},
    {"Curr.+ prev.B", "Тек.+пред.З"},
}};
// The mode of an item index; an index outside the three items draws the
// current cycle.
RawCycleMode RawCycleModeOfIndex(int index);

// ComboBRwDt: the most points one series set is to receive.
inline constexpr std::array<platform::Bilingual, 6> kRawThinLimitItems = {{
    {"All points", "Все точки"},
    {"5000 points", "5000 тчк"},
    {"2000 points", "2000 тчк"},
    {"1000 points", "1000 тчк"},
    {"500 points", "500 точек"},
    {"200 points", "200 точек"},
}};
// The limit of an item index; none for "All points" and for an index
// outside the six items (nothing is thinned).
std::optional<std::int32_t> RawThinLimitOfIndex(int index);
// Points skipped after each drawn one so that count lines give at most
// limit points: the smallest k >= 0 with count / (k + 1) <= limit.
std::int32_t RawThinStride(std::int64_t count, std::int32_t limit);

// The quantities of one line handed to the point adder.
struct RawLineQuantities {
  double u = 0, i = 0, temperature = 0, esr = 0;
  double q = 0, e = 0;  // cumulative over the cycle, or the step's own for U(-Q) and U(-E)
  double time = 0;      // s since the start of the drawn time axis
};
// The points a view adds for one line (after thinning): the L point, then
// the R point; each none when the view's row gives that series no point
// for this line (R only while discharging with U above 0, ESR only when not
// 0, -Q and -E only while Q or E is below 0). Times are divided by the time
// unit's divisor. A point with a coordinate that is not a finite number is
// not drawn.
struct RawPointPair {
  std::optional<ChartPoint> left;
  std::optional<ChartPoint> right;
};
RawPointPair RawPairPoints(const RawPairView& view, const RawLineQuantities& line, double timeDivisor);

// What both chart titles begin with when an object is named: "Object: "
// ("Объект: " in Russian), the name, ". "; "" for no name. A name longer
// than a title can show is cut (platform::ShownText): the chart component
// lays a title out by trying it shorter and shorter.
std::string ChartObjectPrefix(std::string_view objectName, platform::UiLanguage language);

// The axes of a view (title, left and right axes, and for views 16 to 24 the
// bottom axis): ranges from RawChartRanges with a label step of a twelfth,
// titles in the language; titles stay as they are in platform::UiLanguage::None.
struct RawChartAxes {
  std::optional<std::string> title;
  ChartAxis left;
  ChartAxis right;
  std::optional<ChartAxis> bottom;
};
RawChartAxes SetupRawChartAxes(const RawPairView& view, const RawChartRangeRows& ranges, platform::UiLanguage language,
                               std::string_view objectName);

// The lines of one result memo and the cycle they hold (-1: nothing to
// draw). generation must change whenever the owner clears or replaces the
// lines (appending keeps it); the redraw then reads them anew.
struct RawMemoLines {
  std::span<const std::string> lines;
  std::int32_t cycle = -1;
  std::uint64_t generation = 0;
};

// The cells a chart's plot is cut into for drawing: none larger than one
// of its pixels.
struct PlotResolution {
  int columns = 1;
  int rows = 1;
};

struct RawChartInputs {
  RawMemoLines current;   // MemoRwRz0 and RawMemoCycle
  RawMemoLines previous;  // MemoRwRz1 and PrevRawMemoCycle
  int pair = 0;           // item index of ComboBChrtRwPrmSlct
  int cycleMode = 0;      // item index of ComboBRwClkCnt
  int thinLimit = 0;      // item index of ComboBRwDt
  bool points = false;    // CheckB_ChrtPnts
  platform::UiLanguage language = platform::UiLanguage::English;
  // When given, each series holds only the points that draw its picture at
  // this resolution over the axes of the redraw, and the series drawn
  // together no more than kMostPlotPoints (point_reduction.h); else every
  // point.
  std::optional<PlotResolution> resolution;
};

enum RawSeriesIndex : int { SeriesL0, SeriesR0, SeriesL1, SeriesR1 };

// A whole raw chart redraw.
struct RawChartModel {
  std::optional<std::string> title;
  // The axes the redraw sets: none for one it leaves as it is (the left and
  // right axes for a pair outside the list, the bottom axis for a pair
  // beyond 24).
  std::optional<ChartAxis> left;
  std::optional<ChartAxis> right;
  std::optional<ChartAxis> bottom;
  // ChrtRwSrsL0, ChrtRwSrsR0 (current cycle, or both cycles one after the
  // other), ChrtRwSrsL1, ChrtRwSrsR1 (previous cycle over the current one).
  std::array<ChartSeries, 4> series;
  bool markersVisible = false;
  platform::Color field;  // background and marker fill
  platform::Color grid;   // grid and minor-grid lines
  double span = 0;        // seconds the time axis holds
};

// Redraws the raw chart: reads the memos the cycle mode draws, sets the
// time axis, thins, adds the points of the chosen view, and starts the
// redraw throttle. What a redraw reads, measures and draws is kept: the
// next one reads, measures and draws only the lines added since, as long
// as nothing else changed (the lines replaced, the view, mode, thinning,
// markers, time unit or axes).
RawChartModel BuildRawChart(ChartState& charts, const RawChartInputs& in);

// Reads and draws ahead what BuildRawChart would for these inputs, at most
// `budget` lines of each memo read and `budget` lines drawn in this call:
// true when nothing is left (BuildRawChart then only puts the model
// together), false when lines are left. A long cycle (a file opened, a mode
// changed) is thus read and drawn a part at a time, with the window's
// other work in between.
bool AdvanceRawChart(ChartState& charts, const RawChartInputs& in, std::size_t budget);

// Reads ahead what BuildRawChart would read for these inputs, at most
// `budget` lines of each memo the cycle mode draws: true when every line
// has been read (BuildRawChart then reads nothing more), false when lines
// are left. A long cycle (a file opened, a mode changed) is thus read a
// part at a time, with the window's other work in between.
bool ReadRawChartLines(ChartState& charts, const RawChartInputs& in, std::size_t budget);

// ChrtRwTmr, every 100 ms: counts the throttle down to 0.
void CountDownRawRedrawThrottle(ChartState& charts);
// Whether the refresh pass redraws the raw chart now: while the Graphs page
// is the active page and the throttle has run down (at most one periodic
// redraw per 500 ms; direct redraws are not throttled).
bool RawChartRedrawDue(const ChartState& charts, bool graphsPageActive);

}  // namespace station
