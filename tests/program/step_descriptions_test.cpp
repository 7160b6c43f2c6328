// One-line step descriptions, compared whole in both languages. They end up
// in result file headers, misspellings included.
#include "tests/program/editor_fixture.h"

namespace station::test {
namespace {

// A case's fields are given in order: row, type, fields, language, expected text, then optionally
// ESR period index, ESR pulse index, -dU, analyzer count, current range index and model. f[0..2]
// are the row's own fields, and f[3..5] fill the next row, which only impulse types read. The
// defaults are period index 3 ("5s"), pulse index 0 ("5ms"), -dU off, one analyzer, range index 0
// and model KvrM1.
struct DescriptionCase {
  int row;
  StepTypeCode type;
  Field f[6];  // 3..5: the impulse second row
  platform::UiLanguage lang;
  std::string expected;
  int esr_period = 3;  // "5s"
  int esr_pulse = 0;   // "5ms"
  bool du = false;
  int n = 1;
  int irange = 0;
  ModelCode model = KvrM1;
};

// Every case uses a -dU threshold of "10" with the unit in the case's language. The row is
// compiled with a pointer to the following row.
void Check(const DescriptionCase& c) {
  EditorContext ctx = MakeContext(c.model, c.n, c.lang);
  ctx.EditdUText = "10";
  ctx.ComboBdUText = c.lang == platform::UiLanguage::Russian ? "мВ" : "mV";
  RowInputs in = MakeRow(c.row, c.type, c.f[0], c.f[1], c.f[2]);
  in.esr_period.index = c.esr_period;
  in.esr_pulse.index = c.esr_pulse;
  in.du_checked = c.du;
  in.irange.index = c.irange;
  // The next row is typed StepNop, so only its three fields can reach the description.
  RowInputs next = MakeRow(c.row + 1, StepNop, c.f[3], c.f[4], c.f[5]);
  EXPECT_EQ(CompileRow(c.row, in, ctx, &next).step.StepDescription, c.expected);
}

using namespace unit;
constexpr platform::UiLanguage En = platform::UiLanguage::English;
constexpr platform::UiLanguage Ru = platform::UiLanguage::Russian;

// An empty second field turns "to X or Y" into "during Y". ESR period index 0 gives "ESR: Not
// meas.", and index 15 with pulse 15 gives "1day" and "10min". The case with 2 analyzers (the
// fifth number) drops the ESR text entirely.
TEST(StepDescriptions, ChargeSteps) {
  const DescriptionCase cases[] = {
      {4, StepChargeCC, {{"10", A}, {"14.4", V}, {"10", h}}, En,
       " 4. Charge CC 10A to 14.4V or 10h or -dU 10mV. Period ESR: 5s. Duration ESR: 5ms.", 3, 0, true},
      {4, StepChargeCC, {{"10", A}, {"14.4", V}, {"10", h}}, Ru,
       " 4. Заряд CC 10А до 14.4В или 10ч или -dU 10мВ. Период ESR: 5с. Длительность ESR: 5мс.", 3, 0, true},
      {12, StepChargeCC, {{"10", A}, {"", V}, {"10", h}}, En, "12. Charge CC 10A during 10h. ESR: Not meas.", 0},
      {12, StepChargeCC, {{"10", A}, {"", V}, {"10", h}}, Ru, "12. Заряд CC 10А в течение 10ч. ESR: Не измер.", 0},
      {4, StepChargeCC, {{"10", A}, {"14.4", V}, {"10", h}}, En, " 4. Charge CC 10A to 14.4V or 10h or -dU 10mV.", 3, 0,
       true, 2},
      {4, StepChargeCP, {{"1.75", kW}, {"", V}, {"30", min}}, En,
       " 4. Charge CP 1.75kW during 30min. Period ESR: 1day. Duration ESR: 10min.", 15, 15},
      {4, StepChargeCP, {{"1.75", kW}, {"", V}, {"30", min}}, Ru,
       " 4. Заряд CP 1.75кВт в течение 30мин. Период ESR: 1сут. Длительность ESR: 10мин.", 15, 15},
      // Values are quoted as typed, rejected or not.
      {4, StepChargeCC, {{"-1", mA}, {"99", mV}, {"0.1", s}}, En,
       " 4. Charge CC -1mA to 99mV or 0.1s. Period ESR: 5s. Duration ESR: 5ms."},
      {4, StepChargeCV, {{"14.4", V}, {"1", A}, {"10", h}}, En, " 4. Charge CV 14.4V to 1A or 10h.", 3, 0, true},
      {4, StepChargeCV, {{"14.4", V}, {"", A}, {"10", h}}, Ru, " 4. Дозаряд CV 14.4В в течение 10ч."},
  };
  for (const DescriptionCase& c : cases) Check(c);

  // The -dU threshold is quoted as typed on the Tasks tab, also when empty.
  EditorContext ctx = MakeContext();
  ctx.EditdUText = "";
  ctx.ComboBdUText = "mV";
  RowInputs in = MakeRow(4, StepChargeCC, {"10", A}, {"", V}, {"10", h});
  in.du_checked = true;
  in.esr_period.index = 0;
  const StepRowOutput out = CompileRow(4, in, ctx);
  EXPECT_TRUE(out.valid);
  EXPECT_EQ(out.step.StepDescription, " 4. Charge CC 10A during 10h or -dU mV. ESR: Not meas.");
}

// An empty value is left out, not replaced: row 48 with unit day reads "Rest day.". Row numbers
// below 10 get a leading space so all prefixes are three characters wide.
TEST(StepDescriptions, RestAndLogger) {
  const DescriptionCase cases[] = {
      {5, StepRest, {{"10", min}}, En, " 5. Rest 10min."},
      {5, StepRest, {{"10", min}}, Ru, " 5. Релаксация 10мин."},
      {48, StepRest, {{"", day}}, En, "48. Rest day."},
      {1, StepLoggerU, {{"1", s}}, En, " 1. Logger U 1s."},
      {1, StepLoggerU, {{"1", s}}, Ru, " 1. Самописец U 1с."},
  };
  for (const DescriptionCase& c : cases) Check(c);
}

// The English CC, CP and CR discharge texts read "Discarge" while CV reads "Discharge". Both must
// be kept, because the texts are compared whole. As with charging, an empty voltage switches the
// sentence to "during".
TEST(StepDescriptions, DischargeSteps) {
  const DescriptionCase cases[] = {
      {10, StepDischargeCC, {{"-10", A}, {"", V}, {"10", h}}, En, "10. Discarge CC -10A during 10h. ESR: Not meas.", 0},
      {10, StepDischargeCC, {{"-10", A}, {"", V}, {"10", h}}, Ru, "10. Разряд CC -10А в течение 10ч. ESR: Не измер.", 0},
      {4, StepDischargeCC, {{"10", A}, {"0.5", V}, {"10", h}}, En,
       " 4. Discarge CC 10A to 0.5V or 10h. Period ESR: 5s. Duration ESR: 5ms."},
      {4, StepDischargeCP, {{"100", W}, {"10.5", V}, {"2", day}}, En,
       " 4. Discarge CP 100W to 10.5V or 2day. Period ESR: 5s. Duration ESR: 5ms."},
      {4, StepDischargeCR, {{"1", Ohm}, {"10.5", V}, {"10", h}}, Ru,
       " 4. Разряд CR 1Ом до 10.5В или 10ч. Период ESR: 5с. Длительность ESR: 5мс."},
      {4, StepDischargeCR, {{"500", mOhm}, {"10.5", V}, {"10", h}}, En, " 4. Discarge CR 500mOhm to 10.5V or 10h.", 3, 0,
       false, 2},
      {4, StepDischargeCV, {{"12", V}, {"1", A}, {"10", h}}, En, " 4. Discharge CV 12V to 1A or 10h."},
      {4, StepDischargeCV, {{"12", V}, {"1", A}, {"10", h}}, Ru, " 4. Доразряд CV 12В до 1А или 10ч."},
      {4, StepDischargeCV, {{"12", V}, {"", A}, {"10", h}}, En, " 4. Discharge CV 12V during 10h."},
  };
  for (const DescriptionCase& c : cases) Check(c);
}

// Scanning U describes the current range instead of ESR. Range index 1 gives "40A" with one
// analyzer, and index 0 gives "150A" with two, whose range controls are hidden. With ModelNone the
// form's Cyrillic item is quoted, so its "А" is not a Latin "A". Period 2 with pulse 4 gives "2s"
// and "0.1s".
TEST(StepDescriptions, ScanningSteps) {
  const DescriptionCase cases[] = {
      {7, StepScanningU, {{"10", mVs}, {"2", V}, {"4", V}}, En,
       " 7. Scanning U 10mV/s from 2V to 4V. Current range: 40A.", 3, 0, false, 1, 1},
      {7, StepScanningU, {{"10", mVs}, {"2", V}, {"4", V}}, Ru,
       " 7. Развертка U 10мВ/с от 2В до 4В. Диапазон тока: 40A.", 3, 0, false, 1, 1},
      // Hidden range controls are still described; an unknown model leaves
      // the form's Cyrillic items.
      {7, StepScanningU, {{"10", mVs}, {"2", V}, {"4", V}}, En,
       " 7. Scanning U 10mV/s from 2V to 4V. Current range: 150A.", 3, 0, false, 2, 0},
      {7, StepScanningU, {{"10", mVs}, {"2", V}, {"4", V}}, En,
       " 7. Scanning U 10mV/s from 2V to 4V. Current range: 40А.", 3, 0, false, 1, 1, ModelNone},
      {4, StepScanningI, {{"2", As}, {"0", A}, {"10", A}}, En, " 4. Scanning I 2A/s from 0A to 10A.", 3, 0, false, 2},
      {4, StepScanningI, {{"2", As}, {"0", A}, {"10", A}}, Ru, " 4. Развертка I 2А/с от 0А до 10А. ESR: Не измер.", 0},
      {4, StepScanningP, {{"10", Ws}, {"-1", kW}, {"100", W}}, En,
       " 4. Scanning P 10W/s from -1kW to 100W. Period ESR: 2s. Duration ESR: 0.1s.", 2, 4},
      {4, StepScanningR, {{"100", mRs}, {"0.5", Ohm}, {"1", Ohm}}, En,
       " 4. Scanning R 100mR/s from 0.5Ohm to 1Ohm. Period ESR: 5s. Duration ESR: 5ms."},
      {4, StepScanningR, {{"100", mRs}, {"0.5", Ohm}, {"1", Ohm}}, Ru,
       " 4. Развертка R 100мОм/с от 0.5Ом до 1Ом. Период ESR: 5с. Длительность ESR: 5мс."},
  };
  for (const DescriptionCase& c : cases) Check(c);
}

// Impulse descriptions end without a full stop. The second row's voltage and time close the
// sentence: an empty voltage gives "during 2h", and a value gives "to 0V or 1day".
TEST(StepDescriptions, ImpulseSteps) {
  const DescriptionCase cases[] = {
      {1, StepImpulsesP, {{"1", kW}, {"10", s}, {"-500", W}, {"5", s}, {"", V}, {"2", h}}, En,
       " 1. Impulses P 1kW for 10s and -500W for 5s during 2h"},
      {1, StepImpulsesP, {{"1", kW}, {"10", s}, {"-500", W}, {"5", s}, {"", V}, {"2", h}}, Ru,
       " 1. Импульс P 1кВт на 10с и -500Вт на 5с в течение 2ч"},
      {44, StepImpulsesI, {{"10", A}, {"1", min}, {"-10", A}, {"2", min}, {"0", V}, {"1", day}}, En,
       "44. Impulses I 10A for 1min and -10A for 2min to 0V or 1day"},
      {44, StepImpulsesR, {{"250", mOhm}, {"1", min}, {"1", Ohm}, {"2", min}, {"12", V}, {"1", day}}, Ru,
       "44. Импульс R 250мОм на 1мин и 1Ом на 2мин до 12В или 1сут"},
  };
  for (const DescriptionCase& c : cases) Check(c);
}

// With no language, every type still compiles its type but gets an empty description. No control
// gets a caption, and only the current range combo may have item changes.
TEST(StepDescriptions, NoLanguageNoDescription) {
  for (StepTypeCode type : {StepChargeCC, StepDischargeCV, StepRest, StepScanningU, StepImpulsesI, StepTableR}) {
    const StepRowOutput out = CompileRow(4, MakeRow(4, type), MakeContext(KvrM1, 1, platform::UiLanguage::None));
    EXPECT_EQ(out.step.StepType, type);
    EXPECT_EQ(out.step.StepDescription, "") << int(type);
    for (const ControlView& v : out.view.controls) {
      EXPECT_FALSE(v.caption.has_value());
      EXPECT_TRUE(v.items.empty() || &v == &out.view[kIRangeCombo]);
    }
  }
}

}  // namespace
}  // namespace station::test
