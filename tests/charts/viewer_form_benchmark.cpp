// The result viewer on the main window (offscreen) with long cycle files:
// how soon the raw chart shows a file after the operator's choice, and how
// long the window's thread is held meanwhile (not a test):
//   build/tests/charts/viewer_form_benchmark [--benchmark_min_time=10]
// ctest runs it once quickly; it fails (exit 1) when the chart or the
// memos do not show the cycle chosen with the cycle before it.
//
// The files: cycles 3, 4 and 5 of a run, 1,000,000 lines each, on disk.
// BM_ViewerOpen: nothing viewed, the Graphs page shown, cycle 5 opened
// (cycle 4 read beside it): from the answer of the open dialog until the
// chart shows cycle 5. Before each open the window is left to its timers
// for a while, as while the operator is in the dialog.
// BM_ViewerPage: viewing cycle 5, "<" to cycle 4 (with cycle 3), and the
// next time ">" back to cycle 5, until the chart shows the cycle.
//
// The window shows a cycle when the chart has drawn it whole (no part of a
// redraw pending, its series holding points and its title naming the
// cycle's object, "cell 5" for cycle 5), the Results memo view shows its
// lines and the viewer has no read left to do.
//
// Counters, over the iterations (median, min, max; first_: the first
// iteration, the first open or page of the process):
//   shown_ms: from the choice (the handler called) until the window shows it;
//   held_ms: the longest the window's thread was held meanwhile, in its own
//     CPU time: the handler itself or any one event after it (the link
//     cycle, a timer of the same thread, waits that long at most);
//   late_ms (max): how late a 10 ms timer like the link cycle's came
//     meanwhile, in wall time (other programs on the computer included).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChart>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "app/memo_view.h"
#include "charts/charts_form.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/text_files.h"
#include "result_lines.h"
#include "run/result_files.h"
#include "tests/support/bench_folder.h"
#include "tests/support/thread_clock.h"
#include "tests/support/watchdog.h"
#include "tests/support/window_benchmark_main.h"
#include "tests/support/window_timing.h"

namespace {

using windowtiming::App;
using windowtiming::LinkCycleWatch;
using windowtiming::TimedApplication;

constexpr int kCycleLines = 1000000;

// The result lines of a cycle as the recorder writes them, `lines` of
// them in steps of 20,000 lines; their cycle column is set by each file.
std::vector<std::string> CycleLines(int lines) {
  std::vector<std::string> text;
  text.reserve(static_cast<std::size_t>(lines));
  for (int k = 0; k < lines; ++k) {
    const double t = 0.1 * (k % 20000);
    text.push_back(chart_test::RawLine(
        0, {t, 3.0 + 0.3 * std::sin(k * 1e-4), -1.5, 25.3, 0.012, -1e-4 * (k % 20000), -3e-4 * (k % 20000)}));
  }
  return text;
}

// A cycle file of a run: header (its object "cell <cycle>"), heading, then
// the lines with their cycle column set to the cycle.
void WriteCycleFile(const std::string& path, int cycle, const std::vector<std::string>& lines) {
  std::vector<std::string> text = chart_test::RawMemo(cycle, {});
  text[1] = "Object: cell " + std::to_string(cycle);
  const std::string column = platform::PadLeft(std::to_string(cycle), 8);
  text.reserve(text.size() + lines.size());
  for (const std::string& line : lines) text.push_back(column + line.substr(8));
  platform::ReplaceFileWhole(path, platform::LinesToFileBytes(text));
}

// The run's files, written once for every benchmark.
class RunFiles {
 public:
  RunFiles() : folder_("viewer-bench"), base_(folder_.path() + "/cell") {
    const std::vector<std::string> lines = CycleLines(kCycleLines);
    for (int cycle = 3; cycle <= 5; ++cycle) WriteCycleFile(File(cycle), cycle, lines);
  }
  std::string File(int cycle) const { return station::CycleFileName(base_, cycle); }

 private:
  benchfolder::BenchFolder folder_;
  std::string base_;
};

RunFiles& Files() {
  static RunFiles files;
  return files;
}

// A dialog answering with the file of this cycle, or cancelled.
FileDialogRunner Choose(std::optional<int> cycle) {
  return [cycle](TFileDialog& dialog, QWidget*) {
    if (!cycle) return false;
    dialog.FileName = QString::fromStdString(Files().File(*cycle));
    return true;
  };
}

// The chart shows the cycle (drawn whole), and so does the Results memo
// view; the memos hold it with the cycle before it. The viewer has nothing
// left to do: a window still showing the cycle of the last choice while
// the next one is read does not count.
bool WindowShows(TMF& MF, int cycle) {
  const station::RunState& run = MF.Station.Run;
  return !ResultViewerBusy(MF) && !RawChartRedrawPending(MF) && MF.ChrtRwSrsL0->count() > 0 &&
         MF.ChrtRwChart->title().contains(QStringLiteral("cell %1").arg(cycle)) &&
         MF.MemoRwRz0->ShownList() == &run.MemoRwRz0 && MF.MemoRwRz0->LineCount() == run.MemoRwRz0.Count();
}
bool MemosHold(TMF& MF, int cycle) {
  const station::RunState& run = MF.Station.Run;
  return run.RawMemoCycle == cycle && run.PrevRawMemoCycle == cycle - 1 &&
         run.MemoRwRz0.Count() >= kCycleLines && run.MemoRwRz1.Count() >= kCycleLines;
}

// The window left to its own timers for a while.
void Idle(int ms) {
  QElapsedTimer idle;
  idle.start();
  while (idle.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// One choice and its figures: the handler run as the operator's answer,
// then the window's event loop until it shows the cycle.
struct Sample {
  double shownMs = 0;
  double heldMs = 0;
  double lateMs = 0;
};
// The window's events until it shows the cycle; false when it has not
// after watchdog::kHang.
bool UntilShown(TMF& MF, int cycle) {
  return watchdog::Until([&] { return WindowShows(MF, cycle); },
                         [] { QApplication::processEvents(QEventLoop::AllEvents, 2); });
}

// None when the window never shows the cycle.
std::optional<Sample> Measure(TMF& MF, LinkCycleWatch& watch, int cycle, const std::function<void()>& handler) {
  watch.TakeLateMs();
  App()->TakeLongestMs();
  QElapsedTimer t;
  t.start();
  const double cpu = threadclock::ThreadCpuMs();
  handler();
  double held = threadclock::ThreadCpuMs() - cpu;
  if (!UntilShown(MF, cycle)) return std::nullopt;
  Sample s;
  s.shownMs = t.nsecsElapsed() / 1e6;
  s.heldMs = std::max(held, App()->TakeLongestMs());
  s.lateMs = watch.TakeLateMs();
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}
void Report(benchmark::State& state, const std::vector<Sample>& samples) {
  std::vector<double> shown, held, late;
  for (const Sample& s : samples) {
    shown.push_back(s.shownMs);
    held.push_back(s.heldMs);
    late.push_back(s.lateMs);
  }
  if (samples.empty()) return;
  state.counters["shown_ms"] = Median(shown);
  state.counters["shown_min_ms"] = *std::min_element(shown.begin(), shown.end());
  state.counters["shown_max_ms"] = *std::max_element(shown.begin(), shown.end());
  state.counters["held_ms"] = Median(held);
  state.counters["held_min_ms"] = *std::min_element(held.begin(), held.end());
  state.counters["held_max_ms"] = *std::max_element(held.begin(), held.end());
  state.counters["late_max_ms"] = *std::max_element(late.begin(), late.end());
  state.counters["first_shown_ms"] = shown.front();
  state.counters["first_held_ms"] = held.front();
}

void Prepare(TMF& MF) {
  Files();
  SetActivePageSilently(MF.PageControl, MF.PageControl->indexOf(MF.TabSheetCharts));
  QApplication::processEvents();
}

void BM_ViewerOpen(benchmark::State& state, TMF& MF) {
  Prepare(MF);
  LinkCycleWatch watch;
  std::vector<Sample> samples;
  for (auto _ : state) {
    state.PauseTiming();
    // Nothing viewed, and the operator in the dialog for a while.
    OpenRawResults(MF, Choose(std::nullopt));
    Idle(700);
    state.ResumeTiming();
    const std::optional<Sample> s = Measure(MF, watch, 5, [&] { OpenRawResults(MF, Choose(5)); });
    if (!s) {
      state.SkipWithError("the window does not show cycle 5");
      break;
    }
    samples.push_back(*s);
    if (!MemosHold(MF, 5)) state.SkipWithError("the memos do not hold cycle 5 with cycle 4");
  }
  Report(state, samples);
}

void BM_ViewerPage(benchmark::State& state, TMF& MF) {
  Prepare(MF);
  OpenRawResults(MF, Choose(5));
  if (!UntilShown(MF, 5)) {
    state.SkipWithError("the window does not show cycle 5");
    return;
  }
  LinkCycleWatch watch;
  std::vector<Sample> samples;
  int cycle = 5;
  for (auto _ : state) {
    state.PauseTiming();
    Idle(300);
    state.ResumeTiming();
    const bool back = cycle == 5;
    cycle = back ? 4 : 5;
    const std::optional<Sample> s =
        Measure(MF, watch, cycle, [&] { back ? ButtonRawViewM1Click(MF) : ButtonRawViewP1Click(MF); });
    if (!s) {
      state.SkipWithError("the window does not show the cycle paged to");
      break;
    }
    samples.push_back(*s);
    if (!MemosHold(MF, cycle)) state.SkipWithError("the memos do not hold the cycle paged to with the one before");
  }
  Report(state, samples);
}

}  // namespace

int main(int argc, char** argv) {
  return RunWindowBenchmarks<TimedApplication>(argc, argv, [](TMF& MF) {
    MF.Timer_100Hz->stop();
    benchmark::RegisterBenchmark("BM_ViewerOpen", BM_ViewerOpen, std::ref(MF))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ViewerPage", BM_ViewerPage, std::ref(MF))->Unit(benchmark::kMillisecond);
  });
}
