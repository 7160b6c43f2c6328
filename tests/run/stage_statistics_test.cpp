// Stage ends and cycle ends: the CLK step line, the cycle summary and what a
// stage end does when the lines it reads back are not all readable.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "run/logger.h"
#include "tests/run/recording_fixture.h"

namespace {

using runtest::Bench;
using runtest::Rec;
using runtest::TempFolder;
using station::TimeFormat;

TEST(ClkStepLine, AConstantCurrentDischargeWithItsCapacitance) {
  TempFolder folder;
  Bench b;
  b.program.StepDescription[3] = "row 4";
  b.StartRun(folder);
  // Rest at 4.1 V, then a 5 A discharge for 4 minutes, then rest again.
  b.Block(1, {Rec(1, 3, 17, 30, 4.1, 0), Rec(1, 3, 17, 60, 4.1, 0)});
  b.Block(2, {Rec(1, 4, 13, 60, 4.0, -5, 24.0, 0.02), Rec(1, 4, 13, 120, 3.9, -5, 25.0, 0.02),
              Rec(1, 4, 13, 180, 3.7, -5, 26.0, 0.03), Rec(1, 4, 13, 240, 3.4, -5, 27.0, 0.03)});
  b.Block(3, {Rec(1, 5, 17, 30, 3.5, 0)});
  const auto& clk = b.run.Memo_Ch1ClkRz;
  // The first rest: nothing before it, no current change, no statistic.
  EXPECT_EQ(clk.Line(clk.Count() - 2),
            "       1  4RLAX       60.00 4.1000      0  25.0        0       0       0        0        0        0");
  // Ta and ESRa weighted by time; Q and E at the end; C from the 90 % and 10 %
  // points (3.9 V at 2 min, 3.4 V at 4 min, mean current -5 A): 1200 F; the
  // step from rest gives ESRd = |(4.0 - 4.1) / -5|.
  const std::string line = clk.LastLine();
  EXPECT_EQ(line,
            "       1  5DCCC      240.00 3.4000 -5.000  25.5 0.025000 -0.3333 -1.2750 1200.000        0 0.020000");
  EXPECT_EQ(platform::CharLength(line), 99);
  // The next stage starts from this one's end.
  EXPECT_DOUBLE_EQ(b.run.Logger.PrevStageEndVoltage, 3.4);
  EXPECT_DOUBLE_EQ(b.run.Logger.PrevStageEndCurrent, -5.0);
  EXPECT_EQ(b.run.Logger.StageStateCode, "17");
  const auto& t = b.run.Logger.Totals;
  EXPECT_EQ(t.CCount, 1);
  EXPECT_NEAR(t.CSum, 1200, 1e-9);
  EXPECT_EQ(t.EsrDCount, 1);
  EXPECT_EQ(t.EsrCCount, 0);
  EXPECT_EQ(t.TaCount, 2);
  EXPECT_NEAR(t.Duration, 300.0 / 3600, 1e-15);
}

TEST(ClkStepLine, ChargeAndFlatStagesHaveNoCapacitanceTheFirstStageItsOwnResistance) {
  TempFolder folder;
  Bench b;
  b.program.StepDescription[0] = "row 1";
  b.StartRun(folder);
  // A charge: its first line lies below both voltage points. Being the first
  // stage of the run, its step from nothing gives ESRc = |U / I|.
  b.Block(1, {Rec(0, 0, 10, 60, 3.6, 2), Rec(0, 0, 10, 120, 3.8, 2)});
  // A discharge at a flat voltage crosses neither point.
  b.Block(2, {Rec(0, 1, 13, 60, 3.7, -2), Rec(0, 1, 13, 120, 3.7, -2)});
  b.Block(3, {Rec(0, 2, 17, 60, 3.7, 0)});
  const auto& clk = b.run.Memo_Ch1ClkRz;
  EXPECT_EQ(station::LineColumns(clk.Line(clk.Count() - 2), 73, 99), "        0 1.800000        0");
  EXPECT_EQ(station::LineColumns(clk.LastLine(), 73, 81), "        0");
}

TEST(CycleSummaryLine, MeansRatiosAndTheirLimits) {
  const std::string step = "       7  4DCCC      240.00 3.4000 -5.000";
  const std::string raw = "       7  4DCCC      240.00 3.4000 -5.000  25.5 0.025000 -0.3333 -1.2750";
  struct Case {
    station::CycleTotals t;
    TimeFormat format;
    std::string line;
  };
  station::CycleTotals fast;  // a net charge in a very short cycle; more energy out than in
  fast.Duration = 0.001;
  fast.Qch = 20;
  fast.Qdch = -5;
  fast.Ech = 1;
  fast.Edch = -20;
  station::CycleTotals drain;  // a net discharge in a very short cycle; nothing put in
  drain.Duration = 0.0002;
  drain.Qdch = -5;
  station::CycleTotals full;
  full.Duration = 1.5;
  full.TaSum = 51;
  full.TaCount = 2;
  full.EsrASum = 0.05;
  full.EsrACount = 2;
  full.Qch = 4;
  full.Qdch = -5;
  full.Ech = 10;
  full.Edch = -12;
  full.CSum = 2400;
  full.CCount = 2;
  full.EsrCSum = 0.03;
  full.EsrCCount = 1;
  full.EsrDSum = 0.04;
  full.EsrDCount = 2;
  const std::vector<Case> cases = {
      {fast, TimeFormat::Seconds,
       "       7   GNRL        3.60 3.4000 -5.000   0.0        0 -5.0000 -20.000        0        0        0 10000  25.0 999.9"},
      {drain, TimeFormat::Seconds,
       "       7   GNRL        0.72 3.4000 -5.000   0.0        0 -5.0000       0        0        0        0-10000   0.0   0.0"},
      {full, TimeFormat::Clock,
       "       7   GNRL  1:30:00.00 3.4000 -5.000  25.5 0.025000 -5.0000 -12.000 1200.000 0.030000 0.020000 -0.67 125.0 120.0"},
      {full, TimeFormat::Hours,
       "       7   GNRL     1.50000 3.4000 -5.000  25.5 0.025000 -5.0000 -12.000 1200.000 0.030000 0.020000 -0.67 125.0 120.0"},
  };
  for (const Case& c : cases) {
    const std::string line = station::CycleSummaryLine(step, c.t, raw, c.format);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(platform::CharLength(line), 117);
  }
}

TEST(StageEnd, UnreadableColumnsStopNothingAndChargeAlwaysRestarts) {
  TempFolder folder;
  Bench b;
  b.program.StepDescription[0] = "row 1";
  b.StartRun(folder);
  b.Block(1, {Rec(0, 0, 13, 60, 3.7, -2, 25.0, 0.02), Rec(0, 0, 13, 120, 3.6, -2, 25.0, 0.02)});
  // Damage the ESR and voltage columns of the stage's first line, as an edited
  // or broken file reloaded after a restart could show them.
  auto lines = b.run.MemoRwRz0.Lines();
  std::string& first = lines[lines.size() - 2];
  first.replace(27, 7, "  ?.???");
  first.replace(47, 9, " ?.??????");
  b.run.MemoRwRz0.Clear();
  for (auto& l : lines) b.run.MemoRwRz0.Append(l);
  const auto clkBefore = b.run.Memo_Ch1ClkRz.Count();
  b.Block(2, {Rec(0, 1, 17, 60, 3.6, 0)});
  const auto& clk = b.run.Memo_Ch1ClkRz;
  ASSERT_EQ(clk.Count(), clkBefore + 2);
  // The step line stands; ESRa from the readable line, no C and no transition
  // without the first voltage; Q and E restart for the new stage.
  EXPECT_EQ(station::LineColumns(clk.LastLine(), 42, 99), "  25.0 0.020000 -0.0667 -0.2450        0        0        0");
  EXPECT_EQ(station::LineColumns(b.run.MemoRwRz0.LastLine(), 57, 72), "       0       0");
  EXPECT_EQ(b.run.Logger.Totals.TaCount, 1);
  EXPECT_EQ(b.run.Logger.Totals.EsrACount, 1);
}

TEST(StageEnd, AfterTheTestEndNothingMoreIsWrittenForTheCycle) {
  TempFolder folder;
  Bench b;
  b.program.StepDescription[0] = "row 1";
  b.StartRun(folder);
  b.Block(1, {Rec(0, 0, 17, 60, 3.7, 0), Rec(0, 0, 17, 120, 3.7, 0)});
  b.Block(2, {Rec(0, 0, 2, 5, 3.7, 0)});  // test end: the cycle's summary
  const auto clk = b.run.Memo_Ch1ClkRz.Lines();
  ASSERT_EQ(station::LineColumns(clk.back(), 9, 15), "   GNRL");
  EXPECT_EQ(b.host.arms, std::vector<int>{2000});
  b.Block(3, {Rec(0, 0, 1, 10, 3.7, 0)});  // idle after the end
  EXPECT_EQ(b.run.Memo_Ch1ClkRz.Lines(), clk);
  // The stage still counts, to be summed with a next cycle.
  EXPECT_EQ(b.run.Logger.Totals.TaCount, 1);
}

TEST(StageEnd, WithoutTheClkFileOnlyChargeAndEnergyRestart) {
  TempFolder folder;
  Bench b;
  b.settings.ClkChosen = false;
  b.program.StepDescription[0] = "row 1";
  b.StartRun(folder);
  b.Block(1, {Rec(0, 0, 13, 60, 3.7, -2), Rec(0, 0, 13, 120, 3.6, -2)});
  const auto logger = b.run.Logger;
  b.Block(2, {Rec(0, 1, 17, 60, 3.6, 0), Rec(1, 3, 13, 60, 3.7, -2)});
  EXPECT_EQ(b.run.Memo_Ch1ClkRz.Count(), 0);
  EXPECT_EQ(b.run.Logger.StageEsrCodes, logger.StageEsrCodes);
  EXPECT_EQ(b.run.Logger.StageStateCode, logger.StageStateCode);
  EXPECT_EQ(b.run.Logger.Totals.TaCount, 0);
  EXPECT_TRUE(b.host.arms.empty());
  EXPECT_EQ(station::LineColumns(b.run.MemoRwRz0.LastLine(), 57, 64), " -0.0333");
}

}  // namespace
