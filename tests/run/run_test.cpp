// A whole small run fed as log blocks, its result files compared with files
// typed by hand from the column tables (tests/run/golden), in both line modes
// of the CLK file; and the same run broken by crashes, restarts and a folder
// that goes away, which must end in the very same files.
//
// The program: row 1 charges (cycle 0), rows 4 and 5 discharge and rest in
// each of the 3 program cycles, row 46 rests (cycle 4), then the test ends.
// Every 5th cycle is recorded besides the first, the last and the
// Completion, so cycle 2 has no RAW file and no CLK lines.

#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/settings_codec.h"
#include "run/logger.h"
#include "tests/run/recording_fixture.h"

namespace {

using runtest::Bench;
using runtest::Rec;
using runtest::TempFolder;
using station::MeasurementRecord;

struct Block {
  std::int16_t number;
  std::vector<MeasurementRecord> records;
};

std::vector<MeasurementRecord> ProgramCycle(int c) {
  return {Rec(c, 3, 13, 360, 3.7, -3.6, 25.0, 0.05), Rec(c, 3, 13, 720, 3.6, -3.6, 25.0, 0.05),
          Rec(c, 3, 13, 1080, 3.5, -3.6, 25.0, 0.05), Rec(c, 4, 17, 360, 3.55, 0), Rec(c, 4, 17, 720, 3.6, 0)};
}

// The records in the blocks the analyzer sends them in.
std::vector<Block> Script() {
  std::vector<MeasurementRecord> all = {Rec(0, 0, 10, 360, 3.6, 3.6, 25.0, 0.05),
                                        Rec(0, 0, 10, 720, 3.7, 3.6, 25.0, 0.05),
                                        Rec(0, 0, 10, 1080, 3.8, 3.6, 25.0, 0.05)};
  for (int c = 1; c <= 3; ++c) {
    for (const auto& r : ProgramCycle(c)) all.push_back(r);
  }
  all.push_back(Rec(4, 45, 17, 1440, 3.62, 0));
  all.push_back(Rec(4, 45, 17, 1800, 3.62, 0));
  all.push_back(Rec(4, 45, 2, 1800, 3.62, 0));  // test end
  std::vector<Block> blocks;
  for (std::size_t i = 0; i < all.size(); i += 3) {
    Block b{static_cast<std::int16_t>(blocks.size() + 1), {}};
    for (std::size_t j = i; j < all.size() && j < i + 3; ++j) b.records.push_back(all[j]);
    blocks.push_back(b);
  }
  return blocks;
}

const std::string kWhen = "01.02.2024 3:04:05";

void Configure(Bench& b, int clkLineMode) {
  b.settings.ClkLineMode = clkLineMode;
  b.settings.CycleLogging = {"3", 2, false};  // P = 3, every 5th cycle
  b.program.StepDescription[0] = " 1. Charge CC 3.6 A";
  b.program.StepDescription[3] = " 4. Discharge CC 3.6 A";
  b.program.StepDescription[4] = " 5. Rest";
  b.program.StepDescription[45] = "46. Rest";
  auto& h = b.host.header;
  h.Model = 26;
  h.MasterAddress = "10.0.0.5";
  h.ObjectName = "Cell 7";
  h.CycleCountText = "3";
  h.LimitTexts = {"2.5", "4.2", "10", "10", "", "45"};
  h.PeriodText = "All";
  h.StartDateTime = kWhen;
  h.Descriptions = b.program.StepDescription;
}

// The link's end-of-test handling after a Stop: the note, the names cleared,
// the files closed.
void EndTest(Bench& b) {
  const std::string note = station::EndOfTestNote(kWhen);
  station::AppendEndOfTestLine(b.run, station::ResultFileKind::Raw, "");
  station::AppendEndOfTestLine(b.run, station::ResultFileKind::Clk, "");
  station::AppendEndOfTestLine(b.run, station::ResultFileKind::Raw, note);
  station::AppendEndOfTestLine(b.run, station::ResultFileKind::Clk, note);
  station::ForgetRun(b.run);
  b.run.Files.RawFileName.clear();
  b.run.Files.ClkFileName.clear();
  station::ScheduleResultFilesClose(b.run);
  b.run.Output.Writer.Drain();
}

std::string Golden(const std::string& name) { return runtest::ReadBytes(std::string(RUN_GOLDEN_DIR) + "/" + name); }

// An expected file without its last two lines, the empty line and the
// end-of-test note: the files of a run that ended without a Stop.
std::string WithoutNote(const std::string& bytes) {
  std::size_t end = bytes.size();
  for (int line = 0; line < 2; ++line) end = bytes.rfind("\r\n", end - 3) + 2;
  return bytes.substr(0, end);
}

// The result files of the run compared with the expected ones.
void ExpectGoldenFiles(const TempFolder& folder, int clkLineMode, bool withNote = true) {
  const auto expected = [withNote](const std::string& name, bool hasNote) {
    const std::string golden = Golden(name);
    return withNote || !hasNote ? golden : WithoutNote(golden);
  };
  for (const char* cycle : {"00000000", "00000001", "00000003", "00000004"}) {
    EXPECT_EQ(runtest::ReadBytes(folder / (std::string("cell-") + cycle + ".txt")),
              expected(std::string("run_raw_") + cycle + ".txt", std::string(cycle) == "00000004"))
        << "RAW file of cycle " << cycle;
  }
  EXPECT_FALSE(runtest::Exists(folder / "cell-00000002.txt"));
  EXPECT_EQ(runtest::ReadBytes(folder / "cell-CLK.txt"),
            expected(clkLineMode == 0 ? "run_clk_every_step.txt" : "run_clk_cycles_only.txt", true));
  EXPECT_FALSE(runtest::Exists(folder / "cell-STATE.dat"));
}

TEST(WholeRun, ResultFilesInBothClkLineModes) {
  for (const int mode : {0, 1}) {
    TempFolder folder;
    Bench b;
    Configure(b, mode);
    b.StartRun(folder);
    for (const Block& block : Script()) {
      ASSERT_TRUE(b.Block(block.number, block.records));
      EXPECT_EQ(b.link.AckedLogBlock[0], block.number);
    }
    // One deferred redraw per cycle end, recorded or not.
    EXPECT_EQ(b.host.arms, std::vector<int>(5, 2000));
    // The memos mirror the files: the last cycle, the one before (cycle 3),
    // the CLK file.
    EXPECT_EQ(b.run.MemoRwRz0.Lines(), runtest::FileLines(folder / "cell-00000004.txt"));
    EXPECT_EQ(b.run.MemoRwRz1.Lines(), runtest::FileLines(folder / "cell-00000003.txt"));
    EXPECT_EQ(b.run.Memo_Ch1ClkRz.Lines(), runtest::FileLines(folder / "cell-CLK.txt"));
    EndTest(b);
    ExpectGoldenFiles(folder, mode);
    EXPECT_TRUE(b.host.reports.empty());
  }
}

// ---- Crashes and restarts -----------------------------------------------------------------------

enum class Crash {
  LinesOnDisk,   // the block's lines synced, the state file not yet, no acknowledgement
  StateOnDisk,   // lines and state file synced, the acknowledgement never sent
  Acknowledged,  // everything done; the station dies before the next block
};

// The settings file as the last save point (Start) left it.
struct SavedSettings {
  station::ResultFilesState files;
  station::LoggerState logger;
};

// A station that starts again: the settings, the memos reloaded from the
// files the settings name, then the state file looked at.
void Restart(Bench& b, const SavedSettings& saved) {
  b.run.Files = saved.files;
  b.run.Logger = saved.logger;
  b.run.MemoRwRz0.LoadFile(b.run.Files.RawFileName);
  b.run.Memo_Ch1ClkRz.LoadFile(b.run.Files.ClkFileName);
  b.run.Output.Resumed = false;
  station::ResumeResultRecording(b.run);
}

TEST(WholeRun, TheStationKilledAtAnyBlockLosesNothingAndWritesNothingTwice) {
  const auto script = Script();
  for (const Crash crash : {Crash::LinesOnDisk, Crash::StateOnDisk, Crash::Acknowledged}) {
    for (std::size_t k = 0; k < script.size(); ++k) {
      SCOPED_TRACE("crash " + std::to_string(static_cast<int>(crash)) + " at block " + std::to_string(k + 1));
      TempFolder folder;
      SavedSettings saved;
      std::size_t resendFrom = 0;
      {
        Bench b;
        Configure(b, 0);
        b.StartRun(folder);
        saved = {b.run.Files, b.run.Logger};
        for (std::size_t i = 0; i < k; ++i) ASSERT_TRUE(b.Block(script[i].number, script[i].records));
        b.link.LastLogBlockNumber[0] = script[k].number;
        for (const auto& r : script[k].records) b.Log(r);
        auto c = b.Context();
        switch (crash) {
          case Crash::LinesOnDisk: {
            // The writer writes and syncs the lines and dies before the
            // state file.
            auto& out = b.run.Output;
            const bool written = out.Writer.Call(
                [raw = out.RawFile.Take(), clk = out.ClkFile.Take()](station::DurableFiles& files) mutable {
                  files.Raw.Enqueue(std::move(raw));
                  files.Clk.Enqueue(std::move(clk));
                  return files.Raw.Write(true) == station::OutputFailure::None &&
                         files.Clk.Write(true) == station::OutputFailure::None;
                });
            ASSERT_TRUE(written);
            resendFrom = k;
            break;
          }
          case Crash::StateOnDisk:
            ASSERT_TRUE(station::CommitResultFiles(c));
            resendFrom = k;
            break;
          case Crash::Acknowledged:
            ASSERT_TRUE(b.Commit());
            resendFrom = k + 1;
            break;
        }
      }  // the station dies: nothing more is written
      Bench b;
      Configure(b, 0);
      Restart(b, saved);
      for (std::size_t i = resendFrom; i < script.size(); ++i) {
        ASSERT_TRUE(b.Block(script[i].number, script[i].records));
      }
      EndTest(b);
      // The note reaches the files also when every record after the restart
      // was a repeat and the logger never opened them again.
      ExpectGoldenFiles(folder, 0);
    }
  }
}

// What a folder holds: its files' names and bytes.
using FolderBytes = std::map<std::string, std::string>;

FolderBytes ReadFolder(const std::string& folder) {
  FolderBytes files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = runtest::ReadBytes(entry.path().string());
  }
  return files;
}

void PutFolder(const std::string& folder, const FolderBytes& files) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove(entry.path());
  for (const auto& [name, bytes] : files) std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
}

TEST(WholeRun, TheStationKilledRightAfterAnySyncOfTheWriterLosesNothingItAcknowledged) {
  // One run, the result writer's disk watched: after every sync it makes,
  // the folder as it stands then is what a station killed at that moment
  // leaves, and the analyzer still holds every block not acknowledged yet.
  const auto script = Script();
  TempFolder folder;
  struct Crash {
    FolderBytes files;
    std::int16_t acknowledged;
  };
  std::vector<Crash> crashes;
  SavedSettings saved;
  {
    Bench b;
    Configure(b, 0);
    b.StartRun(folder);
    saved = {b.run.Files, b.run.Logger};
    b.run.Output.Writer.SetDataSync([&](int fd) {
      const bool ok = platform::SyncData(fd);
      // The cycle waits for the writer here, so its acknowledgement is the
      // last one the analyzer has had.
      if (ok) crashes.push_back({ReadFolder(folder.path()), b.link.AckedLogBlock[0]});
      return ok;
    });
    for (const Block& block : script) ASSERT_TRUE(b.Block(block.number, block.records));
  }
  ASSERT_GE(crashes.size(), 2 * script.size());
  for (std::size_t k = 0; k < crashes.size(); ++k) {
    SCOPED_TRACE("killed after sync " + std::to_string(k + 1) + ", block " +
                 std::to_string(crashes[k].acknowledged) + " acknowledged");
    PutFolder(folder.path(), crashes[k].files);
    Bench b;
    Configure(b, 0);
    Restart(b, saved);
    // Blocks are numbered from 1 in order: the analyzer sends again from the
    // first one it was not told to release.
    for (std::size_t i = static_cast<std::size_t>(crashes[k].acknowledged); i < script.size(); ++i) {
      ASSERT_TRUE(b.Block(script[i].number, script[i].records));
    }
    station::ForgetRun(b.run);
    b.run.Files.RawFileName.clear();
    b.run.Files.ClkFileName.clear();
    station::ScheduleResultFilesClose(b.run);
    b.run.Output.Writer.Drain();
    ExpectGoldenFiles(folder, 0, false);
  }
}

TEST(WholeRun, ARestartMidStageWithoutTheStateFileGoesOnFromTheSettings) {
  // A run begun before the state file existed: the settings file, saved at
  // the close, holds the logger state; the stage's charge comes back from
  // the last RAW line.
  const auto script = Script();
  for (const std::size_t k : {1u, 4u, 5u}) {  // inside cycle 1's discharge, in cycle 2, in cycle 3
    SCOPED_TRACE("closed after block " + std::to_string(k + 1));
    TempFolder folder;
    SavedSettings atClose;
    {
      Bench b;
      Configure(b, 0);
      b.StartRun(folder);
      for (std::size_t i = 0; i <= k; ++i) ASSERT_TRUE(b.Block(script[i].number, script[i].records));
      station::ScheduleResultFilesClose(b.run);
      atClose = {b.run.Files, b.run.Logger};
      // The settings file keeps reals with 18 decimals.
      for (auto& e : atClose.logger.RecentRecords) {
        for (double* v : {&e.stepTime, &e.esr, &e.voltage, &e.current, &e.temperature}) {
          *v = *platform::ParseSettingsReal(platform::FormatSettingsReal(*v));
        }
      }
    }
    ::remove((folder / "cell-STATE.dat").c_str());
    Bench b;
    Configure(b, 0);
    Restart(b, atClose);
    // The last block is sent again (its acknowledgement was lost), then the rest.
    for (std::size_t i = k; i < script.size(); ++i) ASSERT_TRUE(b.Block(script[i].number, script[i].records));
    EndTest(b);
    ExpectGoldenFiles(folder, 0);
  }
}

TEST(WholeRun, ARawFileIsContinuedNeverEmptiedWhenItsMemoCouldNotBeReloaded) {
  const auto script = Script();
  TempFolder folder;
  SavedSettings atClose;
  {
    Bench b;
    Configure(b, 0);
    b.StartRun(folder);
    ASSERT_TRUE(b.Block(script[0].number, script[0].records));
    ASSERT_TRUE(b.Block(script[1].number, script[1].records));
    station::ScheduleResultFilesClose(b.run);
    atClose = {b.run.Files, b.run.Logger};
  }
  ::remove((folder / "cell-STATE.dat").c_str());
  const std::string cycle1 = runtest::ReadBytes(folder / "cell-00000001.txt");
  Bench b;
  Configure(b, 0);
  b.run.Files = atClose.files;
  b.run.Logger = atClose.logger;
  b.run.Output.Resumed = false;
  EXPECT_FALSE(station::ResumeResultRecording(b.run));
  // The memos stay empty (their files could not be loaded at start-up).
  for (std::size_t i = 2; i < script.size(); ++i) ASSERT_TRUE(b.Block(script[i].number, script[i].records));
  EndTest(b);
  // Cycle 1's file holds what it held, then the rest of the cycle; its header
  // is not written again.
  const std::string after = runtest::ReadBytes(folder / "cell-00000001.txt");
  EXPECT_EQ(after.substr(0, cycle1.size()), cycle1);
  EXPECT_EQ(after, Golden("run_raw_00000001.txt"));
  EXPECT_EQ(runtest::ReadBytes(folder / "cell-00000000.txt"), Golden("run_raw_00000000.txt"));
  EXPECT_EQ(runtest::ReadBytes(folder / "cell-00000003.txt"), Golden("run_raw_00000003.txt"));
}

TEST(WholeRun, AFolderThatGoesAwayHoldsTheAcknowledgementUntilItIsBack) {
  const auto script = Script();
  TempFolder top;
  const std::string folder = top / "results";
  const std::string away = top / "away";
  ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
  Bench b;
  Configure(b, 0);
  {
    // The run's files in the subfolder.
    b.host.header.Descriptions = b.program.StepDescription;
    const auto names = station::MakeResultFileNames(folder + "/cell.txt", "", true, b.program.StepDescription, 0);
    ASSERT_TRUE(names);
    b.run.Files.RawFileName = names->RawFileName;
    b.run.Files.ClkFileName = names->ClkFileName;
    auto c = b.Context();
    ASSERT_TRUE(station::WriteClkFileHeader(c, b.host.header));
    station::WriteRawFileHeader(c, station::RawHeaderStart::NewRun);
    station::ResetLoggerStateForStart(c);
  }
  ASSERT_TRUE(b.Block(script[0].number, script[0].records));
  ASSERT_EQ(::rename(folder.c_str(), away.c_str()), 0);  // the drive is gone
  for (int again = 0; again < 3; ++again) {
    EXPECT_FALSE(b.Block(script[1].number, script[1].records));
    EXPECT_EQ(b.link.AckedLogBlock[0], script[0].number);
  }
  // One message for the whole episode.
  EXPECT_EQ(b.host.reports,
            std::vector<std::string>{"  The RAW file of the measurement results could not be prepared!"});
  ASSERT_EQ(::rename(away.c_str(), folder.c_str()), 0);  // back again
  ASSERT_TRUE(b.Block(script[1].number, script[1].records));
  EXPECT_EQ(b.link.AckedLogBlock[0], script[1].number);
  for (std::size_t i = 2; i < script.size(); ++i) ASSERT_TRUE(b.Block(script[i].number, script[i].records));
  EndTest(b);
  EXPECT_EQ(b.host.reports.size(), 1u);
  for (const char* cycle : {"00000000", "00000001", "00000003", "00000004"}) {
    EXPECT_EQ(runtest::ReadBytes(folder + "/cell-" + cycle + ".txt"), Golden(std::string("run_raw_") + cycle + ".txt"))
        << cycle;
  }
  EXPECT_EQ(runtest::ReadBytes(folder + "/cell-CLK.txt"), Golden("run_clk_every_step.txt"));
}

}  // namespace
