// A whole test on the main window against the simulated analyzer: run to its
// end, stopped by the operator, and Start refused (the link lost after the
// last pass, an invalid program, a CLK file that cannot be made) without a
// file or the settings touched.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDate>
#include <QLocale>
#include <QTime>

#include "app/memo_view.h"
#include "run/run_form.h"
#include "tests/run/whole_run_fixture.h"

namespace {

using namespace wholerun;

// A window opened, the program typed and the master connected.
class WholeRunTest : public WholeRunFixture {
 protected:
  void SetUp() override {
    WholeRunFixture::SetUp();
    OpenWindow();
    PrepareStation(*MF, Master());
  }
};

TEST_F(WholeRunTest, ARunToItsEndLeavesEveryRecordOnceInItsFiles) {
  ASSERT_TRUE(ChooseResultFile(*MF, ResultsFolder() + "/cell.txt"));
  EXPECT_EQ(MF->Station.Run.Files.RawFileName, CycleFile(1));
  ASSERT_TRUE(PressStart(*MF));
  ASSERT_TRUE(RunToTheEnd(60)) << "the test did not end";
  EXPECT_TRUE(messages.entries.empty()) << messages.entries.front().text;

  // The files of the run: cycles 1 and 3 and the CLK file.
  EXPECT_EQ(runtest::Exists(CycleFile(1)) + runtest::Exists(CycleFile(3)), 2);
  EXPECT_FALSE(runtest::Exists(CycleFile(2)));

  // The headers.
  const station::CompiledProgram& program = MF->Station.Program;
  const S head = {"Analyzer: KVR-M1 IP" + Master(),
                  "Object: Cell 7",
                  "Program:",
                  program.StepDescription[3],
                  program.StepDescription[4],
                  program.StepDescription[5],
                  "Preset number of cycles: 3.",
                  "Limitation Umin: not set; Umax: not set; ICHmax: not set; IDCHmax: not set; Tmin: not set; "
                  "Tmax: not set",
                  "Data recording period: 1s."};
  EXPECT_EQ(program.StepDescription[3].rfind(" 4.", 0), 0u);
  for (const std::int64_t c : {1, 3}) {
    S want = head;
    want.push_back("   Cycle   Step      Time,s    U,V    I,A  T,°C  ESR,Ohm    Q,Ah    E,Wh");
    const S lines = runtest::FileLines(CycleFile(c));
    ASSERT_GE(lines.size(), want.size());
    EXPECT_EQ(S(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(want.size())), want) << "cycle " << c;
  }
  S clkHead = head;
  clkHead[7] = "Limitation Umin: not set; Umax: not set; ICHnax: not set; IDCHmax: not set; Tmin: not set; "
               "Tmax: not set";
  clkHead.push_back("Начало тестирования: " + ResultDateTimeTextNow(*MF) + ".");
  clkHead.push_back(
      "   Cycle   Step       Drt,s   Ue,V   Ie,A Ta,°C ESRa,Ohm    Q,Ah    E,Wh      C,F ESRc,Ohm ESRd,Ohm Ilk,A "
      "EFq,% EFe,%");
  const S clk = runtest::FileLines(ResultsFolder() + "/cell-CLK.txt");
  ASSERT_GE(clk.size(), clkHead.size());
  EXPECT_EQ(S(clk.begin(), clk.begin() + static_cast<std::ptrdiff_t>(clkHead.size())), clkHead);

  // The lines: exactly the analyzer's records, a test end last.
  const auto records = Logged();
  ASSERT_GT(records.size(), 150u);
  EXPECT_EQ(records.back().mode, station::ModeTestComplete);
  EXPECT_EQ(records.back().cycle, 3);
  ExpectEveryRecordOnce();
  const S clkBody = ClkBodyColumns(ResultsFolder() + "/cell-CLK.txt");
  EXPECT_EQ(std::count_if(clkBody.begin(), clkBody.end(),
                          [](const std::string& l) { return l.size() == 15 && l.substr(8) == "   GNRL"; }),
            2);

  // The names cleared, the window's object name with them.
  EXPECT_EQ(MF->Station.Run.Files.ClkFileName, "");
  EXPECT_EQ(MF->Edit_ObjName->text(), "");
}

TEST_F(WholeRunTest, StopEndsTheRunWithTheNoteInTheMemosAndFiles) {
  ASSERT_TRUE(ChooseResultFile(*MF, ResultsFolder() + "/cell.txt"));
  ASSERT_TRUE(PressStart(*MF));
  // Stop during the charge of cycle 1, once the button is enabled.
  ASSERT_TRUE(RunUntil(
      [&] { return Analyzer([](fake::FakeAnalyzer& a) { return a.step() == 3 && a.step_time() > 5; }); }, 20));
  ASSERT_TRUE(RunUntil([&] { return MF->B_Ch1Stop->isEnabled(); }, 5));
  MF->B_Ch1Stop->click();
  const std::string note = MF->Station.Run.Files.PendingEndNote;
  ASSERT_TRUE(RunToTheEnd(20));
  EXPECT_TRUE(messages.entries.empty()) << messages.entries.front().text;

  // The note: Russian, the computer's short date and long time (the
  // toolkit's long time adds the time zone), no final point.
  const QLocale locale = QLocale::system();
  const std::string date = locale.toString(QDate(2024, 2, 1), QLocale::ShortFormat).toStdString();
  const std::string prefix = "Прервано пользователем: " + date + " ";
  ASSERT_EQ(note.rfind(prefix, 0), 0u) << note;
  const std::string time = note.substr(prefix.size());
  EXPECT_EQ(locale.toString(QTime(15, 4, 5), QLocale::LongFormat).toStdString().rfind(time, 0), 0u) << time;
  EXPECT_NE(time.find("05"), std::string::npos);

  // The analyzer stopped: no test end, nothing of cycle 2.
  const auto records = Logged();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().cycle, 1);
  EXPECT_NE(records.back().mode, station::ModeTestComplete);

  // Both memos and both files end with an empty line and the note.
  const S tail = {"", note};
  const station::RunState& run = MF->Station.Run;
  const S raw = run.MemoRwRz0.Lines();
  const S clk = run.Memo_Ch1ClkRz.Lines();
  ASSERT_GE(raw.size(), 2u);
  ASSERT_GE(clk.size(), 2u);
  EXPECT_EQ(S(raw.end() - 2, raw.end()), tail);
  EXPECT_EQ(S(clk.end() - 2, clk.end()), tail);
  EXPECT_TRUE(MF->MemoRwRz0->toPlainText().endsWith(QString::fromStdString("\n\n" + note)));
  EXPECT_TRUE(MF->Memo_Ch1ClkRz->toPlainText().endsWith(QString::fromStdString("\n\n" + note)));
  ExpectEveryRecordOnce(note);
  EXPECT_EQ(run.Files.PendingEndNote, "");
}

// ---- Start refused ----------------------------------------------------------------------------

// The folder's files and the settings file's bytes, to tell that nothing
// was touched.
struct Untouched {
  Untouched() : results(FolderNames()), settings(runtest::ReadBytes("Settings.bin")) {}
  static S FolderNames() {
    S names;
    for (const auto& e : std::filesystem::directory_iterator(ResultsFolder())) names.push_back(e.path().filename());
    return names;
  }
  void Expect() const {
    EXPECT_EQ(FolderNames(), results);
    EXPECT_EQ(runtest::ReadBytes("Settings.bin"), settings);
  }
  S results;
  std::string settings;
};

TEST_F(WholeRunTest, StartIsRefusedWhenTheLinkWasLostAfterTheLastPass) {
  ASSERT_TRUE(ChooseResultFile(*MF, ResultsFolder() + "/cell.txt"));
  ASSERT_TRUE(RunUntil([&] { return MF->BStart->isEnabled(); }, 10));
  // No pass from here on: Start stays enabled while the link goes.
  MF->TimerRdr->stop();
  MF->CheckBAuto_IP[0]->setChecked(false);
  ASSERT_TRUE(server.SetListening(0, false));
  ASSERT_TRUE(RunUntil([&] { return MF->Station.Link.AnalyzerLinked[0] == 0; }, 10));
  ASSERT_TRUE(MF->BStart->isEnabled());
  const Untouched before;
  const S memo = MF->Station.Run.MemoRwRz0.Lines();
  MF->BStart->click();
  MF->Station.Run.Output.Writer.Drain();
  before.Expect();
  EXPECT_EQ(MF->Station.Run.MemoRwRz0.Lines(), memo);
  EXPECT_EQ(MF->Station.Run.HoldResultFiles, 1) << "as the result file choice left it";
  EXPECT_EQ(ConfigCommands(), 0u);
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(WholeRunTest, StartIsRefusedForAnInvalidProgram) {
  ASSERT_TRUE(ChooseResultFile(*MF, ResultsFolder() + "/cell.txt"));
  ASSERT_TRUE(RunUntil([&] { return MF->BStart->isEnabled(); }, 10));
  MF->StepRows[3].EditPrm2Stp->setText("-");  // the charge's end voltage
  ASSERT_TRUE(RunUntil([&] { return !MF->BStart->isEnabled(); }, 5));
  const Untouched before;
  BStartClick(*MF);  // as a click the disabled button would not pass on
  MF->Station.Run.Output.Writer.Drain();
  before.Expect();
  EXPECT_EQ(ConfigCommands(), 0u);
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(WholeRunTest, StartIsAbandonedWhenTheCLKFileCannotBeMade) {
  ASSERT_TRUE(ChooseResultFile(*MF, ResultsFolder() + "/cell.txt"));
  ASSERT_EQ(::mkdir((ResultsFolder() + "/cell-CLK.txt").c_str(), 0755), 0);
  const Untouched before;
  ASSERT_TRUE(PressStart(*MF));
  MF->Station.Run.Output.Writer.Drain();
  before.Expect();
  EXPECT_EQ(ConfigCommands(), 0u);
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].kind, platform::MessageRecorder::Entry::Kind::Show);
  EXPECT_EQ(messages.entries[0].text, "  The CLK file of the measurement results could not be prepared!");
  // The operator may press Start again once the file can be made.
  ASSERT_EQ(::rmdir((ResultsFolder() + "/cell-CLK.txt").c_str()), 0);
  ASSERT_TRUE(PressStart(*MF));
  EXPECT_TRUE(RunUntil([&] { return ConfigCommands() == 1; }, 5));
}

}  // namespace
