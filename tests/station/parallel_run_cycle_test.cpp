// The PC-driven run in the station cycle without a window: three simulated
// analyzers on 127.0.0.1 .. 127.0.0.3 port 5003 in parallel work, begun by
// Start, served by the real link, supervisor, logger and result writer, one
// cycle every 10 ms of real time. Each alarm the run forces on the group is
// the group's mode from the cycle that forces it, is commanded to every
// member and is posted once, counted in link cycles: a step refused at its
// start, a member that does not follow its mode, a member that falls
// silent.

#include <gtest/gtest.h>

#include <chrono>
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
#include "tests/fake_analyzer/fake_server.h"
#include "tests/run/recording_fixture.h"
#include "tests/station/station_fixture.h"

namespace {

using S = std::vector<std::string>;

constexpr int kMembers = 3;
// The analyzers run at this many times real time; so does the station's
// step clock.
constexpr double kSpeed = 20;

class PcDrivenCycle : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 0; n < kMembers; ++n) {
      fake::FakeAnalyzerConfig config;
      config.speed = kSpeed;
      config.frame_interval_s = 0.01;
      server.Add(Address(n), config);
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

  static std::string Address(int n) { return "127.0.0." + std::to_string(n + 1); }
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
  stationtest::StationBench b;
  std::shared_ptr<platform::FixedClock> clock = std::make_shared<platform::FixedClock>();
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

}  // namespace
