// Chart redraws on the main window (offscreen), with the event loop and the
// painting they cause, and how long they hold the window's thread from the
// 10 ms link cycle (not a test):
//   build/tests/charts/charts_ui_benchmark
//
// BM_RawFirstRedraw: a 200,000-line cycle, "All points", read from scratch
// (a cycle file opened, a mode changed), until it is drawn and painted.
// BM_RawRunningRedraw: the periodic redraw during a run: the same cycle
// with 50 lines added since the previous redraw.
// BM_RawViewSwitch: the operator switching between two views of that
// cycle, the axes changing with every redraw.
// BM_AnalysisRedraw: the analysis chart over 10,000 cycle summaries.
// (The result viewer opening long files: viewer_form_benchmark.cpp.)
//
// Counters: longest_event_ms, the longest single event the window's thread
// handled while the redraws ran (the time the link cycle could be held by
// them, in that thread's CPU time); link_late_ms, the longest a timer of
// 10 ms like the link cycle's came late (wall time, other programs on the
// computer included).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "charts/charts_form.h"
#include "charts/raw_chart.h"
#include "result_lines.h"
#include "tests/support/window_benchmark_main.h"
#include "tests/support/window_timing.h"

namespace {

using chart_test::RawValues;

using windowtiming::LinkCycleWatch;
using windowtiming::TimedApplication;

// Runs a handler from an event (as the refresh pass's timer or a control
// runs it), then the event loop until the raw chart's redraw is done and
// painted (the paint comes as an event of its own).
void FromEvent(TMF& MF, void (*handler)(TMF&)) {
  QMetaObject::invokeMethod(&MF, [&MF, handler] { handler(MF); }, Qt::QueuedConnection);
  QApplication::processEvents();
  while (RawChartRedrawPending(MF)) QApplication::processEvents(QEventLoop::AllEvents, 2);
  QApplication::processEvents();
  QApplication::processEvents();
}
void Redraw(TMF& MF) { FromEvent(MF, RedrawRawChart); }

void FillCycle(TMF& MF, int from, int lines) {
  station::RunState& run = MF.Station.Run;
  if (from == 0) {
    run.MemoRwRz0.Clear();
    for (const std::string& line : chart_test::RawMemo(5, {})) run.MemoRwRz0.Append(line);
    ++run.MemoRwRz0Generation;
    run.RawMemoCycle = 5;
    run.PrevRawMemoCycle = 4;
  }
  for (int k = from; k < from + lines; ++k) {
    const double t = 0.1 * (k % 20000);  // a new step every 20,000 lines
    run.MemoRwRz0.Append(chart_test::RawLine(
        5, {t, 3.0 + 0.3 * std::sin(k * 1e-4), -1.5, 25.3, 0.012, -1e-4 * (k % 20000), -3e-4 * (k % 20000)}));
  }
}

void Prepare(TMF& MF) {
  SetActivePageSilently(MF.PageControl, MF.PageControl->indexOf(MF.TabSheetCharts));
  MF.EditChrtRwUMax->setText("4");
  MF.EditChrtRwUMin->setText("2");
  MF.EditChrtRwIMax->setText("2");
  MF.EditChrtRwIMin->setText("-2");
  QApplication::processEvents();
}

void BM_RawFirstRedraw(benchmark::State& state, TMF& MF) {
  Prepare(MF);
  FillCycle(MF, 0, 200000);
  LinkCycleWatch watch;
  for (auto _ : state) {
    ++MF.Station.Run.MemoRwRz0Generation;  // read anew
    Redraw(MF);
  }
  watch.Report(state);
}

void BM_RawRunningRedraw(benchmark::State& state, TMF& MF) {
  Prepare(MF);
  FillCycle(MF, 0, 200000);
  Redraw(MF);
  int next = 200000;
  LinkCycleWatch watch;
  for (auto _ : state) {
    state.PauseTiming();
    FillCycle(MF, next, 50);
    next += 50;
    state.ResumeTiming();
    Redraw(MF);
  }
  watch.Report(state);
}

// The operator switches the view back and forth (U and I over time, U over
// I): the axes change with every redraw.
void BM_RawViewSwitch(benchmark::State& state, TMF& MF) {
  Prepare(MF);
  FillCycle(MF, 0, 200000);
  Redraw(MF);
  int pair = 0;
  LinkCycleWatch watch;
  for (auto _ : state) {
    pair = pair == 0 ? static_cast<int>(station::RawChartPair::UOfI) : 0;
    SetItemIndexSilently(MF.ComboBChrtRwPrmSlct, pair);
    FromEvent(MF, ComboBChrtRwPrmSlctChange);
  }
  watch.Report(state);
}

void BM_AnalysisRedraw(benchmark::State& state, TMF& MF) {
  station::RunState& run = MF.Station.Run;
  run.Memo_Ch1ClkRz.Clear();
  for (int c = 0; c < 10000; ++c) {
    chart_test::Summary s;
    s.cycle = std::to_string(c);
    s.q = "-" + std::to_string(1.5 + 0.0001 * c).substr(0, 6);
    run.Memo_Ch1ClkRz.Append(s.Line());
  }
  SetActivePageSilently(MF.PageControl, MF.PageControl->indexOf(MF.TabSheetAnalysis));
  SetRadioChecked(MF.RadioBAnLQ, true);
  SetRadioChecked(MF.RadioBAnRESRa, true);
  SetRadioChecked(MF.RadioBAnBN, true);
  QApplication::processEvents();
  LinkCycleWatch watch;
  for (auto _ : state) FromEvent(MF, RedrawAnalysisChart);
  watch.Report(state);
}

}  // namespace

int main(int argc, char** argv) {
  return RunWindowBenchmarks<TimedApplication>(argc, argv, [](TMF& MF) {
    MF.Timer_100Hz->stop();
    benchmark::RegisterBenchmark("BM_RawFirstRedraw", BM_RawFirstRedraw, std::ref(MF))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RawRunningRedraw", BM_RawRunningRedraw, std::ref(MF))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RawViewSwitch", BM_RawViewSwitch, std::ref(MF))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_AnalysisRedraw", BM_AnalysisRedraw, std::ref(MF))->Unit(benchmark::kMillisecond);
  });
}
