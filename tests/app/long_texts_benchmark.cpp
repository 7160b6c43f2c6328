// The window with very long texts (not a test): an object name of 20,000
// and 1,000,000 characters, a result file name and a program file path of
// 64 KB and 1 MB, a master's and a slave's address of 1 MB, each restored
// from Settings.bin and then pasted into its edit (the file names chosen
// through their dialogs):
//   build/tests/app/long_texts_benchmark
//
// Each case builds the window in a fresh folder whose Settings.bin holds the
// text, lets it run its own timers (link cycle, refresh pass, chart timers)
// while the Tasks, Graphs, Analysis and Settings pages are shown in turn
// (twice, 400 ms each), then enters the text through the edit or the dialog
// and closes the window. "Baseline" is the same with an object name of eight
// characters: what the window costs of itself.
//
// Counters:
//   startup_ms   the window's start-up, from Settings.bin until it shows
//                (the window's thread is held all along);
//   first_ms     the longest the window's thread was kept from its event
//                loop (its CPU time between one wait of the loop and the
//                next: a bound of the longest single event) while each page
//                was shown for the first time;
//   held_ms      the same while each page was shown again;
//   pass_ms      the longest of ten refresh passes on the page of the text;
//   enter_ms     the longest hold while the text was pasted into its edit
//                (or into the file name of its dialog) and a character typed
//                after it, one step per event as the operator would;
//   close_ms     the close (the settings save included);
//   peak_mb      the most memory the process took during the case above
//                what it held before.
// A guard ends the program (exit status 2) when a case holds the thread for
// 20 s without returning to its loop (or waits as long for a step of the
// operator's that never comes) or grows by more than 3 GB; the program
// fails (status 1) when Settings.bin saved before the text is entered does
// not hold the restored text whole.
#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "platform/messages.h"
#include "platform/text_files.h"
#include "refresh/refresh_form.h"
#include "settings/settings_form.h"
#include "tests/app/long_texts.h"
#include "tests/support/benchmark_main.h"
#include "tests/support/thread_clock.h"

namespace {

using longtexts::Case;
using longtexts::Kind;
using longtexts::ResetPeakMemory;
using longtexts::StatusKb;
using threadclock::ThreadCpuMs;

// How long the window's thread is kept from its event loop: the CPU time
// the thread spends between one wait of the loop and the next (a wait uses
// none), nested loops (a dialog's) included.
class LoopWatch {
 public:
  LoopWatch() {
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    block_ = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [this] {
      const double now = ThreadCpuMs();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
  }
  ~LoopWatch() { QObject::disconnect(block_); }
  // The longest stretch since the last call; the next one starts now.
  double TakeLongestMs() {
    last_ = ThreadCpuMs();
    return std::exchange(longest_, 0.0);
  }

 private:
  QMetaObject::Connection block_;
  double last_ = ThreadCpuMs();
  double longest_ = 0;
};

// Runs the window's event loop for a while (its timers fire, it paints).
void RunLoop(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Ends the program when a case runs away: the thread held for 20 s, or the
// memory grown by 3 GB. Prints what it saw first.
class RunawayGuard {
 public:
  RunawayGuard() : thread_([this] { Watch(); }) {}
  ~RunawayGuard() {
    stop_ = true;
    thread_.join();
  }
  void Begin(const char* name) {
    name_ = name;
    baseKb_ = StatusKb("VmRSS");
    start_ = std::chrono::steady_clock::now();
    running_ = true;
  }
  void Beat() { start_ = std::chrono::steady_clock::now(); }
  void End() { running_ = false; }

 private:
  void Watch() {
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (!running_) continue;
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_.load()).count();
      const long grownMb = (StatusKb("VmRSS") - baseKb_) / 1024;
      if (s > 20.0 || grownMb > 3072) {
        std::fprintf(stderr, "%s: runs away: %.1f s without a beat, %ld MB grown; ended\n", name_.load(), s, grownMb);
        std::fflush(stderr);
        std::_Exit(2);
      }
    }
  }
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
  std::atomic<const char*> name_{""};
  std::atomic<long> baseKb_{0};
  std::atomic<std::chrono::steady_clock::time_point> start_{};
  std::thread thread_;
};

RunawayGuard* g_guard = nullptr;

// The beats of the guard come from the window's loop.
void BeatWhileRunning(int ms) {
  QTimer beat;
  QObject::connect(&beat, &QTimer::timeout, [] { g_guard->Beat(); });
  beat.start(100);
  RunLoop(ms);
}

// The operator's steps, one per tick of a timer, so that each is an event
// of its own with the loop waiting between them; a step returning false is
// tried again at the next tick. Returns once the last step is done.
void RunSteps(std::vector<std::function<bool()>> steps) {
  std::size_t next = 0;
  QEventLoop loop;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (next < steps.size() && steps[next]()) {
      ++next;
      g_guard->Beat();  // a step that never comes ends the program
    }
    if (next == steps.size()) loop.quit();
  });
  tick.start(20);
  loop.exec();
}

// The steps of a paste over the whole text of an edit (the edit found when
// the step runs), then of a character typed after it.
std::vector<std::function<bool()>> PasteSteps(const std::function<QLineEdit*()>& edit, const QString& text) {
  const auto key = [edit](Qt::Key k, Qt::KeyboardModifiers m) {
    return [edit, k, m] {
      QLineEdit* e = edit();
      if (e == nullptr) return false;
      QTest::keyClick(e, k, m);
      return true;
    };
  };
  return {[edit, text] {
            QLineEdit* e = edit();
            if (e == nullptr) return false;
            e->setFocus();
            QApplication::clipboard()->setText(text);
            return true;
          },
          key(Qt::Key_A, Qt::ControlModifier), key(Qt::Key_V, Qt::ControlModifier), key(Qt::Key_End, Qt::NoModifier),
          key(Qt::Key_1, Qt::NoModifier)};
}

// An edit enabled, as a linked idle master has the Tasks page and an
// unlinked one the Settings page (the refresh pass may have disabled it
// since the last step).
QLineEdit* Enabled(QLineEdit* edit) {
  edit->setEnabled(true);
  return edit;
}

// The page the case's text is entered on.
QWidget* PageOf(TMF& MF, const Case& c) {
  return c.kind == Kind::MasterAddress || c.kind == Kind::SlaveAddress ? MF.TabSheetSettings : MF.TabSheetTasks;
}

// Enters the case's text the way the operator would: pasted into its edit,
// or into the file name of its dialog.
void EnterText(TMF& MF, const Case& c, const std::string& text) {
  const QString q = QString::fromStdString(text);
  switch (c.kind) {
    case Kind::ObjectName:
      RunSteps(PasteSteps([&MF] { return Enabled(MF.Edit_ObjName); }, q));
      break;
    case Kind::MasterAddress:
    case Kind::SlaveAddress: {
      const int n = c.kind == Kind::MasterAddress ? 0 : 1;
      if (n != 0) {
        MF.CheckB_Prll->setChecked(true);
        MF.CheckB_IP[1]->setChecked(true);
      }
      RunSteps(PasteSteps([&MF, n] { return Enabled(MF.Edit_IP[n]); }, q));
      break;
    }
    case Kind::ResultFile:
    case Kind::ProgramPath: {
      // The button pressed, then the dialog's file name typed in once it
      // shows, then its OK.
      // The button enabled as the pass enables it when ready (the pass may
      // have disabled it since), and pressed from an event of its own: its
      // dialog runs a loop of its own, in which the next steps come.
      QPushButton* button = c.kind == Kind::ResultFile ? MF.B_Ch1File : MF.B_PrgSaveCh1;
      const auto dialog = [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); };
      std::vector<std::function<bool()>> steps = {[button] {
        QMetaObject::invokeMethod(
            button,
            [button] {
              button->setEnabled(true);
              button->click();
            },
            Qt::QueuedConnection);
        return true;
      }};
      for (auto& step : PasteSteps(
               [dialog] {
                 QFileDialog* d = dialog();
                 return d != nullptr ? d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
               },
               q)) {
        steps.push_back(std::move(step));
      }
      steps.push_back([dialog] {
        QFileDialog* d = dialog();
        if (d == nullptr) return false;
        static_cast<QDialog*>(d)->accept();
        return true;
      });
      RunSteps(std::move(steps));
      break;
    }
  }
}

void BM_LongText(benchmark::State& state, const Case& c) {
  const std::string text = longtexts::LongText(c);
  for (auto _ : state) {
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const platform::LineList base = longtexts::FirstStartSettings();
    longtexts::WriteSettingsWith(base, c.line, text);

    QApplication::processEvents();
    ResetPeakMemory();
    const long beforeKb = StatusKb("VmRSS");
    g_guard->Begin(c.name);
    platform::MessageRecorder messages;
    LoopWatch watch;
    double t = ThreadCpuMs();
    auto MF = std::make_unique<TMF>(TMF::Options{&messages});
    const double startupMs = ThreadCpuMs() - t;
    g_guard->Beat();

    // Each page shown once (its first paint), then once more.
    const auto showPages = [&MF] {
      for (QWidget* page : {MF->TabSheetTasks, MF->TabSheetCharts, MF->TabSheetAnalysis, MF->TabSheetSettings}) {
        SetActivePageSilently(MF->PageControl, MF->PageControl->indexOf(page));
        BeatWhileRunning(400);
      }
    };
    watch.TakeLongestMs();
    showPages();
    const double firstMs = watch.TakeLongestMs();
    showPages();
    const double heldMs = watch.TakeLongestMs();

    // Refresh passes run back to back on the page of the text.
    SetActivePageSilently(MF->PageControl, MF->PageControl->indexOf(PageOf(*MF, c)));
    double passMs = 0;
    for (int k = 0; k < 10; ++k) {
      t = ThreadCpuMs();
      RefreshMainForm(*MF);
      passMs = std::max(passMs, ThreadCpuMs() - t);
    }

    // Saved as it stands, the file holds the text whole.
    SaveSettingsFile(*MF);
    platform::LineList saved;
    saved.LoadFile("Settings.bin");
    if (saved.Line(c.line) != text) {
      state.SkipWithError("the saved line does not hold the text whole");
    }

    SetActivePageSilently(MF->PageControl, MF->PageControl->indexOf(PageOf(*MF, c)));
    BeatWhileRunning(400);
    watch.TakeLongestMs();
    EnterText(*MF, c, text);
    BeatWhileRunning(600);
    const double enterMs = watch.TakeLongestMs();

    t = ThreadCpuMs();
    MF->close();
    const double closeMs = ThreadCpuMs() - t;
    MF.reset();
    g_guard->End();
    const long peakMb = (StatusKb("VmHWM") - beforeKb) / 1024;

    state.counters["startup_ms"] = startupMs;
    state.counters["first_ms"] = firstMs;
    state.counters["held_ms"] = heldMs;
    state.counters["pass_ms"] = passMs;
    state.counters["enter_ms"] = enterMs;
    state.counters["close_ms"] = closeMs;
    state.counters["peak_mb"] = static_cast<double>(peakMb);
    QDir::setCurrent(previous);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // One 1920 x 1080 screen, as the tests have and a station's display
  // would be (the headless platform's own is smaller than the window).
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" STATION_TEST_SCREENS);
  }
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  RunawayGuard guard;
  g_guard = &guard;
  static constexpr Case kBaseline{"Baseline", Kind::ObjectName, longtexts::kObjectNameLine, 8};
  benchmark::RegisterBenchmark(kBaseline.name, BM_LongText, kBaseline)->Iterations(1)->Unit(benchmark::kMillisecond);
  for (const Case& c : longtexts::kCases) {
    benchmark::RegisterBenchmark(c.name, BM_LongText, c)->Iterations(1)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  return benchcheck::RunBenchmarks();
}
