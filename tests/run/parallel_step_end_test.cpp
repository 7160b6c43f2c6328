// The end tests of the running step of a PC-driven run, each step type at and
// around its thresholds, the direction of scans and the impulse schedule.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "program/compiled_program.h"
#include "run/parallel_step_end.h"

namespace {

using station::LimitNotSet;
using station::ParallelRunState;
using station::ParallelStepInputs;
using V = station::ParallelStepVerdict;

// Maps each verdict to its name so that a failing EXPECT_STREQ prints a readable value instead of
// a number; any value outside the listed cases gives "?".
const char* Name(V v) {
  switch (v) {
    case V::NotInStepMode: return "NotInStepMode";
    case V::End: return "End";
    case V::EndOnVoltage: return "EndOnVoltage";
    case V::Switched: return "Switched";
    case V::Continue: return "Continue";
    case V::TableFailed: return "TableFailed";
  }
  return "?";
}

// A step of `type` running in `mode` for 5 s of its 10 s, no limits.
ParallelRunState Running(std::uint8_t type, std::uint8_t mode) {
  // Every limit is LimitNotSet, so in the baseline state only time can end the step. The step is
  // at 5 s of its 10 s. SwitchTime 100 puts any impulse switch far past the duration unless a test
  // moves it.
  ParallelRunState run;
  run.ParallelRunActive = 1;
  run.ParallelRunMode = mode;
  run.Step.Type = type;
  run.Step.Duration = 10.0;
  run.Step.Elapsed = 5.0;
  run.Step.VoltageLimit = LimitNotSet;
  run.Step.EndCurrent = LimitNotSet;
  run.Step.TableUMin = LimitNotSet;
  run.Step.TableUMax = LimitNotSet;
  run.Step.SwitchTime = 100.0;
  return run;
}

// One row of the threshold table. `mode` is used both as the run's mode and as the group's
// reported mode, so the two always agree within a case.
struct EndCase {
  std::string what;
  std::uint8_t type;
  std::uint8_t mode;  // the group's mode on the tick
  double elapsed;
  double voltageLimit;
  double endCurrent;
  double voltage;
  double current;
  V expected;
};

// The expectations here show the rules. A time end is tested before the voltage end. A charge CV
// step ends only when the current is strictly below the end current. A discharge CV step compares
// magnitudes: |-2.0| < 2.5 ends it, while |-2.5| and |-3.0| continue.
TEST(ParallelStepEnd, EachStepTypeEndsAtItsThresholdAndNotBefore) {
  // Short alias that keeps each table row on one line.
  const double N = LimitNotSet;
  // The steps pair type n with mode 70 + n for types 1 to 8, and type 15 with mode 90. The last
  // four rows break that pairing, or use an unlisted type or type 0, and all expect NotInStepMode.
  const std::vector<EndCase> cases = {
      {"charge CC with only a time end: no voltage ends it", 1, 71, 5.0, N, N, 99.0, 1.0, V::Continue},
      {"charge CC at its duration", 1, 71, 10.0, N, N, 3.0, 1.0, V::End},
      {"charge CC just before its duration", 1, 71, 9.999, N, N, 3.0, 1.0, V::Continue},
      {"charge CC at its end voltage", 1, 71, 5.0, 4.2, N, 4.2, 1.0, V::EndOnVoltage},
      {"charge CC just below its end voltage", 1, 71, 5.0, 4.2, N, 4.1999, 1.0, V::Continue},
      {"charge CC: time decides before the voltage", 1, 71, 10.0, 4.2, N, 4.3, 1.0, V::End},
      {"charge CP at its end voltage", 2, 72, 5.0, 4.2, N, 4.25, 1.0, V::EndOnVoltage},
      {"charge CV with the current equal to the end current", 3, 73, 5.0, N, 0.5, 4.2, 0.5, V::Continue},
      {"charge CV with the current below the end current", 3, 73, 5.0, N, 0.5, 4.2, 0.4999, V::End},
      {"charge CV without end current", 3, 73, 5.0, N, N, 4.2, -100.0, V::Continue},
      {"discharge CC at its end voltage", 4, 74, 5.0, 3.0, N, 3.0, -2.0, V::EndOnVoltage},
      {"discharge CC just above its end voltage", 4, 74, 5.0, 3.0, N, 3.0001, -2.0, V::Continue},
      {"discharge CP below its end voltage", 5, 75, 5.0, 3.0, N, 2.9, -2.0, V::EndOnVoltage},
      {"discharge CR below its end voltage", 6, 76, 5.0, 3.0, N, 2.9, -2.0, V::EndOnVoltage},
      {"discharge CV -2.0 A against -2.5 A: ends by magnitude", 7, 77, 5.0, N, -2.5, 3.0, -2.0, V::End},
      {"discharge CV -2.5 A against -2.5 A", 7, 77, 5.0, N, -2.5, 3.0, -2.5, V::Continue},
      {"discharge CV -3.0 A against -2.5 A", 7, 77, 5.0, N, -2.5, 3.0, -3.0, V::Continue},
      {"rest before its duration", 8, 78, 9.99, N, N, 3.0, 0.0, V::Continue},
      {"rest at its duration", 8, 78, 10.0, N, N, 3.0, 0.0, V::End},
      {"impulses R at its end voltage", 15, 90, 5.0, 3.0, N, 3.0, -1.0, V::EndOnVoltage},
      {"charge CC while the group is in an alarm", 1, 226, 10.0, N, N, 3.0, 1.0, V::NotInStepMode},
      {"discharge CC while the group is in the charge mode", 4, 71, 10.0, N, N, 3.0, 1.0, V::NotInStepMode},
      {"a type without tests", 19, 71, 10.0, N, N, 3.0, 1.0, V::NotInStepMode},
      {"no step", 0, 0, 10.0, N, N, 3.0, 1.0, V::NotInStepMode},
  };
  // Each case starts from a fresh baseline and overrides only elapsed time and the two limits.
  // Names are compared rather than enum values so a failure shows both verdicts in words.
  for (const EndCase& c : cases) {
    ParallelRunState run = Running(c.type, c.mode);
    run.Step.Elapsed = c.elapsed;
    run.Step.VoltageLimit = c.voltageLimit;
    run.Step.EndCurrent = c.endCurrent;
    ParallelStepInputs in;
    in.GroupMode = c.mode;
    in.GroupVoltage = c.voltage;
    in.GroupCurrent = c.current;
    EXPECT_STREQ(Name(station::TestParallelStep(run, in)), Name(c.expected)) << c.what;
  }
}

// All voltages of a case go through the same `run` object, so PeakVoltage carries over between
// calls just as it does between real ticks.
TEST(ParallelStepEnd, MinusDeltaUFollowsThePeakAndEndsAtTheThreshold) {
  struct Case {
    std::string what;
    std::uint8_t flag;
    std::vector<double> voltages;  // one tick each
    V last;
    double peak;
  };
  // Threshold 0.125 V: exact in binary, so equality is tested for real.
  const std::vector<Case> cases = {
      {"falls exactly the threshold below the peak", 1, {4.0, 4.25, 4.2, 4.125}, V::End, 4.25},
      {"falls just less than the threshold", 1, {4.0, 4.25, 4.126}, V::Continue, 4.25},
      {"the box not ticked", 0, {4.0, 4.25, 3.0}, V::Continue, 4.25},
      {"a voltage that keeps rising", 1, {4.0, 4.1, 4.2}, V::Continue, 4.2},
  };
  // Each case begins on a charge CC step in mode 71 with no limits, so only the minus-delta-U test
  // can end it before 10 s.
  for (const Case& c : cases) {
    ParallelRunState run = Running(1, 71);
    // Starting the peak at 0 makes the first voltage fed become the peak.
    run.Step.PeakVoltage = 0.0;
    ParallelStepInputs in;
    in.GroupMode = 71;
    in.StepDUFlag = c.flag;
    in.MinusDUThreshold = 0.125;
    // Starts at Continue so the expectation has a defined value even if a case fed no voltage.
    V v = V::Continue;
    for (double u : c.voltages) {
      in.GroupVoltage = u;
      v = station::TestParallelStep(run, in);
    }
    EXPECT_STREQ(Name(v), Name(c.last)) << c.what;
    EXPECT_EQ(run.Step.PeakVoltage, c.peak) << c.what;
  }
  // The peak is not followed on a tick that the end voltage ends.
  ParallelRunState run = Running(1, 71);
  run.Step.VoltageLimit = 4.2;
  ParallelStepInputs in;
  in.GroupMode = 71;
  in.GroupVoltage = 4.3;
  EXPECT_EQ(station::TestParallelStep(run, in), V::EndOnVoltage);
  EXPECT_EQ(run.Step.PeakVoltage, 0.0);
}

// A scan from Level1 to Level2 over 10 s, ticked at the given step times;
// the set value and the mode after each tick.
struct ScanTick {
  // `t` is the elapsed time fed in and `current` the group current. `verdict` and `mode` are what
  // the tick must return and leave in the run.
  double t;
  double current;
  V verdict;
  std::uint8_t mode;
};

// Handover from 79 to 80, or back, happens only when the current's magnitude falls strictly below
// the threshold. Exactly 7.5 A continues and 7.49 A switches. After the handover, currents of
// either sign leave the mode alone until the duration ends the step.
TEST(ParallelStepEnd, ScanningUHandsOverOnlyPastTheThreshold) {
  // Two KVR-M1 analyzers: full scale 2 x 150 A, T = 0.0125 x 300 x 2 = 7.5 A
  // (the full scale already counts both analyzers; kept as designed).
  EXPECT_DOUBLE_EQ(station::ScanningUDirectionThreshold(300.0, 2), 7.5);
  struct Case {
    std::string what;
    double from, to;
    std::uint8_t startMode;
    std::vector<ScanTick> ticks;
  };
  const std::vector<Case> cases = {
      {"falling 4.2 -> 3.0 V from charging",
       4.2,
       3.0,
       79,
       {{1.0, 20.0, V::Continue, 79}, {2.0, 7.5, V::Continue, 79}, {3.0, 7.49, V::Switched, 80},
        {4.0, -30.0, V::Continue, 80}, {5.0, 30.0, V::Continue, 80}, {10.0, -30.0, V::End, 80}}},
      {"rising 3.0 -> 4.2 V from discharging",
       3.0,
       4.2,
       80,
       {{1.0, -20.0, V::Continue, 80}, {2.0, -7.5, V::Continue, 80}, {3.0, -7.49, V::Switched, 79},
        {4.0, -30.0, V::Continue, 79}}},
      {"a rising scan never hands over from charging", 3.0, 4.2, 79, {{1.0, -50.0, V::Continue, 79}}},
      {"a falling scan never hands back to charging", 4.2, 3.0, 80, {{1.0, 50.0, V::Continue, 80}}},
  };
  for (const Case& c : cases) {
    // Type 9 on the baseline 10 s duration. The ramp expected below is from + (to - from) * t /
    // 10. For example, 4.2 to 3.0 at t = 3 gives 4.2 - 1.2 * 0.3 = 3.84.
    ParallelRunState run = Running(9, c.startMode);
    run.Step.Level1 = c.from;
    run.Step.Level2 = c.to;
    ParallelStepInputs in;
    in.ParallelCount = 2;
    in.ModelCurrentFullScale = 300.0;
    for (const ScanTick& k : c.ticks) {
      run.Step.Elapsed = k.t;
      // The run's current mode is fed back as the group's mode, as if the group had followed each
      // switch before the next tick.
      in.GroupMode = run.ParallelRunMode;
      in.GroupCurrent = k.current;
      EXPECT_STREQ(Name(station::TestParallelStep(run, in)), Name(k.verdict)) << c.what << " at " << k.t;
      EXPECT_EQ(run.ParallelRunMode, k.mode) << c.what << " at " << k.t;
      // The set value keeps ramping whatever the direction.
      EXPECT_DOUBLE_EQ(run.ParallelRunSetpoint, c.from + (c.to - c.from) * k.t / 10.0) << c.what << " at " << k.t;
    }
  }
}

TEST(ParallelStepEnd, ScanningIAndPSwitchOnlyWhenTheRampIsStrictlyAcrossZero) {
  struct Case {
    std::uint8_t type, positive, negative;
  };
  // Type 10 pairs with modes 81 and 82, and type 11 with 83 and 84. The same schedule is run for
  // both.
  for (const Case& c : {Case{10, 81, 82}, Case{11, 83, 84}}) {
    ParallelRunState run = Running(c.type, c.positive);
    run.Step.Level1 = 10.0;
    run.Step.Level2 = -10.0;
    run.Step.Duration = 20.0;
    ParallelStepInputs in;
    const std::vector<ScanTick> ticks = {{5.0, 0, V::Continue, c.positive},  {10.0, 0, V::Continue, c.positive},
                                         {10.5, 0, V::Switched, c.negative}, {11.0, 0, V::Continue, c.negative},
                                         {20.0, 0, V::End, c.negative}};
    for (const ScanTick& k : ticks) {
      run.Step.Elapsed = k.t;
      in.GroupMode = run.ParallelRunMode;
      EXPECT_STREQ(Name(station::TestParallelStep(run, in)), Name(k.verdict)) << int(c.type) << " at " << k.t;
      EXPECT_EQ(run.ParallelRunMode, k.mode) << int(c.type) << " at " << k.t;
    }
    EXPECT_DOUBLE_EQ(run.ParallelRunSetpoint, -10.0);
    // And back when the ramp comes up through zero.
    run.Step.Level1 = -10.0;
    run.Step.Level2 = 10.0;
    run.Step.Elapsed = 10.5;
    in.GroupMode = c.negative;
    EXPECT_EQ(station::TestParallelStep(run, in), V::Switched);
    EXPECT_EQ(run.ParallelRunMode, c.positive);
  }
}

TEST(ParallelStepEnd, AScanWithoutDurationEndsAtOnceWithoutDividingByZero) {
  // This covers each scan type from 9 to 12 with its starting mode. With a zero duration, the step
  // must end on the first tick and leave the set value at the level instead of a NaN or infinity.
  for (std::uint8_t type : {9, 10, 11, 12}) {
    const std::uint8_t mode = type == 9 ? 79 : type == 10 ? 81 : type == 11 ? 83 : 85;
    ParallelRunState run = Running(type, mode);
    run.Step.Level1 = 2.0;
    run.Step.Level2 = 2.0;
    run.Step.Duration = 0.0;
    run.Step.Elapsed = 0.0;
    ParallelStepInputs in;
    in.GroupMode = mode;
    in.GroupCurrent = 50.0;
    EXPECT_EQ(station::TestParallelStep(run, in), V::End) << int(type);
    EXPECT_TRUE(std::isfinite(run.ParallelRunSetpoint)) << int(type);
    EXPECT_EQ(run.ParallelRunSetpoint, 2.0) << int(type);
  }
}

// An impulse step as it starts: t1 = 1 s at level1, t2 = 0.5 s at level2,
// 10 s in all.
ParallelRunState Impulses(std::uint8_t type, std::uint8_t mode, double level1, double level2) {
  // The phase is 0 and the set value is already level1, so the first switch, due at SwitchTime =
  // t1 = 1 s, moves to level2. The shared baseline keeps every limit unset, so only the 10 s total
  // ends the step.
  ParallelRunState run = Running(type, mode);
  run.Step.Level1 = level1;
  run.Step.Level2 = level2;
  run.Step.Pulse1Time = 1.0;
  run.Step.Pulse2Time = 0.5;
  run.Step.SwitchTime = 1.0;
  run.Step.PulsePhase = 0;
  run.Step.Duration = 10.0;
  run.ParallelRunSetpoint = level1;
  return run;
}

// The switches should fall at 1.0, 1.5, 2.5, 3.0 and so on, two per 1.5 s. That makes 12 switches
// up to 9.0 s. The one due at 10.0 s coincides with the duration, and that tick returns End
// instead of Switched.
TEST(ParallelStepEnd, ImpulsesSwitchOnTheFixedScheduleWithoutRecords) {
  // +5 A and -5 A, ticked every 10 ms.
  ParallelRunState run = Impulses(13, 86, 5.0, -5.0);
  ParallelStepInputs in;
  in.GroupVoltage = 3.7;
  struct Switch {
    double t;
    double setpoint;
    std::uint8_t mode;
  };
  std::vector<Switch> switches;
  V last = V::Continue;
  int tick = 0;
  // The loop allows up to 11 s of ticks but stops on the first End, so Elapsed is left at the
  // ending tick.
  for (tick = 1; tick <= 1100 && last != V::End; ++tick) {
    // Elapsed is computed from the integer tick count instead of by adding 0.01 each time. This
    // keeps it free of accumulated rounding, so it reaches exactly 10.0.
    run.Step.Elapsed = tick / 100.0;
    in.GroupMode = run.ParallelRunMode;
    last = station::TestParallelStep(run, in);
    if (last == V::Switched) switches.push_back({run.Step.Elapsed, run.ParallelRunSetpoint, run.ParallelRunMode});
  }
  EXPECT_EQ(last, V::End);
  EXPECT_DOUBLE_EQ(run.Step.Elapsed, 10.0);
  ASSERT_GE(switches.size(), 3u);
  const std::vector<Switch> first = {{1.0, -5.0, 87}, {1.5, 5.0, 86}, {2.5, -5.0, 87}};
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_NEAR(switches[i].t, first[i].t, 1e-9) << i;
    EXPECT_EQ(switches[i].setpoint, first[i].setpoint) << i;
    EXPECT_EQ(switches[i].mode, first[i].mode) << i;
  }
  // Two switches per 1.5 s period; the one due at 10 s falls on the end.
  EXPECT_EQ(switches.size(), 12u);
  EXPECT_NEAR(switches.back().t, 9.0, 1e-9);
}

// At 1.7 s both the 1.0 s and the 1.5 s switches are overdue, yet only one switch happens. The
// next due time advances from the due time, not from the tick time. So 1.71 s takes the second
// switch, and the following switch is due at 1.5 + 1.0 = 2.5 s, not 2.71 s.
TEST(ParallelStepEnd, ALateTickSwitchesOnceAndKeepsTheSchedule) {
  ParallelRunState run = Impulses(14, 88, 20.0, -20.0);
  ParallelStepInputs in;
  in.GroupVoltage = 3.7;
  // Ticks at 0.9 s, then late at 1.7 s (past t1 and t1 + t2), then 1.71 s.
  const std::vector<std::pair<double, std::uint8_t>> ticks = {{0.9, 88}, {1.7, 89}, {1.71, 88}, {1.72, 88}};
  for (const auto& [t, mode] : ticks) {
    run.Step.Elapsed = t;
    in.GroupMode = run.ParallelRunMode;
    station::TestParallelStep(run, in);
    EXPECT_EQ(run.ParallelRunMode, mode) << t;
  }
  EXPECT_DOUBLE_EQ(run.Step.SwitchTime, 2.5);
}

// With StartsBelowLimit = 1 the step ends once the voltage reaches the limit or goes above it.
// With 0 it ends once the voltage reaches the limit or goes below it. An unset limit never ends
// the step, even at -50000 V.
TEST(ParallelStepEnd, ImpulsesEndOnTheVoltageAwayFromWhereTheyStarted) {
  struct Case {
    std::string what;
    std::uint8_t startsBelow;
    double limit;
    double voltage;
    V expected;
  };
  const std::vector<Case> cases = {
      {"started below, reaches the limit from below", 1, 4.0, 4.0, V::EndOnVoltage},
      {"started below, still below", 1, 4.0, 3.99, V::Continue},
      {"started above, reaches the limit from above", 0, 3.0, 3.0, V::EndOnVoltage},
      {"started above, still above", 0, 3.0, 3.01, V::Continue},
      {"no end voltage: only the total time", 0, LimitNotSet, -50000.0, V::Continue},
  };
  for (const Case& c : cases) {
    ParallelRunState run = Running(13, 86);
    run.Step.StartsBelowLimit = c.startsBelow;
    run.Step.VoltageLimit = c.limit;
    // Elapsed is 5 s, so a switch is due. The cases expected to continue therefore return
    // Switched, and the ending cases show that an end leaves PulsePhase unchanged.
    run.Step.SwitchTime = 1.0;  // due: the voltage end is tested first
    ParallelStepInputs in;
    in.GroupMode = 86;
    in.GroupVoltage = c.voltage;
    const V v = station::TestParallelStep(run, in);
    if (c.expected == V::Continue) {
      EXPECT_EQ(v, V::Switched) << c.what;
    } else {
      EXPECT_EQ(v, c.expected) << c.what;
      EXPECT_EQ(run.Step.PulsePhase, 0) << c.what << ": a tick that ends switches nothing";
    }
  }
}

// Types 16, 17 and 18 use tables 0, 1 and 2. Type 18 has the same mode for both signs, so its mode
// never changes. A stopped table yields Continue while the start request is still pending and End
// once the request has been cleared.
TEST(ParallelStepEnd, TableStepsTakeBackTheRequestAndEndWhenTheTableStops) {
  struct Case {
    std::uint8_t type;
    int table;
    std::uint8_t positive, negative;
  };
  for (const Case& c : {Case{16, 0, 91, 92}, Case{17, 1, 93, 94}, Case{18, 2, 95, 95}}) {
    ParallelRunState run = Running(c.type, c.positive);
    run.ParallelTableStart[static_cast<std::size_t>(c.table)] = 1;
    ParallelStepInputs in;
    in.GroupMode = c.positive;
    in.GroupVoltage = 3.7;
    // Returns a reference into in.Tables, so each assignment through it changes what the next call
    // sees.
    auto table = [&]() -> station::TableStepView& { return in.Tables[static_cast<std::size_t>(c.table)]; };
    const std::string what = std::to_string(c.type);
    // Not armed yet: the request stays, the value (0) is commanded.
    EXPECT_EQ(station::TestParallelStep(run, in), V::Continue) << what;
    EXPECT_EQ(run.ParallelTableStart[static_cast<std::size_t>(c.table)], 1) << what;
    EXPECT_EQ(run.ParallelRunSetpoint, 0.0) << what;
    // Running: the request is taken back and the table's value commanded,
    // the mode following its sign.
    table() = {true, -2.5};
    EXPECT_EQ(station::TestParallelStep(run, in), V::Continue) << what;
    EXPECT_EQ(run.ParallelTableStart[static_cast<std::size_t>(c.table)], 0) << what;
    EXPECT_EQ(run.ParallelRunSetpoint, -2.5) << what;
    EXPECT_EQ(run.ParallelRunMode, c.negative) << what;
    in.GroupMode = run.ParallelRunMode;
    table() = {true, 1.5};
    EXPECT_EQ(station::TestParallelStep(run, in), V::Continue) << what;
    EXPECT_EQ(run.ParallelRunMode, c.positive) << what;
    in.GroupMode = run.ParallelRunMode;
    // Stopped: the step ends.
    table() = {false, 0.0};
    EXPECT_EQ(station::TestParallelStep(run, in), V::End) << what;
  }
}

// With the third table field set and the table not running, the verdict is TableFailed, not End.
// In the first case the preceding running tick clears the request. In the second case the request
// is cleared by hand.
TEST(ParallelStepEnd, ATableStoppedOnAFailureIsNoCompletedStep) {
  struct Case {
    std::string what;
    bool ranFirst;  // the table ran before it failed
  };
  for (const Case& c : {Case{"failed while running", true}, Case{"failed when armed (request cleared)", false}}) {
    ParallelRunState run = Running(17, 93);
    run.ParallelTableStart[1] = 1;
    ParallelStepInputs in;
    in.GroupMode = 93;
    in.GroupVoltage = 3.7;
    if (c.ranFirst) {
      in.Tables[1] = {true, 20.0, false};
      EXPECT_EQ(station::TestParallelStep(run, in), V::Continue) << c.what;
    } else {
      run.ParallelTableStart[1] = 0;
    }
    in.Tables[1] = {false, 0.0, true};
    EXPECT_EQ(station::TestParallelStep(run, in), V::TableFailed) << c.what;
  }
}

// For type 16 the UMin and UMax bounds are inclusive at both ends. Type 17 without bounds ignores
// even 100 V. Type 18 ends on VoltageLimit once the voltage is at or below it.
TEST(ParallelStepEnd, TableVoltageBoundsEndOnVoltage) {
  struct Case {
    std::string what;
    std::uint8_t type;
    double umin, umax, limit, voltage;
    V expected;
  };
  const double N = LimitNotSet;
  const std::vector<Case> cases = {
      {"table I at its upper bound", 16, 3.0, 4.2, N, 4.2, V::EndOnVoltage},
      {"table I at its lower bound", 16, 3.0, 4.2, N, 3.0, V::EndOnVoltage},
      {"table I inside its bounds", 16, 3.0, 4.2, N, 3.5, V::Continue},
      {"table P without bounds", 17, N, N, N, 100.0, V::Continue},
      {"table R at its end voltage", 18, N, N, 3.0, 3.0, V::EndOnVoltage},
      {"table R above its end voltage", 18, N, N, 3.0, 3.01, V::Continue},
  };
  for (const Case& c : cases) {
    // Each table type starts in its positive-sign mode, as in the table-step test above.
    const std::uint8_t mode = c.type == 16 ? 91 : c.type == 17 ? 93 : 95;
    ParallelRunState run = Running(c.type, mode);
    run.Step.TableUMin = c.umin;
    run.Step.TableUMax = c.umax;
    run.Step.VoltageLimit = c.limit;
    ParallelStepInputs in;
    in.GroupMode = mode;
    in.GroupVoltage = c.voltage;
    // Every table is running at 1.0, so a stopped table cannot end the step and only the voltage
    // bounds decide the verdict.
    in.Tables = {{{true, 1.0}, {true, 1.0}, {true, 1.0}}};
    EXPECT_STREQ(Name(station::TestParallelStep(run, in)), Name(c.expected)) << c.what;
  }
}

}  // namespace
