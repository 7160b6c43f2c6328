// Whole passes over the 48 rows: the order of the calls, impulse steps over
// two rows and their undoing, language switches, type switches.
#include "tests/program/editor_fixture.h"

namespace station::test {
namespace {

using namespace unit;

// Each test edits rows through the 1-based helpers and then calls Pass, which compiles all 48 rows
// into the shared program. Row k lands in program slot k-1, so row 4 is StepSetpoint[3].
class StepRowsTest : public ::testing::Test {
 protected:
  StepRows rows = DesignStepRows();
  EditorContext ctx = MakeContext();
  CompiledProgram program;

  // This is 1-based to match the row numbers in the descriptions: Row(1) is rows[0] and Row(48) is
  // rows[47].
  StepRowControls& Row(int k) { return rows[static_cast<std::size_t>(k - 1)]; }
  void Set(int k, StepTypeCode type, const Field& f1 = {}, const Field& f2 = {}, const Field& f3 = {}) {
    SetRow(Row(k).in, k, type, f1, f2, f3);
  }
  // Only the edits and unit indexes are written and the type combo is left alone. Tests use this
  // for the second row of an impulse step, whose type combo is hidden.
  void SetValues(int k, const Field& f1, const Field& f2, const Field& f3) {
    const Field* f[3] = {&f1, &f2, &f3};
    for (int i = 0; i < 3; ++i) {
      Row(k).in.edit[i] = f[i]->text;
      Row(k).in.unit[i].index = f[i]->unit;
    }
  }
  // The same program member is written on every pass, so each test reads the result of the latest
  // pass.
  StepRowsPass Pass() { return CompileStepRows(rows, ctx, program); }
  const std::string& Selected(int k, RowControl c) { return ComboOf(Row(k).in, c)->SelectedText(); }
};

// An empty program with all rows valid is still not a valid program: ProgramValid needs at least
// one real step.
TEST_F(StepRowsTest, AllNopIsAnEmptyProgram) {
  const StepRowsPass pass = Pass();
  EXPECT_TRUE(pass.all_rows_valid);
  EXPECT_TRUE(pass.program_empty);
  EXPECT_FALSE(pass.ProgramValid());
  for (int k = 1; k <= 48; ++k) {
    EXPECT_TRUE(Row(k)[kTypeCombo].shown);
    EXPECT_TRUE(Row(k)[kTypeCombo].enabled);
    EXPECT_FALSE(Row(k)[kEdit1].shown);
  }
}

// The empty setpoint on row 5 fails only that row. Rows 4 and 6 still compile: 10 min gives 600 s
// and 1 h gives 3600 s.
TEST_F(StepRowsTest, OneBadRowLeavesTheOthersCompiled) {
  Set(4, StepRest, {"10", min});
  Set(5, StepRest, {"", min});
  Set(6, StepRest, {"1", h});
  const StepRowsPass pass = Pass();
  EXPECT_FALSE(pass.all_rows_valid);
  EXPECT_FALSE(pass.program_empty);
  EXPECT_FALSE(pass.ProgramValid());
  EXPECT_EQ(program.StepSetpoint[3], 600);
  EXPECT_EQ(program.StepType[4], StepRest);
  EXPECT_EQ(program.StepSetpoint[5], 3600);
  EXPECT_EQ(program.StepDescription[5], " 6. Rest 1h.");
  // Once row 5 has a value, all three rows are valid and the program is valid.
  Set(5, StepRest, {"1", s});
  EXPECT_TRUE(Pass().ProgramValid());
}

// With GroupMode set, every row is disabled and the pass reports not all rows valid. Row 4 is
// still compiled, and its description shows the default ESR period of 5s and duration of 5ms.
TEST_F(StepRowsTest, WhileTheGroupRunsEveryRowIsDisabledButCompiled) {
  Set(4, StepChargeCC, {"10", A}, {"", V}, {"1", h});
  ctx.GroupMode = 30;
  const StepRowsPass pass = Pass();
  EXPECT_FALSE(pass.all_rows_valid);
  for (int k = 1; k <= 48; ++k) EXPECT_FALSE(Row(k)[kTypeCombo].enabled) << k;
  EXPECT_FALSE(Row(4)[kEdit1].enabled);
  EXPECT_EQ(program.StepSetpoint[3], 10);
  EXPECT_EQ(program.StepDescription[3], " 4. Charge CC 10A during 1h. Period ESR: 5s. Duration ESR: 5ms.");
}

// An impulse step on row 7 reads row 8's edits in the same pass. 5 s becomes the second pulse
// duration, the empty V becomes LimitNotSet and 2 h becomes a total of 7200 s. Slot 7 stays a
// default step.
TEST_F(StepRowsTest, ImpulseStepTakesTheNextRowInTheSamePass) {
  Set(7, StepImpulsesI, {"10", A}, {"10", s}, {"-10", A});
  Set(8, StepRest, {"5", s});
  SetValues(8, {"5", s}, {"", V}, {"2", h});
  EXPECT_TRUE(Pass().ProgramValid());

  // Row 8 shows the second half of row 7's step, its type combo hidden and
  // its own selection kept.
  EXPECT_FALSE(Row(8)[kTypeCombo].shown);
  // Row 8 keeps its own Rest index even while it lays out row 7's step.
  EXPECT_EQ(Row(8).in.type.index, TypeIndex(8, StepRest));
  for (RowControl c : {kForLabel, kEdit1, kUnit1, kCaption1, kEdit2, kUnit2, kCaption2, kEdit3, kUnit3}) {
    EXPECT_TRUE(Row(8)[c].shown) << int(c);
  }
  EXPECT_EQ(Row(8)[kForLabel].caption, "for");
  EXPECT_EQ(Row(8)[kCaption1].caption, "to");
  EXPECT_EQ(Row(8)[kCaption2].caption, "or");
  EXPECT_EQ(Row(8)[kEdit2].color, clYellow);
  EXPECT_TRUE(Row(8)[kEdit1].enabled);
  EXPECT_EQ(Selected(8, kUnit3), "h");
  EXPECT_EQ(program.StepType[6], StepImpulsesI);
  EXPECT_EQ(program.StepPulse2Duration[6], 5);
  EXPECT_EQ(program.StepExtraValue[6], LimitNotSet);
  EXPECT_EQ(program.StepTotalDuration[6], 7200);
  // Row 8's slot in the program is left default-constructed because its fields belong to row 7's
  // step.
  EXPECT_EQ(program.Step(7), CompiledStep{});
  // Row 9 follows a hidden type combo: it is a row of its own.
  EXPECT_TRUE(Row(9)[kTypeCombo].shown);

  // A rejected value on the second row makes the impulse row invalid.
  Row(8).in.edit[2] = "";
  // Once the 2 h field is emptied, row 8's third edit turns the invalid color and the impulse
  // step's total duration falls back to 0.
  EXPECT_FALSE(Pass().all_rows_valid);
  EXPECT_EQ(Row(8)[kEdit3].color, InvalidFieldColor);
  EXPECT_EQ(program.StepTotalDuration[6], 0);

  // Back to Nop: row 8 shows its type combo with its old selection and lays
  // itself out as the Rest step it holds.
  Set(7, StepNop);
  // With row 7 back to Nop, row 8 compiles as its own Rest step. Its 5 s setpoint lands in slot 7
  // and slot 6 becomes Nop.
  Pass();
  EXPECT_TRUE(Row(8)[kTypeCombo].shown);
  EXPECT_EQ(Selected(8, kTypeCombo), "Rest");
  EXPECT_TRUE(Row(8)[kEdit1].shown);
  EXPECT_FALSE(Row(8)[kForLabel].shown);
  EXPECT_FALSE(Row(8)[kEdit2].shown);
  EXPECT_EQ(Selected(8, kUnit1), "s");
  EXPECT_EQ(program.StepType[7], StepRest);
  EXPECT_EQ(program.StepSetpoint[7], 5);
  EXPECT_EQ(program.StepType[6], StepNop);
}

// k = 2, 44 and 47 put the second row on rows 3, 45 and 48, the last one being the final row. The
// rows are rebuilt for each k so no earlier iteration leaks in.
TEST_F(StepRowsTest, ImpulseStepsAtTheEndOfTheirGroups) {
  for (int k : {2, 44, 47}) {
    SCOPED_TRACE(k);
    rows = DesignStepRows();
    Set(k, StepImpulsesP, {"1", kW}, {"10", s}, {"-500", W});
    SetValues(k + 1, {"5", s}, {"", V}, {"2", h});
    // Set with default fields also writes the edits, so SetValues is repeated after it to restore
    // the second row's values.
    Set(k + 1, StepChargeCC);  // the second row's own type is kept aside
    SetValues(k + 1, {"5", s}, {"", V}, {"2", h});
    EXPECT_TRUE(Pass().ProgramValid());
    EXPECT_FALSE(Row(k + 1)[kTypeCombo].shown);
    EXPECT_EQ(program.StepType[k - 1], StepImpulsesP);
    EXPECT_EQ(program.StepTotalDuration[k - 1], 7200);
    EXPECT_EQ(program.Step(k), CompiledStep{});
    // substr(2) drops the two-character row number, " 2" or "44", so one expected text fits every
    // k.
    EXPECT_EQ(program.StepDescription[k - 1].substr(2), ". Impulses P 1kW for 10s and -500W for 5s during 2h");
  }
}

TEST_F(StepRowsTest, RowOneIsNeverASecondRow) {
  // Row 1 is given row 3's type combo, whose list has no impulse type; an
  // impulse step on row 2 is nothing to row 1.
  Set(1, StepRest, {"1", s});
  Set(2, StepImpulsesI, {"10", A}, {"10", s}, {"-10", A});
  SetValues(3, {"5", s}, {"", V}, {"2", h});
  // Two passes check that row 1's layout does not change once row 3 is taken as a second row.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_TRUE(Pass().ProgramValid());
    EXPECT_TRUE(Row(1)[kTypeCombo].shown);
    EXPECT_EQ(program.StepType[0], StepRest);
    EXPECT_FALSE(Row(3)[kTypeCombo].shown);
  }
}

TEST_F(StepRowsTest, LanguageSwitchKeepsEverySelection) {
  ctx.TableI = LoadedTable(-50, 50, 100);
  Set(4, StepChargeCC, {"10", A}, {"14.4", V}, {"10", h});
  // ESR period index 4 shows as "10s" in English and "10с" in Russian, which shows the index is
  // kept.
  Row(4).in.esr_period.index = 4;
  Set(5, StepTableI, {}, {"10", V}, {"14", V});
  Set(45, StepTableI, {}, {"", V}, {"", V});
  Set(46, StepScanningU, {"10", mVs}, {"2", V}, {"4", V});
  ASSERT_TRUE(Pass().ProgramValid());
  const CompiledProgram english = program;
  EXPECT_EQ(Row(5).in.type.index, 16);
  EXPECT_EQ(Row(45).in.type.index, 13);
  EXPECT_EQ(Selected(4, kEsrPeriodCombo), "10s");

  ctx.language = platform::UiLanguage::Russian;
  ASSERT_TRUE(Pass().ProgramValid());
  EXPECT_EQ(Row(5).in.type.index, 16);
  EXPECT_EQ(Row(45).in.type.index, 13);
  EXPECT_EQ(Selected(5, kTypeCombo), "Таблица I");
  EXPECT_EQ(Selected(45, kTypeCombo), "Таблица I");
  EXPECT_EQ(Selected(1, kTypeCombo), "Нет");
  EXPECT_EQ(Selected(4, kEsrPeriodCombo), "10с");
  EXPECT_EQ(Selected(4, kUnit1), "А");
  EXPECT_EQ(Selected(46, kUnit1), "мВ/с");
  EXPECT_EQ(Row(4)[kCaption1].caption, "до");
  for (int k = 1; k <= 48; ++k) EXPECT_EQ(Row(k)[kForLabel].caption, "на") << k;
  EXPECT_EQ(program.StepDescription[3],
            " 4. Заряд CC 10А до 14.4В или 10ч. Период ESR: 10с. Длительность ESR: 5мс.");
  EXPECT_EQ(program.StepDescription[4], " 5. Таблица I между 10В и 14В.");
  EXPECT_EQ(program.StepDescription[44], "45. Таблица I.");

  // The compiled values are those of the English pass.
  for (int i = 0; i < 48; ++i) {
    // Only the description depends on the language, so it is cleared before the compiled steps are
    // compared.
    CompiledStep a = english.Step(i), b = program.Step(i);
    a.StepDescription.clear();
    b.StepDescription.clear();
    EXPECT_EQ(a, b) << i;
  }

  // Without a language nothing is rewritten and no description is built.
  ctx.language = platform::UiLanguage::None;
  Pass();
  EXPECT_EQ(Selected(5, kTypeCombo), "Таблица I");
  EXPECT_EQ(program.StepDescription[3], "");
  EXPECT_EQ(program.StepSetpoint[3], 10);
}

TEST_F(StepRowsTest, SteadyPassesTouchNoItem) {
  Set(4, StepChargeCC, {"10", A}, {"14.4", V}, {"10", h});
  Set(7, StepImpulsesI, {"10", A}, {"10", s}, {"-10", A});
  SetValues(8, {"5", s}, {"", V}, {"2", h});
  Set(20, StepScanningU, {"10", mVs}, {"2", V}, {"4", V});
  Pass();
  int changes = 0;
  // The second pass reports every row's view and next_view. Any item list in them would mean a
  // combo's items were rewritten.
  CompileStepRows(rows, ctx, program, [&](int, const StepRowOutput& out) {
    for (const ControlView& v : out.view.controls) changes += static_cast<int>(v.items.size());
    for (const ControlView& v : out.next_view.controls) changes += static_cast<int>(v.items.size());
  });
  EXPECT_EQ(changes, 0);
}

// Switching a row's type must compile only the new type's fields, while the hidden controls keep
// their state.
TEST_F(StepRowsTest, SwitchingTheTypeLeavesNoStaleValue) {
  Set(4, StepChargeCC, {"10", A}, {"14.4", V}, {"10", h});
  Row(4).in.du_checked = true;
  Row(4).in.esr_period.index = 3;
  Row(4).in.esr_pulse.index = 2;
  Pass();
  EXPECT_EQ(program.StepDUFlag[3], 1);
  EXPECT_EQ(program.StepESRPeriod[3], 3);

  // Charge CV keeps the unit indexes: "A" (index 1) becomes "mV" and "V"
  // (index 0) becomes "kA".
  Row(4).in.type.index = TypeIndex(4, StepChargeCV);
  Row(4).in.edit[0] = "14400";
  Pass();
  CompiledStep cv;
  cv.StepType = StepChargeCV;
  cv.StepSetpoint = 14.4;
  cv.StepEndValue = 0;  // 14.4 kA is refused
  cv.StepDuration = 36000;
  cv.StepDescription = " 4. Charge CV 14400mV to 14.4kA or 10h.";
  EXPECT_EQ(program.Step(3), cv);
  EXPECT_EQ(Selected(4, kUnit1), "mV");
  EXPECT_FALSE(Row(4)[kDuBox].shown);
  EXPECT_FALSE(Row(4)[kEsrPeriodCombo].shown);
  // The hidden controls keep their state for a switch back.
  EXPECT_TRUE(Row(4).in.du_checked);
  EXPECT_EQ(Row(4).in.esr_period.index, 3);

  // Rest: index 1 of the time list is "min".
  Row(4).in.type.index = TypeIndex(4, StepRest);
  Row(4).in.edit[0] = "2";
  Pass();
  CompiledStep rest;
  rest.StepType = StepRest;
  rest.StepSetpoint = 120;
  rest.StepDescription = " 4. Rest 2min.";
  EXPECT_EQ(program.Step(3), rest);
  EXPECT_FALSE(Row(4)[kEsrLabel].shown);

  // Back to Charge CC: the -dU box and the ESR choice are there again.
  Set(4, StepChargeCC, {"10", A}, {"14.4", V}, {"10", h});
  // Back on Charge CC, the kept checkbox gives DUFlag 1 and ESR pulse index 2 gives ESRDuration 2.
  Pass();
  EXPECT_EQ(program.StepDUFlag[3], 1);
  EXPECT_EQ(program.StepESRDuration[3], 2);
  EXPECT_TRUE(Row(4)[kEsrPulseCombo].shown);
}

// With no model the current range combo is shown in yellow. Each model change rewrites the combo's
// items but keeps index 1, and StepIRange follows that index.
TEST_F(StepRowsTest, ModelChangeRewritesTheRangeItemsAndKeepsTheIndex) {
  Set(10, StepScanningU, {"10", mVs}, {"2", V}, {"4", V});
  Row(10).in.irange.index = 1;
  ctx.MasterModel = ModelNone;
  Pass();
  EXPECT_EQ(Row(10).in.irange.items, (std::vector<std::string>{"150А", "40А"}));
  EXPECT_EQ(Row(10)[kIRangeCombo].color, clYellow);
  SetModel(ctx, KvrM1, 1);
  Pass();
  EXPECT_EQ(Row(10).in.irange.items, (std::vector<std::string>{"150A", "40A"}));
  SetModel(ctx, KvrM3, 1);
  Pass();
  EXPECT_EQ(Row(10).in.irange.items, (std::vector<std::string>{"100A", "27A"}));
  EXPECT_EQ(Row(10).in.irange.index, 1);
  EXPECT_EQ(program.StepIRange[9], 1);
  EXPECT_EQ(program.StepDescription[9], "10. Scanning U 10mV/s from 2V to 4V. Current range: 27A.");
}

// The second argument of SetModel switches to parallel work. With 2 the Logger U type and the 2
// Ohm setpoint are refused, and with 1 both become valid again.
TEST_F(StepRowsTest, ParallelWorkTurnsRowsInvalid) {
  Set(4, StepLoggerU, {"1", s});
  Set(5, StepDischargeCR, {"2", Ohm}, {"", V}, {"1", h});
  EXPECT_TRUE(Pass().ProgramValid());
  SetModel(ctx, KvrM1, 2);
  EXPECT_FALSE(Pass().all_rows_valid);
  EXPECT_EQ(Row(4)[kTypeCombo].color, InvalidFieldColor);
  EXPECT_EQ(Row(5)[kEdit1].color, InvalidFieldColor);
  SetModel(ctx, KvrM1, 1);
  EXPECT_TRUE(Pass().ProgramValid());
  EXPECT_EQ(Row(4)[kTypeCombo].color, clWindow);
  EXPECT_TRUE(Row(4)[kEdit1].shown);
}

}  // namespace
}  // namespace station::test
