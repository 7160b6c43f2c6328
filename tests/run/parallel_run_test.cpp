// The PC-driven parallel run: the order of the rows through the groups, the
// modes and set values commanded at each step's start, the voltage check, the
// supervisor's aborts, instant completion, the periodic records, the end of
// the run and its records in the result files.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "link/link_cycle.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "run/parallel_run.h"
#include "tests/run/recording_fixture.h"

namespace {

using station::CompiledProgram;
using station::GroupSnapshot;
using station::LimitNotSet;
using station::MeasurementRecord;
using station::ParallelRunState;

class HostRecorder : public station::IParallelRunHost {
 public:
  void LogGroupRecord(const MeasurementRecord& r) override {
    records.push_back(r);
    if (forward) forward(r);
  }
  void SendStopParallel(int analyzer) override { stops.push_back(analyzer); }

  std::vector<MeasurementRecord> records;
  std::vector<int> stops;
  std::function<void(const MeasurementRecord&)> forward;
};

// A group of analyzers around the run, standing in for the link cycle: every
// tick is 10 ms, each group member sends a new frame, and the group reports
// the mode the run commanded on the tick before (or what a test makes it
// report); a forced state replaces it and a group mode other than the
// commanded one makes the values unusable, as in the link's aggregation.
struct Rig {
  explicit Rig(int slaves = 2) {
    for (int n = 0; n <= slaves; ++n) group.Analyzers[n].InGroup = true;
    for (int n = 0; n <= slaves; ++n) group.Analyzers[n].Linked = true;
    group.ParallelCount = slaves + 1;
    group.GroupLinked = 1;
    group.ObjectConnected = 1;
    group.GroupVoltage = 3.7;
    group.GroupTemperature = 25.0;
    group.ModelCurrentFullScale = 150.0 * (slaves + 1);
    group.ModelVoltageFullScale = 50.0;
    group.ModelFineVoltageFullScale = 6.25;
    settings.PresetCycles = 2;
    settings.RawPeriodCode = 15;  // 2 h: no periodic records unless a test asks
    settings.UiLanguage = platform::UiLanguage::English;
    clock.monotonic = 1000.0;
  }

  station::ParallelRunContext Context() {
    return {run, group, program, settings, tables, clock, messages, host};
  }

  void Begin() {
    station::BeginParallelRun(run);
    group.GroupMode = 1;  // idle until the analyzers take the start command
  }

  // One link cycle. `reported` is what the analyzers report; by default they
  // follow the command of the previous tick.
  void Tick(std::optional<std::uint8_t> reported = std::nullopt) {
    clock.Advance(0.01);
    if (frames) {
      for (int n = 0; n < station::kAnalyzerCount; ++n) {
        auto& a = group.Analyzers[n];
        if (a.InGroup && a.Linked && !silent[n]) ++a.FrameTimestamp;
      }
    }
    std::uint8_t mode = reported ? *reported : commandedBefore;
    if (!group.GroupLinked) mode = station::ModeNoConnection;
    if (run.ParallelRunForcedState != 0) mode = run.ParallelRunForcedState;
    group.GroupMode = mode;
    group.GroupValuesValid = valuesValid && group.GroupMode == run.ParallelRunMode ? 1 : 0;
    auto c = Context();
    station::SuperviseParallelRun(c);
    commandedBefore = run.ParallelRunMode;
  }
  void Ticks(int n, std::optional<std::uint8_t> reported = std::nullopt) {
    for (int i = 0; i < n; ++i) Tick(reported);
  }
  // The current table runs (or stops) with a value.
  void TableI(bool running, double value, bool failed = false) {
    tables.TableI.Running = running ? 1 : 0;
    tables.TableI.Value = value;
    tables.TableI.Failed = failed ? 1 : 0;
  }
  // Ticks until the run ends (or the limit), the group following.
  void RunToEnd(int limit = 100000) {
    for (int i = 0; i < limit && run.ParallelRunActive; ++i) Tick();
  }

  void Step(int row, std::uint8_t type, double setpoint = 0, double end = LimitNotSet, double duration = 1.0) {
    const int k = row - 1;
    program.StepType[k] = type;
    program.StepSetpoint[k] = setpoint;
    program.StepEndValue[k] = end;
    program.StepDuration[k] = duration;
    program.StepExtraValue[k] = LimitNotSet;
  }
  void Rest(int row, double seconds = 1.0) { Step(row, station::StepRest, seconds); }

  ParallelRunState run;
  GroupSnapshot group;
  CompiledProgram program;
  station::ParallelRunSettings settings;
  station::TableState tables;
  platform::FixedClock clock;
  platform::MessageRecorder messages;
  HostRecorder host;
  std::uint8_t commandedBefore = station::ModePcWaiting;
  bool frames = true;                             // the group members send frames
  std::array<bool, station::kAnalyzerCount> silent{};  // ... except these
  bool valuesValid = true;
};

// ---- The order of the rows ---------------------------------------------------------------

using Started = std::pair<std::int32_t, int>;  // cycle, row

// The steps a program runs, in order, the sequencer driven directly: the
// waiting state's start, then one advance per step. The most rows one
// advance looked at goes to *mostRowsLookedAt.
std::vector<Started> RowOrder(Rig& r, std::size_t limit = 1000, int* mostRowsLookedAt = nullptr) {
  std::vector<Started> order;
  int most = 0;
  station::BeginParallelRun(r.run);
  auto c = r.Context();
  if (r.program.StepType[0] != station::StepNop) {
    station::StartParallelStep(c);
  } else {
    most = station::AdvanceParallelStep(c);
  }
  while (r.run.ParallelRunActive && order.size() < limit) {
    order.emplace_back(r.run.ParallelRunCycle, r.run.ParallelRunStep + 1);
    most = std::max(most, station::AdvanceParallelStep(c));
  }
  if (mostRowsLookedAt != nullptr) *mostRowsLookedAt = most;
  return order;
}

TEST(ParallelRunSequencer, RowsRunThroughTheirGroups) {
  struct Case {
    std::string what;
    std::vector<int> rows;  // rows holding a Rest step
    std::uint32_t cycles;
    std::vector<Started> order;
  };
  const std::vector<Case> cases = {
      {"every group", {1, 3, 4, 45, 46, 48}, 2,
       {{0, 1}, {0, 3}, {1, 4}, {1, 45}, {2, 4}, {2, 45}, {3, 46}, {3, 48}}},
      {"row 45 runs in every cycle right after row 44", {44, 45}, 3,
       {{1, 44}, {1, 45}, {2, 44}, {2, 45}, {3, 44}, {3, 45}}},
      {"row 1 empty: the first step is in cycle 1", {4, 10}, 1, {{1, 4}, {1, 10}}},
      {"an empty Completion stops after the last cycle", {2, 20}, 2, {{0, 2}, {1, 20}, {2, 20}}},
      {"only the Completion", {47}, 5, {{6, 47}}},
      {"only the Preparation", {2}, 3, {{0, 2}}},
  };
  for (const Case& c : cases) {
    Rig r;
    r.settings.PresetCycles = c.cycles;
    for (int row : c.rows) r.Rest(row);
    EXPECT_EQ(RowOrder(r), c.order) << c.what;
    EXPECT_EQ(r.run.ParallelRunActive, 0) << c.what;
  }
}

TEST(ParallelRunSequencer, TheSecondRowOfAnImpulseStepIsPassedOver) {
  Rig r;
  r.Step(44, station::StepImpulsesI, 5.0, -5.0);
  r.program.StepType[44] = station::StepNop;  // row 45 continues the impulse step
  EXPECT_EQ(RowOrder(r), (std::vector<Started>{{1, 44}, {2, 44}}));
}

TEST(ParallelRunSequencer, AnEmptyProgramGroupIsPassedAtOnceWithTheLargestCycleCount) {
  Rig r;
  r.settings.PresetCycles = station::kMaxPresetCycles;  // 16777214
  r.Rest(1);
  r.Rest(46);
  int mostRowsLookedAt = 0;
  const auto order = RowOrder(r, 1000, &mostRowsLookedAt);
  EXPECT_EQ(order, (std::vector<Started>{{0, 1}, {16777215, 46}}));
  // Passing 16.7 million empty cycles row by row would look at their 42
  // rows in each; an advance looks at no row more than twice.
  EXPECT_LE(mostRowsLookedAt, 2 * station::kStepRowCount);
}

// ---- Loading a step ------------------------------------------------------------------------

TEST(ParallelRunSequencer, EachStepTypeCommandsItsModeAndSetValue) {
  struct Case {
    std::string what;
    std::uint8_t type;
    double setpoint, end, extra;
    double groupCurrent;
    std::uint8_t mode;
    double commanded;
    int tableRequest;  // -1 none
  };
  const double N = LimitNotSet;
  const std::vector<Case> cases = {
      {"charge CC", 1, 5.0, 4.2, N, 0, 71, 5.0, -1},
      {"charge CP", 2, 20.0, 4.2, N, 0, 72, 20.0, -1},
      {"charge CV", 3, 3.7, 0.5, N, 0, 73, 3.7, -1},
      {"discharge CC (stored negative)", 4, -3.0, 3.0, N, 0, 74, -3.0, -1},
      {"discharge CP", 5, -10.0, 3.0, N, 0, 75, -10.0, -1},
      {"discharge CR", 6, 2.0, 3.0, N, 0, 76, 2.0, -1},
      {"discharge CV", 7, 3.7, -0.5, N, 0, 77, 3.7, -1},
      {"scanning U while charging", 9, 3.7, 3.0, N, 1.0, 79, 3.7, -1},
      {"scanning U with no current", 9, 3.7, 3.0, N, 0.0, 79, 3.7, -1},
      {"scanning U while discharging", 9, 3.7, 4.2, N, -0.01, 80, 3.7, -1},
      {"scanning I from +", 10, 2.0, -2.0, N, 0, 81, 2.0, -1},
      {"scanning I from -", 10, -2.0, 2.0, N, 0, 82, -2.0, -1},
      {"scanning I from 0 to a negative end", 10, 0.0, -5.0, N, 0, 82, 0.0, -1},
      {"scanning I from 0 to a positive end", 10, 0.0, 5.0, N, 0, 81, 0.0, -1},
      {"scanning P from -", 11, -20.0, 20.0, N, 0, 84, -20.0, -1},
      {"scanning P from 0 to a negative end", 11, 0.0, -20.0, N, 0, 84, 0.0, -1},
      {"scanning P from +", 11, 20.0, -20.0, N, 0, 83, 20.0, -1},
      {"scanning R", 12, 1.0, 3.0, N, 0, 85, 1.0, -1},
      {"impulses I, first level +", 13, 5.0, -5.0, N, 0, 86, 5.0, -1},
      {"impulses I, first level -", 13, -5.0, 5.0, N, 0, 87, -5.0, -1},
      {"impulses P, first level +", 14, 10.0, -10.0, N, 0, 88, 10.0, -1},
      {"impulses P, first level -", 14, -10.0, 10.0, N, 0, 89, -10.0, -1},
      {"impulses R", 15, 1.0, 2.0, N, 0, 90, 1.0, -1},
      {"table I, first value +", 16, 3.0, 4.2, 2.5, 0, 91, 2.5, 0},
      {"table I, first value -", 16, 3.0, 4.2, -2.5, 0, 92, -2.5, 0},
      {"table P, first value +", 17, N, N, 30.0, 0, 93, 30.0, 1},
      {"table P, first value -", 17, N, N, -30.0, 0, 94, -30.0, 1},
      {"table R", 18, 3.0, N, 1.5, 0, 95, 1.5, 2},
  };
  for (const Case& c : cases) {
    Rig r;
    r.group.GroupCurrent = c.groupCurrent;
    r.Step(1, c.type, c.setpoint, c.end, 10.0);
    r.program.StepExtraValue[0] = c.extra;
    station::BeginParallelRun(r.run);
    auto ctx = r.Context();
    station::StartParallelStep(ctx);
    EXPECT_EQ(r.run.ParallelRunMode, c.mode) << c.what;
    EXPECT_EQ(r.run.ParallelRunSetpoint, c.commanded) << c.what;
    EXPECT_EQ(r.run.Step.Type, c.type) << c.what;
    for (int t = 0; t < 3; ++t) EXPECT_EQ(r.run.ParallelTableStart[t], t == c.tableRequest ? 1 : 0) << c.what;
    EXPECT_EQ(r.run.ParallelRunForcedState, 0) << c.what;
  }
}

TEST(ParallelRunSequencer, ARestKeepsTheSetValueAndOtherTypesChangeNothing) {
  Rig r;
  r.Step(1, station::StepChargeCC, 5.0, 4.2, 10.0);
  r.Rest(2, 30.0);
  r.Step(3, station::StepLoggerU, 4.0);
  station::BeginParallelRun(r.run);
  auto c = r.Context();
  station::StartParallelStep(c);
  station::AdvanceParallelStep(c);
  EXPECT_EQ(r.run.ParallelRunMode, 78);
  EXPECT_EQ(r.run.ParallelRunSetpoint, 5.0);  // sent with 78, which carries no value
  EXPECT_EQ(r.run.Step.Duration, 30.0);
  const ParallelRunState before = r.run;
  r.run.ParallelRunStep = 2;
  station::StartParallelStep(c);
  EXPECT_EQ(r.run.ParallelRunMode, before.ParallelRunMode);
  EXPECT_EQ(r.run.Step.Type, station::StepRest);
  EXPECT_EQ(r.run.Step.StartTime, before.Step.StartTime);
}

TEST(ParallelRunSequencer, AStepLoadsWhatItsTestsRead) {
  Rig r;
  r.clock.monotonic = 500.0;
  r.group.GroupVoltage = 3.5;
  const int k = 0;
  r.Step(1, station::StepImpulsesI, 5.0, -5.0, 1.0);
  r.program.StepPulse2Duration[k] = 0.5;
  r.program.StepExtraValue[k] = 4.0;
  r.program.StepTotalDuration[k] = 10.0;
  r.run.ParallelRunMismatchTicks = 37;
  r.run.Step.NextLogTime = 9.0;
  auto c = r.Context();
  station::StartParallelStep(c);
  const station::ParallelStepState& s = r.run.Step;
  EXPECT_EQ(s.Level1, 5.0);
  EXPECT_EQ(s.Level2, -5.0);
  EXPECT_EQ(s.Pulse1Time, 1.0);
  EXPECT_EQ(s.Pulse2Time, 0.5);
  EXPECT_EQ(s.SwitchTime, 1.0);
  EXPECT_EQ(s.PulsePhase, 0);
  EXPECT_EQ(s.VoltageLimit, 4.0);
  EXPECT_EQ(s.Duration, 10.0);
  EXPECT_EQ(s.StartsBelowLimit, 1);  // 3.5 V at or below 4.0 V
  EXPECT_EQ(s.StartTime, 500.0);
  EXPECT_EQ(s.NextLogTime, 0.0);
  EXPECT_EQ(r.run.ParallelRunMismatchTicks, 0);

  r.Step(2, station::StepTableI, 3.0, 4.2);
  r.program.StepExtraValue[1] = 1.0;
  r.run.ParallelRunStep = 1;
  station::StartParallelStep(c);
  EXPECT_EQ(s.TableUMin, 3.0);
  EXPECT_EQ(s.TableUMax, 4.2);

  r.Step(3, station::StepChargeCC, 5.0, 4.2, 60.0);
  r.run.Step.PeakVoltage = 4.0;
  r.run.ParallelRunStep = 2;
  station::StartParallelStep(c);
  EXPECT_EQ(s.VoltageLimit, 4.2);
  EXPECT_EQ(s.Duration, 60.0);
  EXPECT_EQ(s.PeakVoltage, 0.0);
}

TEST(ParallelRunSequencer, TheVoltageCheckPassesWithinTwoPercentOfTheRangeInUse) {
  struct Case {
    std::string what;
    std::uint8_t type;
    std::uint8_t range;  // StepVoltageRange
    double setVoltage, objectVoltage;
    bool starts;
    std::string message;
  };
  // Coarse full scale 50 V (2 % = 1 V), fine 6.25 V (2 % = 0.125 V).
  const std::vector<Case> cases = {
      {"charge CV exactly 2 % above (coarse)", 3, 0, 12.0, 13.0, true, ""},
      {"charge CV exactly 2 % below (coarse)", 3, 0, 12.0, 11.0, true, ""},
      {"charge CV past 2 % (coarse)", 3, 0, 12.0, 13.0001, false,
       "  Inconsistency of the voltage on the Object to the specified voltage for the step CHCV no.1! Testing "
       "aborted!"},
      {"discharge CV exactly 2 % (fine)", 7, 16, 4.0, 4.125, true, ""},
      {"discharge CV past 2 % (fine)", 7, 16, 4.0, 4.1251, false,
       "  Inconsistency of the voltage on the Object to the specified voltage for the step DCHCV no.1! Testing "
       "aborted!"},
      {"scanning U 0.5 V off in the fine range", 9, 16, 4.0, 4.5, false,
       "  Inconsistency of the voltage on the Object to the specified voltage for the step ScnU no.1! Testing "
       "aborted!"},
      {"scanning U 0.5 V off in the coarse range", 9, 0, 4.0, 4.5, true, ""},
  };
  for (const Case& c : cases) {
    Rig r;
    r.group.StepVoltageRange = c.range;
    r.group.GroupVoltage = c.objectVoltage;
    r.Step(1, c.type, c.setVoltage, c.type == 9 ? 3.0 : LimitNotSet, 10.0);
    r.Begin();
    r.Tick();
    if (c.starts) {
      EXPECT_EQ(r.run.ParallelRunMode, c.type == 9 ? 79 : 70 + c.type) << c.what;
      EXPECT_EQ(r.run.ParallelRunForcedState, 0) << c.what;
      EXPECT_TRUE(r.messages.entries.empty()) << c.what;
      EXPECT_TRUE(r.host.records.empty()) << c.what;
    } else {
      EXPECT_EQ(r.run.ParallelRunMode, station::ModeProgramAlarm) << c.what;
      EXPECT_EQ(r.run.ParallelRunForcedState, station::ModeProgramAlarm) << c.what;
      EXPECT_EQ(r.run.ParallelRunSetpoint, c.setVoltage) << c.what;
      EXPECT_EQ(r.run.Step.Type, 0) << c.what << ": the step's fields are not loaded";
      EXPECT_EQ(r.run.ParallelRunActive, 1) << c.what;
      ASSERT_EQ(r.host.records.size(), 1u) << c.what;
      EXPECT_EQ(r.host.records[0].mode, station::ModeProgramAlarm) << c.what;
      EXPECT_EQ(r.host.records[0].step, 0) << c.what;
      EXPECT_EQ(r.host.records[0].stepTime, 0.0) << c.what;
      EXPECT_EQ(r.messages.Texts(), std::vector<std::string>{c.message}) << c.what;
      EXPECT_TRUE(r.host.stops.empty()) << c.what;
    }
  }
}

TEST(ParallelRunSequencer, ARefusedStepIsReportedInRussianWithItsRowAndHeldUntilStop) {
  Rig r;
  r.settings.UiLanguage = platform::UiLanguage::Russian;
  r.Rest(1, 2.0);
  r.Step(2, station::StepScanningU, 4.2, 3.0, 10.0);
  r.group.GroupVoltage = 3.0;
  r.Begin();
  r.Ticks(250);
  // The rest ran 2 s; the refused step's record carries that step time, on
  // row 2, and shows the alarm to the rest of the link cycle.
  // (the first record is the periodic one at 0.05 s)
  ASSERT_EQ(r.host.records.size(), 3u);
  EXPECT_EQ(r.host.records[1].mode, 78);
  EXPECT_EQ(r.host.records[2].mode, station::ModeProgramAlarm);
  EXPECT_EQ(r.host.records[2].step, 1);
  EXPECT_NEAR(r.host.records[2].stepTime, 2.0, 0.011);
  EXPECT_EQ(r.messages.Texts(), std::vector<std::string>{"  Несоответствие напряжения на ХИТ заданному начальному "
                                                         "напряжению для шага ScnU №2! Тестирование аварийно "
                                                         "прервано!"});
  EXPECT_EQ(r.run.ParallelRunStep, 1);
  EXPECT_EQ(r.run.ParallelRunActive, 1);
  EXPECT_EQ(r.group.GroupMode, station::ModeProgramAlarm);
  station::ClearParallelRunAtStop(r.run);
  EXPECT_EQ(r.run.ParallelRunActive, 0);
  EXPECT_EQ(r.run.ParallelRunForcedState, 0);
}

// ---- The end of the run -------------------------------------------------------------------

TEST(ParallelRunSequencer, TheEndLogsATestEndAndStopsEveryLinkedAnalyzer) {
  Rig r(2);
  r.settings.PresetCycles = 2;
  r.Rest(4, 1.0);
  r.group.Analyzers[5].Linked = true;  // linked but not selected for parallel work
  r.Begin();
  r.run.ParallelTableStart = {1, 1, 1};
  r.RunToEnd();
  ASSERT_EQ(r.run.ParallelRunActive, 0);
  // A periodic and an end record per cycle, then the test end on the last step.
  ASSERT_EQ(r.host.records.size(), 5u);
  const MeasurementRecord& last = r.host.records.back();
  EXPECT_EQ(last.mode, station::ModeTestComplete);
  EXPECT_EQ(last.cycle, 2);
  EXPECT_EQ(last.step, 3);
  EXPECT_EQ(last.fromDevice, 0);
  EXPECT_NEAR(last.stepTime, 1.0, 0.011);
  EXPECT_EQ(r.host.stops, (std::vector<int>{0, 1, 2, 5}));
  EXPECT_EQ(r.run.ParallelRunCycle, 0);
  EXPECT_EQ(r.run.ParallelRunStep, 0);
  EXPECT_EQ(r.run.ParallelTableStart, (std::array<std::uint8_t, 3>{0, 0, 0}));
  EXPECT_TRUE(r.messages.entries.empty());
}

// The run's records through the real logger: the last step line and the
// last cycle's summary reach the CLK file.
TEST(ParallelRunSequencer, TheLastStageAndTheLastCycleReachTheClkFile) {
  runtest::TempFolder folder;
  runtest::Bench bench;
  bench.settings.CycleLogging = {"1", 0, false};
  bench.run.PresetCycles = 1;
  Rig r;
  r.settings.PresetCycles = 1;
  r.settings.RawPeriodCode = 4;
  r.Step(1, station::StepChargeCC, 2.0, LimitNotSet, 3.0);
  r.Step(4, station::StepDischargeCC, -2.0, LimitNotSet, 3.0);
  r.Rest(46, 2.0);
  bench.program = r.program;
  bench.StartRun(folder);
  r.host.forward = [&](const MeasurementRecord& rec) {
    bench.Log(rec);
    bench.Commit();
  };
  r.Begin();
  int ticks = 0;
  while (r.run.ParallelRunActive && ticks++ < 5000) {
    r.group.GroupCurrent = r.run.ParallelRunMode == 71 ? 2.0 : r.run.ParallelRunMode == 74 ? -2.0 : 0.0;
    r.Tick();
  }
  ASSERT_EQ(r.run.ParallelRunActive, 0);
  std::vector<std::string> summaries;
  std::vector<std::string> stepLines;
  for (const std::string& line : runtest::FileLines(bench.run.Files.ClkFileName)) {
    if (line.size() == 117 && line.substr(8, 7) == "   GNRL") summaries.push_back(line.substr(0, 8));
    if (line.size() == 99) stepLines.push_back(line.substr(0, 15));
  }
  // A step line for each of the three stages, a summary for each of the
  // three cycles (0, 1 and the Completion's 2).
  EXPECT_EQ(stepLines, (std::vector<std::string>{"       0  1CHCC", "       1  4DCCC", "       2 46RLAX"}));
  EXPECT_EQ(summaries, (std::vector<std::string>{"       0", "       1", "       2"}));
}

// ---- The supervisor -------------------------------------------------------------------

TEST(ParallelRunSupervisor, TheGroupMayTakeOneHundredTicksToFollow) {
  struct Case {
    std::string what;
    int ticksInOldMode;
    bool aborted;
  };
  for (const Case& c : {Case{"follows on the 101st tick", 100, false}, Case{"still differs on the 101st tick", 101, true}}) {
    Rig r;
    r.Step(1, station::StepChargeCC, 2.0, LimitNotSet, 60.0);
    r.Begin();
    r.Tick();  // the group reports 70 at once: the step starts
    ASSERT_EQ(r.run.ParallelRunMode, 71) << c.what;
    r.Ticks(c.ticksInOldMode, station::ModePcWaiting);
    r.Ticks(5);
    if (c.aborted) {
      EXPECT_EQ(r.run.ParallelRunForcedState, station::ModeWrongMode) << c.what;
      EXPECT_EQ(r.run.ParallelRunMode, station::ModeWrongMode) << c.what;
      EXPECT_EQ(r.messages.Texts(),
                std::vector<std::string>{
                    "  Inconsistency between the operating mode of one or several Analyzers! Testing aborted!"})
          << c.what;
      EXPECT_EQ(r.run.ParallelRunActive, 1) << c.what;
    } else {
      EXPECT_EQ(r.run.ParallelRunForcedState, 0) << c.what;
      EXPECT_EQ(r.run.ParallelRunMode, 71) << c.what;
      EXPECT_TRUE(r.messages.entries.empty()) << c.what;
    }
  }
}

TEST(ParallelRunSupervisor, TheGroupMustReportWaitingWithinOneHundredTicksOfStart) {
  Rig r;
  r.Rest(1, 10.0);
  r.Begin();
  r.Ticks(101, station::ModeIdle);
  EXPECT_EQ(r.run.ParallelRunForcedState, station::ModeWrongMode);
  EXPECT_EQ(r.messages.entries.size(), 1u);
  r.Ticks(300);
  EXPECT_EQ(r.messages.entries.size(), 1u);
  EXPECT_TRUE(r.host.records.empty());
}

TEST(ParallelRunSupervisor, ALostAnalyzerShowsOneTickOfNoConnectionThenForcesItOnce) {
  Rig r;
  r.Step(1, station::StepChargeCC, 2.0, LimitNotSet, 60.0);
  r.Begin();
  r.Ticks(10);
  ASSERT_EQ(r.run.ParallelRunMode, 71);
  const std::size_t records = r.host.records.size();
  r.group.GroupLinked = 0;
  r.Tick();
  EXPECT_EQ(r.run.ParallelRunMode, station::ModeNoConnection);
  EXPECT_EQ(r.run.ParallelRunForcedState, 0);
  EXPECT_TRUE(r.messages.entries.empty());
  r.Tick();
  EXPECT_EQ(r.run.ParallelRunForcedState, station::ModeNoConnection);
  EXPECT_EQ(r.messages.Texts(),
            std::vector<std::string>{"  Communication with one or more Analyzers has been lost! Testing aborted!"});
  // No further message while the loss lasts, nor when the analyzer is back;
  // the run stays held until Stop.
  r.Ticks(200);
  r.group.GroupLinked = 1;
  r.Ticks(200, 71);
  EXPECT_EQ(r.messages.entries.size(), 1u);
  EXPECT_EQ(r.run.ParallelRunActive, 1);
  EXPECT_EQ(r.run.ParallelRunMode, station::ModeNoConnection);
  EXPECT_EQ(r.host.records.size(), records);
}

TEST(ParallelRunSupervisor, AMembersAlarmIsCommandedToTheWholeGroup) {
  Rig r;
  r.Step(1, station::StepChargeCC, 2.0, LimitNotSet, 60.0);
  r.Begin();
  r.Ticks(10);
  const std::size_t records = r.host.records.size();
  r.Tick(205);  // a member's alarm
  EXPECT_EQ(r.run.ParallelRunMode, 205);
  EXPECT_EQ(r.run.ParallelRunForcedState, 0);
  r.Ticks(500);  // the group holds the alarm: nothing more happens
  EXPECT_EQ(r.run.ParallelRunMode, 205);
  EXPECT_TRUE(r.messages.entries.empty());
  EXPECT_EQ(r.host.records.size(), records);
  // Leaving the held alarm for a mode below 200 is a group that does not follow.
  r.Ticks(101, 71);
  EXPECT_EQ(r.run.ParallelRunForcedState, station::ModeWrongMode);
  EXPECT_EQ(r.messages.entries.size(), 1u);
}

TEST(ParallelRunSupervisor, AVoltageEndWithinTheFirstInstantIsAnObjectFaultFromCycleTwo) {
  struct Case {
    std::string what;
    std::int32_t cycle;
    bool checkDisabled;
    double endAt;  // step time at which the end voltage is reached
    bool fault;
  };
  const std::vector<Case> cases = {
      {"cycle 1 at 0.2 s: a normal end", 1, false, 0.2, false},
      {"cycle 2 at 0.2 s: an Object fault", 2, false, 0.2, true},
      {"cycle 2 at 0.2 s with the check disabled: a normal end", 2, true, 0.2, false},
      {"cycle 2 at 0.4 s: a normal end", 2, false, 0.4, false},
      {"cycle 0 at 0.2 s: a normal end", 0, false, 0.2, false},
  };
  for (const Case& c : cases) {
    Rig r;
    r.settings.InstantEndCheckDisabled = c.checkDisabled;
    r.settings.PresetCycles = 3;
    r.Step(4, station::StepDischargeCC, -2.0, 3.0, 60.0);
    r.Rest(5, 1.0);
    r.run.ParallelRunActive = 1;
    r.run.ParallelRunCycle = c.cycle;
    r.run.ParallelRunStep = 3;
    auto ctx = r.Context();
    station::StartParallelStep(ctx);
    r.commandedBefore = r.run.ParallelRunMode;
    r.group.GroupVoltage = 3.5;
    while (r.run.Step.Elapsed + 0.005 < c.endAt) r.Tick();
    r.group.GroupVoltage = 3.0;
    r.Tick();
    ASSERT_FALSE(r.host.records.empty()) << c.what;
    const MeasurementRecord& last = r.host.records.back();
    if (c.fault) {
      EXPECT_EQ(r.run.ParallelRunMode, station::ModeObjectFault) << c.what;
      EXPECT_EQ(r.run.ParallelRunForcedState, station::ModeObjectFault) << c.what;
      EXPECT_EQ(r.group.GroupMode, station::ModeObjectFault) << c.what;
      EXPECT_EQ(last.mode, station::ModeObjectFault) << c.what;
      EXPECT_EQ(r.run.ParallelRunStep, 3) << c.what;
      EXPECT_EQ(r.messages.Texts(),
                std::vector<std::string>{"  Instant completion of step no.4! Object trouble! Testing aborted!"})
          << c.what;
    } else {
      EXPECT_EQ(last.mode, 74) << c.what;
      EXPECT_EQ(r.run.ParallelRunStep, 4) << c.what;
      EXPECT_EQ(r.run.ParallelRunMode, 78) << c.what;
      EXPECT_TRUE(r.messages.entries.empty()) << c.what;
    }
    EXPECT_EQ(r.run.ParallelRunActive, 1) << c.what;
  }
}

TEST(ParallelRunSupervisor, ATimeEndNeverAborts) {
  Rig r;
  r.settings.PresetCycles = 9;
  r.Step(4, station::StepRest, 0.1);
  r.Rest(5, 1.0);
  r.run.ParallelRunActive = 1;
  r.run.ParallelRunCycle = 5;
  r.run.ParallelRunStep = 3;
  auto ctx = r.Context();
  station::StartParallelStep(ctx);
  r.commandedBefore = 78;
  r.Ticks(12);
  EXPECT_EQ(r.run.ParallelRunForcedState, 0);
  EXPECT_EQ(r.run.ParallelRunStep, 4);
  ASSERT_FALSE(r.host.records.empty());
  EXPECT_EQ(r.host.records.back().mode, 78);
  EXPECT_NEAR(r.host.records.back().stepTime, 0.1, 0.011);
}

TEST(ParallelRunSupervisor, TheFirstStepWaitsForTheObjectAndForValidValuesFromEveryMember) {
  Rig r(2);
  r.Step(1, station::StepChargeCV, 3.7, 0.5, 60.0);
  r.group.ObjectConnected = 0;
  r.silent[2] = true;  // slave 2 sends no frame for a while
  r.Begin();
  r.Ticks(1000);
  EXPECT_EQ(r.run.ParallelRunMode, station::ModePcWaiting);  // waits without limit
  EXPECT_TRUE(r.messages.entries.empty());

  // Connected, but slave 2 has sent no frame since Start: the values the
  // link holds may be from before the run.
  r.group.ObjectConnected = 1;
  r.Ticks(50);
  EXPECT_EQ(r.run.ParallelRunMode, station::ModePcWaiting);
  // Its frames come, but the values of those cycles are not available.
  r.silent[2] = false;
  r.valuesValid = false;
  r.Ticks(50);
  EXPECT_EQ(r.run.ParallelRunMode, station::ModePcWaiting);
  r.valuesValid = true;
  r.Tick();
  EXPECT_EQ(r.run.ParallelRunMode, 73);
  EXPECT_TRUE(r.messages.entries.empty());
}

TEST(ParallelRunSupervisor, FramesFromBeforeStartDoNotCount) {
  Rig r(1);
  r.Rest(1, 5.0);
  // Frames of both analyzers arrive while no run is active.
  r.Ticks(20);
  r.Begin();
  r.frames = false;
  r.Ticks(20);
  EXPECT_EQ(r.run.ParallelRunMode, station::ModePcWaiting);
  r.frames = true;
  r.Tick();
  EXPECT_EQ(r.run.ParallelRunMode, 78);
}

TEST(ParallelRunSupervisor, StepTimeFollowsTheMonotonicClockNotTheWallClock) {
  Rig r;
  r.Step(1, station::StepChargeCC, 2.0, LimitNotSet, 10.0);
  r.clock.now = {2024, 10, 27, 2, 59, 59, 0};
  r.Begin();
  r.Ticks(100);
  // The wall clock is set back an hour (the end of summer time), then
  // forward a day: the step neither runs an hour long nor ends early.
  r.clock.now = {2024, 10, 27, 2, 0, 0, 0};
  r.Ticks(100);
  EXPECT_NEAR(r.run.Step.Elapsed, 1.99, 1e-6);
  r.clock.now = {2024, 10, 28, 2, 0, 0, 0};
  r.Ticks(100);
  EXPECT_EQ(r.run.ParallelRunMode, 71);
  EXPECT_EQ(r.run.ParallelRunStep, 0);
  EXPECT_NEAR(r.run.Step.Elapsed, 2.99, 1e-6);
  EXPECT_EQ(r.host.records.size(), 1u);  // the periodic record at 0.05 s only
}

TEST(ParallelRunSupervisor, NoTestAndNoRecordWhileTheValuesAreNotValid) {
  Rig r;
  r.settings.RawPeriodCode = 0;  // a record every 0.05 s
  r.Step(1, station::StepChargeCC, 2.0, LimitNotSet, 1.0);
  r.Rest(2, 10.0);
  r.Begin();
  r.Tick();
  ASSERT_EQ(r.run.ParallelRunMode, 71);
  r.valuesValid = false;
  r.Ticks(150);
  EXPECT_TRUE(r.host.records.empty());
  EXPECT_NEAR(r.run.Step.Elapsed, 1.5, 1e-6);  // the step time goes on
  EXPECT_EQ(r.run.ParallelRunMode, 71);
  r.valuesValid = true;
  r.Tick();
  ASSERT_EQ(r.host.records.size(), 1u);
  EXPECT_EQ(r.host.records[0].mode, 71);
  EXPECT_NEAR(r.host.records[0].stepTime, 1.51, 1e-6);  // the end noticed late, with the time reached
  EXPECT_EQ(r.run.ParallelRunMode, 78);
}

TEST(ParallelRunSupervisor, PeriodicRecordsFollowTheRecordingPeriod) {
  Rig r;
  r.settings.RawPeriodCode = 4;  // "1s"
  r.Step(1, station::StepChargeCC, 2.0, LimitNotSet, 10.0);
  r.Begin();
  r.RunToEnd();
  std::vector<double> times;
  for (const MeasurementRecord& rec : r.host.records) {
    if (rec.mode == 71) times.push_back(rec.stepTime);
  }
  // 0.05 s, 1.05 s, ... 9.05 s (one tick late at most), then the end record.
  ASSERT_EQ(times.size(), 11u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_GE(times[i], 0.05 + i - 1e-9) << i;
    EXPECT_LT(times[i], 0.05 + i + 0.0101 * (i + 1)) << i;
  }
  EXPECT_NEAR(times[10], 10.0, 0.011);
  EXPECT_EQ(r.host.records.back().mode, station::ModeTestComplete);
  // The group's values and the run's cycle and step go with every record.
  EXPECT_EQ(r.host.records[0].voltage, 3.7);
  EXPECT_EQ(r.host.records[0].temperature, 25.0);
  EXPECT_EQ(r.host.records[0].cycle, 0);
  EXPECT_EQ(r.host.records[0].esr, 0.0);
}

// A run whose row 1 plays the current table (first value 2 A, no voltage
// bounds), row 2 rests; started.
void StartTableStep(Rig& r) {
  r.Step(1, station::StepTableI, LimitNotSet, LimitNotSet, 0);
  r.program.StepExtraValue[0] = 2.0;
  r.Rest(2, 10.0);
  r.Begin();
  r.Tick();
}

TEST(ParallelRunSupervisor, ATableStepEndsOnTheTickAfterItsTableStops) {
  Rig r;
  StartTableStep(r);
  ASSERT_EQ(r.run.ParallelRunMode, 91);
  EXPECT_EQ(r.run.ParallelTableStart[0], 1);
  r.Ticks(5);  // the table not armed yet: the request stays
  EXPECT_EQ(r.run.ParallelTableStart[0], 1);
  r.TableI(true, 2.0);
  r.Tick();
  EXPECT_EQ(r.run.ParallelTableStart[0], 0);
  r.Ticks(100);
  EXPECT_EQ(r.host.records.size(), 1u);  // the periodic record at 0.05 s only
  r.TableI(false, 0.0);
  r.Tick();
  ASSERT_EQ(r.host.records.size(), 2u);
  EXPECT_EQ(r.host.records[1].mode, 91);
  EXPECT_EQ(r.run.ParallelRunMode, 78);
}

TEST(ParallelRunSupervisor, ATableThatFailsAbortsTheRunInsteadOfEndingTheStep) {
  Rig r;
  StartTableStep(r);
  r.TableI(true, 2.0);
  r.Ticks(3);
  r.TableI(false, 0.0, true);  // a value out of range: the executor stopped it
  r.Tick();
  EXPECT_EQ(r.run.ParallelRunMode, station::ModeProgramAlarm);
  EXPECT_EQ(r.run.ParallelRunForcedState, station::ModeProgramAlarm);
  EXPECT_EQ(r.group.GroupMode, station::ModeProgramAlarm);
  EXPECT_EQ(r.run.ParallelRunStep, 0);
  ASSERT_EQ(r.host.records.size(), 1u);
  EXPECT_EQ(r.host.records[0].mode, station::ModeProgramAlarm);
  EXPECT_TRUE(r.messages.entries.empty());  // the table reports its own failure
  r.Ticks(200);
  EXPECT_EQ(r.host.records.size(), 1u);
  EXPECT_EQ(r.run.ParallelRunActive, 1);
}

TEST(ParallelRunSupervisor, ATableBoundReachedEarlyFaultsOnlyFromCycleTwo) {
  for (std::int32_t cycle : {1, 3}) {
    Rig r;
    r.settings.PresetCycles = 5;
    r.Step(4, station::StepTableI, 3.0, 4.2, 0);
    r.program.StepExtraValue[3] = 2.0;
    r.Rest(5, 1.0);
    r.TableI(true, 2.0);
    r.run.ParallelRunActive = 1;
    r.run.ParallelRunCycle = cycle;
    r.run.ParallelRunStep = 3;
    auto ctx = r.Context();
    station::StartParallelStep(ctx);
    r.commandedBefore = 91;
    r.Ticks(9);
    r.group.GroupVoltage = 4.2;
    r.Tick();  // 0.1 s into the step
    ASSERT_FALSE(r.host.records.empty()) << cycle;
    EXPECT_EQ(r.host.records.back().mode, cycle == 1 ? 91 : station::ModeObjectFault) << cycle;
    EXPECT_EQ(r.messages.entries.size(), cycle == 1 ? 0u : 1u) << cycle;
  }
}

TEST(ParallelRunSupervisor, NothingHappensWithoutAnActiveRun) {
  Rig r;
  r.Rest(1);
  r.Ticks(300, station::ModeIdle);
  EXPECT_EQ(r.run.ParallelRunMode, station::ModePcWaiting);
  EXPECT_TRUE(r.host.records.empty());
  EXPECT_TRUE(r.messages.entries.empty());
}

TEST(ParallelRunSupervisor, TheSnapshotTakesTheGroupFromTheLink) {
  station::LinkState link;
  station::LinkControls controls;
  controls.CheckB_Prll = true;
  controls.CheckB_IP[3] = true;
  controls.CheckB_IP[7] = false;
  link.AnalyzerLinked[0] = 1;
  link.AnalyzerLinked[3] = 1;
  link.AnalyzerLinked[7] = 1;
  link.FrameTimestamp[3] = 1234;
  link.GroupMode = 73;
  link.GroupVoltage = 3.6;
  link.ModelParameters[station::ModelCurrentFullScale] = 300.0;
  link.ModelParameters[station::ModelVoltageFullScale] = 50.0;
  link.ModelParameters[station::ModelFineVoltageFullScale] = 6.25;
  link.Ranges.StepVoltageRange = 16;
  link.ParallelCount = 2;
  const GroupSnapshot g = station::GroupSnapshotOf(link, controls);
  EXPECT_TRUE(g.Analyzers[0].InGroup);
  EXPECT_TRUE(g.Analyzers[3].InGroup);
  EXPECT_FALSE(g.Analyzers[7].InGroup);
  EXPECT_TRUE(g.Analyzers[7].Linked);
  EXPECT_EQ(g.Analyzers[3].FrameTimestamp, 1234);
  EXPECT_EQ(g.GroupMode, 73);
  EXPECT_EQ(g.GroupVoltage, 3.6);
  EXPECT_EQ(g.ModelCurrentFullScale, 300.0);
  EXPECT_EQ(g.ModelVoltageFullScale, 50.0);
  EXPECT_EQ(g.ModelFineVoltageFullScale, 6.25);
  EXPECT_EQ(g.StepVoltageRange, 16);
  EXPECT_EQ(g.ParallelCount, 2);
  controls.CheckB_Prll = false;
  EXPECT_FALSE(station::GroupSnapshotOf(link, controls).Analyzers[3].InGroup);
}

}  // namespace
