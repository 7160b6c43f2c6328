// Table files: reading a line, loading and checking a whole file, the
// messages of every failure with the line they name, and closing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tables/table_files.h"
#include "tests/tables/tables_fixture.h"

namespace station::test {
namespace {

using Kind = TableKind;
using platform::UiLanguage;

TEST(ParseTableLine, TheLastTabSemicolonOrBlankSeparatesTimeFromValue) {
  struct Case {
    const char* line;
    std::optional<double> time, value;
  } cases[] = {
      {"0;1.5", 0, 1.5},
      {"0\t1.5", 0, 1.5},
      {"0 1.5", 0, 1.5},
      {"0 ;1.5", 0, 1.5},  // the time text ends in a blank, which is ignored
      {"  7 ;8", 7, 8},
      {"-2.5e1;+3E-1", -25, 0.3},
      {"1.;.5", 1, 0.5},
      // Invalid lines.
      {"0; 1.5", std::nullopt, std::nullopt},   // the blank separates: time "0;"
      {"0;1.5 ", std::nullopt, std::nullopt},   // a blank after the value
      {"0;1;2", std::nullopt, std::nullopt},    // a third column
      {"1,5;2", std::nullopt, std::nullopt},    // a decimal comma
      {"01.5", std::nullopt, std::nullopt},     // no separator
      {"", std::nullopt, std::nullopt},
      {";1.5", std::nullopt, std::nullopt},     // empty time
      {"0;", std::nullopt, std::nullopt},       // empty value
      {"0;1e", std::nullopt, std::nullopt},
      {"0;0x10", std::nullopt, std::nullopt},
      {"nan;1", std::nullopt, std::nullopt},
      {"0;nan", std::nullopt, std::nullopt},
      {"0;-inf", std::nullopt, std::nullopt},
      {"0;infinity", std::nullopt, std::nullopt},
      {"0;1e999", std::nullopt, std::nullopt},  // beyond a double
      {"1e400;1", std::nullopt, std::nullopt},
  };
  // A case expects a point exactly when it gives a time, and the value is compared only then.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<TablePoint> p = ParseTableLine(c.line);
    ASSERT_EQ(p.has_value(), c.time.has_value());
    if (p) {
      EXPECT_EQ(p->time, *c.time);
      EXPECT_EQ(p->value, *c.value);
    }
  }
}

// Expected statistics, in the order of ProfileTable's Min, Max, Duration, FirstTime and
// FirstValue.
struct Stats {
  double min, max, duration, firstTime, firstValue;
};

TEST(LoadTable, GoodFilesWithAnyLineEnd) {
  struct Case {
    const char* what;
    Kind kind;
    std::string bytes;
    Stats stats;
    std::int64_t lines;
  } cases[] = {
      {"three lines, CR LF", Kind::Current, "t;I\r\n5;2\r\n15;-1\r\n", {-1, 2, 10, 5, 2}, 3},
      {"LF", Kind::Current, "t;I\n5;2\n15;-1\n", {-1, 2, 10, 5, 2}, 3},
      {"lone CR", Kind::Current, "t;I\r5;2\r15;-1\r", {-1, 2, 10, 5, 2}, 3},
      {"mixed, no final line end", Kind::Power, "h\r\n0;10\n1;-20\r2;30", {-20, 30, 2, 0, 10}, 4},
      {"a heading that is a point is still ignored", Kind::Current, "100;100\r\n0;1\r\n1;2", {1, 2, 1, 0, 1}, 3},
      {"an empty heading", Kind::Current, "\r\n0;1\r\n1;2\r\n", {1, 2, 1, 0, 1}, 3},
      {"negative times that increase", Kind::Power, "h\n-10;1\n-5;2\n0;3", {1, 3, 10, -10, 1}, 4},
      {"value 0 in a current table", Kind::Current, "h\n0;0\n1;0", {0, 0, 1, 0, 0}, 3},
      {"value 0 in a power table", Kind::Power, "h\n0;0\n1;-5", {-5, 0, 1, 0, 0}, 3},
      {"resistance above 0", Kind::Resistance, "h\n0;0.001\n1;5e2", {0.001, 500, 1, 0, 0.001}, 3},
      {"tabs, blanks and exponents", Kind::Current, "h\n0\t1e1\n 2.5 ;-1.5E+1\n3e1 7", {-15, 10, 30, 0, 10}, 4},
  };
  // Counts include the heading, and a final line end adds no empty line. Duration is last time
  // minus first, 15 - 5 = 10 in the first case. Min and max come from the data lines only, never
  // from the heading.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProfileTable t;
    // The bytes come from the argument, not from this path. The name is set only to check that a
    // successful load keeps it.
    t.FileName = "/tables/a.csv";
    ASSERT_FALSE(LoadTableFromBytes(t, c.kind, c.bytes, UiLanguage::English).has_value());
    EXPECT_EQ(t.Loaded, 1);
    EXPECT_EQ(t.FileName, "/tables/a.csv");
    EXPECT_EQ(t.Lines.Count(), c.lines);
    EXPECT_EQ(t.Min, c.stats.min);
    EXPECT_EQ(t.Max, c.stats.max);
    EXPECT_EQ(t.Duration, c.stats.duration);
    EXPECT_EQ(t.FirstTime, c.stats.firstTime);
    EXPECT_EQ(t.FirstValue, c.stats.firstValue);
    // The success label is English because English was the requested language.
    EXPECT_EQ(t.ResultText, "COMPLETED");
    EXPECT_EQ(t.ResultColor, platform::Color::Rgb(0, 128, 0));
  }
}

TEST(LoadTable, TheHeadingIsDecodedFromWindows1251AndTheLabelFollowsTheLanguage) {
  ProfileTable t;
  t.FileName = "/tables/a.csv";
  // "Таблица тока" in Windows-1251.
  ASSERT_FALSE(LoadTableFromBytes(t, Kind::Current, "\xD2\xE0\xE1\xEB\xE8\xF6\xE0 \xF2\xEE\xEA\xE0\r\n0;1\r\n1;2\r\n",
                                  UiLanguage::Russian)
                   .has_value());
  EXPECT_EQ(t.Lines.Line(0), "Таблица тока");
  EXPECT_EQ(t.ResultText, "ВЫПОЛНЕН");
}

// Every message of the loader, each with a file that gives it.
TEST(LoadTable, EachFailureGivesItsMessageNamingItsLine) {
  struct Case {
    Kind kind;
    std::optional<std::string> bytes;  // none: the file cannot be read
    const char* english;
    const char* russian;
  } cases[] = {
      {Kind::Current, std::nullopt, "  Current table file could not be opened!", "  Файл таблицы тока не удалось открыть!"},
      {Kind::Current, "h\r\n0;1\r\n", "  There are not enough lines in the current table to work!",
       "  В таблице тока недостаточно строк для работы!"},
      {Kind::Current, "h\r\n0,5;1\r\n1;2", "  Failed to get data from line no.1 of the current table!",
       "  Не удалось получить данные из строки №1 таблицы тока!"},
      {Kind::Current, "h\n0;1\n1;2\n2,5;3", "  Failed to get data from line no.3 of the current table!",
       "  Не удалось получить данные из строки №3 таблицы тока!"},
      {Kind::Current, "h\n0;1\n1;2\n1;3", "  The times in the current table are not incremental! See line no.3!",
       "  Значения времени в таблице тока не являются возрастающими! См. строку №3!"},
      {Kind::Power, std::nullopt, "  Power table file could not be opened!", "  Файл таблицы мощности не удалось открыть!"},
      {Kind::Power, "", "  There are not enough lines in the power table to work!",
       "  В таблице мощности недостаточно строк для работы!"},
      {Kind::Power, "h\n0;nan\n1;2", "  Failed to get data from line no.1 of the power table",
       "  Не удалось получить данные из строки №1! таблицы мощности"},
      {Kind::Power, "h\n0;1\n1;inf", "  Failed to get data from line no.2 of the power table!",
       "  Не удалось получить данные из строки №2 таблицы мощности!"},
      {Kind::Power, "h\n0;1\n2;2\n1;3", "  The times in the power table are not incremental! See line no.3!",
       "  Значения времени в таблице мощности не являются возрастающими! См. строку №3!"},
      {Kind::Resistance, std::nullopt, "  Resistance table file could not be opened!",
       "  Файл таблицы сопротивления не удалось открыть!"},
      {Kind::Resistance, "h", "  There are not enough lines in the resistance table to work!",
       "  В таблице сопротивления недостаточно строк для работы!"},
      {Kind::Resistance, "h\n0;\n1;2", "  Failed to get data from line no.1 of the resistance table!",
       "  Не удалось получить данные из строки №1 таблицы сопротивления!"},
      {Kind::Resistance, "h\n0;0\n1;2", "  Line no.1 of the resistance table contains an invalid resistance value!",
       "  Строка №1 таблицы сопротивления содержит недопустимое значение сопротивления!"},
      {Kind::Resistance, "h\n0;1\n1;2\n2;3 4", "  Failed to get data from line no.3 of the resistance table!",
       "  Не удалось получить данные из строки №3 таблицы сопротивления!"},
      {Kind::Resistance, "h\n0;1\n1;2\n2;-0.5",
       "  Line no.3 of the resistance table contains an invalid resistance value!",
       "  Строка №3 таблицы сопротивления содержит недопустимое значение сопротивления!"},
      {Kind::Resistance, "h\n0;1\n1;2\n0.5;3",
       "  The times in the resistance table are not incremental! See line no.3!",
       "  Значения времени в таблице сопротивления не являются возрастающими! См. строку №3!"},
  };
  // Fewer than three lines, heading included, is not enough: "h\r\n0;1\r\n" has two. A resistance
  // of 0 or below is refused. A time not above the one before names the later line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    ProfileTable t;
    t.FileName = "/tables/bad.csv";
    const auto failure = LoadTableFromBytes(
        t, c.kind, c.bytes ? std::optional<std::string_view>(*c.bytes) : std::nullopt, UiLanguage::English);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->Message.English, c.english);
    EXPECT_EQ(failure->Message.Russian, c.russian);
    // Every one of these failures leaves the table not loaded.
    EXPECT_EQ(t.Loaded, 0);
  }
}

TEST(LoadTable, TheLineNamedIsTheFirstThatFails) {
  struct Case {
    const char* what;
    Kind kind;
    const char* bytes;
    const char* english;
  } cases[] = {
      {"an extra empty line after the last line end", Kind::Current, "h\r\n0;1\r\n1;2\r\n\r\n",
       "  Failed to get data from line no.3 of the current table!"},
      {"equal times name the second line", Kind::Current, "h\n0;1\n5;2\n5;3\n6;4",
       "  The times in the current table are not incremental! See line no.3!"},
      {"a later bad line is not reached", Kind::Current, "h\n0;1\n0;2\nx",
       "  The times in the current table are not incremental! See line no.2!"},
      {"an unreadable line before the order check", Kind::Power, "h\n1;1\n0;x",
       "  Failed to get data from line no.2 of the power table!"},
      {"the resistance check before the order check", Kind::Resistance, "h\n1;1\n0;-1",
       "  Line no.2 of the resistance table contains an invalid resistance value!"},
      {"nan time", Kind::Current, "h\n0;1\nnan;2", "  Failed to get data from line no.2 of the current table!"},
      {"a time beyond a double", Kind::Current, "h\n0;1\n1e309;2",
       "  Failed to get data from line no.2 of the current table!"},
      // Both times are doubles, but the table's time from its first point
      // is not.
      {"a time span beyond a double", Kind::Current, "h\n-1e308;1\n1e308;2",
       "  Failed to get data from line no.2 of the current table!"},
  };
  // Lines are checked in order, each first parsed, then tested as a resistance, then compared with
  // the previous time. So the first failing check of the earliest bad line is named. An extra line
  // end makes one more, empty, line. In the last case 1e308 - (-1e308) overflows to infinity.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProfileTable t;
    t.FileName = "/tables/bad.csv";
    const auto failure = LoadTableFromBytes(t, c.kind, c.bytes, UiLanguage::English);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->Message.English, c.english);
  }
}

TEST(LoadTable, AFailedLoadLeavesTheTableClosed) {
  ProfileTable t = LoadedTable(Kind::Current, "h\n0;1\n1;2");
  t.ValueMultiplier = 2;
  t.TimeMultiplier = 3;
  t.ExecMin = 2;
  t.ExecMax = 4;
  t.ExecDuration = 3;
  t.FileName = "/tables/other.csv";
  const auto failure = LoadTableFromBytes(t, Kind::Current, "h\n7;1\n8;2\n8;3", UiLanguage::Russian);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->ErrorLabelText, "ОШИБКА");
  EXPECT_EQ(t.FileName, "");
  EXPECT_EQ(t.Loaded, 0);
  EXPECT_EQ(t.Lines.Count(), 0);
  // Statistics return to NoValue and the label to "?" with a black colour, the same as after
  // CloseTable.
  EXPECT_EQ(t.Min, NoValue);
  EXPECT_EQ(t.Max, NoValue);
  EXPECT_EQ(t.Duration, NoValue);
  EXPECT_EQ(t.FirstValue, 0);
  EXPECT_EQ(t.ResultText, "?");
  EXPECT_EQ(t.ResultColor, platform::clBlack);
  // What the close keeps: the first time read, the multipliers and the
  // scaled statistics (the refresh recomputes those).
  EXPECT_EQ(t.FirstTime, 7);
  EXPECT_EQ(t.ValueMultiplier, 2);
  EXPECT_EQ(t.TimeMultiplier, 3);
  EXPECT_EQ(t.ExecMin, 2);
  EXPECT_EQ(t.ExecDuration, 3);

  // The error label follows the language passed in: English gives "ERROR", and None gives an empty
  // text.
  EXPECT_EQ(LoadTableFromBytes(t, Kind::Current, std::nullopt, UiLanguage::English)->ErrorLabelText, "ERROR");
  EXPECT_EQ(LoadTableFromBytes(t, Kind::Current, std::nullopt, UiLanguage::None)->ErrorLabelText, "");
}

TEST(LoadTable, ProgressIsReportedAfterEachCheckedLine) {
  std::vector<double> seen;
  ProfileTable t;
  t.FileName = "/tables/a.csv";
  // After line i (heading at 0) the report is (i + 1) / count * 100, given for every data line but
  // the last. Three lines give one report, 2 / 3 shown as "66.7 %"; four lines give 50 and 75.
  ASSERT_FALSE(LoadTableFromBytes(t, Kind::Current, "h\n0;1\n1;2", UiLanguage::English,
                                  [&](double p) { seen.push_back(p); })
                   .has_value());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(LoadProgressText(seen[0]), "66.7 %");
  seen.clear();
  ASSERT_FALSE(LoadTableFromBytes(t, Kind::Current, "h\n0;1\n1;2\n2;3", UiLanguage::English,
                                  [&](double p) { seen.push_back(p); })
                   .has_value());
  EXPECT_EQ(seen, (std::vector<double>{50, 75}));
  // LoadProgress keeps the last reported value, 75, rather than 100.
  EXPECT_EQ(t.LoadProgress, 75);
}

TEST(CloseTable, ClearsTheTableAndKeepsItsMultipliers) {
  ProfileTable t = LoadedTable(Kind::Power, "h\n3;1\n4;2");
  t.Running = 1;
  t.Value = 5;
  t.Elapsed = 1;
  t.ExecProgress = 500;
  t.StartTime = 42;
  t.Failed = 1;
  t.ArmBlocked = 1;
  t.ValueMultiplier = -1;
  // Closing clears the file, the run state, the lines and the statistics. It keeps FirstTime,
  // StartTime and the value multiplier.
  CloseTable(t);
  EXPECT_EQ(t.FileName, "");
  EXPECT_EQ(t.Loaded, 0);
  EXPECT_EQ(t.Running, 0);
  EXPECT_EQ(t.Value, 0);
  EXPECT_EQ(t.Elapsed, 0);
  EXPECT_EQ(t.ExecProgress, 0);
  EXPECT_EQ(t.LoadProgress, 0);
  EXPECT_EQ(t.Failed, 0);
  EXPECT_EQ(t.ArmBlocked, 0);
  EXPECT_EQ(t.Lines.Count(), 0);
  EXPECT_EQ(t.Min, NoValue);
  EXPECT_EQ(t.ResultText, "?");
  EXPECT_EQ(t.FirstTime, 3);
  EXPECT_EQ(t.StartTime, 42);
  EXPECT_EQ(t.ValueMultiplier, -1);
}

TEST(LoadTable, ReadsTheFileItsTableNames) {
  // The process id keeps this folder apart from other test processes running at the same time.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("station-tables-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "profile.csv").string();
  // Binary mode writes the CR LF line ends unchanged.
  std::ofstream(path, std::ios::binary) << "t;I\r\n0;1\r\n10;3\r\n";

  ProfileTable t;
  t.FileName = path;
  EXPECT_FALSE(LoadTable(t, Kind::Current, UiLanguage::English).has_value());
  // Duration from the file: 10 - 0 = 10.
  EXPECT_EQ(t.Duration, 10);

  t.FileName = (dir / "missing.csv").string();
  const auto failure = LoadTable(t, Kind::Current, UiLanguage::English);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->Message.English, "  Current table file could not be opened!");
  t.FileName = dir.string();  // a folder is no file
  EXPECT_TRUE(LoadTable(t, Kind::Current, UiLanguage::English).has_value());

  // A file too large to load on the station's thread counts as unreadable.
  std::filesystem::resize_file(path, kMaxTableFileBytes + 1);
  t.FileName = path;
  const auto tooLarge = LoadTable(t, Kind::Current, UiLanguage::English);
  ASSERT_TRUE(tooLarge.has_value());
  EXPECT_EQ(tooLarge->Message.English, "  Current table file could not be opened!");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace station::test
