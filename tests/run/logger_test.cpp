// The measurement record logger: the RAW line, its columns, the ESR
// averaging, the repeat filter, stages and cycles, and the acknowledgement.

#include "run/logger.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/settings_codec.h"
#include "platform/text.h"
#include "tests/run/recording_fixture.h"

namespace {

using runtest::Bench;
using runtest::Rec;
using runtest::TempFolder;
using station::TimeFormat;

// ---- ESR-period averaging --------------------------------------------------------------

TEST(EsrAveraging, ValuesOfThePeriodAndPulseTables) {
  EXPECT_NEAR(station::AverageCurrentOverEsrPeriod(1, 0, 10), 9.880597, 5e-7);    // 10 x 0.993 / 1.005
  EXPECT_NEAR(station::AverageCurrentOverEsrPeriod(1, 0, -10), -9.810945, 5e-7);  // -10 x 0.986 / 1.005
  EXPECT_NEAR(station::AverageCurrentOverEsrPeriod(15, 0, 1), 0.99999986, 5e-9);
  EXPECT_NEAR(station::AverageCurrentOverEsrPeriod(1, 15, 10), 0.0165225, 5e-8);  // pulse longer than the period
  EXPECT_EQ(station::AverageCurrentOverEsrPeriod(1, 0, 0), 0.0);
  for (const double x : {10.0, -10.0, 0.37, -2.5}) {
    for (const int p : {1, 4, 9, 15}) {
      for (const int q : {0, 7, 15}) {
        const double back = station::CurrentFromEsrPeriodAverage(
            static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(q),
            station::AverageCurrentOverEsrPeriod(static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(q), x));
        EXPECT_NEAR(back, x, 1e-12) << x << " " << p << " " << q;
      }
    }
  }
  // No ESR measurement, or codes no table holds (a restored or a step
  // beyond the program): the current as it is.
  for (const auto& [p, q] : std::vector<std::pair<int, int>>{{0, 3}, {16, 0}, {255, 4}, {3, 16}, {3, 200}}) {
    EXPECT_EQ(station::AverageCurrentOverEsrPeriod(static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(q), -3.25),
              -3.25);
    EXPECT_EQ(station::CurrentFromEsrPeriodAverage(static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(q), -3.25),
              -3.25);
  }
  station::CompiledProgram program;
  program.StepESRPeriod[47] = 4;
  program.StepESRDuration[47] = 2;
  EXPECT_EQ(station::EsrCodesOfStep(program, 47).Period, 4);
  EXPECT_EQ(station::EsrCodesOfStep(program, 47).Pulse, 2);
  EXPECT_EQ(station::EsrCodesOfStep(program, 48).Period, 0);
  EXPECT_EQ(station::EsrCodesOfStep(program, 98).Period, 0);
}

// ---- The RAW line --------------------------------------------------------------------------

TEST(RawResultLine, FirstRecordOfAStage) {
  for (const auto format : {TimeFormat::Seconds, TimeFormat::Clock}) {
    TempFolder folder;
    Bench b;
    b.settings.ClkChosen = false;
    b.settings.Format = format;
    b.host.header.Format = format;
    b.program.StepDescription[4] = " 5. Discharge CC 2 A";
    b.StartRun(folder);
    b.Log(Rec(3, 4, 13, 125.5, 3.7512, -2, 25.3, 0.0123));
    const std::string line = b.run.MemoRwRz0.LastLine();
    if (format == TimeFormat::Seconds) {
      EXPECT_EQ(line, "       3  5DCCC      125.50 3.7512 -2.000  25.3 0.012300 -0.0697 -0.2615");
    } else {
      EXPECT_EQ(line, "       3  5DCCC  0:02:05.50 3.7512 -2.000  25.3 0.012300 -0.0697 -0.2615");
    }
    // An empty line before the first line of a stage.
    EXPECT_EQ(b.run.MemoRwRz0.Line(b.run.MemoRwRz0.Count() - 2), "");
  }
}

TEST(RawResultLine, ColumnsAtTheirEdges) {
  struct Case {
    std::int64_t cycle;
    int step;
    int mode;
    double t, u, i, temperature, esr;
    TimeFormat format;
    std::string head;
  };
  const std::vector<Case> cases = {
      {0, 0, 10, 0, 0, 0, 0, 0, TimeFormat::Seconds, "       0  1CHCC        0.00      0      0   0.0        0"},
      {12, 47, 4, 1, 1, 1, 136.0, 1, TimeFormat::Seconds, "      12 48????        1.00 1.0000 1.0000     ? 1.000000"},
      {12, 98, 255, 1, 1, 1, 135.9, 1, TimeFormat::Seconds, "      12 99ALRM        1.00 1.0000 1.0000 135.9 1.000000"},
      {99999999, 3, 13, 3725.5, 4.2, -12.5, -20.04, 0.5, TimeFormat::Seconds,
       "99999999  4DCCC     3725.50 4.2000 -12.50 -20.0 0.500000"},
      {1, 3, 13, 3725.5, 10, -10, 25, 0, TimeFormat::Minutes,
       "       1  4DCCC     62.0917 10.000 -10.00  25.0        0"},
      {1, 3, 13, 3725.5, 10, -10, 25, 0, TimeFormat::Hours, "       1  4DCCC     1.03486 10.000 -10.00  25.0        0"},
      {1, 3, 13, 3725.5, 10, -10, 25, 0, TimeFormat::Days, "       1  4DCCC   0.0431192 10.000 -10.00  25.0        0"},
      {1, 3, 13, 3725.5, 10, -10, 25, 0, TimeFormat::Clock, "       1  4DCCC  1:02:05.50 10.000 -10.00  25.0        0"},
  };
  for (const Case& c : cases) {
    const std::string head = station::RawLineHead(c.cycle, c.step, static_cast<std::uint8_t>(c.mode), c.t, c.u, c.i,
                                                  c.temperature, c.esr, c.format);
    EXPECT_EQ(head, c.head);
    EXPECT_EQ(platform::CharLength(head), 56) << c.head;
  }
}

TEST(RawResultLine, LimitsOfCycleAndStepAndTheAveragedCurrent) {
  TempFolder folder;
  Bench b;
  b.settings.ClkChosen = false;
  b.program.StepDescription[0] = "row 1";
  b.program.StepESRPeriod[2] = 1;    // 1 s
  b.program.StepESRDuration[2] = 0;  // 5 ms
  b.StartRun(folder);
  b.Log(Rec(2, 2, 13, 10, 3.5, -10));
  // The current column shows the current averaged over the ESR period.
  EXPECT_EQ(station::LineColumns(b.run.MemoRwRz0.LastLine(), 35, 41), " -9.811");
  // A step beyond the program has no ESR codes; the column shows 99.
  b.Log(Rec(2, 120, 13, 20, 3.5, -10));
  EXPECT_EQ(station::LineColumns(b.run.MemoRwRz0.LastLine(), 9, 11), " 99");
  EXPECT_EQ(station::LineColumns(b.run.MemoRwRz0.LastLine(), 35, 41), " -10.00");
  b.Log(Rec(123456789, 1, 13, 5, 3.5, -10));
  EXPECT_EQ(station::LineColumns(b.run.MemoRwRz0.LastLine(), 1, 8), "99999999");
  EXPECT_EQ(b.run.Files.RawFileName, folder / "cell-99999999.txt");
}

TEST(Logger, ChargeAndEnergyByTheTrapezoid) {
  TempFolder folder;
  Bench b;
  b.settings.ClkChosen = false;
  b.program.StepDescription[0] = "row 1";
  b.StartRun(folder);
  b.Log(Rec(0, 0, 10, 5, 4.0, 2));
  const double qch = b.run.Logger.Totals.Qch;
  EXPECT_NEAR(qch, 5.0 / 3600 * 2, 1e-15);  // the first record counts from the step's start
  b.Log(Rec(0, 0, 10, 15, 4.0, 2));
  EXPECT_NEAR(b.run.Logger.Totals.Qch - qch, 0.0055556, 5e-8);
  EXPECT_NEAR(b.run.StageCharge, 15.0 / 3600 * 2, 1e-15);
  EXPECT_EQ(station::LineColumns(b.run.MemoRwRz0.LastLine(), 57, 72), " 0.00833 0.03333");
  // A discharge puts its increments into the taken-out sums.
  b.Log(Rec(0, 1, 13, 36, 4.0, -1));
  EXPECT_NEAR(b.run.Logger.Totals.Qdch, -0.01, 1e-15);
  EXPECT_NEAR(b.run.Logger.Totals.Edch, -0.04, 1e-15);
}

// ---- Filters and acknowledgement -----------------------------------------------------------

TEST(Logger, ARepeatedRecordGivesOneLineAndTwoAcknowledgements) {
  TempFolder folder;
  Bench b;
  b.settings.ClkChosen = false;
  b.StartRun(folder);
  const auto r = Rec(1, 3, 13, 10, 3.7, -2);
  ASSERT_TRUE(b.Block(7, {r}));
  EXPECT_EQ(b.link.AckedLogBlock[0], 7);
  const auto lines = b.run.MemoRwRz0.Count();
  ASSERT_TRUE(b.Block(8, {r}));
  EXPECT_EQ(b.link.AckedLogBlock[0], 8);
  EXPECT_EQ(b.run.MemoRwRz0.Count(), lines);
  // Records of a PC-driven run never meet the filter.
  auto pc = r;
  pc.fromDevice = 0;
  b.Log(pc);
  b.Log(pc);
  EXPECT_EQ(b.run.MemoRwRz0.Count(), lines + 2);
}

TEST(Logger, AnAllZeroRecordRightAfterStartIsLogged) {
  TempFolder folder;
  Bench b;
  b.settings.ClkChosen = false;
  b.StartRun(folder);
  ASSERT_TRUE(b.Block(1, {Rec(0, 0, 0, 0, 0, 0, 0, 0)}));
  EXPECT_EQ(b.run.MemoRwRz0.LastLine(), "       0  1INIT        0.00      0      0   0.0        0       0       0");
  EXPECT_EQ(b.link.AckedLogBlock[0], 1);
  // Sent again, it is a repeat now.
  const auto lines = b.run.MemoRwRz0.Count();
  b.Block(2, {Rec(0, 0, 0, 0, 0, 0, 0, 0)});
  EXPECT_EQ(b.run.MemoRwRz0.Count(), lines);
}

TEST(Logger, CycleJumpsAreLoggedANegativeCycleIsRefused) {
  TempFolder folder;
  Bench b;
  b.settings.ClkChosen = false;
  b.StartRun(folder);
  double t = 0;
  for (const auto& [from, to] : std::vector<std::pair<int, int>>{{5, 8}, {0, 8}, {5, 0}}) {
    b.Block(1, {Rec(from, 3, 13, t += 10, 3.7, -2)});
    b.Block(2, {Rec(to, 3, 13, t += 10, 3.7, -2)});
    EXPECT_EQ(station::ResultLineCycle(b.run.MemoRwRz0.LastLine()), to) << from << " to " << to;
    EXPECT_EQ(b.link.AckedLogBlock[0], 2);
    EXPECT_EQ(b.run.Logger.PrevRecordCycle, to);
  }
  const auto before = b.run.Logger;
  const auto lines = b.run.MemoRwRz0.Count();
  b.Block(3, {Rec(-1, 3, 13, 30, 3.7, -2)});
  EXPECT_EQ(b.run.MemoRwRz0.Count(), lines);
  EXPECT_EQ(b.link.AckedLogBlock[0], 2);
  EXPECT_EQ(b.run.Logger, before);  // not in the ring either
}

TEST(Logger, WithoutAResultFileOnlyAcknowledgedBeforeTheFirstRefreshNothing) {
  Bench b;
  b.link.LastLogBlockNumber[0] = 4;
  b.Log(Rec(1, 3, 13, 10, 3.7, -2));
  EXPECT_TRUE(b.Commit());
  EXPECT_EQ(b.link.AckedLogBlock[0], 4);
  EXPECT_EQ(b.run.MemoRwRz0.Count(), 0);

  TempFolder folder;
  Bench c;
  c.StartRun(folder);
  c.run.FirstRefreshDone = 0;
  c.link.LastLogBlockNumber[0] = 9;
  const auto lines = c.run.MemoRwRz0.Count();
  c.Log(Rec(1, 3, 13, 10, 3.7, -2));
  c.Commit();
  EXPECT_EQ(c.link.AckedLogBlock[0], 0);
  EXPECT_EQ(c.run.MemoRwRz0.Count(), lines);
}

TEST(Logger, ARingRestoredFromTheSettingsFileStillKnowsItsRecords) {
  // Values below 0.1 do not survive the settings file's 18 decimals bit for
  // bit; the ring compares what the file gives back.
  const auto r = Rec(1, 3, 13, 0.0065536 * 3, 3.7, -0.0011111111111111111, 25.1, 0.000123456789012345);
  ASSERT_NE(platform::CanonicalSettingsReal(r.current), r.current);
  TempFolder folder;
  Bench b;
  b.settings.ClkChosen = false;
  b.StartRun(folder);
  b.Block(1, {r});
  // The ring as the settings file writes and reads it back.
  station::LoggerState restored = b.run.Logger;
  for (auto& e : restored.RecentRecords) {
    for (double* v : {&e.stepTime, &e.esr, &e.voltage, &e.current, &e.temperature}) {
      *v = *platform::ParseSettingsReal(platform::FormatSettingsReal(*v));
    }
  }
  b.run.Logger = restored;
  const auto lines = b.run.MemoRwRz0.Count();
  b.Block(2, {r});
  EXPECT_EQ(b.run.MemoRwRz0.Count(), lines);
  EXPECT_EQ(b.link.AckedLogBlock[0], 2);
}

TEST(Logger, TheRingHolds528Records) {
  TempFolder folder;
  Bench b;
  b.settings.ClkChosen = false;
  b.StartRun(folder);
  for (int k = 0; k < 529; ++k) b.Log(Rec(1, 3, 13, k + 1, 3.7, -2));
  EXPECT_EQ(b.run.Logger.RecentRecordsPos, 1);
  const auto lines = b.run.MemoRwRz0.Count();
  b.Log(Rec(1, 3, 13, 1, 3.7, -2));               // pushed out of the ring: logged again
  b.Log(Rec(1, 3, 13, 529, 3.7, -2));             // still there
  EXPECT_EQ(b.run.MemoRwRz0.Count(), lines + 2);  // a separator (time went back) and one line
}

// ---- Stages and cycles ------------------------------------------------------------------------

TEST(Logger, AStageEndsWhenTimeGoesBackOrStepOrCycleChanges) {
  struct Case {
    const char* what;
    station::MeasurementRecord next;
    bool stageEnds;
    int clkLines;        // the step line (after an empty line) and, at a cycle end, the summary
    std::string charge;  // columns 57-64: the stage's charge so far
  };
  const std::vector<Case> cases = {
      {"the same step, later", Rec(1, 4, 10, 700, 3.6, 2), false, 0, " 0.23611"},
      {"the same step, time went back", Rec(1, 4, 10, 100, 3.6, 2), true, 2, " 0.05556"},
      {"another step of the same type", Rec(1, 5, 10, 700, 3.6, 2), true, 2, " 0.38889"},
      {"the next cycle's step of the same type", Rec(2, 4, 10, 700, 3.6, 2), true, 3, " 0.38889"},
      {"another mode", Rec(1, 4, 11, 700, 3.6, 2), true, 2, " 0.38889"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    Bench b;
    b.program.StepDescription[3] = "row 4";
    b.StartRun(folder);
    b.Block(1, {Rec(1, 4, 10, 300, 3.6, 1), Rec(1, 4, 10, 400, 3.6, 1)});
    const auto clk = b.run.Memo_Ch1ClkRz.Count();
    b.Block(2, {c.next});
    const auto& memo = b.run.MemoRwRz0;
    EXPECT_EQ(memo.Line(memo.Count() - 2) == "", c.stageEnds) << c.what;
    EXPECT_EQ(b.run.Memo_Ch1ClkRz.Count(), clk + c.clkLines) << c.what;
    // Charge (and energy) restart with the stage.
    EXPECT_EQ(station::LineColumns(memo.LastLine(), 57, 64), c.charge) << c.what;
  }
}

TEST(Logger, ANewCycleMovesTheMemoAndTheFile) {
  TempFolder folder;
  Bench b;
  b.settings.ClkChosen = false;
  b.settings.CycleLogging = {"10", 1, false};  // every second cycle
  b.program.StepDescription[3] = "row 4";
  b.StartRun(folder);
  b.Block(1, {Rec(1, 3, 13, 10, 3.7, -2), Rec(1, 3, 13, 20, 3.6, -2)});
  const std::vector<std::string> cycle1 = b.run.MemoRwRz0.Lines();
  b.Block(2, {Rec(2, 3, 13, 10, 3.7, -2)});
  EXPECT_EQ(b.run.MemoRwRz1.Lines(), cycle1);
  EXPECT_EQ(b.run.Files.RawFileName, folder / "cell-00000002.txt");
  EXPECT_EQ(b.run.RawMemoCycle, 2);
  EXPECT_EQ(b.run.PrevRawMemoCycle, 1);
  // The memo: the header, an empty line, the record.
  const auto& memo = b.run.MemoRwRz0;
  EXPECT_EQ(memo.Line(memo.Count() - 3).rfind("   Cycle", 0), 0u);
  EXPECT_EQ(memo.Line(memo.Count() - 2), "");
  EXPECT_EQ(runtest::FileLines(folder / "cell-00000002.txt"), memo.Lines());
  // Cycle 3 is not recorded: the memo follows, no file, the name stays.
  b.Block(3, {Rec(3, 3, 13, 10, 3.7, -2)});
  EXPECT_EQ(b.run.Files.RawFileName, folder / "cell-00000002.txt");
  EXPECT_FALSE(runtest::Exists(folder / "cell-00000003.txt"));
  EXPECT_EQ(station::ResultLineCycle(b.run.MemoRwRz0.LastLine()), 3);
  EXPECT_EQ(runtest::FileLines(folder / "cell-00000002.txt").back(),
            "       2  4DCCC       10.00 3.7000 -2.000  25.0        0 -0.0056 -0.0206");
}

TEST(Logger, AStartAfterAnUnrecordedCycleBeginsTheFirstFileAnew) {
  // The last record before Start was of a cycle not recorded, so Start
  // writes no RAW file; an older run's file of the same name must not be
  // continued when the first record comes.
  TempFolder folder;
  const std::string first = folder / "cell-00000001.txt";
  {
    std::ofstream old(first, std::ios::binary);
    old << "old\r\nObject: old\r\n   Cycle   Step\r\n\r\n       1  4DCCC      100.00\r\n";
  }
  Bench b;
  b.settings.ClkChosen = false;
  b.program.StepDescription[3] = "row 4";
  b.run.CycleLogged = 0;
  b.StartRun(folder);
  EXPECT_EQ(runtest::ReadBytes(first).substr(0, 3), "old");  // Start left it alone
  b.Block(1, {Rec(1, 3, 13, 10, 3.7, -2)});
  EXPECT_EQ(runtest::FileLines(first), b.run.MemoRwRz0.Lines());
  EXPECT_EQ(runtest::FileLines(first)[1], "Object: Cell");
}

TEST(RawFileHeader, WrittenOnceAndOnlyForARecordedCycle) {
  TempFolder folder;
  Bench b;
  b.run.Files.RawFileName = folder / "cell-00000001.txt";
  auto c = b.Context();
  // Not recorded: the memo gets the header, no file is made.
  b.run.CycleLogged = 0;
  station::WriteRawFileHeader(c, station::RawHeaderStart::NewRun);
  EXPECT_EQ(b.run.MemoRwRz0.Count(), 5);
  EXPECT_FALSE(runtest::Exists(b.run.Files.RawFileName));
  // Recorded, twice: one header in the file.
  b.run.CycleLogged = 1;
  station::WriteRawFileHeader(c, station::RawHeaderStart::NewRun);
  station::WriteRawFileHeader(c, station::RawHeaderStart::NewRun);
  EXPECT_EQ(runtest::FileLines(b.run.Files.RawFileName), b.run.MemoRwRz0.Lines());
  EXPECT_EQ(b.run.MemoRwRz0.Count(), 5);
  // A folder that is not there: told once, the header waits for it.
  b.run.Files.RawFileName = folder / "none/cell-00000001.txt";
  station::WriteRawFileHeader(c, station::RawHeaderStart::NewRun);
  EXPECT_EQ(b.host.reports,
            std::vector<std::string>{"  The RAW file of the measurement results could not be prepared!"});
  EXPECT_FALSE(b.Commit());
  EXPECT_EQ(b.host.reports.size(), 1u);
  ASSERT_EQ(::mkdir((folder / "none").c_str(), 0777), 0);
  EXPECT_TRUE(b.Commit());
  EXPECT_EQ(runtest::FileLines(b.run.Files.RawFileName), b.run.MemoRwRz0.Lines());
}

TEST(Logger, ACLKFileThatCannotBeOpenedHoldsTheAcknowledgement) {
  TempFolder folder;
  Bench b;
  b.program.StepDescription[0] = "row 1";
  b.StartRun(folder);
  b.Block(1, {Rec(0, 0, 17, 60, 3.7, 0)});
  // The CLK file goes away (its descriptor with it), then a stage ends.
  b.run.Output.ClkFile.Close();
  b.run.Output.Writer.Call([](station::DurableFiles& files) { files.Clk.Release(); });
  b.run.Files.ClkFileName = folder / "none/cell-CLK.txt";
  for (int again = 0; again < 2; ++again) {
    EXPECT_FALSE(b.Block(2, {Rec(0, 1, 13, 60, 3.7, -1)}));
    EXPECT_EQ(b.link.AckedLogBlock[0], 1);
  }
  EXPECT_EQ(b.host.reports, std::vector<std::string>{"  The CLK file of measurement results could not be opened!"});
  b.settings.UiLanguage = platform::UiLanguage::Russian;
  ASSERT_EQ(::mkdir((folder / "none").c_str(), 0777), 0);
  EXPECT_TRUE(b.Block(2, {Rec(0, 1, 13, 60, 3.7, -1)}));
  EXPECT_EQ(b.link.AckedLogBlock[0], 2);
  EXPECT_EQ(runtest::FileLines(folder / "none/cell-CLK.txt"),
            std::vector<std::string>({"", b.run.Memo_Ch1ClkRz.LastLine()}));
}

}  // namespace
