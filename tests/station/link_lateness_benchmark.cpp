// How late the link cycle comes while the window works (offscreen), with 20
// simulated analyzers linked and the master logging: the whole window with
// its own timers, the analyzers on a block of loopback addresses of its own,
// port 5003, served on a thread of their own (a status frame every 10 ms each), the
// master's own test begun by Start and recording every record (one each
// 0.05 s), the 19 slaves joining it in parallel work.
//
// The raw chart's current cycle is given 200,000 lines (a cycle of some
// three hours at that period, as a restart in the middle of it restores),
// then each scenario shows its page and runs for a while:
//   redraw   the Graphs page, the cycle's lines replaced every 1.5 s (as a
//            new cycle or an opened file replaces them): the raw chart
//            reads and draws all of them, the Results memo shows them anew;
//   view     the Graphs page, the operator switching the chart's view,
//            cycles, thinning and points every 0.4 s;
//   graphs   the Graphs page, nothing but the run changing;
//   results  the Results page (its first showing with the long memo);
//   state    the State page;
//   pages    the operator switching the page every 0.3 s.
// Lateness is measured at each firing of Timer_100Hz: the time since its
// previous firing past its 10 ms period, in wall time (other programs on the
// computer add to it). Reported per scenario: the firings, the 99th
// percentile and the maximum lateness, and the longest events of the
// window's thread (what held the link cycle: the event's type and receiver,
// in wall and in this thread's CPU time, with the longest event inside it).
//
//   link_lateness_benchmark [--seconds 5] [--events 5] [--goal-ms X] [--scenario NAME]
//
// --scenario runs that scenario alone (to profile it).
// Its own checks (a failure exits with 1): the analyzers all linked and
// staying linked, the master's records logged in every scenario, every
// scenario's work done (the chart drawn, the views switched), no message
// shown; with --goal-ms, no scenario's longest lateness above X.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QLineSeries>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "charts/charts_form.h"
#include "charts/raw_chart.h"
#include "link/link_form.h"
#include "platform/messages.h"
#include "tests/charts/result_lines.h"
#include "tests/fake_analyzer/fake_server.h"
#include "tests/support/loopback_addresses.h"
#include "tests/support/thread_clock.h"
#include "tests/run/whole_run_fixture.h"

namespace {

constexpr int kAnalyzers = station::kAnalyzerCount;
constexpr int kCycleLines = 200000;

using threadclock::ThreadCpuMs;

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What an event was: its type and its receiver (class and name, or its
// parent's name), taken before it is handled (a receiver may delete itself).
struct EventWhat {
  int type = 0;
  const char* className = "";
  QString name;
  QString parentName;

  EventWhat() = default;
  EventWhat(QObject* receiver, QEvent* event)
      : type(static_cast<int>(event->type())), className(receiver->metaObject()->className()),
        name(receiver->objectName()),
        parentName(receiver->parent() != nullptr ? receiver->parent()->objectName() : QString()) {}

  std::string Text() const {
    std::string text = std::to_string(type) + " on " + className;
    if (!name.isEmpty()) {
      text += " " + name.toStdString();
    } else if (!parentName.isEmpty()) {
      text += " of " + parentName.toStdString();
    }
    return text;
  }
};

struct LongEvent {
  double wallMs = 0;
  double cpuMs = 0;
  std::string name;
  std::string inner;  // the longest event handled inside it
  double innerMs = 0;
};

// The application, timing every event of the window's thread and the
// firings of the link cycle's timer.
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;

  QObject* linkTimer = nullptr;
  std::vector<double> firings;     // ms, steady clock
  std::vector<LongEvent> longest;  // of the scenario, longest first

  bool notify(QObject* receiver, QEvent* event) override {
    if (receiver == linkTimer && event->type() == QEvent::Timer) firings.push_back(NowMs());
    const int depth = depth_++;
    const EventWhat what = depth <= 1 ? EventWhat(receiver, event) : EventWhat();
    const double wall = NowMs();
    const double cpu = depth == 0 ? ThreadCpuMs() : 0;
    const bool handled = QApplication::notify(receiver, event);
    const double wallMs = NowMs() - wall;
    --depth_;
    if (depth == 1 && wallMs > innerMs_) {
      innerMs_ = wallMs;
      inner_ = what;
    }
    if (depth == 0) {
      if (longest.size() < kKept || wallMs > longest.back().wallMs) {
        Record(LongEvent{wallMs, ThreadCpuMs() - cpu, what.Text(), innerMs_ > 0 ? inner_.Text() : "", innerMs_});
      }
      innerMs_ = 0;
    }
    return handled;
  }

  // A scenario begins: its first firing is measured from the last one
  // before it.
  void Reset() {
    if (firings.size() > 1) firings.erase(firings.begin(), firings.end() - 1);
    longest.clear();
  }

 private:
  static constexpr std::size_t kKept = 32;

  void Record(LongEvent e) {
    const auto at =
        std::find_if(longest.begin(), longest.end(), [&](const LongEvent& l) { return l.wallMs < e.wallMs; });
    longest.insert(at, std::move(e));
    if (longest.size() > kKept) longest.pop_back();
  }

  int depth_ = 0;
  EventWhat inner_;
  double innerMs_ = 0;
};

// Runs the window's event loop for a while, `watch` every 20 ms.
void RunFor(int ms, const std::function<void()>& watch = nullptr) {
  QEventLoop loop;
  QTimer watcher;
  if (watch) {
    QObject::connect(&watcher, &QTimer::timeout, watch);
    watcher.start(20);
  }
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool AllLinked(const TMF& MF) {
  const station::LinkState& link = MF.Station.Link;
  return link.GroupLinked == 1 &&
         std::all_of(link.AnalyzerLinked.begin(), link.AnalyzerLinked.end(), [](std::uint8_t l) { return l != 0; });
}

struct Figures {
  std::string name;
  std::size_t firings = 0;
  double p99 = 0;
  double max = 0;
  long long linesLogged = 0;
  std::vector<LongEvent> longest;
};

Figures Lateness(std::string name, std::vector<double> firings) {
  Figures f;
  f.name = std::move(name);
  std::vector<double> late;
  for (std::size_t k = 1; k < firings.size(); ++k) late.push_back(std::max(0.0, firings[k] - firings[k - 1] - 10.0));
  f.firings = late.size();
  if (late.empty()) return f;
  std::sort(late.begin(), late.end());
  f.p99 = late[static_cast<std::size_t>(0.99 * static_cast<double>(late.size() - 1))];
  f.max = late.back();
  return f;
}

// Adds `count` lines of the cycle the memo holds, as its result file would
// have them, and has the lines read anew (as a restart restores them).
void GiveCycleLines(TMF& MF, int count) {
  station::RunState& run = MF.Station.Run;
  const int cycle = run.RawMemoCycle;
  for (int k = 0; k < count; ++k) {
    const double t = 0.05 * (k % 20000);  // a new step every 20,000 lines
    run.MemoRwRz0.Append(chart_test::RawLine(
        cycle, {t, 3.7 + 0.3 * std::sin(k * 1e-4), 1.0, 25.3, 0.012, 1e-4 * (k % 20000), 3.7e-4 * (k % 20000)}));
  }
  ++run.MemoRwRz0Generation;
}

// The operator's choice in a list (the list's own signal, as a click gives).
void Choose(QComboBox* combo, int index) {
  SetItemIndexSilently(combo, index);
  emit combo->activated(index);
}

void ShowPage(TMF& MF, QWidget* page) { MF.PageControl->setCurrentWidget(page); }

}  // namespace

int main(int argc, char** argv) {
  double seconds = 5;
  int eventsShown = 5;
  double goalMs = -1;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::max(0.5, std::atof(argv[++i]));
    } else if (std::strcmp(argv[i], "--events") == 0 && i + 1 < argc) {
      eventsShown = std::max(0, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--goal-ms") == 0 && i + 1 < argc) {
      goalMs = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--scenario") == 0 && i + 1 < argc) {
      only = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--seconds S] [--events N] [--goal-ms X] [--scenario NAME]\n", argv[0]);
      return 2;
    }
  }

  TimedApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QTemporaryDir dir;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(dir.path());
  int failures = 0;
  const auto fail = [&failures](const std::string& what) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++failures;
  };

  loopback::AddressBlock addresses(kAnalyzers);
  std::vector<std::string> analyzerAddress;
  fake::FakeAnalyzerServer server(fake::kAnalyzerPort);
  for (int n = 0; n < kAnalyzers; ++n) {
    fake::FakeAnalyzerConfig config;
    config.frame_interval_s = 0.01;
    config.keep_history = false;
    // A charge of 1 A that lasts the whole benchmark.
    config.cell.capacity_ah = 100;
    config.cell.initial_soc = 0.3;
    loopback::HeldAddress held = addresses.Take(n);
    analyzerAddress.push_back(held.address());
    server.Add(std::move(held), config);
  }
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  server.StartThread();

  std::vector<Figures> figures;
  {
    platform::MessageRecorder messages;
    TMF MF(TMF::Options{&messages});
    messages.entries.clear();  // the first start in an empty folder: no settings file
    app.linkTimer = MF.Timer_100Hz;
    const station::RunState& run = MF.Station.Run;

    // The master's own test: a charge at 1 A for an hour, every record
    // recorded.
    using namespace station::test::unit;
    for (int n = 0; n < kAnalyzers; ++n) {
      MF.Edit_IP[static_cast<std::size_t>(n)]->setText(QString::fromStdString(analyzerAddress[static_cast<std::size_t>(n)]));
    }
    station::test::Set(MF, 4, station::StepChargeCC, {"1", A}, {"4.2", V}, {"1", h});
    MF.Edit_ClkSt->setText("1");
    MF.EditdU->setText("10");
    SetItemIndexSilently(MF.ComboBdU, 1);          // mV
    SetItemIndexSilently(MF.ComboB_Ch1RAWPrd, 0);  // every record
    SetItemIndexSilently(MF.ComboB_TmFrmt, 0);     // s
    MF.CheckB_Ch1ResF->setChecked(true);
    BConnect_IPClick(MF, 0);
    if (!wholerun::ChooseResultFile(MF, dir.path().toStdString() + "/cell") || !wholerun::PressStart(MF)) {
      std::fprintf(stderr, "the test could not be started\n");
      return 1;
    }
    // The slaves join in parallel work.
    MF.CheckB_Prll->setChecked(true);
    for (int n = 1; n < kAnalyzers; ++n) {
      MF.CheckB_IP[static_cast<std::size_t>(n)]->setChecked(true);
      BConnect_IPClick(MF, n);
    }
    if (!wholerun::RunUntil([&] { return AllLinked(MF) && run.RawMemoCycle >= 0 && run.MemoRwRz0.Count() > 10; },
                            20)) {
      std::fprintf(stderr, "not every analyzer linked, or the master logs nothing\n");
      return 1;
    }
    GiveCycleLines(MF, kCycleLines);
    ShowPage(MF, MF.TabSheetCharts);
    if (!wholerun::RunUntil([&] { return !RawChartRedrawPending(MF) && MF.ChrtRwSrsL0->count() > 0; }, 30)) {
      fail("the raw chart did not draw the long cycle");
    }
    RunFor(500);
    ShowPage(MF, MF.TabSheetTasks);

    struct Scenario {
      const char* name;
      QWidget* page;
      int everyMs;  // the operator's action; 0 for none
      std::function<void(int)> act;
    };
    int drawnRedraws = 0;
    int viewSwitches = 0;
    const std::vector<Scenario> scenarios = {
        {"redraw", MF.TabSheetCharts, 1500,
         [&](int) {
           ++MF.Station.Run.MemoRwRz0Generation;
           ++drawnRedraws;
         }},
        {"view", MF.TabSheetCharts, 400,
         [&](int k) {
           ++viewSwitches;
           switch (k % 8) {
             case 0: Choose(MF.ComboBChrtRwPrmSlct, static_cast<int>(station::RawChartPair::UOfI)); break;
             case 1: Choose(MF.ComboBChrtRwPrmSlct, static_cast<int>(station::RawChartPair::IT)); break;
             case 2: Choose(MF.ComboBRwClkCnt, 1); break;
             case 3: Choose(MF.ComboBRwDt, 3); break;
             case 4: MF.CheckB_ChrtPnts->setChecked(!MF.CheckB_ChrtPnts->isChecked()); break;
             case 5: Choose(MF.ComboBRwDt, 0); break;
             case 6: Choose(MF.ComboBRwClkCnt, 0); break;
             default: Choose(MF.ComboBChrtRwPrmSlct, static_cast<int>(station::RawChartPair::UI)); break;
           }
         }},
        {"graphs", MF.TabSheetCharts, 0, nullptr},
        {"results", MF.TabSheetResults, 0, nullptr},
        {"state", MF.TabSheetState, 0, nullptr},
        {"pages", MF.TabSheetCharts, 300,
         [&](int k) {
           QWidget* pages[] = {MF.TabSheetResults, MF.TabSheetState, MF.TabSheetTasks, MF.TabSheetCharts};
           ShowPage(MF, pages[k % 4]);
         }},
    };

    for (const Scenario& s : scenarios) {
      if (!only.empty() && only != s.name) continue;
      const auto linesBefore = run.MemoRwRz0.Count();
      QTimer operatorTimer;
      int actions = 0;
      QObject::connect(&operatorTimer, &QTimer::timeout, [&] { s.act(actions++); });
      app.Reset();
      bool stayedLinked = true;
      // The operator shows the scenario's page (its first showing counts),
      // then acts at once and every so often.
      QTimer::singleShot(0, &MF, [&] {
        ShowPage(MF, s.page);
        if (s.everyMs <= 0) return;
        s.act(actions++);
        operatorTimer.start(s.everyMs);
      });
      RunFor(static_cast<int>(seconds * 1000), [&] { stayedLinked = stayedLinked && AllLinked(MF); });
      operatorTimer.stop();
      Figures f = Lateness(s.name, app.firings);
      f.longest = app.longest;
      f.linesLogged = static_cast<long long>(run.MemoRwRz0.Count() - linesBefore);
      if (!stayedLinked) fail(std::string(s.name) + ": an analyzer lost its link");
      if (f.linesLogged <= 0) fail(std::string(s.name) + ": the master's records were not logged");
      if (s.everyMs > 0 && actions == 0) fail(std::string(s.name) + ": the operator did nothing");
      figures.push_back(std::move(f));
      // The scenario's work ends before the next begins.
      wholerun::RunUntil([&] { return !RawChartRedrawPending(MF); }, 30);
    }
    if (figures.empty()) fail("no scenario " + only);
    if ((only.empty() || only == "redraw") && drawnRedraws == 0) fail("the chart's redraws did not run");
    if ((only.empty() || only == "view") && viewSwitches == 0) fail("the chart's view switches did not run");
    if (MF.ChrtRwSrsL0->count() == 0) fail("the raw chart shows nothing");
    for (const auto& entry : messages.entries) fail("message shown: " + entry.text);
    app.linkTimer = nullptr;
  }
  server.StopThread();
  QDir::setCurrent(previous);

  std::printf("link cycle lateness past its 10 ms period, %d analyzers linked, the master logging, "
              "the raw chart's cycle %d lines, %.1f s per scenario\n",
              kAnalyzers, kCycleLines, seconds);
  std::printf("%-8s %8s %8s %9s %8s\n", "scenario", "firings", "p99 ms", "max ms", "lines");
  for (const Figures& f : figures) {
    std::printf("%-8s %8zu %8.2f %9.2f %8lld\n", f.name.c_str(), f.firings, f.p99, f.max, f.linesLogged);
  }
  for (const Figures& f : figures) {
    if (eventsShown == 0) break;
    std::printf("longest events, %s (wall ms, CPU ms, event type on receiver; the longest inside it):\n",
                f.name.c_str());
    for (std::size_t k = 0; k < f.longest.size() && k < static_cast<std::size_t>(eventsShown); ++k) {
      const LongEvent& e = f.longest[k];
      std::printf("  %7.2f %7.2f  %s", e.wallMs, e.cpuMs, e.name.c_str());
      if (!e.inner.empty()) std::printf("  [%.2f %s]", e.innerMs, e.inner.c_str());
      std::printf("\n");
    }
  }
  if (goalMs >= 0) {
    for (const Figures& f : figures) {
      if (f.max > goalMs) fail(f.name + ": a link cycle " + std::to_string(f.max) + " ms late");
    }
  }
  return failures == 0 ? 0 : 1;
}
