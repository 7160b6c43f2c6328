// Settings.bin on the main window: the first start, a round trip of every
// control and datum through the file, the handlers the load runs, the
// failures the operator sees, and Cyrillic texts as single bytes.
//
// Each test runs in a working directory of its own, whose name holds
// Cyrillic letters. The load runs in the window's constructor; tests that
// watch what a load does to a window call LoadSettingsFile(MF) once more on a
// window built from an empty folder, whose controls are at their design
// values.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "settings/settings_form.h"
#include "settings/settings_layout.h"
#include "charts/charts_form.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "settings_file_texts.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using platform::MessageRecorder;
using station::SettingsFileLayout;
using station::SettingsLine;
using Slot = station::SettingsSlot;
using settings_test::FileBytesOf;
using settings_test::FirstStartLines;
using settings_test::kOpenEnglish;
using settings_test::kReadEnglish;
using settings_test::kReadRussian;
using settings_test::kWriteEnglish;
using settings_test::kWriteRussian;
using settings_test::ReadBytes;
using settings_test::WriteBytes;

// The lines of a file as stored (Windows-1251), each of which must end in
// CR LF; a stray LF or CR, or bytes after the last CR LF, fail the test.
Lines StoredLines(const std::string& bytes) {
  Lines lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "bytes after the last CR LF";
      break;
    }
    const std::string line = bytes.substr(start, end - start);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "line " << lines.size();
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

int LineOf(const std::string& name) {
  const auto& layout = SettingsFileLayout();
  for (std::size_t k = 0; k < layout.size(); ++k) {
    if (layout[k].name == name) return static_cast<int>(k);
  }
  ADD_FAILURE() << "no line holds " << name;
  return 0;
}

bool IsControl(Slot slot) {
  return slot == Slot::Edit || slot == Slot::CheckBox || slot == Slot::RadioButton || slot == Slot::List;
}

class SettingsFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { QApplication::setQuitOnLastWindowClosed(false); }

  void SetUp() override {
    previous_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("station_настройки_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }

  void TearDown() override {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
  }

  // A start of the station in the working directory.
  std::unique_ptr<TMF> Start(MessageRecorder& messages) {
    return std::make_unique<TMF>(TMF::Options{&messages});
  }

  fs::path File() const { return dir_ / "Settings.bin"; }

  fs::path previous_;
  fs::path dir_;
};

// ---- The controls the file reaches -------------------------------------------

TEST_F(SettingsFormTest, EveryControlLineReachesOneControlOfItsKind) {
  MessageRecorder messages;
  const auto MF = Start(messages);
  int controls = 0;
  for (const SettingsLine& d : SettingsFileLayout()) {
    if (!IsControl(d.slot)) continue;
    ++controls;
    const QString name = QString::fromStdString(d.name);
    const auto found = MF->findChildren<QWidget*>(name);
    ASSERT_EQ(found.size(), 1) << d.name;
    QWidget* w = found.front();
    switch (d.slot) {
      case Slot::Edit: EXPECT_NE(qobject_cast<QLineEdit*>(w), nullptr) << d.name; break;
      case Slot::CheckBox: EXPECT_NE(qobject_cast<QCheckBox*>(w), nullptr) << d.name; break;
      case Slot::RadioButton: EXPECT_NE(qobject_cast<QRadioButton*>(w), nullptr) << d.name; break;
      default: EXPECT_NE(qobject_cast<QComboBox*>(w), nullptr) << d.name; break;
    }
  }
  // 209 edit texts, 121 boxes and radio buttons, 345 list selections.
  EXPECT_EQ(controls, 209 + 121 + 345);
}

// ---- First start and the next ------------------------------------------------

TEST_F(SettingsFormTest, FirstStartWritesTheDesignStateAndTheNextStartReadsItSilently) {
  MessageRecorder first;
  {
    const auto MF = Start(first);
    EXPECT_EQ(first.Texts(), std::vector<std::string>{kOpenEnglish});
    EXPECT_EQ(MF->Station.MainWindow.SettingsDir, dir_.string());
  }
  const std::string bytes = ReadBytes(File());
  const Lines lines = StoredLines(bytes);
  ASSERT_EQ(lines.size(), 5048u);
  EXPECT_EQ(lines[5045], "0");
  EXPECT_EQ(lines[627], "2");
  EXPECT_EQ(lines[628], "10");
  EXPECT_EQ(lines[629], "10");
  EXPECT_EQ(lines[636], "0.000000000000000000");
  EXPECT_EQ(lines[434], "3");
  EXPECT_EQ(lines[630], "621");
  EXPECT_EQ(lines[631], "891");
  // Every control's design value is its first-start value.
  const Lines expected = FirstStartLines();
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(lines[k], expected[k]) << "line " << k << " " << SettingsFileLayout()[k].name;
  }
  EXPECT_FALSE(fs::exists(dir_ / "Settings.bin.bad"));

  MessageRecorder second;
  const auto MF = Start(second);
  EXPECT_TRUE(second.entries.empty());
  EXPECT_EQ(ReadBytes(File()), bytes);  // a good read writes nothing

  // The close is the last save point of a run.
  MF->Edit_ObjName->setText(QStringLiteral("Cell 12"));
  SetActivePageSilently(MF->PageControl, 5);
  ASSERT_TRUE(MF->close());
  const Lines closed = StoredLines(ReadBytes(File()));
  ASSERT_EQ(closed.size(), 5048u);
  EXPECT_EQ(closed[539], "Cell 12");
  EXPECT_EQ(closed[627], "5");
  EXPECT_TRUE(second.entries.empty());
}

// ---- Round trip ---------------------------------------------------------------

// The radio button each group has set in the round trip (none is set at design
// in the series and axis groups; the preview group has its first one set).
const std::set<std::string> kRadiosSet = {"RadioBAnLESRd", "RadioBAnREFe", "RadioBAnBTa", "RadioB_ClkRzPreview"};

// Sets every control and datum the file holds to a value other than its
// first-start value (radio buttons: one other button of each group).
void ChangeEverything(TMF& MF, const fs::path& dir) {
  for (std::size_t k = 0; k < SettingsFileLayout().size(); ++k) {
    const SettingsLine& d = SettingsFileLayout()[k];
    const QString name = QString::fromStdString(d.name);
    switch (d.slot) {
      case Slot::Edit: {
        auto* edit = MF.findChild<QLineEdit*>(name);
        // "-" and the line number fit the shortest edit (5 characters).
        edit->setText(QString::fromStdString("-" + std::to_string(k)));
        break;
      }
      case Slot::CheckBox: MF.findChild<QCheckBox*>(name)->setChecked(*d.firstStart != "1"); break;
      case Slot::RadioButton:
        if (kRadiosSet.count(d.name) != 0) SetRadioChecked(MF.findChild<QRadioButton*>(name), true);
        break;
      case Slot::List: {
        auto* combo = MF.findChild<QComboBox*>(name);
        SetItemIndexSilently(combo, (std::stoi(*d.firstStart) + 1) % combo->count());
        break;
      }
      default: break;
    }
  }
  MF.Edit_ObjName->setText(QString::fromUtf8(" Батарея №5, 12 В "));  // blanks at both ends are kept
  MF.Edit_IP[0]->setText(QStringLiteral("192.168.10.1"));
  SetActivePageSilently(MF.PageControl, 4);
  MF.SetFormHeight(700);
  MF.SetFormWidth(1000);

  station::Station& s = MF.Station;
  s.MainWindow.SavedFormTop = -20;
  s.MainWindow.SavedFormLeft = 1500;
  s.ProgramFile.ProgramFilePath = (dir / "Программы" / "разряд.prg").string();
  // The result and table files exist and are sound, so that the next start
  // reloads them without a message and keeps their names.
  s.Run.Files.RawFileName = (dir / "Испытание-00000001.txt").string();
  WriteBytes(s.Run.Files.RawFileName, "heading\r\n");
  s.Charts.Viewer.PrevRawFile = (dir / "Испытание-00000000.txt").string();
  s.Run.Files.ClkFileName = (dir / "Испытание.clk").string();
  WriteBytes(s.Run.Files.ClkFileName, "heading\r\n");
  s.Run.Files.PendingEndNote = "Stopped by the operator";
  for (int i = 0; i < station::kRawChartColorCount; ++i) {
    s.Charts.RawChartColors[static_cast<std::size_t>(i)] = platform::Color{0x010203u * static_cast<unsigned>(i + 1)};
  }
  for (int i = 0; i < station::kAnalysisChartColorCount; ++i) {
    s.Charts.AnalysisChartColors[static_cast<std::size_t>(i)] = platform::Color{0x030201u * static_cast<unsigned>(i + 1)};
  }
  int t = 0;
  for (station::ProfileTable* table : {&s.Tables.TableI, &s.Tables.TableP, &s.Tables.TableR}) {
    table->FileName = (dir / ("таблица" + std::to_string(t++) + ".csv")).string();
    WriteBytes(table->FileName, "time;value\r\n0;1.5\r\n10;2\r\n60;3\r\n");
  }
  station::LoggerState& logger = s.Run.Logger;
  logger.StageEsrCodes = {5, 6, 7, 15};
  logger.Totals = station::CycleTotals{1.25, 2.5, 3, 3.75, 4, 5.5, -6.25, 7.125, -8.5, 9.75, 10, 11.5, 12, 13.25, 14};
  logger.StageStateCode = "12";
  logger.PrevStageEndVoltage = 3.999;
  logger.PrevStageEndCurrent = -2.5;
  logger.RecentRecordsPos = 527;
  logger.PrevRecordCycle = 42;
  for (int i = 0; i < station::kRecentRecordCount; ++i) {
    station::RecentRecord& r = logger.RecentRecords[static_cast<std::size_t>(i)];
    r.cycle = i - 600;
    r.step = static_cast<std::uint8_t>(1 + i % 48);
    r.mode = static_cast<std::uint8_t>(10 + i % 20);
    r.stepTime = 0.5 + i;
    r.esr = 1e-4 * (i + 1);  // below 0.1: the file keeps 18 decimals of it
    r.voltage = 3.3 + i * 0.001;
    r.current = -1.5;
    r.temperature = 25.125;
    r.used = true;
  }
  logger.PrevRecordTime = 99.5;
  // The compiled codes agree with the ESR lists of the rows, as compiling
  // the rows gives them.
  for (int j = 0; j < kStepRowCount; ++j) {
    const auto& row = MF.StepRows[static_cast<std::size_t>(j)];
    s.Program.StepESRPeriod[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(row.ComboBESRStp->currentIndex());
    s.Program.StepESRDuration[static_cast<std::size_t>(j)] =
        static_cast<std::uint8_t>(row.ComboBESRMdStp->currentIndex());
  }
}

TEST_F(SettingsFormTest, EveryControlAndDatumSurvivesASaveAndTheNextStartByteForByte) {
  MessageRecorder first;
  std::string saved;
  {
    const auto A = Start(first);
    ChangeEverything(*A, dir_);
    first.entries.clear();
    SaveSettingsFile(*A);
    EXPECT_TRUE(first.entries.empty());
    saved = ReadBytes(File());
  }
  const Lines lines = StoredLines(saved);
  ASSERT_EQ(lines.size(), 5048u);
  // The test reaches every line: each differs from its first-start value,
  // but for the radio buttons left clear and the empty line 580.
  const Lines design = FirstStartLines();
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const SettingsLine& d = SettingsFileLayout()[k];
    if (d.slot == Slot::Unused || (d.slot == Slot::RadioButton && kRadiosSet.count(d.name) == 0)) continue;
    EXPECT_NE(lines[k], design[k]) << "line " << k << " " << d.name;
  }

  // Each datum is taken from where its subsystem keeps it.
  const auto cp = [](const fs::path& p) { return platform::Utf8ToCp1251(p.string()); };
  EXPECT_EQ(lines[628], "-20");
  EXPECT_EQ(lines[629], "1500");
  EXPECT_EQ(lines[546], cp(dir_ / "Программы" / "разряд.prg"));
  EXPECT_EQ(lines[547], cp(dir_ / "Испытание-00000001.txt"));
  EXPECT_EQ(lines[548], cp(dir_ / "Испытание-00000000.txt"));
  EXPECT_EQ(lines[549], cp(dir_ / "Испытание.clk"));
  EXPECT_EQ(lines[654], "Stopped by the operator");
  EXPECT_EQ(lines[552], std::to_string(0x010203 * 2));  // RawChartColors I
  EXPECT_EQ(lines[606], std::to_string(0x030201 * 4));  // AnalysisChartColors Grid
  EXPECT_EQ(lines[663], cp(dir_ / "таблица2.csv"));
  EXPECT_EQ(lines[635], "15");
  EXPECT_EQ(lines[645], "9.750000000000000000");  // CycleTotals.CSum
  EXPECT_EQ(lines[664], "527");
  EXPECT_EQ(lines[666], "-600");                  // RecentRecords[0].cycle
  EXPECT_EQ(lines[4890], "4");                    // StepESRPeriod[0]
  EXPECT_EQ(lines[4891], "1");                    // StepESRDuration[0]
  EXPECT_EQ(lines[4986], "99.500000000000000000");

  MessageRecorder second;
  const auto B = Start(second);
  EXPECT_TRUE(second.entries.empty());
  SaveSettingsFile(*B);
  EXPECT_EQ(ReadBytes(File()), saved);
  EXPECT_EQ(B->Edit_ObjName->text(), QString::fromUtf8(" Батарея №5, 12 В "));
  EXPECT_EQ(B->FormHeight(), 700);
  EXPECT_EQ(B->FormWidth(), 1000);
  EXPECT_EQ(B->PageControl->currentIndex(), 4);
  EXPECT_EQ(B->UiLanguage(), platform::UiLanguage::Russian);
  EXPECT_TRUE(B->RadioBAnLESRd->isChecked());
  EXPECT_FALSE(B->RadioB_RAWRzPreview->isChecked());
}

// ---- What the load runs --------------------------------------------------------

// Records what the handlers of the restored controls are bound to: a check
// box's toggled (either way) and a radio button's toggled(true); and the
// signals that must stay silent while a list or the page is restored.
class HandlerRecorder {
 public:
  explicit HandlerRecorder(TMF& MF) {
    for (const SettingsLine& d : SettingsFileLayout()) {
      const QString name = QString::fromStdString(d.name);
      if (d.slot == Slot::CheckBox) {
        QObject::connect(MF.findChild<QCheckBox*>(name), &QCheckBox::toggled, &context_,
                         [this, n = d.name](bool on) { events.push_back(n + (on ? ":1" : ":0")); });
      } else if (d.slot == Slot::RadioButton) {
        QObject::connect(MF.findChild<QRadioButton*>(name), &QRadioButton::toggled, &context_,
                         [this, n = d.name](bool on) {
                           if (on) events.push_back(n);
                         });
      } else if (d.slot == Slot::List) {
        auto* combo = MF.findChild<QComboBox*>(name);
        const auto changed = [this, n = d.name](int) { events.push_back("list " + n); };
        QObject::connect(combo, &QComboBox::currentIndexChanged, &context_, changed);
        QObject::connect(combo, &QComboBox::activated, &context_, changed);
      }
    }
    QObject::connect(MF.PageControl, &QTabWidget::currentChanged, &context_,
                     [this](int) { events.push_back("page"); });
  }
  std::vector<std::string> events;

 private:
  QObject context_;
};

TEST_F(SettingsFormTest, EachRestoredLineRunsItsHandlerAtOnceAndListsAndThePageRunNone) {
  MessageRecorder messages;
  const auto MF = Start(messages);
  messages.entries.clear();
  MF->CheckB_Clk0Hd->setChecked(true);  // restored clear: its handler runs too

  Lines lines = FirstStartLines();
  for (const char* name : {"CheckBAuto_IP01", "CheckB_ChrtPnts", "RadioB_ClkRzPreview", "RadioBAnLQ", "RadioBAnLC",
                           "CheckB_AnChrtPnts", "RadioBAnBTa", "CheckB_Prll", "CheckB_IP04", "CheckBAuto_IP06"}) {
    lines[static_cast<std::size_t>(LineOf(name))] = "1";
  }
  lines[540] = "0";     // ComboBCLK
  lines[627] = "4";     // the Analysis page
  lines[630] = "700";   // height
  lines[631] = "500";   // width below the minimum
  lines[5045] = "1";    // Russian
  lines[5046] = "2";    // ComboBRwClkCnt
  WriteBytes(File(), FileBytesOf(lines));

  HandlerRecorder recorder(*MF);
  LoadSettingsFile(*MF);
  EXPECT_TRUE(messages.entries.empty());
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"CheckBAuto_IP01:1", "CheckB_ChrtPnts:1", "RadioB_ClkRzPreview", "RadioBAnLQ",
                                      "RadioBAnLC", "CheckB_AnChrtPnts:1", "CheckB_Clk0Hd:0", "RadioBAnBTa",
                                      "CheckB_Prll:1", "CheckB_IP04:1", "CheckBAuto_IP06:1"}));
  // Two left series set: the later one stays set; turning a radio button on
  // cleared the others of its group.
  EXPECT_FALSE(MF->RadioBAnLQ->isChecked());
  EXPECT_TRUE(MF->RadioBAnLC->isChecked());
  EXPECT_FALSE(MF->RadioB_RAWRzPreview->isChecked());
  EXPECT_TRUE(MF->RadioB_ClkRzPreview->isChecked());
  EXPECT_EQ(MF->ComboBCLK->currentIndex(), 0);
  EXPECT_EQ(MF->ComboBRwClkCnt->currentIndex(), 2);
  EXPECT_EQ(MF->UiLanguage(), platform::UiLanguage::Russian);
  // The page is set without its change handler, which would have shown the
  // Analysis page's floating groups; the next refresh pass shows them.
  EXPECT_EQ(MF->PageControl->currentIndex(), 4);
  EXPECT_TRUE(MF->GroupBAnB->isHidden());
  // The size laid the window out at once, never below the minimum width.
  EXPECT_EQ(MF->FormHeight(), 700);
  EXPECT_EQ(MF->FormWidth(), 891);
  EXPECT_EQ(MF->PageControl->height(), 700 - 102);
  EXPECT_EQ(MF->GroupBxCtrl->y(), 700 - 104);
}

TEST_F(SettingsFormTest, NothingSelectedIsRestoredAsSuchAndIndexesUsedAsIndexesAreClamped) {
  MessageRecorder messages;
  const auto MF = Start(messages);
  Lines lines = FirstStartLines();
  lines[578] = "0";     // neither result memo preview chosen
  lines[541] = "99";    // ComboB_Ch1RAWPrd: 16 items
  lines[2] = "-1";      // ComboBMdStp01
  lines[544] = "-7";    // the time format indexes the result columns: clamped
  lines[5045] = "9";    // the language picks every text: clamped
  WriteBytes(File(), FileBytesOf(lines));
  LoadSettingsFile(*MF);
  EXPECT_EQ(MF->ComboB_Ch1RAWPrd->currentIndex(), -1);
  EXPECT_EQ(MF->StepRows[0].ComboBMdStp->currentIndex(), -1);
  EXPECT_EQ(MF->ComboB_TmFrmt->currentIndex(), 0);
  EXPECT_EQ(MF->ComboBLang->currentIndex(), 1);
  EXPECT_FALSE(MF->RadioB_RAWRzPreview->isChecked());
  EXPECT_FALSE(MF->RadioB_ClkRzPreview->isChecked());
  SaveSettingsFile(*MF);
  const Lines saved = StoredLines(ReadBytes(File()));
  ASSERT_EQ(saved.size(), 5048u);
  EXPECT_EQ(saved[541], "-1");
  EXPECT_EQ(saved[2], "-1");
  EXPECT_EQ(saved[544], "0");
  EXPECT_EQ(saved[5045], "1");
  EXPECT_EQ(saved[578], "0");
  EXPECT_EQ(saved[579], "0");
}

// The effects of the handlers belong to the link and the charts: what the
// load must run is each handler, seen here by one effect of each.

TEST_F(SettingsFormTest, AutoBoxesRestoredTickedResetTheirReconnectionCounters) {
  MessageRecorder messages;
  const auto MF = Start(messages);
  auto& attempts = MF->Station.Link.ReconnectAttempts;
  // The Auto box's handler resets its analyzer's reconnection counter.
  attempts[0] = 7;
  MF->CheckBAuto_IP[0]->setChecked(true);
  ASSERT_EQ(attempts[0], 0) << "the Auto box handler did not run";
  MF->CheckBAuto_IP[0]->setChecked(false);

  attempts.fill(7);
  Lines lines = FirstStartLines();
  lines[1] = "1";                             // CheckBAuto_IP01
  lines[static_cast<std::size_t>(LineOf("CheckBAuto_IP06"))] = "1";
  WriteBytes(File(), FileBytesOf(lines));
  LoadSettingsFile(*MF);
  for (std::size_t n = 0; n < attempts.size(); ++n) EXPECT_EQ(attempts[n], n == 0 || n == 5 ? 0 : 7) << n;
}

TEST_F(SettingsFormTest, AnalysisSeriesRestoredOnRedrawTheAnalysisChart) {
  MessageRecorder messages;
  const auto MF = Start(messages);
  // The analysis chart redraw disarms its deferred redraw timer.
  MF->ChrtCkTmr->start(100000);
  RedrawAnalysisChart(*MF);
  ASSERT_FALSE(MF->ChrtCkTmr->isActive()) << "the analysis chart redraw left its deferred redraw armed";

  // A file that changes no analysis control redraws nothing.
  WriteBytes(File(), FileBytesOf(FirstStartLines()));
  MF->ChrtCkTmr->start(100000);
  LoadSettingsFile(*MF);
  EXPECT_TRUE(MF->ChrtCkTmr->isActive());

  for (const char* radio : {"RadioBAnRQ", "RadioBAnBN"}) {
    Lines lines = FirstStartLines();
    lines[static_cast<std::size_t>(LineOf(radio))] = "1";
    WriteBytes(File(), FileBytesOf(lines));
    SetRadioChecked(MF->RadioBAnRQ, false);
    SetRadioChecked(MF->RadioBAnBN, false);
    MF->ChrtCkTmr->start(100000);
    LoadSettingsFile(*MF);
    EXPECT_FALSE(MF->ChrtCkTmr->isActive()) << radio;
  }
}

// ---- Failures ------------------------------------------------------------------

// Makes the working directory one that cannot be written: read-only, or,
// where permissions do not bind (the superuser), removed under the process.
void MakeUnwritable(const fs::path& dir) {
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  const fs::path probe = dir / "probe";
  const bool stillWritable = static_cast<bool>(std::ofstream(probe));
  if (!stillWritable) return;
  fs::permissions(dir, fs::perms::owner_all);
  fs::remove_all(dir);
}

TEST_F(SettingsFormTest, AnUnwritableFolderReportsTheOpenAndEveryLaterSave) {
  MakeUnwritable(dir_);
  MessageRecorder messages;
  const auto MF = Start(messages);
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{kOpenEnglish, kWriteEnglish}));
  // The station runs with its design values.
  EXPECT_EQ(MF->PageControl->currentIndex(), 2);
  EXPECT_EQ(MF->Edit_ClkSt->text(), QStringLiteral("10"));

  SaveSettingsFile(*MF);
  MF->ComboBLang->setCurrentIndex(1);
  ASSERT_TRUE(MF->close());
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{kOpenEnglish, kWriteEnglish, kWriteEnglish, kWriteRussian}));
  EXPECT_FALSE(fs::exists(File()));
}

TEST_F(SettingsFormTest, AnUnreadableLineIsReportedKeptAsBadAndTheFileRewritten) {
  Lines russian = FirstStartLines();
  russian[0] = "10.0.0.7";
  russian[2] = "5";  // ComboBMdStp01
  russian[5045] = "1";
  struct Case {
    const char* what;
    std::function<Lines()> file;
    int failedLine;
    const char* message;
    const char* language;  // line 5045 after the rewrite
  };
  const Case cases[] = {
      {"bad number on line 300 of a Russian file",
       [&] {
         Lines l = russian;
         l[300] = "1,5";
         return l;
       },
       300, kReadEnglish, "0"},
      {"bad number on line 5047",
       [&] {
         Lines l = russian;
         l[5047] = "x";
         return l;
       },
       5047, kReadRussian, "1"},
      {"file cut after line 545", [&] { return Lines(russian.begin(), russian.begin() + 546); }, 550, kReadEnglish,
       "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir_ / "Settings.bin.bad");
    const Lines damaged = c.file();
    WriteBytes(File(), FileBytesOf(damaged));
    MessageRecorder messages;
    const auto MF = Start(messages);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(ReadBytes(dir_ / "Settings.bin.bad"), FileBytesOf(damaged));
    // The lines before the failing one stay in force; it and the rest are at
    // design values, and the file holds that state.
    EXPECT_EQ(MF->Edit_IP[0]->text(), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(MF->StepRows[0].ComboBMdStp->currentIndex(), 5);
    Lines expected = FirstStartLines();
    std::copy(damaged.begin(), damaged.begin() + std::min<std::ptrdiff_t>(c.failedLine, std::ssize(damaged)),
              expected.begin());
    expected[5045] = c.language;
    const Lines rewritten = StoredLines(ReadBytes(File()));
    ASSERT_EQ(rewritten.size(), 5048u);
    EXPECT_EQ(rewritten, expected);
  }
}

// ---- Windows-1251 --------------------------------------------------------------

TEST_F(SettingsFormTest, CyrillicObjectNameAndPathAreSingleBytesInTheFileAndComeBack) {
  const std::string object = "Батарея №5";
  const std::string path = (dir_ / "Программы" / "Разряд током 5 А.prg").string();
  {
    MessageRecorder messages;
    const auto MF = Start(messages);
    MF->Edit_ObjName->setText(QString::fromStdString(object));
    MF->Station.ProgramFile.ProgramFilePath = path;
    SaveSettingsFile(*MF);
  }
  const Lines lines = StoredLines(ReadBytes(File()));
  ASSERT_EQ(lines.size(), 5048u);
  EXPECT_EQ(lines[539], "\xC1\xE0\xF2\xE0\xF0\xE5\xFF \xB9" "5");
  EXPECT_EQ(static_cast<std::int64_t>(lines[546].size()), platform::CharLength(path));
  EXPECT_EQ(platform::Cp1251ToUtf8(lines[546]), path);

  MessageRecorder messages;
  const auto MF = Start(messages);
  EXPECT_TRUE(messages.entries.empty());
  EXPECT_EQ(MF->Edit_ObjName->text().toStdString(), object);
  EXPECT_EQ(MF->Station.ProgramFile.ProgramFilePath, path);
  // The start-up hands the restored object name to both chart titles.
  EXPECT_EQ(MF->Station.Charts.AnalysisObjectName, object);
}

}  // namespace
