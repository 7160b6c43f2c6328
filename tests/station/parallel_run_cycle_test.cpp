// The PC-driven run in the station cycle without a window: three simulated
// analyzers on port 5003 of loopback addresses of the test's own in
// parallel work, begun by Start, served by the real link, supervisor,
// logger and result writer, one cycle every 10 ms of real time. Each alarm the run forces on the group is
// the group's mode from the cycle that forces it, is commanded to every
// member and is posted once, counted in link cycles: a step refused at its
// start, a member that does not follow its mode, a member that falls
// silent. And a power table step played to the group on the station's
// clock to its end.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "link/connections.h"
#include "link/protocol.h"
#include "platform/clock.h"
#include "run/result_files.h"
#include "tables/table_files.h"
#include "tables/table_page.h"
#include "tests/fake_analyzer/fake_server.h"
#include "tests/run/recording_fixture.h"
#include "tests/station/station_fixture.h"
#include "tests/station/table_profile.h"

namespace {

using S = std::vector<std::string>;

constexpr int kMembers = 3;
// The analyzers run at this many times real time; so does the station's
// step clock.
constexpr double kSpeed = 20;

class PcDrivenCycle : public ::testing::Test {
 protected:
  void SetUp() override {
    loopback::AddressBlock addresses(kMembers);
    for (int n = 0; n < kMembers; ++n) {
      fake::FakeAnalyzerConfig config;
      config.speed = kSpeed;
      config.frame_interval_s = 0.01;
      server.Add(addresses.Take(n), config);
    }
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    b.station.Run.Clock = clock;
    b.in.Link.CheckB_Prll = true;
    for (int n = 0; n < kMembers; ++n) {
      if (n > 0) b.in.Link.CheckB_IP[static_cast<std::size_t>(n)] = true;
      station::ConnectAnalyzer(b.station.Link, b.Sockets(), n, Address(n));
    }
    ASSERT_TRUE(CycleUntil([&] { return link().GroupLinked == 1 && link().GroupMode == station::ModeIdle; }, 300))
        << "the group was not linked and idle within 3 s";
  }

  const std::string& Address(int n) const { return server.address(static_cast<std::size_t>(n)); }
  station::LinkState& link() { return b.station.Link; }
  station::ParallelRunState& run() { return b.station.Run.Parallel; }
  station::CompiledProgram& program() { return b.station.Program; }

  // One station cycle; the analyzers and the step clock move on with real
  // time.
  void Cycle() {
    server.Pump(server.Now());
    clock->monotonic = kSpeed * server.Now();
    b.Cycle();
    ++cycles;
    next += std::chrono::milliseconds(10);
    std::this_thread::sleep_until(next);
  }
  bool CycleUntil(const std::function<bool()>& done, int max) {
    for (int i = 0; i < max && !done(); ++i) Cycle();
    return done();
  }
  bool Start() { return b.PressStart(folder.path(), disk.Sync(), 4); }  // a group record every 1 s
  std::uint8_t Mode(int n) {
    return server.With(static_cast<std::size_t>(n), [](fake::FakeAnalyzer& a) { return a.mode(); });
  }
  // After the alarm: the run stays active in it, every following member
  // reports it, and the message was posted once.
  void ExpectHeld(std::uint8_t alarm, const std::string& message, const std::vector<int>& following) {
    for (int i = 0; i < 50; ++i) Cycle();
    EXPECT_EQ(run().ParallelRunActive, 1);
    EXPECT_EQ(run().ParallelRunForcedState, alarm);
    EXPECT_EQ(run().ParallelRunMode, alarm);
    EXPECT_EQ(link().GroupMode, alarm);
    for (int n : following) EXPECT_EQ(Mode(n), alarm) << "analyzer " << n;
    EXPECT_EQ(b.posted, S{message});
  }

  fake::FakeAnalyzerServer server{fake::kAnalyzerPort};
  // The station's one clock: the run's steps and the tables' time.
  std::shared_ptr<platform::FixedClock> clock = std::make_shared<platform::FixedClock>();
  stationtest::StationBench b{std::make_unique<watched::WatchedSockets>(), clock};
  runtest::TempFolder folder;
  stationtest::WatchedDisk disk;
  int cycles = 0;
  std::chrono::steady_clock::time_point next = std::chrono::steady_clock::now();
};

// A Charge CV first step whose 5 V lie far from the Object's voltage (more
// than 2 % of the 25 V full scale): refused as soon as the group waits with
// the Object connected; the link reports the program alarm as the group's
// mode already in that cycle.
TEST_F(PcDrivenCycle, AStepRefusedAtItsStartIsTheGroupsModeInTheSameCycle) {
  program().StepType[0] = station::StepChargeCV;
  program().StepSetpoint[0] = 5.0;
  program().StepEndValue[0] = 0.1;
  program().StepDuration[0] = 100;
  b.station.Run.PresetCycles = 1;
  ASSERT_TRUE(Start());
  ASSERT_TRUE(CycleUntil([&] { return run().ParallelRunForcedState != 0; }, 300));
  EXPECT_EQ(run().ParallelRunForcedState, station::ModeProgramAlarm);
  EXPECT_EQ(link().GroupMode, station::ModeProgramAlarm);
  EXPECT_EQ(station::LineColumns(b.station.Run.MemoRwRz0.LastLine(), 1, 15), "       0  1PGAL");
  ExpectHeld(station::ModeProgramAlarm,
             "  Inconsistency of the voltage on the Object to the specified voltage for the step CHCV no.1! Testing "
             "aborted!",
             {0, 1, 2});
}

// A member that keeps its mode when the run moves from the charge to the
// rest: the group differs from the commanded mode on 100 cycles, and the
// 101st forces ModeWrongMode.
TEST_F(PcDrivenCycle, AMemberThatDoesNotFollowForcesTheWrongModeOnThe101stCycle) {
  program().StepType[0] = station::StepChargeCC;
  program().StepSetpoint[0] = 3.0;
  program().StepEndValue[0] = station::LimitNotSet;
  program().StepDuration[0] = 2.0;
  program().StepType[1] = station::StepRest;
  program().StepSetpoint[1] = 100.0;
  b.station.Run.PresetCycles = 1;
  ASSERT_TRUE(Start());
  ASSERT_TRUE(CycleUntil([&] { return run().ParallelRunMode == 71 && link().GroupMode == 71; }, 300));
  server.With(2, [](fake::FakeAnalyzer& a) { a.SetIgnoreModeCommands(true); });
  ASSERT_TRUE(CycleUntil([&] { return run().ParallelRunMode != 71; }, 300));
  ASSERT_EQ(run().ParallelRunMode, 78);
  const int changed = cycles;
  ASSERT_TRUE(CycleUntil([&] { return run().ParallelRunForcedState != 0; }, 200));
  EXPECT_EQ(cycles - changed, 101);
  EXPECT_EQ(run().ParallelRunForcedState, station::ModeWrongMode);
  EXPECT_EQ(run().ParallelRunMismatchTicks, 100);
  EXPECT_EQ(Mode(2), 71);
  ExpectHeld(station::ModeWrongMode,
             "  Inconsistency between the operating mode of one or several Analyzers! Testing aborted!", {0, 1});
}

// A member silent for 1.5 s in the middle of a rest: unlinked after 100
// cycles (the time-out of a PC-driven run, not 250), one cycle holding 254
// without a message, then the forced state and one message; the run stays
// held when the member is heard again.
TEST_F(PcDrivenCycle, AMemberThatFallsSilentForcesNoConnectionOnceAfter100Cycles) {
  program().StepType[0] = station::StepRest;
  program().StepSetpoint[0] = 100.0;
  b.station.Run.PresetCycles = 1;
  ASSERT_TRUE(Start());
  ASSERT_TRUE(CycleUntil([&] { return run().ParallelRunMode == 78 && link().GroupMode == 78; }, 300));
  server.With(1, [](fake::FakeAnalyzer& a) { a.Silence(1.5); });
  const int silent = cycles;
  ASSERT_TRUE(CycleUntil([&] { return run().ParallelRunMode == station::ModeNoConnection; }, 200));
  EXPECT_GE(cycles - silent, 100);
  EXPECT_LE(cycles - silent, 103);
  EXPECT_EQ(run().ParallelRunForcedState, 0);
  EXPECT_TRUE(b.posted.empty());
  Cycle();
  EXPECT_EQ(run().ParallelRunForcedState, station::ModeNoConnection);
  EXPECT_EQ(b.posted.size(), 1u);
  ASSERT_TRUE(CycleUntil([&] { return link().AnalyzerLinked[1] == 1; }, 100)) << "not heard again";
  ExpectHeld(station::ModeNoConnection,
             "  Communication with one or more Analyzers has been lost! Testing aborted!", {0, 1, 2});
}

// A Table P step, the whole program: the request arms the power table once
// the group runs the table's mode, each member holds a third of the table's
// power as it plays (charging in 93, discharging in 94 from the first
// negative value on), the group's records show that power drawn from the
// Object, and the step ends with the table: one end record, the test end,
// the stop to every member, the request down, no message.
TEST_F(PcDrivenCycle, APowerTableStepPlaysTheProfileToTheGroupAndEndsWithIt) {
  station::ProfileTable& table = b.station.Tables.TableP;
  table.FileName = "/tables/power.csv";
  ASSERT_FALSE(station::LoadTableFromBytes(table, station::TableKind::Power,
                                           std::string_view("Time;Power\r\n0;20\r\n4;20\r\n5;-30\r\n9;-30\r\n"),
                                           platform::UiLanguage::English));
  station::ApplyTableMultipliers(table, "1.5", "1");
  const stationtest::Profile profile{{0, 4, 5, 9}, {30, 30, -45, -45}};
  program().StepType[0] = station::StepTableP;
  program().StepSetpoint[0] = station::LimitNotSet;  // no voltage bounds
  program().StepEndValue[0] = station::LimitNotSet;
  program().StepExtraValue[0] = table.FirstValue * table.ValueMultiplier;
  program().StepDescription[0] = " 1. Table P.";
  b.station.Run.PresetCycles = 1;
  ASSERT_TRUE(Start());
  ASSERT_TRUE(CycleUntil([&] { return table.Running == 1; }, 300)) << "the table was not armed";
  const double armed = clock->monotonic;
  // The table's time of a record: its step time less this.
  const double tableLate = armed - run().Step.StartTime;
  // The run saw it running in the same cycle and took its request back.
  EXPECT_EQ(run().ParallelTableStart, (std::array<std::uint8_t, 3>{}));

  // Every member's mode and set value after each cycle of the table, with
  // the table's time: what a member holds left the station at most three
  // cycles (0.6 s of table time) earlier, 0 W before the table ran, a power
  // code's resolution off; a charging mode for what it charges with, a
  // discharging one for what it discharges with.
  std::vector<std::uint8_t> modes;
  std::vector<std::string> problems;
  bool charged = false, discharged = false;
  while (table.Running == 1 && cycles < 1000) {
    Cycle();
    const double t = clock->monotonic - armed;
    auto [lo, hi] = profile.Range(std::max(0.0, t - 1.0), t);
    if (t < 1.0) lo = std::min(lo, 0.0);
    for (int n = 0; n < kMembers; ++n) {
      const auto [mode, each] = server.With(static_cast<std::size_t>(n), [](fake::FakeAnalyzer& a) {
        return std::pair(a.mode(), a.set_value().value_or(NAN));
      });
      if (n == 0 && (modes.empty() || modes.back() != mode)) modes.push_back(mode);
      const double group = kMembers * each;
      const double resolution = 0.01 * std::max(std::fabs(lo), std::fabs(hi));
      const bool againstMode = mode == 93 ? group < -resolution : group > resolution;
      if (!(group >= lo - resolution && group <= hi + resolution) || againstMode) {
        problems.push_back("analyzer " + std::to_string(n) + " in " + std::to_string(mode) + " at " +
                           std::to_string(each) + " W, " + std::to_string(t) + " s into the table");
      }
      charged = charged || (mode == 93 && std::fabs(group - 30) < 0.3);
      discharged = discharged || (mode == 94 && std::fabs(group + 45) < 0.45);
    }
  }
  EXPECT_TRUE(problems.empty()) << problems.size() << " off the table, first: " << problems.front();
  EXPECT_EQ(modes, (std::vector<std::uint8_t>{93, 94}));
  EXPECT_TRUE(charged && discharged) << "the table's power was not held";
  EXPECT_GE(clock->monotonic - armed, 9.0);
  EXPECT_EQ(table.Failed, 0);

  // The step ends on a following cycle; the master's idle then ends the
  // test.
  ASSERT_TRUE(CycleUntil([&] { return b.station.Run.Files.RawFileName.empty(); }, 300)) << "the test did not end";
  b.station.Run.Output.Writer.Drain();
  EXPECT_EQ(run().ParallelRunActive, 0);
  EXPECT_EQ(run().ParallelTableStart, (std::array<std::uint8_t, 3>{}));
  for (int n = 0; n < kMembers; ++n) EXPECT_EQ(Mode(n), station::ModeIdle) << "analyzer " << n;
  EXPECT_TRUE(b.posted.empty()) << b.posted.front();

  // The RAW file of cycle 0: the step's group records every second of step
  // time, charging then discharging, the power they show that of the table
  // where it is flat (they lag the table by a few cycles), then the test
  // end.
  S records = runtest::FileLines(station::CycleFileName(folder.path() + "/cell", 0));
  records.erase(records.begin(), std::find_if(records.begin(), records.end(), [](const std::string& l) {
                  return station::ResultLineCycle(l).has_value();
                }));
  std::erase(records, "");
  ASSERT_GE(records.size(), 10u);
  EXPECT_EQ(station::LineColumns(records.back(), 1, 15), "       0  1TEND");
  records.pop_back();
  int held = 0;
  for (const std::string& line : records) {
    const double time = station::ColumnNumber(line, 16, 27).value_or(NAN) - tableLate;
    const double watts =
        station::ColumnNumber(line, 28, 34).value_or(NAN) * station::ColumnNumber(line, 35, 41).value_or(NAN);
    EXPECT_EQ(station::LineColumns(line, 1, 11), "       0  1") << line;
    const double want = time >= 1.0 && time <= 3.5 ? 30 : time >= 6.5 && time <= 9.0 ? -45 : NAN;
    if (std::isnan(want)) continue;
    EXPECT_EQ(station::LineColumns(line, 12, 15), station::StateMnemonic(want > 0 ? 93 : 94)) << line;
    EXPECT_NEAR(watts, want, 1.5) << line;
    ++held;
  }
  EXPECT_GE(held, 4);
}

}  // namespace
