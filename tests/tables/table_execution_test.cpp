// Playing a table back: arming, the run condition, the time base, the
// bisection and interpolation, the operating range, and what a failure
// leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "link/analyzers.h"
#include "tables/table_execution.h"
#include "tests/tables/tables_fixture.h"

namespace station::test {
namespace {

using Kind = TableKind;
using Reason = TableFailure::Reason;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One table, the master's flags, the group and a clock that tests move.
class Execution : public ::testing::Test {
 protected:
  void Load(Kind kind, std::string_view text) {
    kind_ = kind;
    table_ = LoadedTable(kind, text);
  }

  std::uint8_t& StartFlag() {
    return in_.MasterFlags[kind_ == Kind::Current ? FlagTableIStart
                           : kind_ == Kind::Power ? FlagTablePStart
                                                  : FlagTableRStart];
  }
  std::uint8_t& StopFlag() {
    return in_.MasterFlags[kind_ == Kind::Current ? FlagTableIStop
                           : kind_ == Kind::Power ? FlagTablePStop
                                                  : FlagTableRStop];
  }
  std::uint8_t& Request() { return in_.ParallelTableStart[static_cast<int>(kind_)]; }

  // Each evaluation reads the clock, the flags, the request and the group mode when it is called.
  // Tests therefore set those first and inspect the table's fields afterwards.
  std::optional<TableFailure> Eval() { return ExecuteTable(table_, kind_, in_, clock_); }

  // Raised start flag for one evaluation, then dropped: the table runs
  // from now.
  void Start() {
    // The run's zero is the clock at the last evaluation that saw the flag raised. The flag is
    // lowered again because a held flag keeps restarting the run (see TheStartFlagHolds...).
    StartFlag() = 1;
    ASSERT_FALSE(Eval().has_value());
    ASSERT_EQ(table_.Running, 1);
    StartFlag() = 0;
  }

  // The value after the clock has moved to t seconds after the start.
  double At(double t) {
    // The time is set absolutely from start_, not advanced from the previous call. Tests can
    // therefore jump forward or backward freely between calls.
    clock_.monotonic = start_ + t;
    const auto failure = Eval();
    EXPECT_FALSE(failure.has_value()) << failure->message.English;
    return table_.Value;
  }

  // The failure an evaluation reports, and the table it leaves stopped.
  void ExpectFailure(const std::optional<TableFailure>& failure, Reason reason, std::int64_t line,
                     std::string_view english, std::string_view russian) {
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind, kind_);
    EXPECT_EQ(failure->reason, reason);
    EXPECT_EQ(failure->line, line);
    EXPECT_EQ(failure->message.English, english);
    EXPECT_EQ(failure->message.Russian, russian);
    // Every failure reason leaves the same state: stopped, with value and progress at zero, so
    // nothing half-played stays visible.
    EXPECT_EQ(table_.Running, 0);
    EXPECT_EQ(table_.Value, 0);
    EXPECT_EQ(table_.ExecProgress, 0);
  }

  void SetUp() override {
    // Mode 30 arms the current table, which is the fixture's default kind. Power and resistance
    // tests set 32 or 34 themselves.
    in_.GroupMode = 30;
    in_.ModelParameters = InitialModelParameters();
    clock_.monotonic = start_;
  }

  Kind kind_ = Kind::Current;
  ProfileTable table_;
  TableInputs in_;
  platform::FixedClock clock_;
  const double start_ = 1000;
};

TEST_F(Execution, TwoPointsAreInterpolatedToTheEnd) {
  Load(Kind::Current, "h\n0;0\n10;100");
  Start();
  EXPECT_EQ(table_.Value, 0);
  // Linear between (0,0) and (10,100): 2.5 s gives 25. Progress is elapsed over duration in
  // thousandths: 2.5 / 10 * 1000 = 250.
  EXPECT_EQ(At(2.5), 25);
  EXPECT_EQ(table_.Elapsed, 2.5);
  EXPECT_EQ(table_.ExecProgress, 250);
  EXPECT_EQ(At(10), 100);  // the end test is strict: the last point's value
  EXPECT_EQ(table_.ExecProgress, 1000);
  EXPECT_EQ(table_.Running, 1);
  // The first evaluation whose elapsed time exceeds the last point stops the table. It clears
  // value, elapsed time and progress and leaves Failed at 0, so a played profile differs from a
  // failed one.
  EXPECT_EQ(At(10.001), 0);  // past the last point: the normal end, no message
  EXPECT_EQ(table_.Running, 0);
  EXPECT_EQ(table_.Elapsed, 0);
  EXPECT_EQ(table_.ExecProgress, 0);
  EXPECT_EQ(table_.Failed, 0);
}

TEST_F(Execution, TheMultipliersScaleTimesFromTheFirstPointAndValues) {
  // The first point's time is the table's zero.
  Load(Kind::Power, "h\n100;10\n110;20\n120;-30");
  in_.GroupMode = 32;
  table_.ValueMultiplier = -2;
  table_.TimeMultiplier = 3;
  Start();
  // Times become (t - 100) * 3, putting the points at 0, 30 and 60 s. Values become 10 * -2 = -20,
  // then -40 and 60. So 15 s is halfway from -20 to -40, giving -30, and 45 s is halfway from -40
  // to 60, giving 10.
  EXPECT_EQ(table_.Value, -20);
  EXPECT_EQ(At(15), -30);
  EXPECT_EQ(At(30), -40);
  EXPECT_EQ(At(45), 10);
  EXPECT_EQ(At(60), 60);
  EXPECT_EQ(At(61), 0);
  EXPECT_EQ(table_.Running, 0);
}

TEST_F(Execution, AnExactHitAtAProbedLineTakesThatLineAndProbesNoFurther) {
  // Lines 1..4: the first probe is line 2.
  Load(Kind::Current, "h\n0;0\n10;50\n20;10\n30;0");
  Start();
  table_.Lines = [] {
    platform::LineList damaged;
    damaged.SetText("h\n0;0\n10;50\nx\n30;0");
    return damaged;
  }();
  EXPECT_EQ(At(10), 50);
  // Between lines 2 and 4 the bisection reads line 3.
  clock_.monotonic = start_ + 15;
  ExpectFailure(Eval(), Reason::UnreadableLine, 3, "  Failed to get data from line no.3 of the current table!",
                "  Не удалось получить данне из строки №3 таблицы тока!");
}

TEST_F(Execution, UnreadableFirstAndLastLinesStopTheTable) {
  struct Case {
    const char* lines;
    Reason reason;
    std::int64_t line;
    const char* english;
    const char* russian;
  } cases[] = {
      {"h\nx\n10;1\n20;2", Reason::UnreadableLine, 1, "  Failed to get data from line no.1 of the power table!",
       "  Не удалось получить данные из строки №1 таблицы мощности!"},
      {"h\n0;1\n10;1\n20,5;2", Reason::UnreadableLastLine, 3,
       "  Failed to get data from the last line of the power table!",
       "  Не удалось получить данные из последней строки таблицы мощности!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    // Each case reloads and arms a good table first, so the damaged lines are met only by the
    // evaluation at 5 s.
    Load(Kind::Power, "h\n0;1\n10;1\n20;2");
    in_.GroupMode = 32;
    clock_.monotonic = start_;
    Start();
    table_.Lines.SetText(c.lines);
    clock_.monotonic = start_ + 5;
    ExpectFailure(Eval(), c.reason, c.line, c.english, c.russian);
  }
}

TEST_F(Execution, TheStartFlagHoldsTheFirstValueAndTimeRunsFromItsLastSight) {
  Load(Kind::Current, "h\n0;5\n10;15");
  StartFlag() = 1;
  // While the flag stays raised, each evaluation restarts the run. The value stays at the first
  // point, and elapsed time and progress stay at zero, though the clock moves 1 s each time.
  for (int i = 0; i < 5; ++i) {
    clock_.Advance(1);
    ASSERT_FALSE(Eval().has_value());
    EXPECT_EQ(table_.Value, 5);
    EXPECT_EQ(table_.Elapsed, 0);
    EXPECT_EQ(table_.ExecProgress, 0);
  }
  const double lastSeen = clock_.monotonic;
  StartFlag() = 0;
  // Time counts from the last evaluation that saw the flag. 4 s into (0,5)-(10,15) gives 5 + (15 -
  // 5) * 4 / 10 = 9.
  clock_.monotonic = lastSeen + 4;
  ASSERT_FALSE(Eval().has_value());
  EXPECT_EQ(table_.Elapsed, 4);
  EXPECT_EQ(table_.Value, 9);
}

TEST_F(Execution, TheStopFlagEndsATableOnlyForAMasterWorkingAlone) {
  // With ParallelCount 1 the stop flag ends the table and zeroes its value. With 2 or 3 it is
  // ignored and the value stays at the first point, 1, since the clock has not moved since arming.
  for (int parallel : {1, 2, 3}) {
    SCOPED_TRACE(parallel);
    Load(Kind::Resistance, "h\n0;1\n10;2");
    in_.GroupMode = 34;
    in_.ParallelCount = parallel;
    StopFlag() = 0;
    clock_.monotonic = start_;
    Start();
    StopFlag() = 1;
    EXPECT_FALSE(Eval().has_value());
    EXPECT_EQ(table_.Running, parallel >= 2 ? 1 : 0);
    EXPECT_EQ(table_.Value, parallel >= 2 ? 1 : 0);
    EXPECT_EQ(table_.Failed, 0);
  }
}

TEST_F(Execution, GroupModesArmAndKeepEachTable) {
  struct Case {
    Kind kind;
    std::uint8_t mode;
    bool arms;
  } cases[] = {
      {Kind::Current, 30, true},  {Kind::Current, 31, true},     {Kind::Current, 91, true},
      {Kind::Current, 92, true},  {Kind::Current, 32, false},    {Kind::Current, ModeMixed, false},
      {Kind::Current, 1, false},  {Kind::Power, 32, true},       {Kind::Power, 33, true},
      {Kind::Power, 93, true},    {Kind::Power, 94, true},       {Kind::Power, 30, false},
      {Kind::Power, 95, false},   {Kind::Resistance, 34, true},  {Kind::Resistance, 95, true},
      {Kind::Resistance, 35, false}, {Kind::Resistance, 92, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " in mode " << int{c.mode});
    Load(c.kind, "h\n0;1\n10;2");
    // The inputs are cleared per case so that flags of the previous kind cannot arm or stop this
    // one. ModelParameters must then be set again.
    in_ = {};
    in_.ModelParameters = InitialModelParameters();
    in_.GroupMode = c.mode;
    StartFlag() = 1;
    EXPECT_FALSE(Eval().has_value());
    EXPECT_EQ(table_.Running, c.arms ? 1 : 0);
    // IsArmingMode must agree with what Eval actually did, so both describe the same set of modes
    // per kind.
    EXPECT_EQ(IsArmingMode(c.kind, c.mode), c.arms);
  }
}

TEST_F(Execution, ModeMixedKeepsARunningTableAndAnotherTablesModeStopsIt) {
  Load(Kind::Current, "h\n0;0\n10;10");
  Start();
  // ModeMixed neither arms nor stops a table: the running current table continues, as it does in
  // 31, another current mode.
  in_.GroupMode = ModeMixed;
  EXPECT_EQ(At(3), 3);
  EXPECT_EQ(table_.Running, 1);
  in_.GroupMode = 31;
  EXPECT_EQ(At(4), 4);
  in_.GroupMode = 32;
  // Mode 32 arms only the power table, so the current table stops and reports 0.
  EXPECT_EQ(At(5), 0);
  EXPECT_EQ(table_.Running, 0);
  in_.GroupMode = 30;  // without a start flag nothing arms it again
  EXPECT_EQ(At(6), 0);
  EXPECT_EQ(table_.Running, 0);
}

TEST_F(Execution, AClosedTableStopsWithoutAMessage) {
  Load(Kind::Current, "h\n0;0\n10;10");
  Start();
  // Closing between evaluations makes the next one stop the table and return no failure.
  CloseTable(table_);
  EXPECT_EQ(At(3), 0);
  EXPECT_EQ(table_.Running, 0);
}

TEST_F(Execution, ValuesOutsideTheOperatingRangeStopTheTable) {
  // KVR-M1 alone: ±150.0001 A, ±1750.001 W, at least 0.0099999 ohm.
  struct Case {
    const char* what;
    Kind kind;
    const char* lines;
    double valueMultiplier;
    double at;  // s after the start
    double value;
    std::int64_t line;
    const char* english;
    const char* russian;
  } cases[] = {
      {"a probed line beyond, though the value at that time is in range", Kind::Current,
       "h\n0;0\n10;0\n20;200\n30;0\n40;0", 1, 5, 200, 3,
       "  Executable current value according to current table (200.00 A, see. line no.3) is outside the operating "
       "range of the Analazer!",
       "  Исполняемое значение тока по таблице тока (200.00 А, см. строку №3) вышло за пределы рабочего диапазона "
       "Анализатора!"},
      {"the first line, tested at every evaluation", Kind::Power, "h\n0;-2000\n10;0", 1, 0, -2000, 1,
       "  Executable power value according to the power table (-2000.00 W, see. line no.1) is outside the operating "
       "range of the Analazer!",
       "  Исполняемое значение мощности по таблице мощности (-2000.00 Вт, см. строку №1) вышло за пределы рабочего "
       "диапазона Анализатора!"},
      {"an inverted profile is tested inverted", Kind::Current, "h\n0;0\n10;-100\n20;-200", -1, 16, 160, 2,
       "  Executable current value according to current table (160.00 A, see. line no.2) is outside the operating "
       "range of the Analazer!",
       "  Исполняемое значение тока по таблице тока (160.00 А, см. строку №2) вышло за пределы рабочего диапазона "
       "Анализатора!"},
      {"resistance below the minimum, with 3 decimals", Kind::Resistance, "h\n0;0.2\n10;0.05", 0.1, 8, 0.008, 1,
       "  Executable resistance value according to resistance table (0.008 Ohm, see. line no.1) is outside the "
       "operating range of the Analazer!",
       "  Исполняемое значение сопротивления по таблице сопротивления (0.008 Ом, см. строку №1) вышло за пределы "
       "рабочего диапазона Анализатора!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.kind, c.lines);
    // Each kind needs its own arming mode: 30 for current, 32 for power, 34 for resistance.
    in_.GroupMode = c.kind == Kind::Current ? 30 : c.kind == Kind::Power ? 32 : 34;
    table_.ValueMultiplier = c.valueMultiplier;
    clock_.monotonic = start_;
    StartFlag() = 1;
    std::optional<TableFailure> failure = Eval();
    StartFlag() = 0;
    // Cases at 0 s fail in the arming evaluation itself. The others must arm cleanly and fail only
    // at their later time.
    if (c.at > 0) {
      ASSERT_FALSE(failure.has_value());
      clock_.monotonic = start_ + c.at;
      failure = Eval();
    }
    ExpectFailure(failure, Reason::OutOfRange, c.line, c.english, c.russian);
    ASSERT_TRUE(failure.has_value());
    EXPECT_DOUBLE_EQ(failure->value, c.value);
    EXPECT_EQ(table_.Failed, 1);
    // A range failure sets Failed and the red error label but keeps the table loaded, unlike
    // CloseTable, which clears it.
    EXPECT_EQ(table_.Loaded, 1);  // a failed table stays loaded
    EXPECT_EQ(table_.ResultText, "ОШИБКА");
    EXPECT_EQ(table_.ResultColor, platform::clRed);
  }
}

TEST_F(Execution, ResistanceHasNoUpperBoundButMustStayFinite) {
  Load(Kind::Resistance, "h\n0;1e6\n10;1e7");
  in_.GroupMode = 34;
  Start();
  // 1e6 + 0.5 * (1e7 - 1e6) = 5.5e6 is accepted, far beyond the current and power limits, since
  // resistance has no upper bound.
  EXPECT_EQ(At(5), 5.5e6);

  // Scaled beyond a double: infinite, which no encoder can carry.
  Load(Kind::Resistance, "h\n0;1e305\n10;1e306");
  // 1e305 * 9999999 exceeds the largest double and becomes infinite, so arming fails on the first
  // point with OutOfRange and the value stays 0.
  table_.ValueMultiplier = 9999999;
  StartFlag() = 1;
  const auto failure = Eval();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->reason, Reason::OutOfRange);
  EXPECT_EQ(table_.Value, 0);
}

TEST_F(Execution, TheLastPointIsTestedOnlyThroughTheValuesNearIt) {
  Load(Kind::Current, "h\n0;0\n10;300");
  // The last point, 300, is out of range, yet arming succeeds, and 2 s gives 300 * 2 / 10 = 60.
  Start();
  EXPECT_EQ(At(2), 60);
  clock_.monotonic = start_ + 6;
  const auto failure = Eval();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->value, 180);
  EXPECT_EQ(failure->line, 1);  // the lower point of the segment
}

TEST_F(Execution, AFailureAtArmingGivesOneMessageUntilTheFlagDrops) {
  Load(Kind::Current, "h\n0;500\n10;0");
  std::vector<TableFailure> failures;
  auto run = [&](int evaluations) {
    for (int i = 0; i < evaluations; ++i) {
      clock_.Advance(0.01);
      if (auto f = Eval()) failures.push_back(*f);
    }
  };
  StartFlag() = 1;
  // The first value, 500, is out of range. A hundred evaluations with the flag held give a single
  // failure and leave the table stopped, so a held flag does not repeat the message.
  run(100);
  EXPECT_EQ(failures.size(), 1u);
  EXPECT_EQ(table_.Running, 0);
  StartFlag() = 0;
  run(3);
  EXPECT_EQ(failures.size(), 1u);
  StartFlag() = 1;  // a new start is a new try
  run(10);
  EXPECT_EQ(failures.size(), 2u);
}

TEST_F(Execution, APcDrivenRequestThatFailsIsReportedOnceAndTheFailureStaysVisible) {
  Load(Kind::Power, "h\n0;5000\n10;0");
  // Mode 93 arms the power table. Its first value, 5000, is beyond the power range, so the first
  // evaluation fails.
  in_.GroupMode = 93;
  Request() = 1;
  const auto failure = Eval();
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind, Kind::Power);
  // Even when the request is not cleared at once, no second message.
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(Eval().has_value());
  Request() = 0;  // the caller clears it on the failure
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Eval().has_value());
  // A run that sees the table stopped with its request clear can tell the
  // failure from a played profile.
  EXPECT_EQ(table_.Running, 0);
  EXPECT_EQ(table_.Failed, 1);

  // The next arming clears it.
  table_.Lines.SetText("h\n0;500\n10;0");
  Request() = 1;
  EXPECT_FALSE(Eval().has_value());
  EXPECT_EQ(table_.Running, 1);
  EXPECT_EQ(table_.Failed, 0);
}

TEST_F(Execution, AClockThatGoesBackHoldsTheFirstValue) {
  Load(Kind::Current, "h\n0;10\n10;20\n20;30");
  Start();
  EXPECT_EQ(At(5), 15);
  // A clock an hour before the start gives negative elapsed time. That is held at zero, so the
  // table keeps running on its first value.
  clock_.monotonic = start_ - 3600;
  EXPECT_FALSE(Eval().has_value());
  EXPECT_EQ(table_.Elapsed, 0);
  EXPECT_EQ(table_.Value, 10);
  EXPECT_EQ(table_.ExecProgress, 0);
  EXPECT_EQ(table_.Running, 1);
  // The start time is kept through the jump, so 15 s later the run resumes on (10,20)-(20,30) and
  // gives 25.
  EXPECT_EQ(At(15), 25);
}

TEST_F(Execution, MultipliersItCannotRunOnNeverArmATable) {
  struct Case {
    const char* what;
    double value, time;
    bool arms;
  } cases[] = {
      {"usable", 1, 1, true},
      {"a negative value multiplier", -1, 0.5, true},
      {"time multiplier 0", 1, 0, false},
      {"a negative time multiplier", 1, -1, false},
      {"a rejected time multiplier", 1, NoValue, false},
      {"an infinite time multiplier", 1, kInf, false},
      {"a NaN time multiplier", 1, kNaN, false},
      {"a NaN value multiplier", kNaN, 1, false},
      {"an infinite value multiplier", -kInf, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(Kind::Current, "h\n0;1\n10;2");
    table_.ValueMultiplier = c.value;
    // Arming needs a finite value multiplier and a finite time multiplier above zero; NoValue is
    // refused like the others. A refused table still keeps a finite value and progress within
    // 0..1000.
    table_.TimeMultiplier = c.time;
    StartFlag() = 1;
    EXPECT_FALSE(Eval().has_value());
    EXPECT_EQ(table_.Running, c.arms ? 1 : 0);
    EXPECT_TRUE(std::isfinite(table_.Value));
    EXPECT_TRUE(table_.ExecProgress >= 0 && table_.ExecProgress <= 1000);
  }
}

TEST_F(Execution, NoNonFiniteValueLeavesARunningTable) {
  // A multiplier that turns unusable while the table runs (the edits are
  // locked during a run, so only a damaged state could do it).
  for (double tm : {kNaN, kInf, 0.0, -1.0}) {
    SCOPED_TRACE(tm);
    Load(Kind::Resistance, "h\n0;1\n10;2");
    in_.GroupMode = 34;
    clock_.monotonic = start_;
    Start();
    // The multiplier changes after arming, so only the running path meets it. Whether the
    // evaluation fails is ignored; only the fields' ranges are checked.
    table_.TimeMultiplier = tm;
    clock_.monotonic = start_ + 5;
    Eval();
    EXPECT_TRUE(std::isfinite(table_.Value));
    EXPECT_TRUE(table_.ExecProgress >= 0 && table_.ExecProgress <= 1000);
  }
}

TEST(ExecuteTables, EachModeRunsOnlyItsOwnTable) {
  TableState tables;
  tables.TableI = LoadedTable(TableKind::Current, "h\n0;1\n10;2");
  tables.TableP = LoadedTable(TableKind::Power, "h\n0;3\n10;4");
  tables.TableR = LoadedTable(TableKind::Resistance, "h\n0;5\n10;6");
  TableInputs in;
  in.ModelParameters = InitialModelParameters();
  // All three start flags are raised, but mode 33 arms only the power table, whose value is its
  // first point, 3.
  in.MasterFlags[FlagTableIStart] = in.MasterFlags[FlagTablePStart] = in.MasterFlags[FlagTableRStart] = 1;
  in.GroupMode = 33;
  platform::FixedClock clock;
  const TableFailures failures = ExecuteTables(tables, in, clock);
  for (const auto& f : failures) EXPECT_FALSE(f.has_value());
  EXPECT_EQ(tables.TableI.Running, 0);
  EXPECT_EQ(tables.TableP.Running, 1);
  EXPECT_EQ(tables.TableP.Value, 3);
  EXPECT_EQ(tables.TableR.Running, 0);

  // A failure comes back at its table's place.
  tables.TableR.ValueMultiplier = 0.001;
  in.GroupMode = 95;
  const TableFailures r = ExecuteTables(tables, in, clock);
  EXPECT_FALSE(r[0].has_value());
  EXPECT_FALSE(r[1].has_value());
  ASSERT_TRUE(r[2].has_value());
  EXPECT_EQ(r[2]->kind, TableKind::Resistance);
  EXPECT_EQ(tables.TableP.Running, 0);  // mode 95 is not a power mode
}

}  // namespace
}  // namespace station::test
