// Start and Stop without a window: the order of Start's steps as the
// neighbours see them (files, the settings save, the charts, the commands),
// the logger state the saved settings and the state file hold, the start
// refused or abandoned without touching anything, the hold and the table
// flags it sets; Stop's note, commands, run state and save.

#include "run/start_stop.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "link/protocol.h"
#include "run/end_of_test.h"
#include "run/logger_journal.h"
#include "tests/run/recording_fixture.h"

namespace {

using runtest::TempFolder;
using S = std::vector<std::string>;
using platform::UiLanguage;

// The neighbours: every call in order, and what the settings save would
// write (the state as it stands at the save).
struct Neighbours final : station::ITestRunHost, station::IAnalyzerSender {
  // Holds a reference, not a copy, so each save and send reads the run state as Start or Stop has
  // left it at that moment; it is declared after run in the bench, so the state exists first and
  // is destroyed last.
  explicit Neighbours(const station::RunState& run) : run_(run) {}

  // Any call here fails the test, because Start must build the RAW header from StartInputs rather
  // than ask the host for it.
  station::ResultHeaderInputs RawHeaderInputs() override {
    ADD_FAILURE() << "Start composes the RAW header itself";
    return {};
  }
  // Only the arming is logged, not the delay; the order checks expect no "arm" from Start or Stop,
  // so such a call would fail them.
  void ArmAnalysisRedrawTimer(int) override { calls.push_back("arm"); }
  void Report(const std::string& text) override { reports.push_back(text); }
  // Snapshots the files, logger and parallel state at the moment of the save, so tests can see
  // what Start had already reset before saving and what Stop had cleared.
  void SaveSettings() override {
    calls.push_back("save");
    savedFiles = run_.Files;
    savedLogger = run_.Logger;
    savedParallel = run_.Parallel;
  }
  void RedrawRawChart() override { calls.push_back("raw chart"); }
  void RedrawAnalysisChart() override { calls.push_back("analysis chart"); }
  void SetChartObjectNames(const std::string& name) override { calls.push_back("names " + name); }
  // Logs the analyzer index, copies the command and keeps the parallel state as it stood at this
  // send, so commands[k] and parallelAtSend[k] belong to the k-th send.
  void SendToAnalyzer(int n, std::span<const std::uint8_t> bytes) override {
    calls.push_back("send " + std::to_string(n));
    commands.emplace_back(bytes.begin(), bytes.end());
    parallelAtSend.push_back(run_.Parallel);
  }

  // Each neighbour call as a short tag, in call order; the order checks compare this whole list.
  S calls;
  S reports;
  std::vector<std::vector<std::uint8_t>> commands;
  std::vector<station::ParallelRunState> parallelAtSend;
  station::ResultFilesState savedFiles;
  station::LoggerState savedLogger;
  station::ParallelRunState savedParallel;

 private:
  const station::RunState& run_;
};

// A station whose master (KVR-M1) is linked and idle, a program of one Rest
// step in row 4, a result file chosen in a fresh folder, the clock at
// 1 February 2024 15:04:05.
struct StartStopBench {
  // The baseline that Start accepts: group linked and idle, the master linked and idle, a valid
  // program, and a RAW and CLK file pair already named.
  StartStopBench() {
    link.AnalyzerLinked[0] = 1;
    link.GroupLinked = 1;
    link.GroupMode = station::ModeIdle;
    link.AnalyzerModel[0] = station::KvrM1;
    link.AnalyzerMode[0] = station::ModeIdle;
    // Recomputes the model parameters after the model is set; tests that change ParallelCount call
    // it again.
    station::UpdateModelParameters(link);
    // Index 3 is row 4; byte 24 + 30 of each start command carries this step type.
    program.StepType[3] = station::StepRest;
    program.StepSetpoint[3] = 600;
    program.StepDescription[3] = " 4. Rest 10 min";
    settings.Format = station::TimeFormat::Seconds;
    settings.ClkChosen = true;
    settings.UiLanguage = UiLanguage::English;
    run.FirstRefreshDone = 1;
    run.PresetCycles = 3;
    // The fixed time makes the CLK start line and Stop's note exact strings.
    clock->now = {2024, 2, 1, 15, 4, 5, 0};
    run.Clock = clock;
    in.Parameters.ProgramValid = true;
    // Goes out as byte 6 of the start command.
    in.Parameters.RawPeriodCode = 4;
    // Gives the "cell" base for the derived names, such as the state file; clearing it makes Start
    // refuse.
    in.ChosenFileName = folder / "cell.txt";
    in.Header.MasterAddress = "10.0.0.5";
    in.Header.ObjectName = "Cell 7";
    in.Header.CycleCountText = "3";
    in.Header.PeriodText = "1s";
    in.Header.Format = station::TimeFormat::Seconds;
    in.Header.UiLanguage = UiLanguage::English;
    // As the result file choice leaves it.
    run.Files.RawFileName = folder / "cell-00000001.txt";
    run.Files.ClkFileName = folder / "cell-CLK.txt";
  }

  // Builds a fresh context for each call; the same Neighbours object serves as both host and
  // sender.
  station::TestRunContext Context() { return {run, link, program, tables, settings, neighbours, neighbours}; }
  station::StartOutcome Start() {
    auto c = Context();
    const station::StartOutcome outcome = station::StartTest(c, in);
    // Drains the writer so the headers are on disk before the test reads them back.
    run.Output.Writer.Drain();
    return outcome;
  }
  void Stop() {
    auto c = Context();
    // calibActive goes in as a mutable member, so Stop can clear it, as the last test checks; the
    // date and time patterns shape the note.
    station::StopTest(c, calibActive, station::StopInputs{{"dd.MM.yyyy", "H:mm:ss", {}}});
  }

  // A logger state as a previous run leaves it.
  void DirtyLogger() {
    // Every field set here differs from a fresh LoggerState, except PrevRecordTime, which Start
    // keeps.
    station::LoggerState& g = run.Logger;
    // An entry at slot 5 with the position past it, which a fresh state does not hold.
    g.RecentRecords[5] = {4, 3, 13, 10.5, 0.01, 3.7, -1.0, 25.0, true};
    g.RecentRecordsPos = 6;
    g.PrevRecordCycle = 4;
    g.Totals.Qch = 1.5;
    g.Totals.TaCount = 3;
    g.StageStateCode = "13";
    g.PrevStageEndVoltage = 3.6;
    g.PrevStageEndCurrent = -1.0;
    g.StageEsrCodes = {3, 5, 7, 9};
    g.PrevRecordTime = 99.5;
    // 0.25 is the value the refusal test checks survives a refused Start.
    run.StageCharge = 0.25;
    run.StageEnergy = 0.9;
  }

  // Declared first, so it is destroyed last, after the members that name files in it.
  TempFolder folder;
  station::RunState run;
  station::LinkState link;
  station::CompiledProgram program;
  station::TableState tables;
  station::RecorderSettings settings;
  station::StartInputs in;
  std::uint8_t calibActive = 0;
  // Shared with run.Clock in the constructor; a test moves time by changing clock->now.
  std::shared_ptr<platform::FixedClock> clock = std::make_shared<platform::FixedClock>();
  // The last member, so run is already constructed when the reference to it is taken.
  Neighbours neighbours{run};
};

// The files a folder holds, by name.
S FolderNames(const std::string& folder) {
  S names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // Sorted because directory order is unspecified; an empty folder gives an empty list.
  std::sort(names.begin(), names.end());
  return names;
}

// ---- Start ---------------------------------------------------------------------------------

TEST(Start, RunsItsStepsInOrderAndSavesTheNewRunsLoggerState) {
  // Both CLK choices go through the same Start, and each gets a fresh bench.
  for (const bool clk : {true, false}) {
    SCOPED_TRACE(clk ? "CLK data file" : "no CLK data file");
    StartStopBench b;
    b.settings.ClkChosen = clk;
    b.DirtyLogger();
    b.run.MemoRwRz0.Append("old raw");
    b.run.MemoRwRz1.Append("older raw");
    b.run.Memo_Ch1ClkRz.Append("old clk");
    b.run.Files.PendingEndNote = "Прервано пользователем: 31.01.2024 9:00:00";
    // Stale table-start flags, which Start must clear to zeros.
    b.run.Parallel.ParallelTableStart = {1, 1, 1};
    // Slave 2 checked and linked, slave 3 checked but not linked, slave 4
    // linked but not checked.
    b.in.SlaveBoxes[2] = b.in.SlaveBoxes[3] = true;
    // Only the master (0) and slave 2 get a command: slave 3 is not linked and slave 4 is not
    // checked.
    b.link.AnalyzerLinked[2] = b.link.AnalyzerLinked[4] = 1;

    ASSERT_EQ(b.Start(), station::StartOutcome::Started);
    // The save comes before any redraw or command, and the object names go last.
    EXPECT_EQ(b.neighbours.calls, (S{"save", "raw chart", "analysis chart", "send 0", "send 2", "names Cell 7"}));
    EXPECT_TRUE(b.neighbours.reports.empty());

    // The settings save already holds the new names and the new run's logger
    // state; the time of the last record is kept.
    station::LoggerState fresh;
    // A default LoggerState with only the 99.5 from DirtyLogger carried over.
    fresh.PrevRecordTime = 99.5;
    EXPECT_EQ(b.neighbours.savedLogger, fresh);
    EXPECT_EQ(b.run.Logger, fresh);
    EXPECT_EQ(b.run.StageCharge, 0);
    EXPECT_EQ(b.run.StageEnergy, 0);
    EXPECT_EQ(b.neighbours.savedFiles.RawFileName, b.folder / "cell-00000001.txt");
    // Without CLK the saved name is empty, although the bench had preset it.
    EXPECT_EQ(b.neighbours.savedFiles.ClkFileName, clk ? b.folder / "cell-CLK.txt" : "");
    EXPECT_EQ(b.neighbours.savedFiles.PendingEndNote, "Прервано пользователем: 31.01.2024 9:00:00");
    // So does the run's state file, for a restart before the first record.
    station::LoggerJournal journal;
    // The state file name is derived from the folder/cell base, not from the cycle file's name.
    const auto snapshot = journal.Read(station::JournalFileName(b.folder / "cell"));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->Logger, fresh);
    EXPECT_EQ(snapshot->RawFileName, b.folder / "cell-00000001.txt");

    // The headers: in the memos and on disk, the previous cycle's memo empty.
    const S raw = runtest::FileLines(b.folder / "cell-00000001.txt");
    // Eight header lines; only the first four are checked as text.
    ASSERT_EQ(raw.size(), 8u);
    EXPECT_EQ(raw[0], "Analyzer: KVR-M1 IP10.0.0.5");
    EXPECT_EQ(raw[1], "Object: Cell 7");
    EXPECT_EQ(raw[2], "Program:");
    EXPECT_EQ(raw[3], " 4. Rest 10 min");
    EXPECT_EQ(b.run.MemoRwRz0.Lines(), raw);
    // The previous cycle's memo is emptied, although it held "older raw".
    EXPECT_TRUE(b.run.MemoRwRz1.Lines().empty());
    if (clk) {
      const S clkLines = runtest::FileLines(b.folder / "cell-CLK.txt");
      ASSERT_EQ(clkLines.size(), 9u);
      // Index 7 of the nine lines holds the start line stamped by the fixed clock, in Russian
      // although the interface language is English.
      EXPECT_EQ(clkLines[7], "Начало тестирования: 01.02.2024 15:04:05.");
      EXPECT_EQ(b.run.Memo_Ch1ClkRz.Lines(), clkLines);
    } else {
      EXPECT_FALSE(runtest::Exists(b.folder / "cell-CLK.txt"));
      EXPECT_TRUE(b.run.Memo_Ch1ClkRz.Lines().empty());
    }

    // The start command: action 2, the cycles, the period, the program.
    ASSERT_EQ(b.neighbours.commands.size(), 2u);
    for (const auto& command : b.neighbours.commands) {
      // Each command is a 512-byte block: byte 2 is the action, bytes 3 to 5 the cycle count as a
      // 24-bit little-endian value (3), byte 6 the period code (4).
      ASSERT_EQ(command.size(), 512u);
      EXPECT_EQ(command[0], 0x07);
      EXPECT_EQ(command[2], station::ActionStart);
      EXPECT_EQ(station::GetLE24(&command[3]), 3u);
      EXPECT_EQ(command[6], 4);
      EXPECT_EQ(command[24 + 30], station::StepRest);
    }
    // What Start leaves alone, and what it sets.
    EXPECT_EQ(b.run.Files.PendingEndNote, "Прервано пользователем: 31.01.2024 9:00:00");
    // With no parallel work set up, the run is not marked parallel and every table-start flag is
    // cleared.
    EXPECT_EQ(b.run.Parallel.ParallelRunActive, 0);
    EXPECT_EQ(b.run.Parallel.ParallelTableStart, (std::array<std::uint8_t, 3>{0, 0, 0}));
    // Set to 1, which keeps the file names until the master has left idle, as the hold test shows.
    EXPECT_EQ(b.run.HoldResultFiles, 1);
  }
}

TEST(Start, AGroupInParallelWorkWaitsInMode70BeforeTheCommandsGoOut) {
  struct Case {
    const char* name;
    std::int32_t parallelCount;
    bool instantCheckOff;
    std::uint8_t action;
  };
  // Action 2 normally and 6 with the instant end check off; the mode, cycle and ticks set before
  // Start show what parallel work resets.
  for (const Case c : {Case{"alone", 1, false, 2}, Case{"alone, instant end check off", 1, true, 6},
                       Case{"three in parallel", 3, false, 2}, Case{"three, check off", 3, true, 6}}) {
    SCOPED_TRACE(c.name);
    StartStopBench b;
    b.link.ParallelCount = c.parallelCount;
    // Slaves 1 to count - 1 are checked and linked, so the test expects count commands in all.
    for (int n = 1; n < c.parallelCount; ++n) {
      b.in.SlaveBoxes[static_cast<std::size_t>(n)] = true;
      b.link.AnalyzerLinked[static_cast<std::size_t>(n)] = 1;
    }
    // Recomputed after ParallelCount changes, before Start reads the parameters.
    station::UpdateModelParameters(b.link);
    b.run.Parallel.ParallelRunMode = 74;
    b.run.Parallel.ParallelRunCycle = 5;
    b.run.Parallel.ParallelRunMismatchTicks = 40;
    b.in.InstantEndCheckDisabled = c.instantCheckOff;
    ASSERT_EQ(b.Start(), station::StartOutcome::Started);
    ASSERT_EQ(b.neighbours.commands.size(), static_cast<std::size_t>(c.parallelCount));
    const bool parallel = c.parallelCount > 1;
    for (std::size_t k = 0; k < b.neighbours.commands.size(); ++k) {
      const auto& command = b.neighbours.commands[k];
      EXPECT_EQ(command[2], c.action);
      // The parallel marker in place of the step records.
      EXPECT_EQ(command[24], parallel ? 0x7F : 0);
      const station::ParallelRunState& atSend = b.neighbours.parallelAtSend[k];
      EXPECT_EQ(atSend.ParallelRunActive, parallel ? 1 : 0);
      // In parallel work the state is already ModePcWaiting, with cycle and ticks zeroed, at the
      // first send; alone, the preset 74, 5 and 40 stay.
      EXPECT_EQ(atSend.ParallelRunMode, parallel ? station::ModePcWaiting : 74);
      EXPECT_EQ(atSend.ParallelRunCycle, parallel ? 0 : 5);
      EXPECT_EQ(atSend.ParallelRunMismatchTicks, parallel ? 0 : 40);
    }
  }
}

TEST(Start, IsRefusedWhenWhatEnabledItNoLongerHoldsAndTouchesNothing) {
  struct Case {
    const char* name;
    void (*change)(StartStopBench&);
  };
  // Each case breaks one Start condition of an otherwise valid bench.
  const Case cases[] = {
      {"group link lost", [](StartStopBench& b) { b.link.GroupLinked = 0; }},
      {"master disconnected", [](StartStopBench& b) { b.link.AnalyzerLinked[0] = 0; }},
      {"group busy", [](StartStopBench& b) { b.link.GroupMode = 10; }},
      {"slave records waiting", [](StartStopBench& b) { b.link.SlaveRecordsWaiting = 12; }},
      {"program invalid", [](StartStopBench& b) { b.in.Parameters.ProgramValid = false; }},
      {"no result file", [](StartStopBench& b) { b.run.Files.RawFileName.clear(); }},
      {"no base for the names", [](StartStopBench& b) {
         // A RawFileName with no chosen base to derive the names from, so Start refuses.
         b.in.ChosenFileName.clear();
         b.run.Files.RawFileName = "cell.txt";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartStopBench b;
    b.DirtyLogger();
    b.run.MemoRwRz0.Append("old raw");
    b.run.Memo_Ch1ClkRz.Append("old clk");
    b.run.Parallel.ParallelTableStart = {1, 0, 1};
    // Set to 1 because the bench's program has no table step: a refusal that recomputed the flag
    // would show as 0.
    b.tables.ProgramUsesTables = 1;
    c.change(b);
    // Copies are taken after the change, so the comparison covers only what Start itself might
    // alter.
    const station::ResultFilesState files = b.run.Files;
    const station::LoggerState logger = b.run.Logger;
    EXPECT_EQ(b.Start(), station::StartOutcome::Refused);
    EXPECT_TRUE(b.neighbours.calls.empty());
    EXPECT_TRUE(b.neighbours.reports.empty());
    // Nothing is written to the folder, neither result files nor the state file.
    EXPECT_TRUE(FolderNames(b.folder.path()).empty());
    EXPECT_EQ(b.run.Files, files);
    EXPECT_EQ(b.run.Logger, logger);
    // Still 0.25 from DirtyLogger; a reset would have zeroed it.
    EXPECT_EQ(b.run.StageCharge, 0.25);
    EXPECT_EQ(b.run.MemoRwRz0.Lines(), S{"old raw"});
    EXPECT_EQ(b.run.Memo_Ch1ClkRz.Lines(), S{"old clk"});
    EXPECT_EQ(b.run.HoldResultFiles, 0);
    EXPECT_EQ(b.tables.ProgramUsesTables, 1);
    EXPECT_EQ(b.run.Parallel.ParallelTableStart, (std::array<std::uint8_t, 3>{1, 0, 1}));
  }
}

TEST(Start, ACLKFileThatCannotBeMadeIsToldAndNothingStarts) {
  struct Case {
    const char* name;
    const char* chosen;  // under the bench's folder
    UiLanguage language;
    const char* message;
  };
  const Case cases[] = {
      {"a folder in its place", "cell.txt", UiLanguage::English,
       "  The CLK file of the measurement results could not be prepared!"},
      {"in Russian", "cell.txt", UiLanguage::Russian, "  CLK-файл результатов измерений подготовить не удалось!"},
      {"the folder missing", "missing/cell.txt", UiLanguage::English,
       "  The CLK file of the measurement results could not be prepared!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartStopBench b;
    // A directory occupies the CLK file's name, so in every case the CLK file cannot be made.
    ASSERT_EQ(::mkdir((b.folder / "cell-CLK.txt").c_str(), 0755), 0);
    b.settings.UiLanguage = c.language;
    // The "missing" case points the base into a folder that does not exist.
    b.in.ChosenFileName = b.folder / c.chosen;
    b.DirtyLogger();
    b.run.Parallel.ParallelTableStart = {1, 1, 0};
    b.link.ParallelCount = 2;
    b.in.SlaveBoxes[1] = true;
    b.link.AnalyzerLinked[1] = 1;
    const station::LoggerState logger = b.run.Logger;

    // Abandoned, unlike Refused, reports one message in the interface language, with two leading
    // spaces.
    EXPECT_EQ(b.Start(), station::StartOutcome::Abandoned);
    EXPECT_EQ(b.neighbours.reports, S{c.message});
    EXPECT_TRUE(b.neighbours.calls.empty()) << "no save, no redraw, no command";
    // Only the blocking directory remains: no RAW file and no state file are left behind.
    EXPECT_EQ(FolderNames(b.folder.path()), S{"cell-CLK.txt"}) << "no RAW file, no state file";
    EXPECT_EQ(b.run.Logger, logger);
    // Even with two analyzers set up in parallel, the run is not marked parallel.
    EXPECT_EQ(b.run.Parallel.ParallelRunActive, 0);
    EXPECT_EQ(b.run.Parallel.ParallelTableStart, (std::array<std::uint8_t, 3>{1, 1, 0}));
    EXPECT_EQ(b.run.HoldResultFiles, 0);
  }
}

TEST(Start, HoldsTheNewFilesUntilTheMasterHasLeftIdle) {
  StartStopBench b;
  ASSERT_EQ(b.Start(), station::StartOutcome::Started);
  // Given positionally; idle and running differ only in the first field.
  const station::MasterStatus idle{true, false};
  const station::MasterStatus running{false, false};
  // An idle frame sent before the master took the start command.
  EXPECT_FALSE(station::ObserveMasterFrame(b.run, idle).Ended);
  EXPECT_EQ(b.run.Files.RawFileName, b.folder / "cell-00000001.txt");
  // Only an idle frame after a non-idle one ends the run; the earlier idle frame left the names in
  // place.
  EXPECT_FALSE(station::ObserveMasterFrame(b.run, running).Ended);
  EXPECT_TRUE(station::ObserveMasterFrame(b.run, idle).Ended);
  // The end clears the held RAW name.
  EXPECT_EQ(b.run.Files.RawFileName, "");
}

TEST(Start, ProgramUsesTablesWhileTheProgramHoldsATableStep) {
  struct Case {
    const char* name;
    int row;  // 0: none
    station::StepTypeCode type;
    std::uint8_t uses;
  };
  // Rows are 1-based and become index row - 1; row 0 leaves the program unchanged.
  for (const Case c : {Case{"no table step", 0, station::StepNop, 0}, Case{"Table I", 5, station::StepTableI, 1},
                       Case{"Table P in the Completion", 46, station::StepTableP, 1},
                       Case{"Table R in the Preparation", 1, station::StepTableR, 1}}) {
    SCOPED_TRACE(c.name);
    StartStopBench b;
    // Starts at the opposite value, so the test sees Start set the flag either way.
    b.tables.ProgramUsesTables = 1 - c.uses;
    if (c.row != 0) b.program.StepType[static_cast<std::size_t>(c.row - 1)] = c.type;
    ASSERT_EQ(b.Start(), station::StartOutcome::Started);
    EXPECT_EQ(b.tables.ProgramUsesTables, c.uses);
  }
}

// ---- Stop ----------------------------------------------------------------------------------

TEST(Stop, NotesTheInterruptionStopsEveryLinkedAnalyzerEndsTheRunAndSavesLast) {
  StartStopBench b;
  // Mode 13 is neither test-complete nor a calibration mode, so Stop writes the note.
  b.link.AnalyzerMode[0] = 13;
  b.link.AnalyzerLinked[1] = b.link.AnalyzerLinked[7] = 1;  // no box consulted
  station::ParallelRunState& p = b.run.Parallel;
  p.ParallelRunActive = 1;
  p.ParallelRunForcedState = 226;
  p.ParallelRunCycle = 3;
  p.ParallelRunStep = 4;
  p.ParallelRunMode = 226;
  p.ParallelRunMismatchTicks = 7;
  p.ParallelTableStart = {1, 0, 1};
  b.Stop();

  // A Russian phrase with the fixed clock's date and time in the patterns passed to Stop.
  const std::string note = "Прервано пользователем: 01.02.2024 15:04:05";
  EXPECT_EQ(b.run.Files.PendingEndNote, note);
  // Stop commands go to every linked analyzer in index order, whatever the slave boxes say, and
  // the save follows them all.
  EXPECT_EQ(b.neighbours.calls, (S{"send 0", "send 1", "send 7", "save"}));
  EXPECT_EQ(b.neighbours.savedFiles.PendingEndNote, note);
  EXPECT_EQ(b.neighbours.savedParallel.ParallelRunActive, 0);
  for (std::size_t k = 0; k < b.neighbours.commands.size(); ++k) {
    const auto& command = b.neighbours.commands[k];
    EXPECT_EQ(command[2], station::ActionStop);
    EXPECT_EQ(station::GetLE24(&command[3]), 0u);  // cycles
    EXPECT_EQ(command[6], 0);                      // period
    // UMin 0 V, a set limit (the slaves get no voltage limits).
    EXPECT_EQ(station::GetLE16(&command[12]), k == 0 ? 0 : 0xFFFF);
    EXPECT_EQ(command[20], 0);                     // TMin 0 degrees
    EXPECT_EQ(station::GetLE16(&command[22]), 0);  // dU
    EXPECT_EQ(command[24 + 30], station::StepRest) << "the step area still carries the program";
  }
  EXPECT_EQ(p.ParallelRunActive, 0);
  EXPECT_EQ(p.ParallelRunForcedState, 0);
  EXPECT_EQ(p.ParallelRunCycle, 0);
  EXPECT_EQ(p.ParallelRunStep, 0);
  // Stop clears the active flag, forced state, cycle, step and table flags, but leaves the mode
  // and the mismatch ticks.
  EXPECT_EQ(p.ParallelRunMode, 226);
  EXPECT_EQ(p.ParallelRunMismatchTicks, 7);
  EXPECT_EQ(p.ParallelTableStart, (std::array<std::uint8_t, 3>{0, 0, 0}));
  // The files are the end of the test's to close.
  EXPECT_EQ(b.run.Files.RawFileName, b.folder / "cell-00000001.txt");
}

TEST(Stop, TheNoteIsLeftOutForACompleteTestAndACalibrationAndASecondStopReplacesIt) {
  struct Case {
    const char* name;
    std::uint8_t masterMode;
    std::uint8_t calibActive;
    const char* note;  // after Stop
  };
  // Only the first case writes a new note; test complete and calibration keep the old one.
  const Case cases[] = {
      {"a second Stop", 13, 0, "Прервано пользователем: 01.02.2024 15:04:05"},
      {"test complete", station::ModeTestComplete, 0, "Прервано пользователем: 01.02.2024 9:00:00"},
      {"calibrating", 140, 1, "Прервано пользователем: 01.02.2024 9:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartStopBench b;
    b.run.Files.PendingEndNote = "Прервано пользователем: 01.02.2024 9:00:00";
    b.link.AnalyzerMode[0] = c.masterMode;
    b.calibActive = c.calibActive;
    b.Stop();
    EXPECT_EQ(b.run.Files.PendingEndNote, c.note);
    // calibActive is cleared in every case, not only during calibration.
    EXPECT_EQ(b.calibActive, 0);
    // The master alone gets the stop command, then the save, whatever its mode.
    EXPECT_EQ(b.neighbours.calls, (S{"send 0", "save"}));
  }
}

}  // namespace
