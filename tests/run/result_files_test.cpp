// Result file names, recorded cycles, mode names, dates and headers.

#include "run/result_files.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/text.h"
#include "run/logger.h"
#include "tests/run/recording_fixture.h"

namespace {

using station::ResultFileKind;
using station::TimeFormat;

TEST(StateMnemonic, EveryNamedModeAndTheUnnamedOnes) {
  const std::vector<std::pair<int, std::string>> named = {
      {0, "INIT"},   {1, "IDLE"},   {2, "TEND"},   {5, "MESR"},   {10, "CHCC"},  {71, "CHCC"},  {11, "CHCP"},
      {72, "CHCP"},  {12, "CHCV"},  {73, "CHCV"},  {13, "DCCC"},  {74, "DCCC"},  {14, "DCCP"},  {75, "DCCP"},
      {15, "DCCR"},  {76, "DCCR"},  {16, "DCCV"},  {77, "DCCV"},  {17, "RLAX"},  {78, "RLAX"},  {18, "SCNU"},
      {19, "SCNU"},  {79, "SCNU"},  {80, "SCNU"},  {20, "SCNI"},  {21, "SCNI"},  {81, "SCNI"},  {82, "SCNI"},
      {22, "SCNP"},  {23, "SCNP"},  {83, "SCNP"},  {84, "SCNP"},  {24, "SCNR"},  {85, "SCNR"},  {25, "IMPI"},
      {26, "IMPI"},  {86, "IMPI"},  {87, "IMPI"},  {27, "IMPP"},  {28, "IMPP"},  {88, "IMPP"},  {89, "IMPP"},
      {29, "IMPR"},  {90, "IMPR"},  {30, "TBLI"},  {31, "TBLI"},  {91, "TBLI"},  {92, "TBLI"},  {32, "TBLP"},
      {33, "TBLP"},  {93, "TBLP"},  {94, "TBLP"},  {34, "TBLR"},  {95, "TBLR"},  {35, "LOGU"},  {70, "OJCT"},
      {200, "OJAL"}, {201, "OUOT"}, {202, "OUBT"}, {203, "OUPS"}, {204, "OTLD"}, {205, "OTIV"}, {206, "OTCR"},
      {207, "OUBC"}, {208, "OICH"}, {209, "OIDC"}, {210, "RUBT"}, {211, "RUBC"}, {212, "FMPS"}, {213, "FINV"},
      {214, "FFAN"}, {215, "OLIV"}, {216, "OVPW"}, {217, "UJMN"}, {218, "UJMX"}, {219, "ICMX"}, {220, "IDMX"},
      {221, "TJMN"}, {222, "TJMX"}, {223, "PGAL"}, {224, "TBAL"}, {225, "PCAL"}, {226, "MDAL"}, {254, "DVAL"},
      {255, "ALRM"}};
  // seen gathers every code checked by the first two loops, so the last loop checks only the
  // leftovers.
  std::set<int> seen;
  for (int mode = 130; mode <= 172; ++mode) {
    EXPECT_EQ(station::StateMnemonic(static_cast<std::uint8_t>(mode)), "CLBR") << mode;
    seen.insert(mode);
  }
  for (const auto& [mode, name] : named) {
    EXPECT_EQ(station::StateMnemonic(static_cast<std::uint8_t>(mode)), name) << mode;
    seen.insert(mode);
  }
  // An int counter lets the loop stop at 256; a uint8_t counter would wrap to 0 and never end.
  for (int mode = 0; mode < 256; ++mode) {
    if (!seen.count(mode)) {
      EXPECT_EQ(station::StateMnemonic(static_cast<std::uint8_t>(mode)), "????") << mode;
    }
  }
}

// ---- Names ------------------------------------------------------------------------

station::StepDescriptions Rows(std::initializer_list<int> rows) {
  // Row numbers are one-based, so row 4 lands at index 3 as "row 4"; every other slot keeps its
  // default-constructed value.
  station::StepDescriptions d;
  for (int row : rows) d[static_cast<std::size_t>(row - 1)] = "row " + std::to_string(row);
  return d;
}

// The cycle in the raw name follows the first filled row in these cases: rows 1–3 give 00000000,
// rows 4–45 give 00000001, and rows from 46 on, or no rows at all, give the preset count plus one
// (10 gives 11, 16777214 gives 16777215). The CLK name is empty whenever clk is false.
TEST(ResultFileNames, FromTheChosenNameAndTheProgram) {
  struct Case {
    std::string chosen;
    station::StepDescriptions rows;
    bool clk;
    std::uint32_t preset;
    std::string raw, clkName;
  };
  const std::vector<Case> cases = {
      {"D:\\Tests\\cell7.txt", Rows({1, 4}), true, 10, "D:\\Tests\\cell7-00000000.txt", "D:\\Tests\\cell7-CLK.txt"},
      {"D:\\Tests\\cell7.txt", Rows({4}), false, 10, "D:\\Tests\\cell7-00000001.txt", ""},
      {"D:\\Tests\\cell7.txt", Rows({46, 48}), false, 10, "D:\\Tests\\cell7-00000011.txt", ""},
      {"D:\\Tests\\cell7.dat", Rows({2}), true, 10, "D:\\Tests\\cell7-00000000.txt", "D:\\Tests\\cell7-CLK.txt"},
      // Four characters go, whatever they are.
      {"D:\\Tests\\cell7.data", Rows({45}), true, 10, "D:\\Tests\\cell7.-00000001.txt", "D:\\Tests\\cell7.-CLK.txt"},
      // Program and Completion empty: the Completion cycle; 8 digits at most.
      {"/r/x.txt", Rows({}), false, 16777214, "/r/x-16777215.txt", ""},
      {"/r/Объект.txt", Rows({3}), true, 1, "/r/Объект-00000000.txt", "/r/Объект-CLK.txt"},
  };
  // Each case passes an empty restored name, so the base comes only from the chosen name.
  for (const Case& c : cases) {
    const auto names = station::MakeResultFileNames(c.chosen, "", c.clk, c.rows, c.preset);
    ASSERT_TRUE(names) << c.chosen;
    EXPECT_EQ(names->RawFileName, c.raw);
    EXPECT_EQ(names->ClkFileName, c.clkName);
  }
}

// The restored name's base "/r/cell7" is kept, and its cycle 00000005 is replaced by the one that
// row 4 gives, 00000001.
TEST(ResultFileNames, WithoutAChoiceTheBaseComesFromTheRestoredName) {
  // After a restart the dialog has no name; Start must not lose the run.
  auto names = station::MakeResultFileNames("", "/r/cell7-00000005.txt", true, Rows({4}), 10);
  ASSERT_TRUE(names);
  EXPECT_EQ(names->RawFileName, "/r/cell7-00000001.txt");
  EXPECT_EQ(names->ClkFileName, "/r/cell7-CLK.txt");
  // With neither a chosen nor a restored name there is no base, so no names are made.
  EXPECT_FALSE(station::MakeResultFileNames("", "", true, Rows({4}), 10));
  // A restored name without the "-" and eight-digit cycle yields no base either.
  EXPECT_FALSE(station::MakeResultFileNames("", "/r/cell7.txt", true, Rows({4}), 10));
}

// The cycle is zero-padded to eight digits, but a longer number such as 123456789 keeps all nine
// digits.
TEST(ResultFileNames, CycleFilesAndTheirParts) {
  EXPECT_EQ(station::CycleFileName("/r/cell7", 3), "/r/cell7-00000003.txt");
  EXPECT_EQ(station::CycleFileName("/r/cell7", 123456789), "/r/cell7-123456789.txt");
  // Only the cycle part is swapped; the base is kept byte for byte, Cyrillic letters included.
  EXPECT_EQ(station::RawFileNameOfCycle("/r/cell7-00000003.txt", 12), "/r/cell7-00000012.txt");
  EXPECT_EQ(station::RawFileNameOfCycle("/r/Ячейка-00000003.txt", 4), "/r/Ячейка-00000004.txt");
  EXPECT_EQ(station::ClkFileNameOfBase("/r/cell7"), "/r/cell7-CLK.txt");
  EXPECT_EQ(station::BaseOfCycleFileName("/r/Ячейка-00000003.txt"), "/r/Ячейка");
  EXPECT_EQ(station::CycleOfFileName("/r/cell7-00000042.txt"), 42);
  // A CLK name, a non-digit in the cycle, or a name with no "-" before the digits gives no cycle.
  EXPECT_FALSE(station::CycleOfFileName("/r/cell7-CLK.txt"));
  EXPECT_FALSE(station::CycleOfFileName("/r/cell7-0000004x.txt"));
  EXPECT_FALSE(station::CycleOfFileName("0000042.txt"));
  EXPECT_EQ(station::ResultFileBase("a.txt"), "a");
  // The last four characters are dropped even when nothing is left, so ".txt" gives an empty base.
  EXPECT_EQ(station::ResultFileBase(".txt"), "");
}

// ---- Recorded cycles --------------------------------------------------------------------

std::vector<std::uint32_t> Recorded(std::uint32_t from, std::uint32_t to, std::uint32_t P, std::int32_t N, bool log) {
  // Every cycle from "from" to "to" inclusive is passed to CycleLoggingRule with preset P,
  // interval N and the logarithmic flag, and the kept ones are returned in ascending order.
  std::vector<std::uint32_t> out;
  for (std::uint32_t c = from; c <= to; ++c) {
    if (station::CycleLoggingRule(c, P, N, log)) out.push_back(c);
  }
  return out;
}

// With first 12, last 30 and step 2 the result is 12, 14, …, 30; step must not be zero.
std::vector<std::uint32_t> Range(std::uint32_t first, std::uint32_t last, std::uint32_t step) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t c = first; c <= last; c += step) out.push_back(c);
  return out;
}

// The parts are joined in the given order without sorting, so they must be passed in ascending
// order to match Recorded.
std::vector<std::uint32_t> Join(std::initializer_list<std::vector<std::uint32_t>> parts) {
  std::vector<std::uint32_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// With P = 35 and N = 10 the linear rule keeps cycles 0 and 1, the multiples of 10, cycle 35
// itself and every cycle above it (36–40); with N = 1 every cycle is kept in both modes.
TEST(RecordedCycles, EveryNthWithTheFirstTheLastAndTheCompletion) {
  EXPECT_EQ(Recorded(0, 40, 35, 10, false), (std::vector<std::uint32_t>{0, 1, 10, 20, 30, 35, 36, 37, 38, 39, 40}));
  EXPECT_EQ(Recorded(0, 12, 10, 1, false), Range(0, 12, 1));
  EXPECT_EQ(Recorded(0, 12, 10, 1, true), Range(0, 12, 1));
  // The Completion of a short program is recorded whatever N is.
  EXPECT_TRUE(station::CycleLoggingRule(6, 5, 10000, false));
  EXPECT_TRUE(station::CycleLoggingRule(6, 5, 10000, true));
}

// For N = 10 the first expectation shows the ladder's steps: every cycle to 10, every 2nd to 30,
// every 5th to 80, every 10th up to P = 1000, and then 1001 above P.
TEST(RecordedCycles, TheLogarithmicLadder) {
  // N = 10: the first three rows; rows with gates 10 and up are closed.
  EXPECT_EQ(Recorded(0, 1001, 1000, 10, true),
            Join({Range(0, 10, 1), Range(12, 30, 2), Range(35, 80, 5), Range(90, 1000, 10), {1001}}));
  // N = 50: 250 and 350 are out although multiples of 50.
  EXPECT_EQ(Recorded(200, 500, 100000, 50, true),
            (std::vector<std::uint32_t>{200, 220, 240, 260, 280, 300, 320, 340, 360, 380, 400, 450, 500}));
  // N = 10: 250 is a multiple again.
  EXPECT_TRUE(station::CycleLoggingRule(250, 100000, 10, true));
  // N = 5000: 25000 and 35000 out, 45000 in as a multiple of 5000.
  EXPECT_EQ(
      Recorded(20000, 46000, 100000, 5000, true),
      (std::vector<std::uint32_t>{20000, 22000, 24000, 26000, 28000, 30000, 32000, 34000, 36000, 38000, 40000, 45000}));
  // N = 10000, after the ladder: every multiple of 10000.
  EXPECT_EQ(Recorded(85000, 125000, 200000, 10000, true),
            (std::vector<std::uint32_t>{85000, 90000, 100000, 110000, 120000}));
  // Once N opens every gate, the 122 ladder values are recorded up to 90000,
  // and nothing else (the excluded values lie between them).
  const auto all = Recorded(2, 90000, 1000000, 10000, true);
  // From cycle 2 to 90000, a wide N opens every gate and leaves exactly 122 recorded cycles.
  EXPECT_EQ(all.size(), 122u);
  // Even with every gate open, these values stay out: they fall between ladder values and are not
  // on the ladder.
  for (std::uint32_t excluded : {250u, 350u, 2500u, 3500u, 25000u, 35000u}) {
    EXPECT_FALSE(station::CycleLoggingRule(excluded, 1000000, 10000, true)) << excluded;
  }
}

// Each call takes the edit text, the selected interval index and the logarithmic flag, and it
// overwrites preset with the number parsed from the edit.
TEST(RecordedCycles, IsCycleLoggedReadsTheControls) {
  std::uint32_t preset = 35;
  // An empty edit keeps the preset count; nothing selected is N = 1.
  EXPECT_TRUE(station::IsCycleLogged({"", -1, false}, preset, 7));
  // The empty edit leaves the preset unchanged.
  EXPECT_EQ(preset, 35u);
  // The edit's number is taken, hexadecimal too, without a range check.
  EXPECT_FALSE(station::IsCycleLogged({"$14", 3, false}, preset, 7));  // P = 20, N = 10
  // "$14" was read as 20, and cycle 7 is not recorded, being neither 0, 1, a multiple of 10 nor at
  // or above 20.
  EXPECT_EQ(preset, 20u);
  // Cycle 20 equals P, so it is recorded whatever the interval.
  EXPECT_TRUE(station::IsCycleLogged({"20", 3, false}, preset, 20));
  // Index 12 is N = 10000 (see below); cycle 21 lies above P = 20, so it is recorded anyway.
  EXPECT_TRUE(station::IsCycleLogged({"20", 12, false}, preset, 21));  // the Completion
  // Cycle 19 is below P and no multiple of 10000, so it is not recorded.
  EXPECT_FALSE(station::IsCycleLogged({" 20 ", 12, false}, preset, 19));
  // The preset was already 20, so this check does not show whether the padded text was parsed.
  EXPECT_EQ(preset, 20u);
  EXPECT_EQ(station::SaveIntervalOfIndex(12), 10000);
  // Index 13 gives 1, the same interval as no selection.
  EXPECT_EQ(station::SaveIntervalOfIndex(13), 1);
}

// ---- Dates ----------------------------------------------------------------------------

TEST(ResultDates, RegionalFormsOfTheClock) {
  // The fixed moment is 1 February 2024, 15:04:05, a Thursday.
  platform::LocalDateTime t;
  t.year = 2024;
  t.month = 2;
  t.day = 1;
  t.hour = 15;
  t.minute = 4;
  t.second = 5;
  // Empty regional patterns give day.month.year with a 24-hour clock and a padded day and month.
  EXPECT_EQ(station::ResultDateTimeText(t, {}), "01.02.2024 15:04:05");
  // "h" gives the 12-hour 3, and "AP" gives the uppercase "PM".
  EXPECT_EQ(station::ResultDateTimeText(t, {"M/d/yyyy", "h:mm:ss AP", {}}), "2/1/2024 3:04:05 PM");
  // The " t" is dropped along with its space, leaving no trailing blank.
  EXPECT_EQ(station::ResultDateTimeText(t, {"yy-MM-dd", "HH:mm:ss t", {}}), "24-02-01 15:04:05");
  // The quoted 'de' is copied literally, single letters give unpadded numbers, and "a" gives a
  // lowercase "pm".
  EXPECT_EQ(station::FormatDateTimePattern(t, "d 'de' M, h:m a"), "1 de 2, 3:4 pm");
  // Names of the month and the day of the week, in the computer's language.
  EXPECT_EQ(station::FormatDateTimePattern(t, "d MMM yyyy"), "1 Feb 2024");
  // With no names passed, English full names are used for the month and the weekday.
  EXPECT_EQ(station::FormatDateTimePattern(t, "dddd, MMMM d, yyyy"), "Thursday, February 1, 2024");
  station::DateTimeNames russian;
  // Months are indexed from zero, so index 1 is February.
  russian.ShortMonths[1] = "февр.";
  // Weekdays are indexed from Monday as 0, so index 3 is Thursday, the day of t.
  russian.ShortDays[3] = "чт";
  EXPECT_EQ(station::FormatDateTimePattern(t, "ddd d MMM yy", russian), "чт 1 февр. 24");
  // The weekday is checked on a century year, a leap day, the following Monday and a year end,
  // each at midnight.
  for (const auto& [y, m, d, day] : {std::tuple{2000, 1, 1, "Sat"}, std::tuple{2024, 2, 29, "Thu"},
                                     std::tuple{2024, 3, 4, "Mon"}, std::tuple{2023, 12, 31, "Sun"}}) {
    EXPECT_EQ(station::FormatDateTimePattern({y, m, d, 0, 0, 0, 0}, "ddd"), day) << y << "-" << m << "-" << d;
  }
  // These two texts are fixed Russian wording; no language input is passed.
  EXPECT_EQ(station::ClkStartLine("01.02.2024 15:04:05"), "Начало тестирования: 01.02.2024 15:04:05.");
  EXPECT_EQ(station::EndOfTestNote("01.02.2024 15:04:05"), "Прервано пользователем: 01.02.2024 15:04:05");
}

// ---- Headers ------------------------------------------------------------------------------

station::ResultHeaderInputs GoldenHeaderInputs(bool russian) {
  // Rows 1, 2, 4, 5 and 46 are filled, leaving row 3 empty, and the fifth limit, Tmin, is left
  // empty. The start time is fixed so the golden files never depend on the clock.
  station::ResultHeaderInputs in;
  in.Model = 27;
  in.ParallelCount = 3;
  in.MasterAddress = "192.168.1.20";
  in.ObjectName = "Cell 7";
  in.Descriptions[0] = russian ? " 1. Заряд CC 3.6 А" : " 1. Charge CC 3.6 A";
  in.Descriptions[1] = russian ? " 2. Пауза 10 мин" : " 2. Rest 10 min";
  in.Descriptions[3] = russian ? " 4. Разряд CC 3.6 А" : " 4. Discharge CC 3.6 A";
  in.Descriptions[4] = russian ? " 5. Пауза 10 мин" : " 5. Rest 10 min";
  in.Descriptions[45] = russian ? "46. Заряд CC 1 А" : "46. Charge CC 1 A";
  in.CycleCountText = "10";
  in.LimitTexts = {"2.5", "4.2", "10", "10", "", "45"};
  in.PeriodText = russian ? "Все" : "All";
  in.Format = TimeFormat::Seconds;
  in.UiLanguage = russian ? platform::UiLanguage::Russian : platform::UiLanguage::English;
  in.StartDateTime = "01.02.2024 3:04:05";
  return in;
}

// RUN_GOLDEN_DIR must be defined when this test is compiled.
std::string Golden(const std::string& name) { return runtest::ReadBytes(std::string(RUN_GOLDEN_DIR) + "/" + name); }

// Each language gets a fresh folder and bench; the file names are set directly rather than through
// StartRun, so the headers go to h-00000000.txt and h-CLK.txt.
TEST(ResultHeader, GoldenFilesInBothLanguages) {
  for (const bool russian : {false, true}) {
    runtest::TempFolder folder;
    runtest::Bench b;
    b.host.header = GoldenHeaderInputs(russian);
    // The settings' language is set to match the header inputs, so both are written in one
    // language.
    b.settings.UiLanguage = b.host.header.UiLanguage;
    b.run.Files.RawFileName = folder / "h-00000000.txt";
    b.run.Files.ClkFileName = folder / "h-CLK.txt";
    auto c = b.Context();
    ASSERT_TRUE(station::WriteClkFileHeader(c, b.host.header));
    station::WriteRawFileHeader(c, station::RawHeaderStart::NewRun);
    const std::string lang = russian ? "ru" : "en";
    // The comparison is byte for byte, so it checks the encoding and the CR LF endings too.
    EXPECT_EQ(runtest::ReadBytes(b.run.Files.RawFileName), Golden("header_raw_" + lang + ".txt")) << lang;
    EXPECT_EQ(runtest::ReadBytes(b.run.Files.ClkFileName), Golden("header_clk_" + lang + ".txt")) << lang;
    // The memos hold the same lines.
    EXPECT_EQ(b.run.MemoRwRz0.Lines(), runtest::FileLines(b.run.Files.RawFileName));
    // The CLK memo must also match the CLK file, line for line.
    EXPECT_EQ(b.run.Memo_Ch1ClkRz.Lines(), runtest::FileLines(b.run.Files.ClkFileName));
    EXPECT_TRUE(b.host.reports.empty());
  }
}

// Only the time column differs between formats: "Time" in raw files and "Drt" in CLK files, each
// with the unit letter, or no unit for the fifth format.
TEST(ResultHeader, ColumnHeadingOfEveryTimeFormat) {
  const std::string deg = "\u00B0";
  const std::string rawTail = "    U,V    I,A  T," + deg + "C  ESR,Ohm    Q,Ah    E,Wh";
  const std::string clkTail =
      "   Ue,V   Ie,A Ta," + deg + "C ESRa,Ohm    Q,Ah    E,Wh      C,F ESRc,Ohm ESRd,Ohm Ilk,A EFq,% EFe,%";
  const std::vector<std::pair<std::string, std::string>> columns = {{"      Time,s", "       Drt,s"},
                                                                    {"      Time,m", "       Drt,m"},
                                                                    {"      Time,h", "       Drt,h"},
                                                                    {"      Time,d", "       Drt,d"},
                                                                    {"        Time", "         Drt"}};
  // Formats 0 to 4 are cast from int in the same order as the columns table.
  for (int tf = 0; tf < 5; ++tf) {
    const auto format = static_cast<TimeFormat>(tf);
    const std::string raw = station::ColumnHeading(ResultFileKind::Raw, format);
    const std::string clk = station::ColumnHeading(ResultFileKind::Clk, format);
    EXPECT_EQ(raw, "   Cycle   Step" + columns[static_cast<std::size_t>(tf)].first + rawTail) << tf;
    EXPECT_EQ(clk, "   Cycle   Step" + columns[static_cast<std::size_t>(tf)].second + clkTail) << tf;
    // CharLength counts characters, not bytes, so the two-byte degree sign counts as one toward 72
    // and 117.
    EXPECT_EQ(platform::CharLength(raw), 72);
    EXPECT_EQ(platform::CharLength(clk), 117);
    // The heading is the same in both languages: only the time format picks it.
    auto in = GoldenHeaderInputs(true);
    in.Format = format;
    EXPECT_EQ(station::ComposeResultFileHeader(ResultFileKind::Raw, in).back(), raw);
  }
}

TEST(ResultHeader, ShortestAndLongest) {
  station::ResultHeaderInputs in;  // no model yet, no rows, no limits
  in.Model = 255;
  in.ObjectName = "X";
  in.PeriodText = "All";
  in.UiLanguage = platform::UiLanguage::English;
  in.Format = TimeFormat::Clock;
  const auto raw = station::ComposeResultFileHeader(ResultFileKind::Raw, in);
  // With no rows and no limits, the raw header has five lines, the heading included.
  ASSERT_EQ(raw.size(), 5u);
  EXPECT_EQ(raw[0], "");  // the object line stays the second line
  EXPECT_EQ(raw[1], "Object: X");
  EXPECT_EQ(raw[2],
            "Limitation Umin: not set; Umax: not set; ICHmax: not set; IDCHmax: not set; Tmin: not set; Tmax: not set");
  // The CLK header has one line more than the raw one.
  EXPECT_EQ(station::ComposeResultFileHeader(ResultFileKind::Clk, in).size(), 6u);
  in.UiLanguage = platform::UiLanguage::Russian;
  EXPECT_EQ(station::ComposeResultFileHeader(ResultFileKind::Raw, in)[2],
            "Ограничение Uмин: не задано; Uмакс: не задано; ICHмакс: не задано; IDCHмакс: не задано; "
            "Tмин: не задано; Tмакс: не задано");

  // Model 29 with ParallelCount 4 fills the first line, and every description slot is filled.
  in.Model = 29;
  in.ParallelCount = 4;
  in.UiLanguage = platform::UiLanguage::English;
  for (auto& d : in.Descriptions) d = "row";
  const auto full = station::ComposeResultFileHeader(ResultFileKind::Raw, in);
  EXPECT_EQ(full[0], "Analyzer: KVR-M4x4 IP");
  // With every row filled, 56 lines come before the heading, and 57 in the CLK header.
  EXPECT_EQ(full.size() - 1, 56u);  // lines before the heading
  // An empty CycleCountText leaves nothing between the colon and the period.
  EXPECT_EQ(full[49], "Preset number of cycles: .");
  EXPECT_EQ(station::ComposeResultFileHeader(ResultFileKind::Clk, in).size() - 1, 57u);
}

}  // namespace
