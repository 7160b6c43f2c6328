// The raw chart: what each of the 25 views draws from one line, its titles
// and axes, and whole redraws over result memos (steps, cycles, thinning,
// the time axis, damaged settings).
#include "charts/raw_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "charts/point_reduction.h"
#include "platform/text.h"
#include "result_lines.h"

namespace {

using namespace station;
using chart_test::RawMemo;
using chart_test::RawValues;
using chart_test::WithField;

// Expected point as plain x and y, so a case can be written inline and compared against the
// ChartPoint the chart code returns.
struct Pt {
  double x, y;
};

// Sizes are asserted first so a short result stops the helper before any index goes past the end
// of got. The 1e-9 tolerance leaves room for values reached by sums, such as a charge joined
// across steps (0.2 + 0.1).
void ExpectPoints(const std::vector<ChartPoint>& got, const std::vector<Pt>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t k = 0; k < want.size(); ++k) {
    EXPECT_NEAR(got[k].x, want[k].x, 1e-9) << what << " point " << k;
    EXPECT_NEAR(got[k].y, want[k].y, 1e-9) << what << " point " << k;
  }
}

// Presence is compared first, and when both sides are absent the helper returns. A single line's
// values are compared exactly, not within a tolerance.
void ExpectPoint(const std::optional<ChartPoint>& got, const std::optional<Pt>& want, const std::string& what) {
  ASSERT_EQ(got.has_value(), want.has_value()) << what;
  if (!got) return;
  EXPECT_DOUBLE_EQ(got->x, want->x) << what;
  EXPECT_DOUBLE_EQ(got->y, want->y) << what;
}

// ---- One line, every view -------------------------------------------------

TEST(RawChartPairs, EveryViewDrawsItsQuantitiesFromADischargeLine) {
  // U 3 V, I -2 A (P -6 W, R 1.5 Ohm), T 25, ESR 0.05, Q -1 Ah, E -3 Wh, 10 s.
  RawLineQuantities line{3, -2, 25, 0.05, -1, -3, 10};
  // One view's expectation: its pair index and the point each side should give, where nullopt
  // means that side draws nothing for this line.
  struct Case {
    int pair;
    std::optional<Pt> left, right;
  };
  // Views over time take the line's 10 s as x; with a divisor of 1 it stays 10.
  const double t = 10;
  for (const Case& c : {
           Case{0, Pt{t, 3}, Pt{t, -2}},      Case{1, Pt{t, 3}, Pt{t, -6}},     Case{2, Pt{t, 3}, Pt{t, 1.5}},
           Case{3, Pt{t, 3}, Pt{t, 0.05}},    Case{4, Pt{t, 3}, Pt{t, -1}},     Case{5, Pt{t, 3}, Pt{t, -3}},
           Case{6, Pt{t, -2}, Pt{t, 0.05}},   Case{7, Pt{t, 25}, Pt{t, 0.05}},  Case{8, Pt{t, -6}, Pt{t, -2}},
           Case{9, Pt{t, 1.5}, Pt{t, -2}},    Case{10, Pt{t, -1}, Pt{t, -2}},   Case{11, Pt{t, -3}, Pt{t, -2}},
           Case{12, Pt{t, 3}, Pt{t, 25}},     Case{13, Pt{t, -2}, Pt{t, 25}},   Case{14, Pt{t, -6}, Pt{t, 25}},
           Case{15, Pt{t, 1.5}, Pt{t, 25}},   Case{16, std::nullopt, Pt{3, 0.05}},
           Case{17, std::nullopt, Pt{-2, 0.05}}, Case{18, std::nullopt, Pt{25, 0.05}},
           Case{19, Pt{-1, 3}, std::nullopt}, Case{20, Pt{-3, 3}, std::nullopt}, Case{21, Pt{1, 3}, std::nullopt},
           Case{22, Pt{3, 3}, std::nullopt},  Case{23, Pt{-2, 3}, std::nullopt}, Case{24, Pt{3, -2}, std::nullopt},
       }) {
    // Every index from 0 to 24 must resolve to a view, and the assert stops before a null is
    // dereferenced.
    const RawPairView* view = RawPairViewOf(c.pair);
    ASSERT_NE(view, nullptr) << c.pair;
    // The divisor passed here applies to the time axis only; the minutes cases below show 90 s
    // becoming 1.5 with a divisor of 60.
    const RawPointPair p = RawPairPoints(*view, line, 1);
    ExpectPoint(p.left, c.left, "L of pair " + std::to_string(c.pair));
    ExpectPoint(p.right, c.right, "R of pair " + std::to_string(c.pair));
  }
}

// Each case hides at most one side while the other still draws, so a condition on one quantity
// cannot blank the whole view.
TEST(RawChartPairs, ConditionsSuppressOnlyTheirOwnSeries) {
  struct Case {
    const char* what;
    int pair;
    RawLineQuantities line;
    double divisor;
    std::optional<Pt> left, right;
  };
  // Worked cases: with U -3 and I 2 the power comes out as 6, not -6, because its sign follows I.
  // A divisor of 60 turns 90 s into 1.5. At 1e200·1e200 the product overflows, so P is dropped
  // while U at 1e200 is still drawn.
  for (const Case& c : {
           Case{"U(t),R(t) charging: U only", 2, {3, 2, 25, 0, 1, 3, 5}, 1, Pt{5, 3}, std::nullopt},
           Case{"U(t),R(t) discharging at U 0: U only", 2, {0, -2, 25, 0, 0, 0, 5}, 1, Pt{5, 0}, std::nullopt},
           Case{"R(t),I(t) charging: I only", 9, {3, 2, 25, 0, 1, 3, 5}, 1, std::nullopt, Pt{5, 2}},
           Case{"U(t),ESR(t) with ESR 0: U only", 3, {3, -2, 25, 0, 0, 0, 5}, 1, Pt{5, 3}, std::nullopt},
           Case{"U(t),P(t) at -3 V, 2 A: P follows I", 1, {-3, 2, 25, 0, 0, 0, 5}, 1, Pt{5, -3}, Pt{5, 6}},
           Case{"U(-Q) while charging: nothing", 21, {3, 2, 25, 0, 0.5, 1, 5}, 1, std::nullopt, std::nullopt},
           Case{"U(-Q) while discharging", 21, {3, -2, 25, 0, -0.5, -1, 5}, 1, Pt{0.5, 3}, std::nullopt},
           Case{"U(-E) at E 0: nothing", 22, {3, -2, 25, 0, -0.5, 0, 5}, 1, std::nullopt, std::nullopt},
           Case{"ESR(U) with ESR 0: nothing", 16, {3, -2, 25, 0, 0, 0, 5}, 1, std::nullopt, std::nullopt},
           Case{"minutes: 90 s at 1.5", 0, {3, -2, 25, 0, 0, 0, 90}, 60, Pt{1.5, 3}, Pt{1.5, -2}},
           Case{"minutes leave U(I) alone", 23, {3, -2, 25, 0, 0, 0, 90}, 60, Pt{-2, 3}, std::nullopt},
           Case{"a divisor of 0 counts as 1", 0, {3, -2, 25, 0, 0, 0, 90}, 0, Pt{90, 3}, Pt{90, -2}},
           Case{"P beyond any number: not drawn", 1, {1e200, 1e200, 25, 0, 0, 0, 5}, 1, Pt{5, 1e200}, std::nullopt},
       }) {
    // Every pair index used in these cases is within 0–24, so the view is dereferenced without a
    // check here.
    const RawPointPair p = RawPairPoints(*RawPairViewOf(c.pair), c.line, c.divisor);
    ExpectPoint(p.left, c.left, std::string(c.what) + ": L");
    ExpectPoint(p.right, c.right, std::string(c.what) + ": R");
  }
}

// ---- Titles and axes ------------------------------------------------------------

RawChartRangeRows Ranges() {
  // Each row is {max, min}: {5, 0} becomes a U axis from 0 to 5. The rows left unset keep
  // ChartState's defaults.
  RawChartRangeRows r = ChartState{}.RawChartRanges;
  r[0] = {5, 0};      // U
  r[1] = {-5, -10};   // I
  r[4] = {40, 20};    // T
  r[5] = {3, -1};     // Q
  r[6] = {7, 7};      // E, both edits alike
  r[7] = {0.2, 0.1};  // ESR
  return r;
}

// Each case checks the chart title and both axis titles for one view and language. A non-empty
// object name is put before the graph names.
TEST(RawChartAxes, TitlesInBothLanguagesWithAndWithoutObject) {
  struct Case {
    int pair;
    platform::UiLanguage language;
    const char* object;
    const char* title;
    const char* left;
    const char* right;
  };
  for (const Case& c : {
           Case{13, platform::UiLanguage::English, "", "Graphs I(t), T(t).", "Current, \u0410", "Temperature, \u00B0C"},
           Case{13, platform::UiLanguage::Russian, "", "Графики I(t), T(t).", "Ток, \u0410", "Температура, \u00B0C"},
           Case{1, platform::UiLanguage::English, "Cell 7", "Object: Cell 7. GraphsU(t), P(t).", "Voltage, V", "Power, W"},
           Case{1, platform::UiLanguage::Russian, "Ячейка", "Объект: Ячейка. Графики U(t), P(t).", "Напряжение, В",
                "Мощность, Вт"},
           Case{17, platform::UiLanguage::English, "", "GraphESR(I)", "ESR, Ohm", "ESR, Ohm"},
           Case{17, platform::UiLanguage::Russian, "", "График ESR(I)", "ESR, Ом", "ESR, Ом"},
           Case{4, platform::UiLanguage::Russian, "", "Графики U(t), Q(t).", "Напряжение, В", "Заряд, \u0410\u00B7ч"},
           Case{11, platform::UiLanguage::Russian, "", "Графики E(t), I(t).", "Энергия, Вт\u00B7ч", "Ток, \u0410"},
           Case{15, platform::UiLanguage::English, "", "Graphs R(t), T(t).", "Resistance, Ohm", "Temperature, \u00B0C"},
           Case{15, platform::UiLanguage::Russian, "", "Графики R(t), T(t).", "Сопротивление, Ом", "Температура, \u00B0C"},
           Case{22, platform::UiLanguage::English, "X", "Object: X. Graph U(-E)", "Voltage, V", "Voltage, V"},
       }) {
    // The object name is passed as given; this is the one place it reaches the title.
    const RawChartAxes a = SetupRawChartAxes(*RawPairViewOf(c.pair), Ranges(), c.language, c.object);
    EXPECT_EQ(a.title, c.title) << c.pair;
    EXPECT_EQ(a.left.title, c.left) << c.pair;
    EXPECT_EQ(a.right.title, c.right) << c.pair;
  }
}

// The chart component lays a title out by trying it shorter and shorter: a
// name longer than any title shows is cut in the title, and only there.
TEST(RawChartAxes, AVeryLongObjectNameIsCutInTheTitle) {
  // The name ends in 'y' after a million 'x's, so the 'y' appears in the result only if the name
  // is not cut.
  const std::string name = std::string(999999, 'x') + "y";
  const std::string shown = std::string(static_cast<std::size_t>(platform::kShownTextChars), 'x') + "...";
  EXPECT_EQ(SetupRawChartAxes(*RawPairViewOf(0), Ranges(), platform::UiLanguage::English, name).title,
            "Object: " + shown + ". Graphs U(t), I(t).");
  // The prefix on its own is cut the same way, in Russian as in English.
  EXPECT_EQ(ChartObjectPrefix(name, platform::UiLanguage::Russian), "Объект: " + shown + ". ");
  // A name as long as a title shows stays whole.
  const std::string fits(static_cast<std::size_t>(platform::kShownTextChars), 'z');
  // At exactly kShownTextChars characters the name gets no "..." and no loss.
  EXPECT_EQ(ChartObjectPrefix(fits, platform::UiLanguage::English), "Object: " + fits + ". ");
}

TEST(RawChartAxes, RangesAndLabelStepsFromTheScaleRows) {
  // Pair 13: I on the left, T on the right, the bottom axis is the time's.
  RawChartAxes a = SetupRawChartAxes(*RawPairViewOf(13), Ranges(), platform::UiLanguage::English, "");
  EXPECT_EQ(a.left.min, -10);
  EXPECT_EQ(a.left.max, -5);
  EXPECT_DOUBLE_EQ(a.left.increment, 5.0 / 12);
  EXPECT_EQ(a.right.min, 20);
  EXPECT_EQ(a.right.max, 40);
  EXPECT_DOUBLE_EQ(a.right.increment, 20.0 / 12);
  // For a view over time the axes setup returns no bottom axis; the whole redraw fills it from the
  // time span, as the redraw tests below show.
  EXPECT_EQ(a.bottom, std::nullopt);
  EXPECT_EQ(a.left.minorTickCount, std::nullopt);

  // X-Y views: both verticals share the Y row; U(-Q) takes the Q row as
  // entered on the bottom.
  a = SetupRawChartAxes(*RawPairViewOf(21), Ranges(), platform::UiLanguage::English, "");
  // Both vertical axes carry the same min, max, step and title for an X-Y view.
  EXPECT_EQ(a.left, a.right);
  EXPECT_EQ(a.left.min, 0);
  EXPECT_EQ(a.left.max, 5);
  ASSERT_TRUE(a.bottom.has_value());
  // The Q row {3, -1} is used without negation, although the view plots -Q.
  EXPECT_EQ(a.bottom->min, -1);
  EXPECT_EQ(a.bottom->max, 3);
  EXPECT_EQ(a.bottom->title, "Charge, Ah");
  EXPECT_EQ(a.bottom->minorTickCount, std::nullopt);  // the minor ticks stay as the time axis left them

  // A row of zero width stays in view with its labels.
  a = SetupRawChartAxes(*RawPairViewOf(5), Ranges(), platform::UiLanguage::English, "");
  // The E row is {7, 7}, zero width, and it is widened by 0.5 on each side to give 6.5 to 7.5.
  EXPECT_EQ(a.right.min, 6.5);
  EXPECT_EQ(a.right.max, 7.5);
  EXPECT_TRUE(a.right.labelsVisible);

  // Neither language: ranges still follow, titles stay as they are.
  a = SetupRawChartAxes(*RawPairViewOf(20), Ranges(), platform::UiLanguage::None, "X");
  // With no language no titles are produced, yet pair 20's bottom axis still takes the E row's
  // widened 6.5.
  EXPECT_EQ(a.title, std::nullopt);
  EXPECT_EQ(a.left.title, std::nullopt);
  EXPECT_EQ(a.bottom->title, std::nullopt);
  EXPECT_EQ(a.bottom->min, 6.5);
}

// ---- Whole redraws --------------------------------------------------------------

struct Redraw {
  // The ChartState persists across Run calls, so whatever a build keeps in it (scans, the
  // throttle) carries into the next build. The tests raise generation whenever they replace memo
  // lines.
  ChartState charts;
  std::vector<std::string> current, previous;
  std::int32_t currentCycle = 7, previousCycle = 6;
  std::uint64_t generation = 1;
  RawChartInputs in;

  // Copies the current vectors and cycle numbers into the inputs on every call, so edits to
  // current or previous made after an earlier Run are seen.
  RawChartModel Run() {
    in.current = {current, currentCycle, generation};
    in.previous = {previous, previousCycle, generation};
    return BuildRawChart(charts, in);
  }
};

// Builds expected points that all share one y, for the plain U series.
std::vector<Pt> Xs(std::initializer_list<double> xs, double y) {
  std::vector<Pt> out;
  for (double x : xs) out.push_back({x, y});
  return out;
}

// The memo holds cycle 7, but the current cycle is -1, so no line matches. The time axis then
// falls back to a top of 10 with a step of 0.5, and the build arms the throttle at
// kRawRedrawThrottleTicks.
TEST(RawChartRedraw, NothingToDrawGivesEmptySeriesAndTheShortestTimeAxis) {
  Redraw r;
  r.current = RawMemo(7, {{10, 3}, {20, 3}});
  r.currentCycle = -1;
  const RawChartModel m = r.Run();
  for (const ChartSeries& s : m.series) EXPECT_TRUE(s.points.empty());
  EXPECT_EQ(m.span, 0);
  ASSERT_TRUE(m.bottom.has_value());
  EXPECT_EQ(m.bottom->max, 10);
  EXPECT_EQ(m.bottom->increment, 0.5);
  EXPECT_EQ(m.bottom->title, "Time, s");
  EXPECT_EQ(r.charts.RawRedrawThrottle, kRawRedrawThrottleTicks);
}

// The time drops from 30 to 5, which starts a second step shifted by the first step's last time: 5
// → 35, 15 → 45. The charge restarts in the new step, so the step's first line stays at 0.2, and
// the next line adds its own 0.1 to make 0.3.
TEST(RawChartRedraw, ABackwardTimeStartsAStepAndChargeJoinsTheSteps) {
  Redraw r;
  r.in.pair = static_cast<int>(RawChartPair::UQ);
  r.current = RawMemo(7, {{10, 3, 1, 25, 0, 0.1, 1},
                          {20, 3, 1, 25, 0, 0.2, 2},
                          {30, 3, 1, 25, 0, 0.2, 3},
                          {5, 3, -1, 25, 0, 0.05, 0.5},
                          {15, 3, -1, 25, 0, 0.1, 1}});
  const RawChartModel m = r.Run();
  ExpectPoints(m.series[SeriesL0].points, Xs({10, 20, 30, 35, 45}, 3), "U");
  // The first line of a step adds nothing; its share comes with the next.
  ExpectPoints(m.series[SeriesR0].points, {{10, 0.1}, {20, 0.2}, {30, 0.2}, {35, 0.2}, {45, 0.3}}, "Q");
  EXPECT_EQ(m.span, 45);
  // U(Q) uses the same joined charge as its x, so the values match the Q series above.
  r.in.pair = static_cast<int>(RawChartPair::UOfQ);
  ExpectPoints(r.Run().series[SeriesL0].points, {{0.1, 3}, {0.2, 3}, {0.2, 3}, {0.2, 3}, {0.3, 3}}, "U(Q)");

  // U(-Q) takes each line's own charge of its step.
  r.current = RawMemo(7, {{10, 3, -1, 25, 0, -0.1}, {20, 3, -1, 25, 0, -0.2}, {5, 3, -1, 25, 0, -0.05}});
  // The memo lines were replaced, so the generation is raised before the next Run.
  ++r.generation;
  r.in.pair = static_cast<int>(RawChartPair::UOfNegQ);
  ExpectPoints(r.Run().series[SeriesL0].points, {{0.1, 3}, {0.2, 3}, {0.05, 3}}, "U(-Q)");
}

// RawMemo puts three lines before the data, so index 5 is the line at 30 s. Its time field
// (columns 16–27) is made unreadable there.
TEST(RawChartRedraw, AnUnreadableTimeInMidCycleIsPassedOver) {
  Redraw r;
  r.in.pair = static_cast<int>(RawChartPair::UQ);
  r.current = RawMemo(7, {{10, 3, 1, 25, 0, 0.1}, {20, 3, 1, 25, 0, 0.2}, {30, 3, 1, 25, 0, 0.3},
                          {40, 3, 1, 25, 0, 0.4}, {50, 3, 1, 25, 0, 0.5}});
  r.current[5] = WithField(r.current[5], 16, 27, "3O.00");  // letter O for a zero
  const RawChartModel m = r.Run();
  // Read as 0 it would start a false step: 10, 20, 20, 60, 70, and Q
  // counted twice.
  ExpectPoints(m.series[SeriesL0].points, Xs({10, 20, 40, 50}, 3), "U");
  ExpectPoints(m.series[SeriesR0].points, {{10, 0.1}, {20, 0.2}, {40, 0.4}, {50, 0.5}}, "Q");
  EXPECT_EQ(m.span, 50);
}

TEST(RawChartRedraw, LinesThatDoNotReadAreCountedOrPassedOverAsTheyFail) {
  Redraw r;
  r.in.pair = static_cast<int>(RawChartPair::UT);
  r.current = RawMemo(7, {{10, 3, 1, 200}, {20, 3, 1, 25}, {30, 3, 1, 25}, {40, 3, 1, 25}});
  // A temperature of 200 is written as "     ?" in columns 41–46; the test depends on that field
  // layout.
  ASSERT_EQ(chart_test::RawLine(7, {10, 3, 1, 200}).substr(41, 6), "     ?");
  r.current[4] = WithField(r.current[4], 28, 34, "-");  // U unreadable: counted, not drawn
  r.current[5] = WithField(r.current[5], 1, 8, "8");    // another cycle: neither
  r.current.push_back("");
  r.current.push_back("Прервано пользователем: 01.02.2024 10:00:00");
  const RawChartModel m = r.Run();
  // The span is 40, the last drawn time, so the trailing blank line and the interruption note add
  // nothing.
  ExpectPoints(m.series[SeriesR0].points, {{10, 0}, {40, 25}}, "T");  // "     ?" is 0
  EXPECT_EQ(m.span, 40);
}

// The memo's own minutes heading is at index 2. After a seconds heading is put in at index 1, the
// minutes heading sits at index 3 and, being last, wins.
TEST(RawChartRedraw, TheLastHeadingOfTheFirst68LinesDecidesTheTimeUnit) {
  Redraw r;
  // Lines written in minutes under a later minutes heading.
  r.current = RawMemo(7, {{60, 3}, {120, 3}}, TimeFormat::Minutes);
  r.current.insert(r.current.begin() + 1, ColumnHeading(ResultFileKind::Raw, TimeFormat::Seconds));
  RawChartModel m = r.Run();
  ExpectPoints(m.series[SeriesL0].points, Xs({60, 120}, 3), "minutes");

  // A heading only at line 68 (the 69th) or later: nothing is drawn.
  r.current = RawMemo(7, {{60, 3}, {120, 3}});
  // The 66 placeholder lines push the memo's heading from index 2 to index 68.
  r.current.insert(r.current.begin(), 66, "header");
  ASSERT_EQ(r.current[68].substr(0, 8), "   Cycle");
  ++r.generation;
  m = r.Run();
  EXPECT_TRUE(m.series[SeriesL0].points.empty());
  EXPECT_EQ(m.span, 0);
  // After one line is removed the heading is at index 67, inside the first 68 lines, so both
  // points draw.
  r.current.erase(r.current.begin());  // now at line 67
  ++r.generation;
  EXPECT_EQ(r.Run().series[SeriesL0].points.size(), 2u);
}

// An unrecognised time heading reads every time as 0: each point lands at x 0 and the span is 0.
TEST(RawChartRedraw, AnUnknownTimeHeadingDrawsEveryLineAtTheStart) {
  Redraw r;
  r.current = RawMemo(7, {{10, 3}, {20, 4}});
  r.current[2] = WithField(r.current[2], 16, 27, "Drt,s");
  RawChartModel m = r.Run();
  ExpectPoints(m.series[SeriesL0].points, {{0, 3}, {0, 4}}, "U");
  EXPECT_EQ(m.span, 0);
  // An empty time heading draws nothing.
  r.current[2] = "   Cycle   Step";
  ++r.generation;
  m = r.Run();
  EXPECT_TRUE(m.series[SeriesL0].points.empty());
}

// Previous-then-current shifts the current cycle by the previous cycle's last time, 30: 5 → 35 and
// 15 → 45. Current-over-previous leaves both unshifted and draws the previous cycle in L1 with U's
// colour. Its span, 30, is the larger of the two cycles' spans.
TEST(RawChartRedraw, CycleModes) {
  Redraw r;
  r.previous = RawMemo(6, {{10, 2}, {20, 2}, {30, 2}});
  r.current = RawMemo(7, {{5, 3}, {15, 3}});

  r.in.cycleMode = static_cast<int>(RawCycleMode::PreviousThenCurrent);
  RawChartModel m = r.Run();
  ExpectPoints(m.series[SeriesL0].points, {{10, 2}, {20, 2}, {30, 2}, {35, 3}, {45, 3}}, "previous then current");
  EXPECT_TRUE(m.series[SeriesL1].points.empty());
  EXPECT_EQ(m.span, 45);

  r.previousCycle = -1;
  m = r.Run();
  ExpectPoints(m.series[SeriesL0].points, Xs({5, 15}, 3), "no previous cycle");

  r.previousCycle = 6;
  r.in.cycleMode = static_cast<int>(RawCycleMode::CurrentOverPrevious);
  m = r.Run();
  ExpectPoints(m.series[SeriesL0].points, Xs({5, 15}, 3), "current");
  ExpectPoints(m.series[SeriesL1].points, Xs({10, 20, 30}, 2), "previous");
  EXPECT_EQ(m.series[SeriesL1].color, r.charts.RawChartColors[RawColorU]);
  EXPECT_EQ(m.span, 30);

  // X-Y views ignore the shift: both cycles lie over each other.
  r.in.cycleMode = static_cast<int>(RawCycleMode::PreviousThenCurrent);
  r.in.pair = static_cast<int>(RawChartPair::IOfU);
  m = r.Run();
  EXPECT_EQ(m.series[SeriesL0].points.size(), 5u);
  EXPECT_EQ(m.series[SeriesL0].points[3].x, 3);
}

// Each call reads up to 100 lines and returns true once all are read. A memo has 303 lines, so one
// memo takes 4 calls (100, 100, 100, 3). Both memos, 606 lines, take 7 calls, which shows a call's
// lines can run across the two memos.
TEST(RawChartRedraw, ReadingAheadInPartsReadsTheMemosOfTheModeAndDrawsTheSame) {
  std::vector<RawValues> values;
  for (int k = 0; k < 300; ++k) values.push_back({static_cast<double>(k), 3.0 + 0.001 * k, -1});
  for (RawCycleMode mode :
       {RawCycleMode::CurrentCycle, RawCycleMode::PreviousThenCurrent, RawCycleMode::CurrentOverPrevious}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Redraw whole;
    whole.current = RawMemo(7, values);
    whole.previous = RawMemo(6, values);
    whole.in.cycleMode = static_cast<int>(mode);
    // The copy is made before its inputs point at its own vectors, so the parts read their own
    // lines, not whole's.
    Redraw parts = whole;
    parts.in.current = {parts.current, 7, 1};
    parts.in.previous = {parts.previous, 6, 1};
    int calls = 1;
    while (!ReadRawChartLines(parts.charts, parts.in, 100)) ++calls;
    // 303 lines of each memo the mode draws, 100 at a time.
    EXPECT_EQ(calls, mode == RawCycleMode::CurrentCycle ? 4 : 7);
    EXPECT_EQ(parts.charts.RawScans[1].linesRead, mode == RawCycleMode::CurrentCycle ? 0u : 303u);
    EXPECT_EQ(parts.Run().series, whole.Run().series);
  }
}

// The redraw over the first 100 lines is extended with 160 more through AdvanceRawChart in parts
// of 7. It must give the same series, bottom axis and span as a fresh ChartState with the same
// ranges. The case is tried for every mode, two charge views, thinning on and off, and with and
// without pixel reduction.
TEST(RawChartRedraw, LinesAddedSinceTheLastRedrawAreDrawnOnToWhatAFreshRedrawDraws) {
  // Two steps: the time goes back at line 150.
  const auto lines = [](int from, int to) {
    std::vector<RawValues> v;
    for (int k = from; k < to; ++k) {
      const double t = k < 150 ? k : k - 150;
      v.push_back({t, 3.0 + 0.01 * std::sin(k * 0.3), k < 150 ? -1.0 : 1.0, 25, 0.01, 0.001 * t, 0.003 * t});
    }
    return v;
  };
  for (RawCycleMode mode :
       {RawCycleMode::CurrentCycle, RawCycleMode::PreviousThenCurrent, RawCycleMode::CurrentOverPrevious}) {
    for (RawChartPair pair : {RawChartPair::UQ, RawChartPair::UOfNegQ}) {
      for (int thin : {0, 5}) {
        for (bool reduced : {false, true}) {
          SCOPED_TRACE(testing::Message() << static_cast<int>(mode) << " " << static_cast<int>(pair) << " " << thin
                                          << " " << reduced);
          Redraw running;
          running.charts.RawChartRanges[static_cast<std::size_t>(RawQuantity::Q)] = {1, -1};
          running.previous = RawMemo(6, lines(0, 120));
          running.current = RawMemo(7, lines(0, 100));
          running.in.cycleMode = static_cast<int>(mode);
          running.in.pair = static_cast<int>(pair);
          running.in.thinLimit = thin;
          if (reduced) running.in.resolution = PlotResolution{40, 30};
          running.Run();
          // The run goes on: lines added, read and drawn in parts.
          const std::vector<std::string> more = RawMemo(7, lines(100, 260));
          // The first three lines of the new memo are dropped, so only data lines are appended.
          running.current.insert(running.current.end(), more.begin() + 3, more.end());
          running.in.current = {running.current, 7, 1};
          running.in.previous = {running.previous, 6, 1};
          while (!AdvanceRawChart(running.charts, running.in, 7)) {
          }
          const RawChartModel drawnOn = running.Run();

          Redraw fresh = running;
          // A fresh state drops whatever the running redraw kept. The ranges are copied back
          // because the axes, and so the reduction grid, depend on them.
          fresh.charts = ChartState{};
          fresh.charts.RawChartRanges = running.charts.RawChartRanges;
          const RawChartModel whole = fresh.Run();
          EXPECT_EQ(drawnOn.series, whole.series);
          EXPECT_EQ(drawnOn.bottom, whole.bottom);
          EXPECT_EQ(drawnOn.span, whole.span);
          // The reduced series must equal the whole unreduced series put through ReduceToPixels.
          // That means the parts were reduced as one series, not part by part.
          if (reduced) {
            // The series reduced as the whole series would be.
            Redraw full = fresh;
            full.charts = ChartState{};
            full.charts.RawChartRanges = running.charts.RawChartRanges;
            full.in.resolution.reset();
            const RawChartModel unreduced = full.Run();
            // The grid pairs the bottom axis with 40 columns and the left axis with 30 rows,
            // matching the resolution {40, 30} used above.
            const PixelGrid grid{whole.bottom->min, whole.bottom->max, 40, whole.left->min, whole.left->max, 30};
            EXPECT_EQ(whole.series[SeriesL0].points, ReduceToPixels(unreduced.series[SeriesL0].points, grid, false));
          }
        }
      }
    }
  }
}

// Both cycles' 60,000 lines are drawn at 760 by 470. All series together must stay within
// kMostPlotPoints, or within half of it when markers are on, while U alone still keeps more than
// 100 points.
TEST(RawChartRedraw, DrawnAtAResolutionTheSeriesShareTheMostPlotPoints) {
  // 60,000 lines with a noisy current (and a previous cycle as long):
  // over time the pixels keep a few points per column; U over I, the
  // column changes at almost every line.
  std::vector<RawValues> values;
  for (int k = 0; k < 60000; ++k) {
    values.push_back({0.05 * k, 3.0 + 0.3 * std::sin(k * 1e-4) + 0.01 * ((k * 7919) % 13),
                      -1.5 + 0.1 * std::sin(k * 1e-3) + 0.002 * ((k * 31) % 11)});
  }
  const std::vector<std::string> cycle7 = RawMemo(7, values);
  const std::vector<std::string> cycle6 = RawMemo(6, values);
  for (const RawChartPair pair : {RawChartPair::UI, RawChartPair::UOfI, RawChartPair::IOfU}) {
    for (const RawCycleMode mode : {RawCycleMode::CurrentCycle, RawCycleMode::CurrentOverPrevious}) {
      for (const bool points : {false, true}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(pair)) + " " + std::to_string(static_cast<int>(mode)) + " " +
                     std::to_string(points));
        Redraw r;
        r.charts.RawChartRanges[0] = {4, 2};
        r.charts.RawChartRanges[1] = {-1, -2};
        r.current = cycle7;
        r.previous = cycle6;
        r.in.pair = static_cast<int>(pair);
        r.in.cycleMode = static_cast<int>(mode);
        r.in.points = points;
        r.in.resolution = PlotResolution{760, 470};
        const RawChartModel m = r.Run();
        EXPECT_GT(m.series[SeriesL0].points.size(), 100u);
        std::size_t shown = 0;
        for (const ChartSeries& s : m.series) shown += s.points.size();
        EXPECT_LE(shown, points ? kMostPlotPoints / 2 : kMostPlotPoints);
      }
    }
  }
}

TEST(RawChartRedraw, ThinningKeepsOneOfEveryStridePlusOneLines) {
  struct Case {
    int limitIndex;
    int lines;
    std::size_t drawn;
  };
  for (const Case& c : {
           Case{3, 1000, 1000},  // "1000 points": stride 0
           Case{3, 1001, 501},   // stride 1
           Case{3, 2000, 1000},  // stride 1
           Case{3, 3000, 1000},  // stride 2
           Case{1, 12000, 4000},  // "5000 points": stride 2
           Case{5, 199, 199},
           Case{0, 3000, 3000},  // "All points"
           Case{-1, 3000, 3000},  // no selection: nothing is thinned
           Case{6, 3000, 3000},  // beyond the list
       }) {
    Redraw r;
    r.in.thinLimit = c.limitIndex;
    std::vector<RawValues> values;
    for (int k = 0; k < c.lines; ++k) values.push_back({static_cast<double>(k), 3, 1});
    r.current = RawMemo(7, values);
    const RawChartModel m = r.Run();
    EXPECT_EQ(m.series[SeriesL0].points.size(), c.drawn) << c.limitIndex << " " << c.lines;
    EXPECT_EQ(m.series[SeriesL0].points.front().x, 0);
  }
  // Zero lines need no stride, and 201 lines against 200 need 1. A count of 2^40 is capped at
  // INT32_MAX.
  EXPECT_EQ(RawThinStride(0, 200), 0);
  EXPECT_EQ(RawThinStride(201, 200), 1);
  EXPECT_EQ(RawThinStride(std::int64_t{1} << 40, 200), INT32_MAX);
}

// Thinning picks lines by their position, not by whether a line gives a point. Here every kept
// even line has ESR 0, so the ESR series is empty.
TEST(RawChartRedraw, ThinningSkipsLinesWhetherOrNotTheyGiveAPoint) {
  Redraw r;
  r.in.pair = static_cast<int>(RawChartPair::EsrOfU);
  r.in.thinLimit = 5;  // 200 points
  std::vector<RawValues> values;
  // 400 lines: stride 1. ESR is 0 on every even line, which the thinning
  // keeps: no point at all, though the odd lines hold ESR.
  for (int k = 0; k < 400; ++k) values.push_back({static_cast<double>(k), 3, -1, 25, k % 2 ? 0.01 : 0.0});
  r.current = RawMemo(7, values);
  EXPECT_TRUE(r.Run().series[SeriesR0].points.empty());

  // One countdown runs through the previous and the current cycle.
  r.in.pair = static_cast<int>(RawChartPair::UI);
  r.in.cycleMode = static_cast<int>(RawCycleMode::PreviousThenCurrent);
  r.previous = RawMemo(6, std::vector<RawValues>(201, {1, 2, 1}));  // 201 + 400 lines: stride 2
  const RawChartModel m = r.Run();
  // Lines 0, 3, 6, ... of the two cycles together: line 198 is the
  // previous cycle's, lines 201 and 204 are the current cycle's 0 and 3.
  const auto& points = m.series[SeriesL0].points;
  ASSERT_EQ(points.size(), 201u);
  EXPECT_EQ(points[66].y, 2);
  ExpectPoints({points[67], points[68]}, {{1 + 0, 3}, {1 + 3, 3}}, "current cycle after the previous one");
}

// Out-of-range values act as defaults: cycle mode -1 draws the current cycle, and thin index 99
// thins nothing. A pair index outside 0–24 draws no series, colours, title or left axis; pair 0
// then draws both lines again.
TEST(RawChartRedraw, IndexesOutsideTheirListsFromADamagedSettingsFile) {
  Redraw r;
  r.current = RawMemo(7, {{10, 3, 1}, {20, 3, 1}});
  r.in.cycleMode = -1;  // the current cycle
  r.in.thinLimit = 99;  // nothing thinned
  for (int pair : {-1, 25, 1000}) {
    r.in.pair = pair;
    const RawChartModel m = r.Run();
    for (const ChartSeries& s : m.series) {
      EXPECT_TRUE(s.points.empty()) << pair;
      EXPECT_EQ(s.color, std::nullopt) << pair;
    }
    EXPECT_EQ(m.title, std::nullopt) << pair;
    EXPECT_EQ(m.left, std::nullopt) << pair;
    // No selection still scales the time axis; an index beyond the list
    // leaves it too.
    EXPECT_EQ(m.bottom.has_value(), pair < 0) << pair;
  }
  r.in.pair = 0;
  EXPECT_EQ(r.Run().series[SeriesL0].points.size(), 2u);
}

TEST(RawChartRedraw, ColoursMarkersAndTheAxisOfAnXYView) {
  Redraw r;
  r.charts.RawChartRanges[1] = {-5, -20};  // I
  r.current = RawMemo(7, {{10, 3, -10}});
  r.in.points = true;
  r.in.pair = static_cast<int>(RawChartPair::UOfI);
  RawChartModel m = r.Run();
  EXPECT_TRUE(m.markersVisible);
  EXPECT_EQ(m.field, r.charts.RawChartColors[RawColorField]);
  EXPECT_EQ(m.grid, r.charts.RawChartColors[RawColorGrid]);
  EXPECT_EQ(m.series[SeriesL0].color, r.charts.RawChartColors[RawColorU]);
  EXPECT_EQ(m.series[SeriesR0].color, std::nullopt);
  ASSERT_TRUE(m.bottom.has_value());
  EXPECT_EQ(m.bottom->min, -20);
  EXPECT_EQ(m.bottom->max, -5);
  EXPECT_EQ(m.bottom->title, "Current, \u0410");

  // Back to a view over time: the time axis replaces the I range.
  r.in.pair = static_cast<int>(RawChartPair::UI);
  // Times 0 and 100 give a time axis from 0 to 110 with a step of 10 and 4 minor ticks. The range
  // stays at 110 when titles are turned off by the None language.
  r.current = RawMemo(7, {{0, 3, -10}, {100, 3, -10}});
  ++r.generation;
  m = r.Run();
  EXPECT_EQ(m.bottom->min, 0);
  EXPECT_EQ(m.bottom->max, 110);
  EXPECT_EQ(m.bottom->increment, 10);
  EXPECT_EQ(m.bottom->minorTickCount, 4);
  EXPECT_EQ(m.series[SeriesR0].color, r.charts.RawChartColors[RawColorI]);

  r.in.language = platform::UiLanguage::Russian;
  EXPECT_EQ(r.Run().bottom->title, "Время, с");
  r.in.language = platform::UiLanguage::None;
  m = r.Run();
  EXPECT_EQ(m.bottom->title, std::nullopt);
  EXPECT_EQ(m.bottom->max, 110);
}

// A span of 7200 s switches the axis to minutes, and every time is divided by 60 (3600 → 60), so
// the axis tops out at 130.
TEST(RawChartRedraw, LongSpansSwitchTheUnitAndDivideEveryTime) {
  Redraw r;
  r.current = RawMemo(7, {{0, 3}, {3600, 3}, {7200, 3}});
  const RawChartModel m = r.Run();
  EXPECT_EQ(m.bottom->title, "Time, min");
  EXPECT_EQ(m.bottom->max, 130);
  ExpectPoints(m.series[SeriesL0].points, Xs({0, 60, 120}, 3), "minutes");
}

// The first due check redraws at once only when the page is shown. After a build,
// kRawRedrawThrottleTicks countdowns must pass before another redraw is due. The countdown stops
// at 0 rather than going below it.
TEST(RawChartThrottle, PeriodicRedrawsWaitFiveTicksOnTheGraphsPage) {
  ChartState charts;
  EXPECT_TRUE(RawChartRedrawDue(charts, true));  // the first pass redraws at once
  EXPECT_FALSE(RawChartRedrawDue(charts, false));
  BuildRawChart(charts, {});
  for (int tick = 0; tick < kRawRedrawThrottleTicks; ++tick) {
    EXPECT_FALSE(RawChartRedrawDue(charts, true)) << tick;
    CountDownRawRedrawThrottle(charts);
  }
  EXPECT_TRUE(RawChartRedrawDue(charts, true));
  CountDownRawRedrawThrottle(charts);
  EXPECT_EQ(charts.RawRedrawThrottle, 0);
}

}  // namespace
