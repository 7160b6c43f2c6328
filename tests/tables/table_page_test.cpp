// The Tables page: the multipliers, the scaled statistics, the value labels,
// the progress bar and what the page lets the operator use.
#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <string>

#include "link/analyzers.h"
#include "tables/table_page.h"
#include "tests/tables/tables_fixture.h"

namespace station::test {
namespace {

using platform::clBlack;
using platform::clRed;
using platform::UiLanguage;

// A multiplier is accepted only when the whole text is a plain decimal number, optionally
// negative, whose magnitude is at most 9999999. A value even slightly larger, such as 9999999.01,
// is rejected, and so are an exponent, a comma, a leading space, an empty or sign-only text, nan
// and inf.
TEST(TableMultiplier, NumbersWithinSevenNinesAreAccepted) {
  struct Case {
    const char* text;
    double value;  // NoValue: rejected
  } cases[] = {
      {"1", 1},           {"0.5", 0.5},           {"-2", -2},
      {"0", 0},           {"9999999", 9999999},   {"-9999999", -9999999},
      {"10000000", NoValue}, {"-10000000", NoValue}, {"9999999.01", NoValue},
      {"", NoValue},      {"-", NoValue},         {".", NoValue},
      {"1,5", NoValue},   {"1e3", NoValue},       {" 1", NoValue},
      {"nan", NoValue},   {"inf", NoValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TableMultiplier m = ParseTableMultiplier(c.text);
    EXPECT_EQ(m.value, c.value);
    // The accepted flag is checked against the expected value, so a rejected text must also report
    // NoValue as its value.
    EXPECT_EQ(m.accepted, c.value != NoValue);
  }
}

// The value multiplier scales both min and max, and the time multiplier scales the duration. When
// the value multiplier is negative the two swap: with -2, 1.5 becomes -3 and 20 becomes -40, so
// the scaled min is -40 and the scaled max is -3. A NoValue factor or statistic spoils only the
// results it feeds.
TEST(ExecStats, ScaledStatisticsFollowTheirFactors) {
  struct Case {
    const char* what;
    double min, max, duration, vm, tm;
    ExecStats expected;
  } cases[] = {
      {"multipliers 1", 1.5, 20, 600, 1, 1, {1.5, 20, 600}},
      {"a negative value multiplier swaps", 1.5, 20, 600, -2, 1, {-40, -3, 600}},
      {"time multiplier 0", 1.5, 20, 600, 1, 0, {1.5, 20, 0}},
      {"a rejected value multiplier", 1.5, 20, 600, NoValue, 2, {NoValue, NoValue, 1200}},
      {"a rejected time multiplier", 1.5, 20, 600, 2, NoValue, {3, 40, NoValue}},
      {"no table", NoValue, NoValue, NoValue, 1, 1, {NoValue, NoValue, NoValue}},
      {"equal values stay", 5, 5, 1, -1, 1, {-5, -5, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DeriveExecStats(c.min, c.max, c.duration, c.vm, c.tm), c.expected);
  }
}

TEST(ExecStats, TheMultiplierStageWritesTheTableAndColoursTheEdits) {
  ProfileTable t = LoadedTable(TableKind::Current, "h\n0;1.5\n300;20\n600;5");
  // Both texts are accepted, so both edits get the normal window colour. The table's min 1.5 and
  // max 20 (the 5 in between does not count) become -40 and -3, and the 600 s duration becomes
  // 300.
  EXPECT_EQ(ApplyTableMultipliers(t, "-2", "0.5"), (MultiplierEditColors{platform::clWindow, platform::clWindow}));
  EXPECT_EQ(t.ValueMultiplier, -2);
  EXPECT_EQ(t.TimeMultiplier, 0.5);
  EXPECT_EQ(t.ExecMin, -40);
  EXPECT_EQ(t.ExecMax, -3);
  EXPECT_EQ(t.ExecDuration, 300);

  // Scaling starts again from the unscaled statistics, not from the last results: 600 × 2 gives
  // 1200. The rejected empty value text colours only its own edit and sets the value extents to
  // NoValue.
  EXPECT_EQ(ApplyTableMultipliers(t, "", "2"),
            (MultiplierEditColors{platform::InvalidFieldColor, platform::clWindow}));
  EXPECT_EQ(t.ValueMultiplier, NoValue);
  EXPECT_EQ(t.ExecMin, NoValue);
  EXPECT_EQ(t.ExecDuration, 1200);
}

// The bar position drops the fraction of the progress and is clamped to 0..1000, so 999.9 gives
// 999. Negative values and NaN give 0, while infinity and 1e300 give 1000.
TEST(TablePage, TheProgressBarStaysWithinItsRange) {
  struct Case {
    double progress;
    int position;
  } cases[] = {{0, 0},      {999.9, 999}, {1000, 1000}, {1000.5, 1000}, {1e300, 1000},
               {-5, 0},     {-0.5, 0},    {std::numeric_limits<double>::quiet_NaN(), 0},
               {std::numeric_limits<double>::infinity(), 1000}};
  for (const Case& c : cases) EXPECT_EQ(TableProgressPosition(c.progress), c.position) << c.progress;
}

// All three controls need the group to be linked and in ModeIdle; mode 30 and ModeTestComplete
// turn them all off. The middle one also needs the table to have a file name.
TEST(TablePage, FilesAndMultipliersChangeOnlyWhileTheGroupIsLinkedAndIdle) {
  ProfileTable none;
  ProfileTable open;
  open.FileName = "/tables/a.csv";
  struct Case {
    bool linked;
    std::uint8_t mode;
    // The cases hold references to the local tables none and open, which outlive the loop.
    const ProfileTable& table;
    TableControlsEnabled expected;
  } cases[] = {
      {true, ModeIdle, none, {true, false, true}},
      {true, ModeIdle, open, {true, true, true}},
      {false, ModeIdle, open, {false, false, false}},
      {true, 30, open, {false, false, false}},
      {true, ModeTestComplete, open, {false, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TableControlsEnabling(c.linked, c.mode, c.table), c.expected)
        << c.linked << " " << int{c.mode} << " " << c.table.FileName;
  }
}

TEST(TablePage, NoTableShowsQuestionMarksAndZeroExecution) {
  const ModelParameterTable model = InitialModelParameters();
  ProfileTable t;
  // Even with no table loaded, the multiplier stage runs first, so the scaled labels have
  // something to show.
  ApplyTableMultipliers(t, "1", "1");
  struct Case {
    TableKind kind;
    UiLanguage language;
    const char* elapsed;
    const char* value;
  } cases[] = {
      {TableKind::Current, UiLanguage::English, "0.00 s", "0.00 A"},
      {TableKind::Power, UiLanguage::English, "0.00 s", "0.00 W"},
      {TableKind::Resistance, UiLanguage::English, "0.00 s", "0.000 Ohm"},
      // Cyrillic А, Вт, Ом; the seconds unit is the Latin c.
      {TableKind::Current, UiLanguage::Russian, "0.00 c", "0.00 \u0410"},
      {TableKind::Power, UiLanguage::Russian, "0.00 c", "0.00 \u0412\u0442"},
      {TableKind::Resistance, UiLanguage::Russian, "0.00 c", "0.000 \u041e\u043c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::optional<TableValuesView> v = TableValues(t, c.kind, model, c.language);
    ASSERT_TRUE(v.has_value());
    // With no table, the unscaled statistics show "?" and set no colour, while the scaled ones
    // show "?" in black.
    for (const TableValueLabel* l : {&v->min, &v->max, &v->duration}) EXPECT_EQ(*l, (TableValueLabel{"?", std::nullopt}));
    for (const TableValueLabel* l : {&v->execMin, &v->execMax, &v->execDuration}) {
      EXPECT_EQ(*l, (TableValueLabel{"?", clBlack}));
    }
    EXPECT_EQ(v->elapsed, (TableValueLabel{c.elapsed, std::nullopt}));
    // The value is shown with two decimals for current and power but three for resistance, in the
    // unit of the page's language.
    EXPECT_EQ(v->value, (TableValueLabel{c.value, std::nullopt}));
  }
  // UiLanguage::None produces no view at all.
  EXPECT_FALSE(TableValues(t, TableKind::Current, model, UiLanguage::None).has_value());
}

TEST(TablePage, ALoadedTableShowsItsStatisticsAndMarksScaledOnesOutsideTheModel) {
  const ModelParameterTable model = InitialModelParameters();  // KVR-M1 alone: 150.0001 A
  ProfileTable t = LoadedTable(TableKind::Current, "h\n0;1.5\n300;20\n600;5");
  ApplyTableMultipliers(t, "1", "1");
  std::optional<TableValuesView> v = TableValues(t, TableKind::Current, model, UiLanguage::English);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->min.text, "1.50 A");
  EXPECT_EQ(v->max.text, "20.00 A");
  EXPECT_EQ(v->duration.text, "600.00 s");
  EXPECT_EQ(v->execMax, (TableValueLabel{"20.00 A", clBlack}));
  EXPECT_EQ(v->execDuration, (TableValueLabel{"600.00 s", clBlack}));

  struct Case {
    const char* what;
    const char* vm;
    const char* tm;
    TableValueLabel execMin, execMax, execDuration;
  } cases[] = {
      {"-2 swaps", "-2", "1", {"-40.00 A", clBlack}, {"-3.00 A", clBlack}, {"600.00 s", clBlack}},
      {"beyond the model's current", "8", "1", {"12.00 A", clBlack}, {"160.00 A", clRed}, {"600.00 s", clBlack}},
      {"time multiplier 0", "1", "0", {"1.50 A", clBlack}, {"20.00 A", clBlack}, {"0.00 s", clRed}},
      {"below the shortest step", "1", "0.0003", {"1.50 A", clBlack}, {"20.00 A", clBlack}, {"0.18 s", clRed}},
      {"a rejected value multiplier", "x", "1", {"?", clBlack}, {"?", clBlack}, {"600.00 s", clBlack}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ApplyTableMultipliers(t, c.vm, c.tm);
    v = TableValues(t, TableKind::Current, model, UiLanguage::English);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->execMin, c.execMin);
    EXPECT_EQ(v->execMax, c.execMax);
    EXPECT_EQ(v->execDuration, c.execDuration);
  }

  // The longest duration a step record carries is still black.
  t = LoadedTable(TableKind::Current, "h\n0;1\n28147497;2");
  // At 28147497 s the duration is still black, but a multiplier of 1.000001 pushes it past that
  // limit and it turns red.
  for (const auto& [tm, color] : {std::pair{"1", clBlack}, std::pair{"1.000001", clRed}}) {
    ApplyTableMultipliers(t, "1", tm);
    EXPECT_EQ(TableValues(t, TableKind::Current, model, UiLanguage::English)->execDuration.color, color) << tm;
  }
}

TEST(TablePage, ResistanceIsMarkedOutsideBothModelBounds) {
  // 0.01 × 0.5 = 0.005 is below the lower bound and 2.5 × 2 = 5 is above the upper one. Each is
  // marked red, while the other extent stays black.
  const ModelParameterTable model = InitialModelParameters();  // 0.0099999 .. 2.500001 ohm
  ProfileTable t = LoadedTable(TableKind::Resistance, "h\n0;0.01\n10;2.5");
  struct Case {
    const char* vm;
    TableValueLabel execMin, execMax;
  } cases[] = {
      {"1", {"0.010 Ohm", clBlack}, {"2.500 Ohm", clBlack}},
      {"0.5", {"0.005 Ohm", clRed}, {"1.250 Ohm", clBlack}},
      {"2", {"0.020 Ohm", clBlack}, {"5.000 Ohm", clRed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vm);
    ApplyTableMultipliers(t, c.vm, "1");
    const std::optional<TableValuesView> v = TableValues(t, TableKind::Resistance, model, UiLanguage::English);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->execMin, c.execMin);
    EXPECT_EQ(v->execMax, c.execMax);
  }
}

// The step editor and the step records read each table's own scaled
// statistics, as the multiplier stage left them.
TEST(TablePage, TheStepEditorAndTheStepRecordsReadEachTablesOwnScaledStatistics) {
  TableState tables;
  tables.TableI = LoadedTable(TableKind::Current, "h\n0;-2\n10;4");
  tables.TableP = LoadedTable(TableKind::Power, "h\n0;100\n20;300");
  tables.TableR = LoadedTable(TableKind::Resistance, "h\n0;0.5\n30;0.25");
  // For current the values are -2 and 4; × -3 they become 6 and -12, so the extents are -12 and 6,
  // and the 10 s duration × 2 gives 20.
  ApplyTableMultipliers(tables.TableI, "-3", "2");
  ApplyTableMultipliers(tables.TableP, "0.5", "1");
  // The rejected time text "x" leaves the resistance duration NoValue, while its values 0.5 and
  // 0.25 × 4 still give extents 1 and 2.
  ApplyTableMultipliers(tables.TableR, "4", "x");

  const ProfileTableView i = StepEditorTableView(tables.TableI);
  EXPECT_TRUE(i.Loaded);
  // FirstValue is the unscaled first point, not a scaled one.
  EXPECT_EQ(i.FirstValue, -2);
  EXPECT_EQ(i.ValueMultiplier, -3);
  EXPECT_EQ(i.ExecMin, -12);
  EXPECT_EQ(i.ExecMax, 6);
  EXPECT_EQ(i.ExecDuration, 20);
  const ProfileTableView r = StepEditorTableView(tables.TableR);
  EXPECT_EQ(r.ExecMin, 1);
  EXPECT_EQ(r.ExecDuration, NoValue);
  // Once the table is closed, the step editor sees it as not loaded.
  CloseTable(tables.TableR);
  EXPECT_FALSE(StepEditorTableView(tables.TableR).Loaded);

  const StepRecordProgram program{};
  StepRecordSources sources{program};
  // This runs after TableR was closed, and its extents still read the scaled 1 and 2. Power's 100
  // and 300 × 0.5 give 50 and 150.
  SetTableExtents(sources, tables);
  EXPECT_EQ(sources.TableI.ExecMin, -12);
  EXPECT_EQ(sources.TableI.ExecMax, 6);
  EXPECT_EQ(sources.TableP.ExecMin, 50);
  EXPECT_EQ(sources.TableP.ExecMax, 150);
  EXPECT_EQ(sources.TableR.ExecMin, 1);
  EXPECT_EQ(sources.TableR.ExecMax, 2);
}

}  // namespace
}  // namespace station::test
