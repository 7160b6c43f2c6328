// A long cycle's redraw goes onto the raw chart in parts (offscreen): the
// axes first, with the series emptied, then one series per call of the
// redraw; the chart is given no more points than the chart's share, and
// ends showing what one whole redraw computes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QTabWidget>
#include <QTimer>
#include <QValueAxis>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/form_widgets.h"
#include "charts/chart_applier_form.h"
#include "charts/charts_form.h"
#include "charts/point_reduction.h"
#include "charts/raw_chart.h"
#include "refresh/refresh_form.h"
#include "result_lines.h"
#include "tests/support/window_fixture.h"

namespace {

using station::RawChartPair;

class RawChartPartsTest : public windowtest::WindowTest {
 protected:
  // A cycle of a noisy current, and the cycle before it as long.
  void LongCycles(int lines) {
    station::RunState& run = MF->Station.Run;
    const auto fill = [&](platform::LineList& memo, int cycle) {
      memo.Clear();
      std::vector<chart_test::RawValues> none;
      for (const std::string& line : chart_test::RawMemo(cycle, none)) memo.Append(line);
      for (int k = 0; k < lines; ++k) {
        memo.Append(chart_test::RawLine(cycle, {0.05 * k, 3.0 + 0.3 * std::sin(k * 1e-4) + 0.01 * ((k * 7919) % 13),
                                                -1.5 + 0.1 * std::sin(k * 1e-3) + 0.002 * ((k * 31) % 11)}));
      }
    };
    fill(run.MemoRwRz0, 5);
    fill(run.MemoRwRz1, 4);
    ++run.MemoRwRz0Generation;
    run.RawMemoCycle = 5;
    run.PrevRawMemoCycle = 4;
    MF->EditChrtRwUMax->setText("4");
    MF->EditChrtRwUMin->setText("2");
    MF->EditChrtRwIMax->setText("-1");
    MF->EditChrtRwIMin->setText("-2");
  }

  // What the chart is put through, call by call of the redraw: per call,
  // the series given points and the axes whose range changed.
  struct Calls {
    int call = 0;
    std::map<int, std::set<std::string>> series;
    std::map<int, std::set<std::string>> axes;
  };
  void Watch(Calls& calls) {
    RawChartRedrawPending(*MF);  // makes the redraw's timer
    auto* timer = MF->findChild<QTimer*>(QStringLiteral("RawRedrawTimer"));
    ASSERT_NE(timer, nullptr);
    // After the redraw's own slot: what follows belongs to the next call.
    QObject::connect(timer, &QTimer::timeout, [&calls] { ++calls.call; });
    for (QLineSeries* s : Series()) {
      QObject::connect(s, &QXYSeries::pointsReplaced,
                       [&calls, s] { calls.series[calls.call].insert(s->objectName().toStdString()); });
    }
    const std::array<std::pair<QValueAxis*, const char*>, 3> axes = {
        {{MF->ChrtRwLeftAxis, "left"}, {MF->ChrtRwRightAxis, "right"}, {MF->ChrtRwBottomAxis, "bottom"}}};
    for (const auto& [axis, name] : axes) {
      QObject::connect(axis, &QValueAxis::rangeChanged, [&calls, name = name] { calls.axes[calls.call].insert(name); });
    }
  }
  void Settle() {
    for (int k = 0; k < 100000 && RawChartRedrawPending(*MF); ++k) QApplication::processEvents();
    ASSERT_FALSE(RawChartRedrawPending(*MF));
  }
  std::array<QLineSeries*, 4> Series() { return {MF->ChrtRwSrsL0, MF->ChrtRwSrsR0, MF->ChrtRwSrsL1, MF->ChrtRwSrsR1}; }

  // What one whole redraw computes for the window's controls as they stand.
  station::RawChartModel Whole() {
    station::ChartState fresh;
    fresh.RawChartRanges = MF->Station.Charts.RawChartRanges;
    const station::RunState& run = MF->Station.Run;
    station::RawChartInputs in;
    in.current = {run.MemoRwRz0.Lines(), run.RawMemoCycle, 1};
    in.previous = {run.MemoRwRz1.Lines(), run.PrevRawMemoCycle, 1};
    in.pair = MF->ComboBChrtRwPrmSlct->currentIndex();
    in.cycleMode = MF->ComboBRwClkCnt->currentIndex();
    in.thinLimit = MF->ComboBRwDt->currentIndex();
    in.resolution = chartform::PlotResolutionOf(MF->ChrtRw);
    return station::BuildRawChart(fresh, in);
  }
};

TEST_F(RawChartPartsTest, ALongRedrawPutsTheAxesThenOneSeriesPerCall) {
  LongCycles(100000);
  SetItemIndexSilently(MF->ComboBRwClkCnt, static_cast<int>(station::RawCycleMode::CurrentOverPrevious));
  Calls calls;
  Watch(calls);
  RefreshMainForm(*MF);
  RedrawRawChart(*MF);
  Settle();
  // The operator switches the view: every axis changes.
  SetItemIndexSilently(MF->ComboBChrtRwPrmSlct, static_cast<int>(RawChartPair::UOfI));
  ComboBChrtRwPrmSlctChange(*MF);
  Settle();

  ASSERT_FALSE(calls.series.empty());
  ASSERT_FALSE(calls.axes.empty());
  for (const auto& [call, series] : calls.series) {
    EXPECT_EQ(series.size(), 1u) << "call " << call;
    EXPECT_EQ(calls.axes.count(call), 0u) << "call " << call << " changed axes and series";
  }
  // Both views drew two series of both cycles, each given its points once.
  std::size_t given = 0;
  for (const auto& [call, series] : calls.series) given += series.size();
  EXPECT_EQ(given, 4u + 2u);

  // The chart shows what one whole redraw computes, within the chart's
  // share of points.
  const station::RawChartModel whole = Whole();
  std::size_t shown = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(chartform::ShowsPoints(Series()[k], whole.series[k].points));
    shown += static_cast<std::size_t>(Series()[k]->count());
  }
  EXPECT_GT(shown, 100u);
  EXPECT_LE(shown, station::kMostPlotPoints);
}

}  // namespace
