// Very long texts on the main window (offscreen): an object name of 20,000
// and 1,000,000 characters, a result file name and a program file path of
// 64 KB and 1 MB, a master's and a slave's address of 1 MB, each restored
// from Settings.bin and each entered by the operator (pasted into its edit,
// or given in its file dialog), and a result file whose object line holds a
// million characters opened in the result viewer.
//
// The toolkit lays a text out whole whenever it is set or painted, and the
// chart component lays a title out by trying it shorter and shorter: the
// time an event takes follows the length of the texts the window lays out.
// So the bound on the longest event is checked as the property that implies
// it: no caption, title, label, list item or memo line of the window holds
// more than platform::kShownTextChars characters and the fixed words around
// them (kShownBound), and no edit more than that many, or what the operator
// typed into it within its typing limit. Memory is checked as the peak the process
// reaches while the window runs. The data itself stays whole: the edit's
// text as the station reads it, the next Settings.bin save and a result
// file header.

#include <QAbstractAxis>
#include <QAbstractButton>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "app/memo_view.h"
#include "charts/charts_form.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/text_files.h"
#include "program/program_form.h"
#include "run/result_files.h"
#include "run/run_form.h"
#include "tests/app/long_texts.h"
#include "tests/charts/result_lines.h"

namespace {

using longtexts::Case;
using longtexts::Kind;

// The longest fixed words a window text puts around a cut text: a chart
// title's "Object: ", ". " and its view's title, a label's root and " ...\".
constexpr qsizetype kShownBound = platform::kShownTextChars + 100;

// The most an operator can type or paste into an edit without a typing
// limit of its own (the address edits): the toolkit's limit. What such an
// edit costs (about 20 ms for the paste and for each paint) is the
// benchmark's.
qsizetype ToolkitTypingLimit() { return QLineEdit().maxLength(); }

// The peak memory a case may add to the process: the texts themselves take
// a few megabytes (1 MB as UTF-8, 2 MB as UTF-16, the settings lines), the
// window's own first paints some more.
constexpr long kMemoryBoundMb = 64;

// The longest text the window lays out, in UTF-16 units: of its captions,
// titles, tabs, list items, memo lines, chart titles and axis titles and
// the window title; and of its edits.
struct ShownTexts {
  qsizetype captions = 0;
  qsizetype edits = 0;
};
ShownTexts LongestShownTexts(const TMF& MF) {
  ShownTexts longest;
  const auto take = [&longest](const QString& text) { longest.captions = std::max(longest.captions, text.size()); };
  take(MF.windowTitle());
  for (const QWidget* w : MF.findChildren<QWidget*>()) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) take(label->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) take(button->text());
    if (const auto* group = qobject_cast<const QGroupBox*>(w)) take(group->title());
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) longest.edits = std::max(longest.edits, edit->text().size());
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
      for (int i = 0; i < combo->count(); ++i) take(combo->itemText(i));
    }
    if (const auto* tabs = qobject_cast<const QTabWidget*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) take(tabs->tabText(i));
    }
    if (const auto* memo = qobject_cast<const TMemo*>(w)) {
      for (std::int64_t i = 0; i < memo->LineCount(); ++i) take(memo->LineText(i));
    }
    if (const auto* view = qobject_cast<const QChartView*>(w)) {
      take(view->chart()->title());
      for (const QAbstractAxis* axis : view->chart()->axes()) take(axis->titleText());
    }
  }
  return longest;
}

// Every page the texts show on, shown in turn with the window's timers
// running (the link cycle, the refresh pass, the chart redraws).
void ShowEveryPage(TMF& MF) {
  for (QWidget* page : {MF.TabSheetTasks, MF.TabSheetCharts, MF.TabSheetResults, MF.TabSheetAnalysis,
                        MF.TabSheetSettings, MF.TabSheetTables}) {
    SetActivePageSilently(MF.PageControl, MF.PageControl->indexOf(page));
    QTest::qWait(150);
  }
}

// Two long texts alike; told by their lengths and where they part, not
// printed whole.
::testing::AssertionResult Same(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  const auto parted = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  return ::testing::AssertionFailure() << got.size() << " bytes where " << want.size() << " were due, parting at byte "
                                       << (parted.first - got.begin());
}

// The RAW file header the window's Start would write now.
std::vector<std::string> RawHeaderNow(TMF& MF) {
  return station::ComposeResultFileHeader(station::ResultFileKind::Raw, ResultHeaderInputsOf(MF));
}

bool HeaderHoldsObject(const std::vector<std::string>& header, const std::string& name) {
  return std::find(header.begin(), header.end(), "Object: " + name) != header.end();
}

// The edit a case's text is typed into; none for the file names.
QLineEdit* EditOf(TMF& MF, const Case& c) {
  switch (c.kind) {
    case Kind::ObjectName: return MF.Edit_ObjName;
    case Kind::MasterAddress: return MF.Edit_IP[0];
    case Kind::SlaveAddress: return MF.Edit_IP[1];
    default: return nullptr;
  }
}

// What the station holds of a case's text now.
std::string HeldText(TMF& MF, const Case& c) {
  if (QLineEdit* edit = EditOf(MF, c)) return Text(edit);
  if (c.kind == Kind::ResultFile) return MF.Station.Run.Files.RawFileName;
  return MF.Station.ProgramFile.ProgramFilePath;
}

// Closes the window as the operator would and returns the line of the
// Settings.bin the close saved.
std::string CloseAndReadLine(std::unique_ptr<TMF>& MF, int line) {
  EXPECT_TRUE(MF->close());
  MF.reset();
  platform::LineList saved;
  EXPECT_TRUE(saved.LoadFile("Settings.bin"));
  return saved.Line(line);
}

TEST(LongTexts, RestoredFromSettingsTheyAreShownCutAndKeptWhole) {
  QApplication::setQuitOnLastWindowClosed(false);
  const platform::LineList base = longtexts::FirstStartSettings();
  for (const Case& c : longtexts::kCases) {
    SCOPED_TRACE(c.name);
    const std::string text = longtexts::LongText(c);
    ASSERT_TRUE(longtexts::WriteSettingsWith(base, c.line, text));
    longtexts::ResetPeakMemory();
    const long beforeKb = longtexts::StatusKb("VmRSS");

    platform::MessageRecorder messages;
    auto MF = std::make_unique<TMF>(TMF::Options{&messages});
    EXPECT_TRUE(MF->isVisible());
    ShowEveryPage(*MF);
    const ShownTexts shown = LongestShownTexts(*MF);
    EXPECT_LE(shown.captions, kShownBound);
    EXPECT_LE(shown.edits, platform::kShownTextChars);

    EXPECT_TRUE(Same(HeldText(*MF, c), text));
    if (c.kind == Kind::ObjectName) {
      EXPECT_TRUE(Same(MF->Station.Charts.RawChartObjectName, text));
      EXPECT_TRUE(Same(MF->Station.Charts.AnalysisObjectName, text));
      EXPECT_TRUE(HeaderHoldsObject(RawHeaderNow(*MF), text));
    }
    EXPECT_TRUE(Same(CloseAndReadLine(MF, c.line), text));
    EXPECT_LE((longtexts::StatusKb("VmHWM") - beforeKb) / 1024, kMemoryBoundMb);
  }
}

// Pastes over the whole text of an edit.
void PasteInto(QLineEdit* edit, const QString& text) {
  edit->setEnabled(true);  // as a linked idle master (Tasks) or no link (Settings) has it
  edit->setFocus();
  QApplication::clipboard()->setText(text);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// The dialog's answer: this name pasted into its file name, then OK.
void AnswerDialogWith(const QString& name) {
  QTimer::singleShot(0, [name] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) PasteInto(edit, name);
    static_cast<QDialog*>(dialog)->accept();
  });
}

TEST(LongTexts, EnteredTheyAreShownCutAndKeptAsTheEditTookThem) {
  QApplication::setQuitOnLastWindowClosed(false);
  for (const Case& c : longtexts::kCases) {
    SCOPED_TRACE(c.name);
    const std::string text = longtexts::LongText(c);
    const QString q = QString::fromStdString(text);
    longtexts::ResetPeakMemory();
    const long beforeKb = longtexts::StatusKb("VmRSS");

    platform::MessageRecorder messages;
    auto MF = std::make_unique<TMF>(TMF::Options{&messages});
    EXPECT_TRUE(MF->isVisible());
    messages.entries.clear();  // the first start's missing settings file
    // What the station must hold afterwards: an edit keeps what its typing
    // limit lets in (240 characters of an object name, the toolkit's 32767
    // of an address), the result file's dialog what its file name edit lets
    // in (the same 32767), a program file's name is taken whole.
    std::string held = text;
    if (c.kind == Kind::ResultFile) {
      MF->B_Ch1File->setEnabled(true);
      AnswerDialogWith(q);
      MF->B_Ch1File->click();
      // The first RAW file's name: the chosen one, its cycle added.
      const std::string chosen = MF->DataSaveDialog->FileName.toStdString();
      const std::string base = station::ResultFileBase(chosen);
      held = MF->Station.Run.Files.RawFileName;
      EXPECT_GT(chosen.size(), 30000u);
      EXPECT_TRUE(Same(held.substr(0, base.size()), base));
      EXPECT_GT(held.size(), base.size());
    } else if (c.kind == Kind::ProgramPath) {
      SaveProgramThroughDialog(*MF, [&q](TFileDialog& dialog, QWidget*) {
        dialog.FileName = q;
        return true;
      });
      EXPECT_EQ(messages.entries.size(), 1u) << "the file cannot be written, and the operator is told";
    } else {
      QLineEdit* edit = EditOf(*MF, c);
      PasteInto(edit, q);
      held = q.left(edit->maxLength()).toStdString();
      ASSERT_GT(held.size(), 200u);
    }
    ShowEveryPage(*MF);
    const ShownTexts shown = LongestShownTexts(*MF);
    EXPECT_LE(shown.captions, kShownBound);
    EXPECT_LE(shown.edits, ToolkitTypingLimit());

    EXPECT_TRUE(Same(HeldText(*MF, c), held));
    if (c.kind == Kind::ObjectName) {
      EXPECT_TRUE(HeaderHoldsObject(RawHeaderNow(*MF), held));
    }
    EXPECT_TRUE(Same(CloseAndReadLine(MF, c.line), held));
    EXPECT_LE((longtexts::StatusKb("VmHWM") - beforeKb) / 1024, kMemoryBoundMb);
  }
}

// A RAW result file whose object line holds a million characters (a
// damaged or foreign file) opened in the result viewer: the chart title and
// the Results memo show the line cut; the viewer takes the name whole.
TEST(LongTexts, AResultFileWithAVeryLongObjectLineIsShownCut) {
  QApplication::setQuitOnLastWindowClosed(false);
  const std::string name = longtexts::LongText(longtexts::kCases[1]);
  std::vector<std::string> lines = chart_test::RawMemo(3, {{0, 3.5, -1}, {1, 3.4, -1}, {2, 3.3, -1}});
  lines[1] = "Object: " + name;
  const std::string file = station::CycleFileName(QDir::currentPath().toStdString() + "/cell", 3);
  ASSERT_TRUE(platform::ReplaceFileWhole(file, platform::LinesToFileBytes(lines)));
  longtexts::ResetPeakMemory();
  const long beforeKb = longtexts::StatusKb("VmRSS");

  platform::MessageRecorder messages;
  auto MF = std::make_unique<TMF>(TMF::Options{&messages});
  SetActivePageSilently(MF->PageControl, MF->PageControl->indexOf(MF->TabSheetCharts));
  OpenRawResults(*MF, [&file](TFileDialog& dialog, QWidget*) {
    dialog.FileName = QString::fromStdString(file);
    return true;
  });
  // The Graphs page's periodic redraw titles the chart with the name.
  const QString titled = QStringLiteral("Object: Ячейка №7 cell");
  EXPECT_TRUE(QTest::qWaitFor([&] { return MF->ChrtRwChart->title().startsWith(titled); }));
  EXPECT_TRUE(Same(MF->Station.Charts.RawChartObjectName, name));
  ShowEveryPage(*MF);
  const ShownTexts shown = LongestShownTexts(*MF);
  EXPECT_LE(shown.captions, kShownBound);
  EXPECT_LE(shown.edits, platform::kShownTextChars);
  EXPECT_TRUE(MF->close());
  MF.reset();
  EXPECT_LE((longtexts::StatusKb("VmHWM") - beforeKb) / 1024, kMemoryBoundMb);
}

// An edit given a text longer than it shows (by the settings file or a
// program file) shows its beginning and holds the whole until its text
// changes; the operator then edits what it shows.
TEST(LongTexts, AnEditShowsTheBeginningOfALongTextAndHoldsItWholeUntilItChanges) {
  QApplication::setQuitOnLastWindowClosed(false);
  platform::MessageRecorder messages;
  TMF MF(TMF::Options{&messages});
  QLineEdit* edit = MF.Edit_ObjName;
  const qsizetype shown = platform::kShownTextChars;
  const QString whole = QString(shown, QLatin1Char('a')) + QStringLiteral("tail");

  PlaceEditText(edit, whole);
  EXPECT_EQ(edit->text(), whole.left(shown));
  EXPECT_EQ(Text(edit), whole.toStdString());
  EXPECT_EQ(edit->maxLength(), shown) << "the typing limit widened to the text shown";

  // A text that fits is shown and held as it is, with the typing limit back.
  PlaceEditText(edit, QStringLiteral("Cell 7"));
  EXPECT_EQ(edit->text(), QStringLiteral("Cell 7"));
  EXPECT_EQ(Text(edit), "Cell 7");
  EXPECT_EQ(edit->maxLength(), 240);

  // The operator deletes a character: the text is what the edit shows.
  PlaceEditText(edit, whole);
  edit->setEnabled(true);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(Text(edit), whole.left(shown - 1).toStdString());

  // A text set by code replaces it all (the end of a test clears the name).
  PlaceEditText(edit, whole);
  edit->clear();
  EXPECT_EQ(Text(edit), "");

  // The cut never splits a character made of two UTF-16 units.
  const QString emoji = QString(shown - 1, QLatin1Char('b')) + QStringLiteral("\U0001F600") + QStringLiteral("c");
  PlaceEditText(edit, emoji);
  EXPECT_EQ(edit->text(), emoji.left(shown - 1));
  EXPECT_EQ(Text(edit), emoji.toStdString());
}

}  // namespace
