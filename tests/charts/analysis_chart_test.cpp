// The analysis chart: cycle summaries read from CLK lines, X by cycle or
// Ta, hidden cycles, malformed summaries, the bottom axis, and the deferred
// redraw.
#include "platform/text.h"
#include "charts/analysis_chart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/raw_chart.h"
#include "run/formatting.h"
#include "run/result_files.h"
#include "result_lines.h"

namespace {

using namespace station;

using chart_test::Summary;

Summary Cycle(const std::string& cycle) {
  Summary s;
  s.cycle = cycle;
  return s;
}

TEST(CycleSummary, ReadsEachQuantityFromItsColumns) {
  Summary s;
  s.ta = "-12.5";
  const std::string line = s.Line();
  ASSERT_EQ(line.size(), 117u);
  EXPECT_TRUE(IsCycleSummary(line));
  struct Case {
    AnalysisParam param;
    std::optional<double> value;
  };
  for (const Case& c : {
           Case{AnalysisParam::Ta, -12.5}, Case{AnalysisParam::ESRa, 0.01}, Case{AnalysisParam::Q, -1.5},
           Case{AnalysisParam::E, -4.5}, Case{AnalysisParam::C, 100}, Case{AnalysisParam::ESRc, 0.02},
           Case{AnalysisParam::ESRd, 0.03}, Case{AnalysisParam::Ilk, 0.01}, Case{AnalysisParam::EFq, 98},
           Case{AnalysisParam::EFe, 90}, Case{AnalysisParam::None, std::nullopt},
       }) {
    EXPECT_EQ(SummaryValue(line, c.param), c.value) << static_cast<int>(c.param);
  }
  // A line cut short has no value past its end; a blank field has none.
  EXPECT_EQ(SummaryValue(line.substr(0, 103), AnalysisParam::Ilk), 0.0);  // "   0.0" is still a number
  EXPECT_EQ(SummaryValue(line.substr(0, 99), AnalysisParam::Ilk), std::nullopt);
  Summary blank;
  blank.esra = "";
  EXPECT_EQ(SummaryValue(blank.Line(), AnalysisParam::ESRa), std::nullopt);
  EXPECT_EQ(SummaryValue(line, static_cast<AnalysisParam>(-1)), std::nullopt);
  EXPECT_EQ(SummaryValue(line, static_cast<AnalysisParam>(42)), std::nullopt);

  for (const char* other : {"", "       1", "       1    GNRL", "       1   gnrl   ", "   Cycle   Step",
                            "       1  1DISC     0.05000"}) {
    EXPECT_FALSE(IsCycleSummary(other)) << '"' << other << '"';
  }
}

struct Redraw {
  ChartState charts;
  std::vector<std::string> lines;
  AnalysisChartInputs in;

  Redraw() {
    in.left = AnalysisParam::Q;
    in.right = AnalysisParam::None;
    in.byCycle = true;
    lines = {"Model: test", "Object: cell", "Начало тестирования: 01.02.2024 10:00:00.",
             ColumnHeading(ResultFileKind::Clk, TimeFormat::Hours)};
  }
  void Add(const Summary& s) { lines.push_back(s.Line()); }
  AnalysisChartModel Run() {
    in.lines = lines;
    return BuildAnalysisChart(charts, in);
  }
};

std::vector<std::pair<double, double>> Points(const ChartSeries& s) {
  std::vector<std::pair<double, double>> out;
  for (const ChartPoint& p : s.points) out.emplace_back(p.x, p.y);
  return out;
}
using Pts = std::vector<std::pair<double, double>>;

TEST(AnalysisChart, EmptyMemoOverCyclesStillScalesTheAxis) {
  Redraw r;
  const AnalysisChartModel m = r.Run();
  EXPECT_TRUE(m.left.points.empty());
  EXPECT_TRUE(m.right.points.empty());
  ASSERT_TRUE(m.bottom.has_value());
  EXPECT_EQ(m.bottom->min, 0);
  EXPECT_EQ(m.bottom->max, 10);
  EXPECT_EQ(m.bottom->increment, 1);
  EXPECT_EQ(m.bottom->minorTickCount, 0);
}

TEST(AnalysisChart, OnePointPerSummaryWithQAndENegated) {
  Redraw r;
  r.Add(Cycle("1"));
  r.lines.push_back("       1  2DISC  ...");  // a step line
  r.lines.push_back("");
  Summary s = Cycle("10");
  s.q = "-2.0000";
  r.Add(s);
  r.Add(Cycle("3"));  // memo order, not sorted
  r.in.right = AnalysisParam::E;
  const AnalysisChartModel m = r.Run();
  EXPECT_EQ(Points(m.left), (Pts{{1, 1.5}, {10, 2}, {3, 1.5}}));
  EXPECT_EQ(Points(m.right), (Pts{{1, 4.5}, {10, 4.5}, {3, 4.5}}));
  EXPECT_EQ(m.left.color, r.charts.AnalysisChartColors[AnalysisColorLeftSeries]);
  EXPECT_EQ(m.right.color, r.charts.AnalysisChartColors[AnalysisColorRightSeries]);
  EXPECT_EQ(m.cycleMax, 10u);
  EXPECT_EQ(m.bottom->max, 11);  // the first row above 10
}

TEST(AnalysisChart, HiddenCyclesGoByTheTextAndStillCount) {
  Redraw r;
  r.Add(Cycle("0"));
  r.Add(Cycle("1"));
  Summary padded = Cycle("00");  // six blanks and two zeros: not hidden
  padded.q = "-7.0000";
  r.Add(padded);
  r.in.hideCycle0 = true;
  r.in.right = AnalysisParam::Q;
  AnalysisChartModel m = r.Run();
  EXPECT_EQ(Points(m.left), (Pts{{1, 1.5}, {0, 7}}));
  EXPECT_EQ(Points(m.right), Points(m.left));
  r.in.hideCycle1 = true;
  m = r.Run();
  EXPECT_EQ(Points(m.left), (Pts{{0, 7}}));

  // A hidden summary still counts for the largest cycle.
  r.lines.resize(4);
  r.Add(Cycle("1"));
  r.lines.push_back(Cycle("0").Line());
  m = r.Run();
  EXPECT_TRUE(m.left.points.empty());
  EXPECT_EQ(m.cycleMax, 1u);
}

TEST(AnalysisChart, AnUnreadableColumnDropsThatSidesPointOnly) {
  Redraw r;
  Summary s = Cycle("12");
  s.esra = "";
  r.Add(s);
  r.Add(Cycle("5"));
  r.in.left = AnalysisParam::ESRa;
  r.in.right = AnalysisParam::C;
  const AnalysisChartModel m = r.Run();
  EXPECT_EQ(Points(m.left), (Pts{{5, 0.01}}));
  EXPECT_EQ(Points(m.right), (Pts{{12, 100}, {5, 100}}));
  EXPECT_EQ(m.cycleMax, 12u);  // from the right pass
}

TEST(AnalysisChart, CyclesThatAreNoCycleNumberArePassedOver) {
  Redraw r;
  // Beyond 32 bits, negative, not a number at all.
  for (const char* cycle : {"1e300", "-3", "4.3e9", "abc", "", "2.5", "4.29e9"}) r.Add(Cycle(cycle));
  AnalysisChartModel m = r.Run();
  // 2.5 reads as a real and counts with its whole part; a cycle near the
  // 32-bit end ends the axis at the ladder's last row.
  EXPECT_EQ(Points(m.left), (Pts{{2.5, 1.5}, {4.29e9, 1.5}}));
  EXPECT_EQ(m.cycleMax, 4290000000u);
  EXPECT_EQ(m.bottom->max, 4.5e9);

  // Over Ta the cycle column is not read: every line gives its point.
  r.in.byCycle = false;
  r.in.byTa = true;
  m = r.Run();
  EXPECT_EQ(m.left.points.size(), 7u);
}

TEST(AnalysisChart, OverTaThePointsFollowTheMemoAndTheAxisTheTemperatureRange) {
  Redraw r;
  Summary cold = Cycle("1");
  cold.ta = "-15.5";  // real data: drawn
  Summary warm = Cycle("2");
  warm.ta = "40.0";
  Summary noTa = Cycle("3");
  noTa.ta = "?";
  r.Add(warm);
  r.Add(cold);
  r.Add(noTa);
  r.in.byCycle = false;
  r.in.byTa = true;
  r.charts.RawChartRanges[static_cast<std::size_t>(RawQuantity::T)] = {60, -30};
  AnalysisChartModel m = r.Run();
  EXPECT_EQ(Points(m.left), (Pts{{40, 1.5}, {-15.5, 1.5}}));
  ASSERT_TRUE(m.bottom.has_value());
  EXPECT_EQ(m.bottom->min, -30);
  EXPECT_EQ(m.bottom->max, 60);
  EXPECT_EQ(m.bottom->increment, 7.5);
  EXPECT_EQ(m.bottom->minorTickCount, std::nullopt);
  EXPECT_EQ(m.cycleMax, 40u);

  // Both temperature edits alike: the axis stays drawable.
  r.charts.RawChartRanges[static_cast<std::size_t>(RawQuantity::T)] = {0, 0};
  m = r.Run();
  EXPECT_LT(m.bottom->min, m.bottom->max);

  // Neither bottom choice: every point at X = 0, the axis left as it is.
  r.in.byTa = false;
  m = r.Run();
  EXPECT_EQ(Points(m.left), (Pts{{0, 1.5}, {0, 1.5}, {0, 1.5}}));
  EXPECT_EQ(m.bottom, std::nullopt);
}

TEST(AnalysisChart, NoQuantityOnASideDrawsNothingThere) {
  Redraw r;
  r.Add(Cycle("30"));
  r.in.left = std::nullopt;
  r.in.right = AnalysisParam::None;
  const AnalysisChartModel m = r.Run();
  EXPECT_TRUE(m.left.points.empty());
  EXPECT_TRUE(m.right.points.empty());
  EXPECT_EQ(m.cycleMax, 0u);
  EXPECT_EQ(m.bottom->max, 10);
}

TEST(AnalysisRedrawTimer, ArmingAPendingRedrawNeitherRestartsNorPostponesIt) {
  ChartState charts;
  EXPECT_FALSE(charts.AnalysisRedrawArmed);
  EXPECT_EQ(charts.AnalysisRedrawIntervalMs, 1000u);
  EXPECT_TRUE(ArmAnalysisRedraw(charts, 2000));  // start: one redraw 2000 ms on
  EXPECT_EQ(charts.AnalysisRedrawIntervalMs, 2000u);
  EXPECT_FALSE(ArmAnalysisRedraw(charts, 2000));  // a second cycle end 500 ms later
  EXPECT_TRUE(charts.AnalysisRedrawArmed);
  CancelAnalysisRedraw(charts);  // the redraw, from the timer or a radio click
  EXPECT_FALSE(charts.AnalysisRedrawArmed);
  EXPECT_TRUE(ArmAnalysisRedraw(charts, 2000));
  EXPECT_TRUE(ArmAnalysisRedraw(charts, 3000));  // another interval starts anew
  EXPECT_EQ(charts.AnalysisRedrawIntervalMs, 3000u);
}

}  // namespace
