// The end of a test as the master's frames decide it: the hold, the note in
// the memos and the open files, the names cleared once, the state file
// removed and both files closed.

#include "run/end_of_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/logger.h"
#include "tests/run/recording_fixture.h"

namespace {

using runtest::Bench;
using runtest::Rec;
using runtest::TempFolder;
using station::MasterStatus;
using S = std::vector<std::string>;

constexpr MasterStatus kRunning{false, false};
constexpr MasterStatus kIdleWithRecords{true, true};
constexpr MasterStatus kIdle{true, false};

TEST(EndOfTest, TheNoteGoesToBothMemosAndTheOpenFileThenBothClose) {
  TempFolder folder;
  Bench b;
  b.settings.ClkChosen = false;
  b.StartRun(folder);
  ASSERT_TRUE(b.Block(1, {Rec(1, 3, 2, 10, 3.7, 0)}));
  ASSERT_TRUE(runtest::Exists(folder / "cell-STATE.dat"));
  station::RunState& run = b.run;
  const std::string raw = run.Files.RawFileName;
  run.Files.PendingEndNote = "Прервано пользователем: 01.02.2024 3:04:05";
  const auto memoBefore = run.MemoRwRz0.Lines();

  const station::EndOfTestOutcome end = station::ObserveMasterFrame(run, kIdle);
  EXPECT_TRUE(end.Ended);
  EXPECT_FALSE(end.ClearObjectNames) << "no activity was seen";
  S expectedMemo = memoBefore;
  expectedMemo.push_back("");
  expectedMemo.push_back("Прервано пользователем: 01.02.2024 3:04:05");
  EXPECT_EQ(run.MemoRwRz0.Lines(), expectedMemo);
  EXPECT_EQ(run.Memo_Ch1ClkRz.Lines(), (S{"", "Прервано пользователем: 01.02.2024 3:04:05"}));
  EXPECT_EQ(run.Files.PendingEndNote, "");
  EXPECT_EQ(run.Files.RawFileName, "");
  EXPECT_EQ(run.Files.ClkFileName, "");
  EXPECT_FALSE(run.Output.RawFile.IsOpen());
  run.Output.Writer.Drain();
  // The RAW file was open: it has the note; no CLK file was.
  EXPECT_EQ(runtest::FileLines(raw), expectedMemo);
  EXPECT_FALSE(runtest::Exists(folder / "cell-CLK.txt"));
  // The run is over: its state file is gone.
  EXPECT_FALSE(runtest::Exists(folder / "cell-STATE.dat"));
}

// The station closed after Stop and started again: the files are closed
// until the logger writes to them again, which it may never do (every record
// left was a repeat). The note still reaches them; the RAW file only while
// its cycle is recorded.
TEST(EndOfTest, TheNoteReachesFilesClosedSinceTheirLastLine) {
  for (const std::uint8_t cycleLogged : {1, 0}) {
    SCOPED_TRACE(cycleLogged ? "cycle recorded" : "cycle not recorded");
    TempFolder folder;
    Bench b;
    b.StartRun(folder);
    ASSERT_TRUE(b.Block(1, {Rec(1, 3, 13, 10, 3.7, -1.0), Rec(1, 3, 13, 20, 3.6, -1.0)}));
    station::RunState& run = b.run;
    station::ScheduleResultFilesClose(run);
    ASSERT_TRUE(run.Output.Writer.Drain());
    ASSERT_FALSE(run.Output.RawFile.IsOpen());
    ASSERT_FALSE(run.Output.ClkFile.IsOpen());
    run.CycleLogged = cycleLogged;
    const std::string raw = run.Files.RawFileName;
    const S rawBefore = runtest::FileLines(raw);
    const S clkBefore = runtest::FileLines(run.Files.ClkFileName);
    const std::string note = "Прервано пользователем: 01.02.2024 3:04:05";
    run.Files.PendingEndNote = note;

    ASSERT_TRUE(station::ObserveMasterFrame(run, kIdle).Ended);
    ASSERT_TRUE(run.Output.Writer.Drain());
    S rawAfter = rawBefore;
    if (cycleLogged) rawAfter.insert(rawAfter.end(), {"", note});
    EXPECT_EQ(runtest::FileLines(raw), rawAfter);
    S clkAfter = clkBefore;
    clkAfter.insert(clkAfter.end(), {"", note});
    EXPECT_EQ(runtest::FileLines(folder / "cell-CLK.txt"), clkAfter);
  }
}

TEST(EndOfTest, ObjectNamesAreClearedOnceAfterActivity) {
  Bench b;
  station::RunState& run = b.run;
  run.Files.RawFileName = "R-00000001.txt";
  EXPECT_FALSE(station::ObserveMasterFrame(run, kRunning).Ended);
  EXPECT_FALSE(station::ObserveMasterFrame(run, kIdleWithRecords).Ended);
  EXPECT_EQ(run.Files.RawFileName, "R-00000001.txt");
  const station::EndOfTestOutcome end = station::ObserveMasterFrame(run, kIdle);
  EXPECT_TRUE(end.Ended);
  EXPECT_TRUE(end.ClearObjectNames);
  // Runs again, finds nothing more to clear.
  const station::EndOfTestOutcome again = station::ObserveMasterFrame(run, kIdle);
  EXPECT_TRUE(again.Ended);
  EXPECT_FALSE(again.ClearObjectNames);
  EXPECT_TRUE(run.MemoRwRz0.Lines().empty()) << "no note was pending";
}

TEST(EndOfTest, TheHoldKeepsTheFilesUntilTheMasterLeavesIdle) {
  TempFolder folder;
  Bench b;
  station::RunState& run = b.run;
  const std::string raw = folder / "R-00000001.txt";
  run.Files.RawFileName = raw;
  run.HoldResultFiles = 1;
  run.Files.PendingEndNote = "note";
  EXPECT_FALSE(station::ObserveMasterFrame(run, kIdle).Ended);
  EXPECT_FALSE(station::ObserveMasterFrame(run, kIdle).Ended);
  EXPECT_EQ(run.Files.RawFileName, raw);
  EXPECT_EQ(run.Files.PendingEndNote, "note");
  // Test complete: not idle, clears the hold.
  EXPECT_FALSE(station::ObserveMasterFrame(run, kRunning).Ended);
  EXPECT_EQ(run.HoldResultFiles, 0);
  const station::EndOfTestOutcome end = station::ObserveMasterFrame(run, kIdle);
  EXPECT_TRUE(end.Ended);
  EXPECT_TRUE(end.ClearObjectNames) << "the hold counted as activity";
  // The note makes no file of its own.
  run.Output.Writer.Drain();
  EXPECT_FALSE(runtest::Exists(raw));
}

}  // namespace
