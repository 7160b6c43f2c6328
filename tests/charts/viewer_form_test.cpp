// The result viewer on the real main window (offscreen): the files of a
// recorded run opened through the open buttons, paged through with the
// paging buttons over an unrecorded cycle, the memos and both charts
// following; a corrupted page, a failed open and Cancel; the buttons
// refused while a result file is chosen; the Clear button; the run's memos
// restored at start-up.

#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/form_widgets.h"
#include "app/memo_view.h"
#include "charts/charts_form.h"
#include "charts/result_viewer.h"
#include "platform/files.h"
#include "platform/text_files.h"
#include "result_lines.h"
#include "refresh/refresh_form.h"
#include "run/result_files.h"
#include "run/run_form.h"
#include "settings/settings_form.h"
#include "tests/support/gate.h"
#include "tests/support/watchdog.h"
#include "tests/support/window_fixture.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A cycle file whose read waits until the test releases it: a named pipe
// at its path, into which a writer thread puts the lines once its gate is
// opened, leaving the path an ordinary file with those lines. Should the
// window's own thread read it (the fault the tests are for), the test is
// stuck and nobody releases it: the gate's watchdog lets the writer through
// by itself, and the test runs on and fails instead of hanging.
class HeldFile {
 public:
  HeldFile(std::string path, const Lines& lines) : path_(std::move(path)) {
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    writer_ = std::thread([this, bytes = platform::LinesToFileBytes(lines)] {
      gate_.Pass();
      // The pipe opens for writing once its reader has opened it.
      int fd = -1;
      watchdog::Until([&] { return (fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; },
                      [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
      if (fd >= 0) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        for (std::size_t at = 0; at < bytes.size();) {
          const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
          if (n <= 0) break;
          at += static_cast<std::size_t>(n);
        }
        ::close(fd);
      }
      fs::remove(path_);
      platform::ReplaceFileWhole(path_, bytes);
    });
  }
  ~HeldFile() {
    gate_.Open();
    writer_.join();
  }
  void Release() { gate_.Open(); }
  // The watchdog let the writer through: the read waited for it.
  bool Overdue() const { return gate_.Overdue() > 0; }

 private:
  std::string path_;
  gatetest::Gate gate_{true};
  std::thread writer_;
};

// Cycle `cycle` of a run, `count` lines long.
Lines LongCycle(int cycle, int count) {
  Lines lines = chart_test::RawMemo(cycle, {});
  for (int k = 0; k < count; ++k) lines.push_back(chart_test::RawLine(cycle, {0.5 * k, 3.5 + 1e-5 * k, -1, 25}));
  return lines;
}

// The files of a recorded run (tests/run/golden, the recorder's own files
// byte for byte): cycles 0, 1, 3 and the Completion 4 of "Cell 7", cycle 2
// not recorded, and the CLK file with the summaries of cycles 0, 1, 3, 4.
class ViewerFormTest : public windowtest::WindowTest {
 protected:
  void SetUp() override {
    windowtest::WindowTest::SetUp();
    folder = fs::path(dir.path().toStdString()) / "results";
    fs::create_directories(folder);
    for (const char* cycle : {"00000000", "00000001", "00000003", "00000004"}) {
      fs::copy_file(std::string(VIEWER_GOLDEN_DIR) + "/run_raw_" + cycle + ".txt",
                    folder / (std::string("cell-") + cycle + ".txt"));
    }
    fs::copy_file(std::string(VIEWER_GOLDEN_DIR) + "/run_clk_every_step.txt", folder / "cell-CLK.txt");
    SetActivePageSilently(MF->PageControl, MF->PageControl->indexOf(MF->TabSheetCharts));
    // The current cycle over the previous one, each on series of its own.
    SetItemIndexSilently(MF->ComboBRwClkCnt, 2);
    RefreshMainForm(*MF);
  }

  std::string File(std::int64_t cycle) const { return station::CycleFileName((folder / "cell").string(), cycle); }
  static Lines FileLines(const std::string& path) {
    platform::LineList lines;
    EXPECT_TRUE(lines.LoadFile(path)) << path;
    return lines.Lines();
  }

  // A dialog that returns this choice (none: cancelled) and counts its runs.
  FileDialogRunner Choose(std::optional<std::string> file) {
    return [this, file](TFileDialog& dialog, QWidget*) {
      ++dialogRuns;
      if (!file) return false;
      dialog.FileName = QString::fromStdString(*file);
      return true;
    };
  }

  // The files read: the viewer's operations asked for so far have ended.
  void WaitForViewer() {
    EXPECT_TRUE(Until([&] { return !ResultViewerBusy(*MF); })) << "the viewer is still busy";
  }
  // The window's events until `done`; false when it never came.
  template <typename Done>
  static bool Until(const Done& done) {
    return watchdog::Until(done, [] { QApplication::processEvents(QEventLoop::AllEvents, 5); });
  }

  // The periodic redraw of the Graphs page, once its throttle has run down.
  void PeriodicRedraw() {
    for (int tick = 0; tick < station::kRawRedrawThrottleTicks; ++tick) ChrtRwTmrTimer(*MF);
    RefreshMainForm(*MF);
    while (RawChartRedrawPending(*MF)) QApplication::processEvents();
  }

  // The U values a series draws, and those of a cycle file's lines.
  static std::set<double> Drawn(const QLineSeries* series) {
    std::set<double> y;
    for (const QPointF& p : series->points()) y.insert(p.y());
    return y;
  }
  std::set<double> UOfCycle(std::int64_t cycle) const {
    std::set<double> u;
    for (const std::string& line : FileLines(File(cycle))) {
      if (station::ResultLineCycle(line) == cycle) u.insert(*station::ColumnNumber(line, 28, 34));
    }
    return u;
  }
  // The viewer shows the cycle: its state, its label and paging buttons
  // after a pass, the Results memo and the raw chart with the cycle before
  // it (when it was recorded) beside it.
  void ExpectViewed(int cycle, std::optional<int> previous) {
    SCOPED_TRACE("viewing cycle " + std::to_string(cycle));
    RefreshMainForm(*MF);
    EXPECT_EQ(MF->Station.Charts.Viewer.ViewedRawFile, File(cycle));
    EXPECT_EQ(MF->Station.Charts.Viewer.ViewedRawCycle, cycle);
    EXPECT_EQ(MF->LabelRawViewClkNm->text(), QString::number(cycle));
    EXPECT_TRUE(MF->ButtonRawViewP1->isEnabled());
    EXPECT_EQ(MF->MemoRwRz0->toPlainText().toStdString(), MemoText(FileLines(File(cycle))));
    EXPECT_EQ(MF->Station.Run.PrevRawMemoCycle, previous.value_or(-1));
    EXPECT_EQ(Drawn(MF->ChrtRwSrsL0), UOfCycle(cycle));
    EXPECT_EQ(Drawn(MF->ChrtRwSrsL1), previous ? UOfCycle(*previous) : std::set<double>{});
  }
  static std::string MemoText(const Lines& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? "" : "\n") + lines[i];
    return text;
  }
  void ExpectNothingViewed() {
    RefreshMainForm(*MF);
    EXPECT_EQ(MF->Station.Charts.Viewer, station::ResultViewerState{});
    EXPECT_EQ(MF->LabelRawViewClkNm->text(), "?");
    EXPECT_FALSE(MF->ButtonRawViewP1->isEnabled());
    EXPECT_TRUE(MF->ChrtRwSrsL0->points().isEmpty());
    EXPECT_TRUE(MF->ChrtRwSrsL1->points().isEmpty());
  }

  fs::path folder;
  int dialogRuns = 0;
};

TEST_F(ViewerFormTest, ARecordedRunOpensAndPagesOverItsUnrecordedCycle) {
  OpenRawResults(*MF, Choose(File(1)));
  EXPECT_TRUE(messages.entries.empty());
  // Not at once: the files are read first.
  EXPECT_TRUE(MF->ChrtRwSrsL0->points().isEmpty());
  WaitForViewer();
  PeriodicRedraw();
  ExpectViewed(1, 0);
  EXPECT_TRUE(MF->ChrtRwChart->title().contains("Cell 7"));

  // The buttons as the operator clicks them (enabled by the pass), each page
  // drawn as soon as it is read.
  MF->ButtonRawViewP1->click();  // over the unrecorded cycle 2
  WaitForViewer();
  ExpectViewed(3, std::nullopt);
  MF->ButtonRawViewP1000->click();  // nothing further on: back to the Completion
  WaitForViewer();
  ExpectViewed(4, 3);
  MF->ButtonRawViewM1->click();
  WaitForViewer();
  ExpectViewed(3, std::nullopt);
  MF->ButtonRawViewM10->click();
  WaitForViewer();
  ExpectViewed(0, std::nullopt);
  MF->ButtonRawViewM1000->click();  // at cycle 0 the same cycle again
  WaitForViewer();
  ExpectViewed(0, std::nullopt);
  MF->ButtonRawViewP100->click();
  WaitForViewer();
  ExpectViewed(4, 3);
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(ViewerFormTest, ALongCycleShowsInTheResultsMemoAsSoonAsItIsRead) {
  // Cycle 5 of the run, 50,000 lines long, opened with the Results page
  // shown.
  Lines lines = chart_test::RawMemo(5, {});
  for (int k = 0; k < 50000; ++k) lines.push_back(chart_test::RawLine(5, {0.5 * k, 3.5 + 1e-5 * k, -1, 25}));
  ASSERT_TRUE(platform::ReplaceFileWhole(File(5), platform::LinesToFileBytes(lines)));
  SetActivePageSilently(MF->PageControl, MF->PageControl->indexOf(MF->TabSheetResults));
  QApplication::processEvents();
  const std::int64_t inSight = MF->MemoRwRz0->viewport()->height() / MF->MemoRwRz0->fontMetrics().lineSpacing() + 1;
  const std::int64_t before = MF->MemoRwRz0->LinesLaidOut();
  OpenRawResults(*MF, Choose(File(5)));
  WaitForViewer();
  // Every line, once read, with only those in sight laid out.
  EXPECT_EQ(MF->MemoRwRz0->LineCount(), static_cast<std::int64_t>(lines.size()));
  EXPECT_EQ(MF->MemoRwRz0->LineText(0).toStdString(), lines[0]);
  QApplication::processEvents();
  EXPECT_LE(MF->MemoRwRz0->LinesLaidOut() - before, 2 * inSight);
  EXPECT_EQ(MF->MemoRwRz0->toPlainText().toStdString(), MemoText(lines));
  SetActivePageSilently(MF->PageControl, MF->PageControl->indexOf(MF->TabSheetCharts));
  PeriodicRedraw();
  EXPECT_EQ(MF->ChrtRwSrsL0->points().isEmpty(), false);
  EXPECT_EQ(MF->Station.Run.PrevRawMemoCycle, 4);

  // A page replaces the memo's lines with the new cycle's.
  MF->ButtonRawViewM1->click();
  WaitForViewer();
  ExpectViewed(4, 3);
}

TEST_F(ViewerFormTest, WhatIsAskedForWhileAFileIsReadRunsAfterIt) {
  // Cycle 5 is read until released; meanwhile the operator asks for more.
  struct Case {
    const char* what;
    std::function<void()> ask;
    std::optional<int> viewed, previous;  // afterwards
  };
  const std::vector<Case> cases = {
      {"another file opened: it is shown, with its own previous cycle", [&] { OpenRawResults(*MF, Choose(File(1))); },
       1, 0},
      {"a page: from the cycle opened", [&] { MF->ButtonRawViewM1->click(); }, 4, 3},
      {"two pages, one after the other", [&] { ButtonRawViewM1Click(*MF); ButtonRawViewM1Click(*MF); }, 3,
       std::nullopt},
      {"Cancel: nothing viewed", [&] { OpenRawResults(*MF, Choose(std::nullopt)); }, std::nullopt, std::nullopt},
      {"Clear: nothing viewed", [&] { MF->Button_ChrtClr->click(); }, std::nullopt, std::nullopt},
  };
  RefreshMainForm(*MF);  // the buttons enabled
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenRawResults(*MF, Choose(File(3)));
    WaitForViewer();
    fs::remove(File(5));
    HeldFile held(File(5), LongCycle(5, 2000));
    OpenRawResults(*MF, Choose(File(5)));
    c.ask();
    for (int k = 0; k < 10; ++k) QApplication::processEvents();
    EXPECT_TRUE(ResultViewerBusy(*MF));
    ExpectViewed(3, std::nullopt);  // until cycle 5 is read
    held.Release();
    WaitForViewer();
    EXPECT_TRUE(Until([&] { return !RawChartRedrawPending(*MF); }));
    EXPECT_FALSE(held.Overdue());
    if (c.viewed) {
      ExpectViewed(*c.viewed, c.previous);
    } else {
      ExpectNothingViewed();
    }
  }
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(ViewerFormTest, TheWindowGoesOnAndShowsThatAFileIsReadUntilTheChartShowsIt) {
  HeldFile held(File(5), LongCycle(5, 50000));
  EXPECT_TRUE(MF->LabelRawViewRd->isHidden());
  int ticks = 0;
  QTimer link;
  link.setInterval(10);
  QObject::connect(&link, &QTimer::timeout, [&] { ++ticks; });
  link.start();
  OpenRawResults(*MF, Choose(File(5)));
  // A timer of the link cycle's period keeps firing while the file is read,
  // and after a moment the reading shows.
  EXPECT_TRUE(Until([&] { return ticks >= 30 && !MF->LabelRawViewRd->isHidden(); }));
  EXPECT_FALSE(MF->LabelRawViewRd->isHidden());
  EXPECT_TRUE(ResultViewerBusy(*MF));
  EXPECT_FALSE(MF->ProgressBarRawViewRd->isHidden());
  EXPECT_EQ(MF->LabelRawViewRd->text(), "Reading:");
  SetItemIndexSilently(MF->ComboBLang, 1);
  RefreshMainForm(*MF);
  EXPECT_EQ(MF->LabelRawViewRd->text(), "Чтение:");

  // Read and drawn: it goes.
  held.Release();
  EXPECT_TRUE(Until([&] { return !ResultViewerBusy(*MF) && MF->LabelRawViewRd->isHidden(); }));
  EXPECT_FALSE(held.Overdue());
  EXPECT_TRUE(MF->ProgressBarRawViewRd->isHidden());
  EXPECT_FALSE(RawChartRedrawPending(*MF));
  EXPECT_EQ(MF->Station.Charts.Viewer.ViewedRawCycle, 5);
  EXPECT_EQ(MF->ChrtRwSrsL0->points().isEmpty(), false);
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(ViewerFormTest, TheWindowClosesWhileALongFileIsRead) {
  ASSERT_TRUE(platform::ReplaceFileWhole(File(5), platform::LinesToFileBytes(LongCycle(5, 200000))));
  OpenRawResults(*MF, Choose(File(5)));
  EXPECT_TRUE(ResultViewerBusy(*MF));
  MF.reset();
  QApplication::processEvents();
  MF = NewWindow();
  OpenRawResults(*MF, Choose(File(1)));
  WaitForViewer();
  EXPECT_EQ(MF->Station.Charts.Viewer.ViewedRawCycle, 1);
}

TEST_F(ViewerFormTest, ACorruptedPageKeepsTheCycleShown) {
  OpenRawResults(*MF, Choose(File(1)));
  WaitForViewer();
  PeriodicRedraw();
  // Cycle 3's file holds a line of cycle 4 as well.
  std::ofstream(File(3), std::ios::binary | std::ios::app)
      << "       4 46RLAX     1440.00 3.6200      0  25.0        0       0       0\r\n";
  SetItemIndexSilently(MF->ComboBLang, 1);
  ButtonRawViewP1Click(*MF);
  WaitForViewer();
  EXPECT_EQ(messages.Texts(), Lines{"  Требуемый файл RAW-результатов поврежден!"});
  ExpectViewed(1, 0);
}

TEST_F(ViewerFormTest, AFailedOpenOrCancelLeavesNothingViewed) {
  OpenRawResults(*MF, Choose(File(1)));
  WaitForViewer();
  PeriodicRedraw();
  // A file that cannot be read: nothing of cycle 1 is shown under its name.
  OpenRawResults(*MF, Choose((folder / "gone-00000001.txt").string()));
  WaitForViewer();
  EXPECT_EQ(messages.Texts(), Lines{"  The selected RAW result file could not be opened!"});
  ExpectNothingViewed();
  EXPECT_TRUE(MF->MemoRwRz0->toPlainText().isEmpty());

  OpenRawResults(*MF, Choose(File(3)));
  WaitForViewer();
  PeriodicRedraw();
  ExpectViewed(3, std::nullopt);
  OpenRawResults(*MF, Choose(std::nullopt));
  ExpectNothingViewed();
  EXPECT_TRUE(MF->MemoRwRz0->toPlainText().isEmpty());

  // A file of no cycle: its lines in the memo, nothing on the chart.
  const std::string notes = (folder / "notes-00000005.txt").string();
  std::ofstream(notes, std::ios::binary) << "Analyzer\r\nObject: x\r\n";
  messages.entries.clear();
  OpenRawResults(*MF, Choose(notes));
  WaitForViewer();
  EXPECT_EQ(messages.Texts(), Lines{"  The selected RAW-file is corrupted!"});
  ExpectNothingViewed();
  EXPECT_EQ(MF->MemoRwRz0->toPlainText(), "Analyzer\nObject: x");
  EXPECT_EQ(dialogRuns, 5);
}

TEST_F(ViewerFormTest, TheViewerIsRefusedWhileAResultFileIsChosen) {
  OpenRawResults(*MF, Choose(File(1)));
  WaitForViewer();
  PeriodicRedraw();
  MF->Station.Run.Files.RawFileName = (folder / "next-00000001.txt").string();
  dialogRuns = 0;
  // Before the next pass has disabled the buttons: nothing happens.
  OpenRawResults(*MF, Choose(File(3)));
  OpenClkResults(*MF, Choose((folder / "cell-CLK.txt").string()));
  ButtonRawViewP1Click(*MF);
  EXPECT_EQ(dialogRuns, 0);
  EXPECT_EQ(MF->Station.Charts.Viewer.ViewedRawCycle, 1);
  EXPECT_TRUE(MF->Memo_Ch1ClkRz->toPlainText().isEmpty());
  RefreshMainForm(*MF);
  for (QPushButton* b : {MF->ButtonRAWOpn, MF->BClkRzOpn, MF->ButtonRawViewM1000, MF->ButtonRawViewP1}) {
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  }
}

TEST_F(ViewerFormTest, ClearEmptiesTheViewerOnlyWithoutALinkedIdleGroup) {
  OpenRawResults(*MF, Choose(File(1)));
  WaitForViewer();
  PeriodicRedraw();
  station::LinkState& link = MF->Station.Link;
  link.GroupLinked = 1;
  link.GroupMode = station::ModeIdle;
  MF->Button_ChrtClr->click();
  // The memos and the chart are empty; the viewer keeps its file.
  EXPECT_TRUE(MF->MemoRwRz0->toPlainText().isEmpty());
  EXPECT_TRUE(MF->ChrtRwSrsL0->points().isEmpty());
  EXPECT_EQ(MF->Station.Charts.Viewer.ViewedRawCycle, 1);
  ButtonRawViewP1Click(*MF);
  EXPECT_EQ(MF->Station.Charts.Viewer.ViewedRawCycle, 1);

  OpenRawResults(*MF, Choose(File(4)));
  WaitForViewer();
  PeriodicRedraw();
  link.GroupLinked = 0;
  MF->Button_ChrtClr->click();
  ExpectNothingViewed();
  EXPECT_TRUE(MF->MemoRwRz0->toPlainText().isEmpty());
}

TEST_F(ViewerFormTest, AClkFileOpensOnTheAnalysisChart) {
  SetActivePageSilently(MF->PageControl, MF->PageControl->indexOf(MF->TabSheetAnalysis));
  SetRadioChecked(MF->RadioBAnBN, true);
  SetRadioChecked(MF->RadioBAnLQ, true);
  OpenClkResults(*MF, Choose((folder / "cell-CLK.txt").string()));
  WaitForViewer();
  EXPECT_TRUE(messages.entries.empty());
  EXPECT_EQ(MF->Memo_Ch1ClkRz->toPlainText().toStdString(), MemoText(FileLines((folder / "cell-CLK.txt").string())));
  EXPECT_EQ(MF->Station.Charts.AnalysisObjectName, "Cell 7");
  EXPECT_TRUE(MF->ChrtCkChart->title().contains("Cell 7"));
  EXPECT_EQ(MF->SrsAnL->points().size(), 4);  // the summaries of cycles 0, 1, 3 and 4

  // A file that cannot be read changes nothing.
  OpenClkResults(*MF, Choose((folder / "gone-CLK.txt").string()));
  WaitForViewer();
  EXPECT_EQ(messages.Texts(), Lines{"  The selected CLK-file could not be opened!"});
  EXPECT_EQ(MF->Station.Charts.AnalysisObjectName, "Cell 7");
  EXPECT_EQ(MF->SrsAnL->points().size(), 4);
  EXPECT_FALSE(MF->Memo_Ch1ClkRz->toPlainText().isEmpty());

  // A RAW file is no CLK file: refused, the chart emptied.
  messages.entries.clear();
  OpenClkResults(*MF, Choose(File(1)));
  WaitForViewer();
  EXPECT_EQ(messages.Texts(), Lines{"  The selected CLK-file is corrupted!"});
  EXPECT_TRUE(MF->Memo_Ch1ClkRz->toPlainText().isEmpty());
  EXPECT_EQ(MF->Station.Charts.AnalysisObjectName, "");
  EXPECT_TRUE(MF->SrsAnL->points().isEmpty());
}

TEST_F(ViewerFormTest, StartUpRestoresTheRecordedCycleWithTheOneBefore) {
  MF->Station.Run.Files.RawFileName = File(1);
  SaveSettingsFile(*MF);
  MF.reset();
  MF = NewWindow();
  EXPECT_TRUE(messages.entries.empty());
  const station::RunState& run = MF->Station.Run;
  EXPECT_EQ(run.RawMemoCycle, 1);
  EXPECT_EQ(run.PrevRawMemoCycle, 0);
  EXPECT_EQ(run.MemoRwRz1.Lines(), FileLines(File(0)));
  EXPECT_EQ(MF->Station.Charts.Viewer.PrevRawFile, File(0));
  // Drawn before the window shows: the cycle and the one before it.
  EXPECT_EQ(Drawn(MF->ChrtRwSrsL0), UOfCycle(1));
}

// Pictures of the Graphs, Results and Analysis pages with a run viewed, for
// looking at them. Runs only when STATION_SCREENSHOT_DIR names a directory.
TEST_F(ViewerFormTest, PicturesOfTheViewedRun) {
  const QByteArray pictures = qgetenv("STATION_SCREENSHOT_DIR");
  if (pictures.isEmpty()) GTEST_SKIP() << "STATION_SCREENSHOT_DIR not set";
  const std::vector<std::pair<QLineEdit*, const char*>> scales = {
      {MF->EditChrtRwUMax, "4"}, {MF->EditChrtRwUMin, "3"},  {MF->EditChrtRwIMax, "4"}, {MF->EditChrtRwIMin, "-4"},
      {MF->Edit_AnQ1, "0"},      {MF->Edit_AnQ2, "1.5"},     {MF->Edit_AnESR1, "0"},    {MF->Edit_AnESR2, "0.1"}};
  for (const auto& [edit, text] : scales) edit->setText(QString::fromUtf8(text));
  OpenRawResults(*MF, Choose(File(1)));
  OpenClkResults(*MF, Choose((folder / "cell-CLK.txt").string()));
  WaitForViewer();
  SetRadioChecked(MF->RadioBAnBN, true);
  SetRadioChecked(MF->RadioBAnLQ, true);
  SetRadioChecked(MF->RadioBAnRESRa, true);
  MF->show();
  PeriodicRedraw();
  for (QWidget* page : {MF->TabSheetCharts, MF->TabSheetResults, MF->TabSheetAnalysis}) {
    SetActivePageSilently(MF->PageControl, MF->PageControl->indexOf(page));
    MF->PageControlChange();
    RefreshMainForm(*MF);
    QApplication::processEvents();
    const QString name = QString::fromLocal8Bit(pictures) + "/viewer-" + page->objectName() + ".png";
    EXPECT_TRUE(MF->grab().save(name)) << name.toStdString();
  }
}

}  // namespace
