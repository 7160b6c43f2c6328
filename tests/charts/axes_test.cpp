// The axes both charts compute: ranges ready for the chart (never of zero
// width, never without a label step), the raw chart's time axis and unit,
// and the analysis chart's cycle axis.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "charts/analysis_chart.h"
#include "charts/chart_model.h"
#include "charts/time_axis.h"

namespace {

using namespace station;

TEST(ChartAxis, EveryRangeReachesTheChartWithWidthAndALabelStep) {
  struct Case {
    double min, max, increment;
    double wantMin, wantMax, wantIncrement;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const Case& c : {
           Case{-10, 10, 20.0 / 12, -10, 10, 20.0 / 12},
           Case{0, 600, 50, 0, 600, 50},
           Case{-10, -5, 5.0 / 12, -10, -5, 5.0 / 12},
           // Zero width (both scale edits refused, or equal): one unit around
           // the value, labelled at its ends and its middle.
           Case{0, 0, 0, -0.5, 0.5, 0.5},
           Case{5, 5, 0, 4.5, 5.5, 0.5},
           Case{-20, -20, 0, -20.5, -19.5, 0.5},
           Case{1e20, 1e20, 0, 1e20 - 1e14, 1e20 + 1e14, 1e14},  // half a unit would vanish
           // Bounds the wrong way round, a step that gives no ticks.
           Case{10, -10, 20.0 / 12, -10, 10, 20.0 / 12},
           Case{0, 12, 0, 0, 12, 1},
           Case{0, 12, -3, 0, 12, 1},
           Case{0, 12, nan, 0, 12, 1},
           // Values that are not numbers count as 0.
           Case{nan, 12, 1, 0, 12, 1},
           Case{0, inf, 1, -0.5, 0.5, 0.5},
       }) {
    const ChartAxis a = MakeChartAxis(c.min, c.max, c.increment);
    EXPECT_DOUBLE_EQ(a.min, c.wantMin) << c.min << ".." << c.max;
    EXPECT_DOUBLE_EQ(a.max, c.wantMax) << c.min << ".." << c.max;
    EXPECT_DOUBLE_EQ(a.increment, c.wantIncrement) << c.min << ".." << c.max;
    EXPECT_LT(a.min, a.max);
    EXPECT_GT(a.increment, 0);
  }
}

TEST(RawTimeAxis, UnitAndScaleAtAndAroundTheirThresholds) {
  struct Case {
    double span;  // s
    double divisor;
    const char* en;
    const char* ru;
    double max, increment;
    int minor;
  };
  for (const Case& c : {
           Case{0, 1, "Time, s", "Время, с", 10, 0.5, 3},
           Case{9.99, 1, "Time, s", "Время, с", 10, 0.5, 3},
           Case{10, 1, "Time, s", "Время, с", 11, 1, 4},  // a threshold goes to the next row
           Case{16, 1, "Time, s", "Время, с", 17, 1, 3},
           Case{24, 1, "Time, s", "Время, с", 26, 2, 4},
           Case{100, 1, "Time, s", "Время, с", 110, 10, 4},
           Case{240, 1, "Time, s", "Время, с", 260, 20, 4},
           Case{480, 1, "Time, s", "Время, с", 500, 50, 4},
           Case{599.9, 1, "Time, s", "Время, с", 600, 50, 4},
           Case{600, 60, "Time, min", "Время, мин", 11, 1, 4},
           Case{7200, 60, "Time, min", "Время, мин", 130, 10, 4},
           Case{35999, 60, "Time, min", "Время, мин", 600, 50, 4},
           Case{36000, 3600, "Time, h", "Время, ч", 11, 1, 4},
           Case{2159999, 3600, "Time, h", "Время, ч", 600, 50, 4},
           Case{2160000, 86400, "Time, d", "Время, сут", 26, 2, 4},
           // Beyond the ladder (600 days and more) the axis still holds the
           // span: the next multiple of 100 days.
           Case{600 * 86400.0, 86400, "Time, d", "Время, сут", 700, 100, 4},
           Case{60000000, 86400, "Time, d", "Время, сут", 700, 100, 4},  // about 694 days
           Case{1250 * 86400.0, 86400, "Time, d", "Время, сут", 1300, 200, 4},
       }) {
    const RawTimeUnit unit = RawTimeUnitOfSpan(c.span);
    EXPECT_EQ(unit.divisor, c.divisor) << c.span;
    EXPECT_EQ(unit.title(platform::UiLanguage::English), c.en) << c.span;
    EXPECT_EQ(unit.title(platform::UiLanguage::Russian), c.ru) << c.span;
    const ChartAxis a = ScaleRawChartTimeAxis(c.span / unit.divisor);
    EXPECT_EQ(a.min, 0) << c.span;
    EXPECT_EQ(a.max, c.max) << c.span;
    EXPECT_EQ(a.increment, c.increment) << c.span;
    EXPECT_EQ(a.minorTickCount, c.minor) << c.span;
    EXPECT_LE(a.max / a.increment, 20) << c.span;
  }
}

TEST(RawTimeAxis, LadderHasItsSixtyThreeRowsInOrder) {
  const auto ladder = TimeAxisLadder();
  ASSERT_EQ(ladder.size(), 63u);
  EXPECT_EQ(ladder.front().threshold, 10);
  EXPECT_EQ(ladder.back().threshold, 600);
  for (std::size_t i = 1; i < ladder.size(); ++i) EXPECT_LT(ladder[i - 1].threshold, ladder[i].threshold) << i;
  // Every row's end is a whole number of its label steps.
  for (const auto& row : ladder) EXPECT_EQ(std::fmod(row.threshold, row.increment), 0) << row.threshold;
}

TEST(CycleAxis, LadderFollowsItsFamiliesWithTheTellingRows) {
  const auto ladder = CycleAxisLadder();
  ASSERT_EQ(ladder.size(), 215u);
  for (std::size_t i = 1; i < ladder.size(); ++i) EXPECT_LT(ladder[i - 1].threshold, ladder[i].threshold) << i;
  struct Row {
    double threshold, increment;
    int minor;
  };
  for (const Row& want : {
           Row{10, 1, 0}, Row{24, 1, 0}, Row{26, 2, 1}, Row{48, 2, 1}, Row{50, 5, 4}, Row{100, 5, 4},
           Row{110, 10, 4}, Row{240, 10, 4}, Row{260, 20, 4}, Row{1000, 50, 4}, Row{1100, 100, 4},
           Row{100000, 5000, 4}, Row{120000, 20000, 9}, Row{200000, 20000, 9}, Row{250000, 50000, 9},
           Row{1e8, 1e7, 9}, Row{1.2e8, 2e7, 9}, Row{2e9, 2e8, 9}, Row{4.5e9, 5e8, 9},
       }) {
    bool found = false;
    for (const auto& row : ladder) {
      if (row.threshold != want.threshold) continue;
      found = true;
      EXPECT_EQ(row.increment, want.increment) << want.threshold;
      EXPECT_EQ(row.minorTicks, want.minor) << want.threshold;
    }
    EXPECT_TRUE(found) << want.threshold;
  }
}

TEST(CycleAxis, EndsAtTheFirstRowAboveTheLargestCycle) {
  struct Case {
    std::uint32_t cycleMax;
    double max, increment;
    int minor;
  };
  for (const Case& c : {
           Case{0, 10, 1, 0},
           Case{9, 10, 1, 0},
           Case{10, 11, 1, 0},
           Case{24, 26, 2, 1},
           Case{100, 110, 10, 4},
           Case{99999999, 1e8, 1e7, 9},
           Case{3999999999u, 4e9, 5e8, 9},
           Case{4000000000u, 4.5e9, 5e8, 9},
           Case{4294967295u, 4.5e9, 5e8, 9},
       }) {
    const ChartAxis a = ScaleAnalysisCycleAxis(c.cycleMax);
    EXPECT_EQ(a.min, 0) << c.cycleMax;
    EXPECT_EQ(a.max, c.max) << c.cycleMax;
    EXPECT_EQ(a.increment, c.increment) << c.cycleMax;
    EXPECT_EQ(a.minorTickCount, c.minor) << c.cycleMax;
    EXPECT_EQ(a.title, std::nullopt);  // the refresh pass titles it
  }
}

}  // namespace
