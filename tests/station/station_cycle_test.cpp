// The station cycle without a window: one cycle at a time on scripted
// sockets (the acknowledgement against the disk, a group record of a
// PC-driven run that acknowledges nothing, a failure posted once, the end
// of a test, the calibration's command), and end to end, the real link,
// logger and result writer against a simulated analyzer on port 5003 of a
// loopback address of the test's own that runs a short test program of its
// own, recorded into RAW and CLK files, on a quiet disk and on a disk that
// holds every sync for a while.

#include "station/station_cycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "calibration/calibration.h"
#include "link/protocol.h"
#include "platform/clock.h"
#include "platform/language.h"
#include "platform/text_files.h"
#include "run/parallel_run.h"
#include "tests/fake_analyzer/fake_server.h"
#include "tests/fake_analyzer/fake_wire.h"
#include "tests/link/link_cycle_support.h"
#include "tests/run/recording_fixture.h"
#include "tests/station/station_fixture.h"

namespace {

using stationtest::StationBench;
using stationtest::WatchedDisk;

// The RAW files of the run in the folder (every "cell-" file but the CLK
// and the state file).
std::vector<std::string> RawFiles(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("cell-", 0) == 0 && name != "cell-CLK.txt" && name != "cell-STATE.dat") {
      files.push_back(entry.path().string());
    }
  }
  return files;
}

// ---- One cycle at a time -------------------------------------------------------------------

using linkcycletest::Bytes;
using linkcycletest::Cat;
using linkcycletest::FrameBytes;
using linkcycletest::ScriptedSockets;

// A station on scripted sockets whose master is known (KVR-M1) and whose
// logger writes to `raw`.
struct Scripted {
  explicit Scripted(const std::string& raw) : b(std::make_unique<ScriptedSockets>()) {
    Master(station::ModeIdle);
    b.Cycle();
    station::RunState& run = b.station.Run;
    run.FirstRefreshDone = 1;
    run.Output.Resumed = true;
    run.Files.RawFileName = raw;
  }
  ScriptedSockets& Sockets() { return b.SocketsAs<ScriptedSockets>(); }
  // A master frame with a later clock each time.
  Bytes Frame(std::uint8_t mode) { return FrameBytes(station::KvrM1, ++clock, mode); }
  void Master(std::uint8_t mode) { Sockets().Queue(0, Frame(mode)); }
  // A frame, then block `number` twice (the second copy is logged).
  void FrameAndBlock(std::uint16_t number, std::uint32_t cycle, std::uint8_t repeat) {
    const linktest::Block block = RecordBlock(number, cycle, repeat);
    Sockets().Queue(0, Cat({Frame(13), linktest::B(block), linktest::B(linktest::Resent(block, repeat + 1))}));
  }
  // Block `number` with one record of cycle `cycle`, step 4, discharging.
  linktest::Block RecordBlock(std::uint16_t number, std::uint32_t cycle, std::uint8_t repeat) {
    fake::LogRecordFields r;
    r.mode = 13;
    r.step = 3;
    r.cycle = cycle;
    r.time_mantissa = 19150;  // 125.5 s
    r.voltage_magnitude = 2400;
    r.current_magnitude = 1000;
    r.current_negative = true;
    r.temperature_code = fake::TemperatureCode(25.3);
    const fake::LogRecord bytes = fake::EncodeLogRecord(r);
    linktest::Block block = linktest::MakeBlock(station::KvrM1, number, 1, repeat);
    std::copy(bytes.begin(), bytes.end(), block.begin() + 2);
    linktest::Seal(block);
    return block;
  }
  // The acknowledged block of the last reply to the master.
  std::uint16_t LastAck() {
    for (auto it = Sockets().sent.rbegin(); it != Sockets().sent.rend(); ++it) {
      if (it->n == 0) return station::GetLE16(it->bytes.data() + 1);
    }
    return 0;
  }

  StationBench b;
  std::int64_t clock = 0;
};

TEST(StationCycle, ARecordIsAcknowledgedInTheFirstReplyAfterItsLineIsOnDisk) {
  runtest::TempFolder folder;
  runtest::GateDisk disk;
  Scripted s(folder / "cell-00000001.txt");
  station::RunState& run = s.b.station.Run;
  run.Output.Writer.SetDataSync(disk.Sync());
  disk.Hold();
  s.FrameAndBlock(5, 1, 0);
  const station::CycleOutputs out = s.b.Cycle();
  ASSERT_EQ(disk.Overdue(), 0) << "the cycle waited for the disk";
  EXPECT_TRUE(out.ResultMemosChanged);
  EXPECT_EQ(station::LineColumns(run.MemoRwRz0.LastLine(), 1, 15), "       1  4DCCC");
  EXPECT_EQ(s.LastAck(), 0) << "the reply went out at the frame, before the block";
  // The lines are on their way, held by the disk: the next reply cannot
  // acknowledge them yet, and the cycle returns while the sync is held.
  ASSERT_TRUE(disk.AwaitSync());
  s.Master(13);
  s.b.Cycle();
  EXPECT_EQ(disk.Overdue(), 0) << "the cycle waited for the disk";
  EXPECT_EQ(s.LastAck(), 0);
  EXPECT_FALSE(s.b.Cycle().ResultMemosChanged);
  disk.Release();
  ASSERT_TRUE(run.Output.Writer.Drain());
  s.Master(13);
  s.b.Cycle();
  EXPECT_EQ(s.LastAck(), 5);
  EXPECT_EQ(s.b.station.Link.AckedLogBlock[0], 5);
  EXPECT_EQ(runtest::FileLines(run.Files.RawFileName), run.MemoRwRz0.Lines());
  EXPECT_TRUE(s.b.posted.empty());
}

// A group record of a PC-driven run goes to the result files like the
// master's records, but it came with no block of the master and
// acknowledges none: a block seen once, whose records are not logged yet,
// stays in the master until its second copy has been logged and synced.
TEST(StationCycle, AGroupRecordIsLoggedButAcknowledgesNoBlockOfTheMaster) {
  runtest::TempFolder folder;
  Scripted s(folder / "cell-00000001.txt");
  station::Station& st = s.b.station;
  auto clock = std::make_shared<platform::FixedClock>();
  st.Run.Clock = clock;
  // The master alone resting in step 5 of cycle 1, 2 s into a 10 s rest.
  station::ParallelRunState& run = st.Run.Parallel;
  station::BeginParallelRun(run);
  run.ParallelRunCycle = 1;
  run.ParallelRunStep = 4;
  run.ParallelRunMode = 78;
  run.Step.Type = station::StepRest;
  run.Step.Duration = 10;
  run.Step.StartTime = clock->monotonic - 2.0;
  auto lastReplyToMaster = [&] {
    for (auto it = s.Sockets().sent.rbegin(); it != s.Sockets().sent.rend(); ++it) {
      if (it->n == 0) return it->bytes;
    }
    return Bytes{};
  };

  // The block's first copy comes with the cycle's frame; the supervisor
  // logs its periodic record.
  const linktest::Block block = s.RecordBlock(9, 1, 0);
  s.Sockets().Queue(0, Cat({s.Frame(78), linktest::B(block)}));
  s.b.Cycle();
  EXPECT_EQ(station::LineColumns(st.Run.MemoRwRz0.LastLine(), 1, 15), "       1  5RLAX");
  EXPECT_EQ(st.Link.LastLogBlockNumber[0], 9);
  ASSERT_TRUE(st.Run.Output.Writer.Drain());
  EXPECT_EQ(runtest::FileLines(st.Run.Files.RawFileName), st.Run.MemoRwRz0.Lines());
  s.Master(78);
  s.b.Cycle();
  const auto rest = station::BuildModeCommand(st.Link.ModelParameters, 1, 0, 78, 0.0);
  EXPECT_EQ(lastReplyToMaster(), Bytes(rest.begin(), rest.end()));
  EXPECT_EQ(st.Link.AckedLogBlock[0], 0) << "a group record acknowledged a block whose records are not logged";

  // Its second copy: the record logged, and acknowledged once it is on disk.
  s.Sockets().Queue(0, Cat({s.Frame(78), linktest::B(linktest::Resent(block, 1))}));
  s.b.Cycle();
  EXPECT_EQ(station::LineColumns(st.Run.MemoRwRz0.LastLine(), 1, 15), "       1  4DCCC");
  ASSERT_TRUE(st.Run.Output.Writer.Drain());
  s.Master(78);
  s.b.Cycle();
  EXPECT_EQ(st.Link.AckedLogBlock[0], 9);
  EXPECT_TRUE(s.b.posted.empty());
}

TEST(StationCycle, AResultFolderThatIsNotThereIsPostedOnceAndNothingIsAcknowledged) {
  runtest::TempFolder folder;
  // Cycle 11, after the 10 preset ones, is recorded.
  Scripted s(folder / "missing/cell-00000011.txt");
  for (std::uint8_t k = 0; k < 3; ++k) {
    s.FrameAndBlock(6, 11, static_cast<std::uint8_t>(10 * k));
    s.b.Cycle();
    s.b.station.Run.Output.Writer.Drain();
  }
  s.Master(13);
  s.b.Cycle();
  EXPECT_EQ(s.b.station.Link.AckedLogBlock[0], 0);
  EXPECT_EQ(s.LastAck(), 0);
  EXPECT_EQ(s.b.posted, std::vector<std::string>{"  The RAW file of the measurement results could not be prepared!"});
}

TEST(StationCycle, TheEndOfATestClearsTheChartsNamesAndTheTablesFlagAndAsksTheWindowToClearTheObjectName) {
  runtest::TempFolder folder;
  Scripted s(folder / "cell-00000001.txt");
  station::Station& st = s.b.station;
  st.Charts.Viewer.PrevRawFile = folder / "cell-00000000.txt";
  st.Charts.RawChartObjectName = "Cell 7";
  st.Charts.AnalysisObjectName = "Cell 7";
  st.Tables.ProgramUsesTables = 1;  // as Start left it for a program with a table step
  s.Master(10);  // running
  EXPECT_FALSE(s.b.Cycle().ClearObjectName);
  EXPECT_EQ(st.Run.Files.RawFileName, folder / "cell-00000001.txt");
  EXPECT_EQ(st.Tables.ProgramUsesTables, 1);
  s.Master(station::ModeIdle);
  EXPECT_TRUE(s.b.Cycle().ClearObjectName);
  EXPECT_EQ(st.Run.Files.RawFileName, "");
  EXPECT_EQ(st.Tables.ProgramUsesTables, 0);
  EXPECT_EQ(st.Charts.Viewer.PrevRawFile, "");
  EXPECT_EQ(st.Charts.RawChartObjectName, "");
  EXPECT_EQ(st.Charts.AnalysisObjectName, "");
}

// The calibration's tick runs in every cycle, with the interface language of
// the snapshot; its command goes to the master through the configuration
// command, carrying the station's program like every configuration command,
// until the master reports the step.
TEST(StationCycle, TheCalibrationTickSendsItsStepToTheMasterUntilTheMasterReportsIt) {
  StationBench b(std::make_unique<ScriptedSockets>());
  auto& sockets = b.SocketsAs<ScriptedSockets>();
  station::Station& st = b.station;
  st.Program.StepType[0] = 1;
  b.in.Recorder.UiLanguage = platform::UiLanguage::Russian;
  std::int64_t clock = 0;
  auto master = [&](std::uint8_t mode) { sockets.Queue(0, FrameBytes(station::KvrM1, ++clock, mode)); };
  // The configuration commands sent to the master in one cycle.
  auto cycle = [&](std::uint8_t mode) {
    sockets.sent.clear();
    master(mode);
    b.Cycle();
    std::vector<Bytes> configs;
    for (const auto& s : sockets.sent) {
      if (s.n == 0 && s.bytes.size() == station::kConfigCommandSize) configs.push_back(s.bytes);
    }
    return configs;
  };

  EXPECT_TRUE(cycle(station::ModeIdle).empty());
  EXPECT_EQ(st.Calibration.Screen.GroupBoxCl.text, " Калибровка Прибора ");
  EXPECT_TRUE(st.Calibration.Screen.ButtonClStart.enabled);
  ASSERT_TRUE(station::ButtonClStartClick(st.Calibration, "7314").has_value());

  // The master has not taken the step yet: the tick sends it again.
  const auto resent = cycle(station::ModeIdle);
  ASSERT_EQ(resent.size(), 1u);
  EXPECT_EQ(resent[0][2], station::ActionCalibrate);
  EXPECT_EQ(resent[0][9], 130);
  EXPECT_EQ(station::GetLE16(resent[0].data() + 10), 0);
  EXPECT_EQ(resent[0][24], 1) << "the step records of the station's program";
  EXPECT_TRUE(cycle(130).empty());
  EXPECT_EQ(st.Calibration.Screen.ButtonClAbort.text, "Прервать");

  // Abort: the master still in the step gets the stop from the tick.
  ASSERT_TRUE(station::ButtonClAbortClick(st.Calibration).has_value());
  const auto stops = cycle(130);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0][2], station::ActionStop);
  EXPECT_EQ(stops[0][9], 0);
  EXPECT_TRUE(cycle(station::ModeIdle).empty());
}

// ---- End to end ------------------------------------------------------------------------------

struct DiskCase {
  const char* name;
  // Every sync held at the disk's gate for this many cycles; 0: none held.
  int heldCycles;
};

TEST(StationCycle, RecordsASelfRunTestAndAcknowledgesEachBlockOnlyOnceItsLinesAreOnDisk) {
  for (const DiskCase disk : {DiskCase{"quiet disk", 0}, DiskCase{"every sync held for 30 cycles", 30}}) {
    SCOPED_TRACE(disk.name);
    runtest::TempFolder folder;
    // A slow disk: the test lets the syncs waiting at the gate through once
    // every `heldCycles` cycles, between two cycles, so a cycle that waited
    // for the disk would never return (but for the gate's watchdog).
    gatetest::Gate gate;
    WatchedDisk watchedDisk{disk.heldCycles > 0 ? &gate : nullptr};
    fake::FakeAnalyzerServer server(fake::kAnalyzerPort);
    fake::FakeAnalyzerConfig config;
    config.speed = 2;
    config.frame_interval_s = 0.02;
    server.Add(loopback::OwnAddress(), config);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;

    StationBench b;
    watched::WatchedSockets& sockets = b.Sockets();
    station::RunState& run = b.station.Run;

    // Every block of the master as it came, and every new acknowledgement
    // the master is sent, checked against what is synced at that moment:
    // each record of the block has its line in a RAW file.
    std::map<std::uint16_t, std::vector<std::uint8_t>> blocks;
    sockets.onBlock = [&](int n, std::span<const std::uint8_t> block) {
      if (n == 0) blocks[station::GetLE16(block.data() + 500)].assign(block.begin(), block.end());
    };
    std::uint16_t lastAck = 0;
    int acksChecked = 0;
    std::vector<std::string> problems;
    sockets.onSend = [&](int n, std::span<const std::uint8_t> bytes) {
      if (n != 0 || bytes[0] != station::kPollCommandCode) return;
      const std::uint16_t ack = station::GetLE16(bytes.data() + 1);
      if (ack == 0 || ack == lastAck) return;
      lastAck = ack;
      const auto block = blocks.find(ack);
      if (block == blocks.end()) {
        problems.push_back("block " + std::to_string(ack) + " acknowledged, never received");
        return;
      }
      ++acksChecked;
      std::vector<std::string> synced;
      for (const std::string& path : RawFiles(folder.path())) {
        for (std::string& line : stationtest::LinesOfPrefix(path, watchedDisk.SyncedSize(path))) {
          synced.push_back(station::LineColumns(line, 1, 56));
        }
      }
      const int count = std::min<int>(block->second[1], station::kLogRecordSlots);
      for (int j = 0; j < count; ++j) {
        const std::span<const std::uint8_t, station::kLogRecordSize> bytes15(
            block->second.data() + 2 + station::kLogRecordSize * j, station::kLogRecordSize);
        const station::MeasurementRecord r = station::DecodeLogRecord(bytes15, b.station.Link.ModelParameters);
        const station::EsrCodes codes = station::EsrCodesOfStep(b.station.Program, r.step);
        const std::string head =
            station::RawLineHead(r.cycle, r.step, r.mode, r.stepTime, r.voltage,
                                 station::AverageCurrentOverEsrPeriod(codes.Period, codes.Pulse, r.current),
                                 r.temperature, r.esr, b.in.Recorder.Format);
        if (std::find(synced.begin(), synced.end(), head) == synced.end()) {
          problems.push_back("block " + std::to_string(ack) + " acknowledged before this line was synced: " + head);
        }
      }
    };

    // One station cycle every 10 ms of real time, the simulator on the same
    // clock; every analyzer read in a cycle answered exactly when it was
    // heard in it.
    int cycles = 0;
    int badReplies = 0;
    auto next = std::chrono::steady_clock::now();
    auto cycle = [&] {
      server.Pump(server.Now());
      if (disk.heldCycles > 0 && cycles % disk.heldCycles == 0) gate.LetWaitingThrough();
      b.Cycle();
      badReplies += sockets.BadReplies(b.in.Link);
      ++cycles;
      next += std::chrono::milliseconds(10);
      std::this_thread::sleep_until(next);
    };

    station::ConnectAnalyzer(b.station.Link, sockets, 0, server.address(0));
    while (cycles < 200 && b.station.Link.AnalyzerModel[0] != station::KvrM1) cycle();
    ASSERT_EQ(b.station.Link.AnalyzerModel[0], station::KvrM1) << "not linked within 2 s";

    // The test: one Preparation step, Charge CC 2 A for 2 s of the
    // analyzer's time, a record every 0.05 s.
    station::CompiledProgram& program = b.station.Program;
    program.StepType[0] = station::StepChargeCC;
    program.StepSetpoint[0] = 2.0;
    program.StepEndValue[0] = 4.2;
    program.StepDuration[0] = 2.0;
    program.StepDescription[0] = " 1. Charge CC 2 A";
    ASSERT_TRUE(b.StartRecording(folder.path(), watchedDisk.Sync()));
    gate.Shut();
    const std::string stateFile = folder / "cell-STATE.dat";
    EXPECT_TRUE(runtest::Exists(stateFile));
    station::ConfigArgs start;
    start.Action = station::ActionStart;
    start.Cycles = 1;
    start.LogCode = 0;
    station::SendConfigCommand(b.station.Link, start, station::StepRecordSources{program}, sockets);

    // Until the end of the test has closed the files.
    while (cycles < 3000 && !run.Files.RawFileName.empty()) cycle();
    EXPECT_EQ(gate.Overdue(), 0) << "a cycle waited for the disk";
    gate.Open();
    ASSERT_TRUE(run.Files.RawFileName.empty()) << "the test did not end within 3000 cycles";
    EXPECT_TRUE(run.Output.Writer.Drain());

    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(badReplies, 0);
    EXPECT_TRUE(b.posted.empty());
    const fake::FakeAnalyzer& master = server.device(0);
    EXPECT_EQ(master.records_waiting(), 0u);
    EXPECT_GE(master.counters().records_released, 40u);
    // Every block the master released was checked when its acknowledgement
    // went out.
    EXPECT_EQ(static_cast<std::uint64_t>(acksChecked), master.counters().blocks_released);
    RecordProperty("blocks", acksChecked);

    // The end of the test: names cleared, the state file gone, and the
    // files hold what the memos show.
    EXPECT_EQ(run.Files.ClkFileName, "");
    EXPECT_FALSE(runtest::Exists(stateFile));
    EXPECT_EQ(runtest::FileLines(folder / "cell-CLK.txt"), run.Memo_Ch1ClkRz.Lines());
    const std::string lastRaw = station::CycleFileName(folder / "cell", run.RawMemoCycle);
    EXPECT_EQ(runtest::FileLines(lastRaw), run.MemoRwRz0.Lines());
    // One line for every record, except a record that repeats an earlier
    // one in every value (two records within one tick of the analyzer's
    // clock), which is taken for a repeat.
    std::vector<fake::LogRecordFields> distinct;
    for (const fake::LogRecordFields& r : master.logged_records()) {
      if (std::find(distinct.begin(), distinct.end(), r) == distinct.end()) distinct.push_back(r);
    }
    EXPECT_EQ(master.logged_records().size(), master.counters().records_released);
    std::size_t rawLines = 0;
    for (const std::string& path : RawFiles(folder.path())) {
      for (const std::string& line : runtest::FileLines(path)) rawLines += station::ResultLineCycle(line) ? 1 : 0;
    }
    EXPECT_EQ(rawLines, distinct.size());
  }
}

}  // namespace
