// Value checks of every step type: bounds with their units, the model and
// the number of analyzers, empty mandatory and optional fields, what is
// stored and how the field is painted.
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/numbers.h"
#include "tests/program/editor_fixture.h"

namespace station::test {
namespace {

// Checks how CompileRow validates, stores and paints every value edit of every step type.
// kBaseRows holds one valid row per type for one KVR-M1 analyzer. CompileWith replaces one of its
// fields, builds this row with MakeRow and the next row from DesignStepRow, and compiles both
// under an EditorContext from MakeContext. Check then compares the edit's colour in the view of
// the row holding the field, the row's validity and one CompiledStep member chosen by a member
// pointer. The other tests run durations, scanning times, model limits and unreadable texts
// through the same path; kEdits turns field % 3 into the control that is painted.
constexpr RowControl kEdits[3] = {kEdit1, kEdit2, kEdit3};

// A row of each type whose values are all valid on one KVR-M1 (fields 3..5
// are the impulse second row's).
struct BaseRow {
  // Fields 0..2 fill this row's three edits and 3..5 the next row's; types with fewer values leave
  // the rest default-constructed.
  Field f[6];
};

using namespace unit;
// The impulse rows leave their end voltage (field 4) empty, which is allowed for that optional
// field, so the base rows stay valid.
const std::map<StepTypeCode, BaseRow> kBaseRows = {
      {StepChargeCC, {{{"10", A}, {"14.4", V}, {"10", h}}}},
      {StepChargeCP, {{{"100", W}, {"14.4", V}, {"10", h}}}},
      {StepChargeCV, {{{"14.4", V}, {"1", A}, {"10", h}}}},
      {StepDischargeCC, {{{"10", A}, {"10.5", V}, {"10", h}}}},
      {StepDischargeCP, {{{"100", W}, {"10.5", V}, {"10", h}}}},
      {StepDischargeCR, {{{"1", Ohm}, {"10.5", V}, {"10", h}}}},
      {StepDischargeCV, {{{"12", V}, {"1", A}, {"10", h}}}},
      {StepRest, {{{"10", min}}}},
      {StepLoggerU, {{{"1", s}}}},
      {StepScanningU, {{{"10", mVs}, {"2", V}, {"4", V}}}},
      {StepScanningI, {{{"2", As}, {"0", A}, {"10", A}}}},
      {StepScanningP, {{{"10", Ws}, {"0", W}, {"100", W}}}},
      {StepScanningR, {{{"100", mRs}, {"0.5", Ohm}, {"1", Ohm}}}},
      {StepImpulsesI, {{{"10", A}, {"10", s}, {"-10", A}, {"5", s}, {"", V}, {"2", h}}}},
      {StepImpulsesP, {{{"1", kW}, {"10", s}, {"-500", W}, {"5", s}, {"", V}, {"2", h}}}},
      {StepImpulsesR, {{{"1", Ohm}, {"10", s}, {"0.5", Ohm}, {"5", s}, {"", V}, {"2", h}}}},
};

constexpr int kRow = 4;

// out is CompileRow's result; in and next are the inputs it was given, next being the second row
// that an impulse step reads.
struct Compiled {
  StepRowOutput out;
  RowInputs in, next;
};

// Compiles the base row of `type` with field `field` replaced.
Compiled CompileWith(StepTypeCode type, int field, const Field& value, const EditorContext& ctx) {
  const BaseRow& base = kBaseRows.at(type);
  Compiled c;
  c.in = MakeRow(kRow, type, base.f[0], base.f[1], base.f[2]);
  // The next row starts as the designer's default row kRow + 1 and then takes fields 3..5 of the
  // base row.
  c.next = DesignStepRow(kRow + 1).in;
  for (int i = 0; i < 3; ++i) {
    c.next.edit[i] = base.f[3 + i].text;
    c.next.unit[i].index = base.f[3 + i].unit;
  }
  // field < 3 selects this row and field % 3 the edit, so field 4 lands in next.edit[1] and
  // next.unit[1].
  RowInputs& target = field < 3 ? c.in : c.next;
  target.edit[field % 3] = value.text;
  target.unit[field % 3].index = value.unit;
  // The next row is passed by pointer so that an impulse type can read its second row.
  c.out = CompileRow(kRow, c.in, ctx, &c.next);
  return c;
}

// Each base row must compile valid, with its own type, on one KVR-M1; passing field 0 unchanged
// leaves the row as listed.
TEST(StepValues, BaseRowsAreValid) {
  const EditorContext ctx = MakeContext(KvrM1, 1);
  for (const auto& [type, base] : kBaseRows) {
    const Compiled c = CompileWith(type, 0, base.f[0], ctx);
    EXPECT_TRUE(c.out.valid) << int(type);
    EXPECT_EQ(c.out.step.StepType, type);
  }
}

// One edit to try and what must follow from it. stored is expected even on rejection, usually 0,
// or LimitNotSet when an optional edit is left empty. color is clWindow or clYellow for an
// accepted value. The defaults are one KVR-M1 with lower limits off.
struct ValueCase {
  const char* what;
  StepTypeCode type;
  int field;  // 0..2 this row's value edits, 3..5 the impulse second row's
  Field value;
  double CompiledStep::*slot;
  double stored;
  RowColor color;  // InvalidFieldColor: rejected
  ModelCode model = KvrM1;
  int n = 1;
  // True by default, so zero setpoints pass; false turns the model minimum on.
  bool no_lower_limits = true;
};

void Check(const ValueCase& c) {
  EditorContext ctx = MakeContext(c.model, c.n);
  ctx.NoLowerLimits = c.no_lower_limits;
  const Compiled r = CompileWith(c.type, c.field, c.value, ctx);
  // Fields 3..5 are painted in next_view, the second row's view.
  const RowView& view = c.field < 3 ? r.out.view : r.out.next_view;
  SCOPED_TRACE(std::string(c.what) + " \"" + c.value.text + "\"");
  EXPECT_EQ(view[kEdits[c.field % 3]].color, c.color);
  // Validity must track the colour exactly, so a yellow edit still counts as valid.
  EXPECT_EQ(r.out.valid, c.color != InvalidFieldColor);
  EXPECT_DOUBLE_EQ(r.out.step.*c.slot, c.stored);
  EXPECT_EQ(r.out.step.StepType, c.type);
}

// Short names for the CompiledStep members that the tables read through member pointers.
constexpr auto Setpoint = &CompiledStep::StepSetpoint;
constexpr auto EndValue = &CompiledStep::StepEndValue;
constexpr auto Duration = &CompiledStep::StepDuration;
constexpr auto Pulse2 = &CompiledStep::StepPulse2Duration;
constexpr auto Extra = &CompiledStep::StepExtraValue;
constexpr auto Total = &CompiledStep::StepTotalDuration;
constexpr RowColor Bad = InvalidFieldColor;

TEST(StepValues, ChargeSteps) {
  using namespace unit;
  const ValueCase cases[] = {
      {"current", StepChargeCC, 0, {"10", A}, Setpoint, 10, clWindow},
      {"negative current: no magnitude taken", StepChargeCC, 0, {"-10", A}, Setpoint, 0, Bad},
      {"zero current with no lower limits", StepChargeCC, 0, {"0", A}, Setpoint, 0, clWindow},
      {"zero current below the model minimum", StepChargeCC, 0, {"0", A}, Setpoint, 0, Bad, KvrM1, 1, false},
      {"model minimum itself", StepChargeCC, 0, {"3.999999", A}, Setpoint, 3.999999, clWindow, KvrM1, 1, false},
      {"0.15 kA is 150 A", StepChargeCC, 0, {"0.15", kA}, Setpoint, 150, clWindow},
      {"151 A above KVR-M1", StepChargeCC, 0, {"151", A}, Setpoint, 0, Bad},
      {"300 A with two analyzers", StepChargeCC, 0, {"300", A}, Setpoint, 300, clWindow, KvrM1, 2},
      {"1 kA is 1000 A", StepChargeCC, 0, {"1", kA}, Setpoint, 0, Bad},
      {"1 kA with seven analyzers", StepChargeCC, 0, {"1", kA}, Setpoint, 1000, clWindow, KvrM1, 7},
      {"mA", StepChargeCC, 0, {"5000", mA}, Setpoint, 5, clWindow},
      {"empty current item", StepChargeCC, 0, {"10", empty3}, Setpoint, 0, Bad},
      {"current unit without selection", StepChargeCC, 0, {"10", none}, Setpoint, 0, Bad},
      {"empty current", StepChargeCC, 0, {"", A}, Setpoint, 0, Bad},
      {"KVR-M2 limit", StepChargeCC, 0, {"76", A}, Setpoint, 0, Bad, KvrM2},
      {"1.75 kW", StepChargeCP, 0, {"1.75", kW}, Setpoint, 1750, clWindow},
      {"1.76 kW", StepChargeCP, 0, {"1.76", kW}, Setpoint, 0, Bad},
      {"KVR-M3 power", StepChargeCP, 0, {"651", W}, Setpoint, 0, Bad, KvrM3},
      {"end voltage", StepChargeCC, 1, {"14.4", V}, EndValue, 14.4, clWindow},
      {"end voltage left empty", StepChargeCC, 1, {"", V}, EndValue, LimitNotSet, clYellow},
      {"end voltage on an empty item", StepChargeCC, 1, {"14", empty2}, EndValue, 0, Bad},
      {"empty end voltage on an empty item", StepChargeCC, 1, {"", empty2}, EndValue, LimitNotSet, clYellow},
      {"end voltage below the model", StepChargeCC, 1, {"0.5", V}, EndValue, 0, Bad},
      {"end voltage in mV", StepChargeCP, 1, {"14400", mV}, EndValue, 14.4, clWindow},
      {"set voltage", StepChargeCV, 0, {"24", V}, Setpoint, 24, clYellow},
      {"24000 mV", StepChargeCV, 0, {"24000", mV}, Setpoint, 24, clYellow},
      {"set voltage above", StepChargeCV, 0, {"24.1", V}, Setpoint, 0, Bad},
      {"set voltage below", StepChargeCV, 0, {"0.5", V}, Setpoint, 0, Bad},
      {"set voltage on an empty item", StepChargeCV, 0, {"24", empty2}, Setpoint, 0, Bad},
      {"empty set voltage", StepChargeCV, 0, {"", V}, Setpoint, 0, Bad},
      {"end current 0 is a limit", StepChargeCV, 1, {"0", A}, EndValue, 0, clWindow},
      {"end current -1", StepChargeCV, 1, {"-1", A}, EndValue, 0, Bad},
      {"end current empty", StepChargeCV, 1, {"", A}, EndValue, LimitNotSet, clYellow},
      {"end current above", StepChargeCV, 1, {"0.2", kA}, EndValue, 0, Bad},
  };
  for (const ValueCase& c : cases) Check(c);
}

// A discharge current or power is stored as a negative magnitude whatever sign is typed, so "10"
// and "-10" A both store -10. A resistance is stored positive. 2 Ω is refused with two analyzers
// because the maximum falls to 2.5 / 2 = 1.25 Ω, while 1000 mΩ = 1 Ω fits. On KVR-M2 an end
// voltage of 56 V is its full maximum.
TEST(StepValues, DischargeSteps) {
  using namespace unit;
  const ValueCase cases[] = {
      {"current as a magnitude", StepDischargeCC, 0, {"10", A}, Setpoint, -10, clWindow},
      {"typed sign changes nothing", StepDischargeCC, 0, {"-10", A}, Setpoint, -10, clWindow},
      {"zero with no lower limits", StepDischargeCC, 0, {"0", A}, Setpoint, 0, clWindow},
      {"zero below the model minimum", StepDischargeCC, 0, {"0", A}, Setpoint, 0, Bad, KvrM1, 1, false},
      {"0.15 kA", StepDischargeCC, 0, {"0.15", kA}, Setpoint, -150, clWindow},
      {"151 A", StepDischargeCC, 0, {"151", A}, Setpoint, 0, Bad},
      {"-151 A", StepDischargeCC, 0, {"-151", A}, Setpoint, 0, Bad},
      {"300 A with two analyzers", StepDischargeCC, 0, {"300", A}, Setpoint, -300, clWindow, KvrM1, 2},
      {"unreadable current", StepDischargeCC, 0, {"1-0", A}, Setpoint, 0, Bad},
      {"power", StepDischargeCP, 0, {"-100", W}, Setpoint, -100, clWindow},
      {"1.76 kW", StepDischargeCP, 0, {"1.76", kW}, Setpoint, 0, Bad},
      {"resistance", StepDischargeCR, 0, {"2", Ohm}, Setpoint, 2, clWindow},
      {"2 ohm with two analyzers", StepDischargeCR, 0, {"2", Ohm}, Setpoint, 0, Bad, KvrM1, 2},
      {"1000 mOhm with two analyzers", StepDischargeCR, 0, {"1000", mOhm}, Setpoint, 1, clWindow, KvrM1, 2},
      {"negative resistance", StepDischargeCR, 0, {"-1", Ohm}, Setpoint, 0, Bad},
      {"resistance on an empty item", StepDischargeCR, 0, {"1", empty2}, Setpoint, 0, Bad},
      {"set voltage", StepDischargeCV, 0, {"12", V}, Setpoint, 12, clYellow},
      {"end current 0", StepDischargeCV, 1, {"0", A}, EndValue, 0, clWindow},
      {"end current -1", StepDischargeCV, 1, {"-1", A}, EndValue, 0, Bad},
      {"end voltage empty", StepDischargeCC, 1, {"", V}, EndValue, LimitNotSet, clYellow},
      {"end voltage 0.5", StepDischargeCC, 1, {"0.5", V}, EndValue, 0, Bad},
      {"end voltage on KVR-M2", StepDischargeCR, 1, {"56", V}, EndValue, 56, clWindow, KvrM2},
  };
  for (const ValueCase& c : cases) Check(c);
}

// A duration is accepted or refused the same way wherever it is stored: field 2 into StepDuration
// for charge and discharge, field 0 into StepSetpoint for Rest and Logger U, and field 5 into
// StepTotalDuration for impulses. Worked: the shortest is 0.2 s alone and 1 s with two analyzers.
// The longest is 28147497 s, so 7818 h (28144800 s) and 325 days (28080000 s) fit, while 7819 h
// (28148400 s) and 326 days (28166400 s) are past it.
TEST(StepValues, DurationsAreTheSameInEveryType) {
  using namespace unit;
  struct Time {
    Field value;
    int n;
    double seconds;  // 0: rejected
  } durations[] = {
      {{"0.2", s}, 1, 0.2},      {{"0.1", s}, 1, 0},        {{"1", s}, 2, 1},        {{"0.9", s}, 2, 0},
      {{"7818", h}, 1, 28144800}, {{"7819", h}, 1, 0},       {{"325", day}, 1, 28080000}, {{"326", day}, 1, 0},
      {{"28147497", s}, 1, 28147497}, {{"", s}, 1, 0},      {{"-5", s}, 1, 0},       {{"inf", s}, 1, 0},
      {{"10", min}, 1, 600},
  };
  struct Where {
    StepTypeCode type;
    int field;
    double CompiledStep::*slot;
  } wheres[] = {
      {StepChargeCC, 2, Duration},  {StepChargeCP, 2, Duration}, {StepChargeCV, 2, Duration},
      {StepDischargeCC, 2, Duration}, {StepDischargeCV, 2, Duration}, {StepDischargeCR, 2, Duration},
      {StepRest, 0, Setpoint},      {StepLoggerU, 0, Setpoint}, {StepImpulsesI, 5, Total},
  };
  for (const Where& w : wheres) {
    for (const auto& d : durations) {
      // Logger U is refused in parallel work whatever its time.
      if (w.type == StepLoggerU && d.n > 1) continue;
      // The expected colour is derived from seconds: nonzero is clWindow and zero is Bad, and a
      // refused duration stores 0.
      Check({"duration", w.type, w.field, d.value, w.slot, d.seconds, d.seconds != 0 ? clWindow : Bad, KvrM1, d.n});
    }
  }
}

// Rest and Logger U keep their time in StepSetpoint and leave StepDuration at 0; 10 min becomes
// 600 s.
TEST(StepValues, RestAndLoggerKeepTheirTimeInTheSetpoint) {
  using namespace unit;
  const EditorContext ctx = MakeContext();
  const StepRowOutput rest = CompileRow(kRow, MakeRow(kRow, StepRest, {"10", min}), ctx);
  EXPECT_TRUE(rest.valid);
  EXPECT_EQ(rest.step.StepType, StepRest);
  EXPECT_EQ(rest.step.StepSetpoint, 600);
  EXPECT_EQ(rest.step.StepDuration, 0);
  const StepRowOutput logger = CompileRow(kRow, MakeRow(kRow, StepLoggerU, {"1", s}), ctx);
  EXPECT_TRUE(logger.valid);
  EXPECT_EQ(logger.step.StepType, StepLoggerU);
  EXPECT_EQ(logger.step.StepSetpoint, 1);
  EXPECT_EQ(logger.step.StepDuration, 0);
}

// The start (field 1) goes into StepSetpoint and the end (field 2) into StepEndValue. Both may be
// negative but their magnitude is bounded by the model, so ±150 A passes on KVR-M1. The resistance
// range there is 0.01..2.5 Ω, so 10 mΩ passes and 5 mΩ and 3 Ω are refused. A valid start voltage
// paints yellow and an end voltage white.
TEST(StepValues, ScanningStartAndEnd) {
  using namespace unit;
  const ValueCase cases[] = {
      {"150 A start", StepScanningI, 1, {"150", A}, Setpoint, 150, clWindow},
      {"-150 A start", StepScanningI, 1, {"-150", A}, Setpoint, -150, clWindow},
      {"151 A start", StepScanningI, 1, {"151", A}, Setpoint, 0, Bad},
      {"0.15 kA start", StepScanningI, 1, {"0.15", kA}, Setpoint, 150, clWindow},
      {"-151 A end", StepScanningI, 2, {"-151", A}, EndValue, 0, Bad},
      {"300 A end with two analyzers", StepScanningI, 2, {"300", A}, EndValue, 300, clWindow, KvrM1, 2},
      {"negative power", StepScanningP, 1, {"-1.75", kW}, Setpoint, -1750, clWindow},
      {"power above", StepScanningP, 2, {"1751", W}, EndValue, 0, Bad},
      {"10 mOhm", StepScanningR, 1, {"10", mOhm}, Setpoint, 0.01, clWindow},
      {"5 mOhm", StepScanningR, 1, {"5", mOhm}, Setpoint, 0, Bad},
      {"2.5 ohm", StepScanningR, 1, {"2.5", Ohm}, Setpoint, 2.5, clWindow},
      {"3 ohm", StepScanningR, 2, {"3", Ohm}, EndValue, 0, Bad},
      {"start voltage in mV", StepScanningU, 1, {"1500", mV}, Setpoint, 1.5, clYellow},
      {"start voltage below", StepScanningU, 1, {"0.5", V}, Setpoint, 0, Bad},
      {"end voltage", StepScanningU, 2, {"5", V}, EndValue, 5, clWindow},
      {"end on an empty item", StepScanningU, 2, {"5", empty2}, EndValue, 0, Bad},
  };
  for (const ValueCase& c : cases) Check(c);
}

// The duration is |end - start| / rate after unit factors and is bounded like every other time.
// Worked: 2 A/s over 0..10 A gives 5 s in either direction. 0.5 kA/s over -10..10 A gives 0.04 s,
// below 0.2 s, and equal ends give 0. 1 µV/s over 23 V gives 23e6 s, but 29 V on KVR-M2 gives 29e6
// s, past 28147497 s. 0.5 s passes alone but is refused with two analyzers.
TEST(StepValues, ScanningDurationFollowsRateStartAndEnd) {
  using namespace unit;
  struct Case {
    const char* what;
    StepTypeCode type;
    Field rate, start, end;
    double duration;  // 0: the rate edit is rejected
    ModelCode model = KvrM1;
    int n = 1;
  } cases[] = {
      {"upward", StepScanningI, {"2", As}, {"0", A}, {"10", A}, 5},
      {"downward", StepScanningI, {"2", As}, {"10", A}, {"0", A}, 5},
      {"0.04 s is too short", StepScanningI, {"0.5", kAs}, {"-10", A}, {"10", A}, 0},
      {"equal values", StepScanningI, {"2", As}, {"5", A}, {"5", A}, 0},
      {"rate 0", StepScanningP, {"0", Ws}, {"0", W}, {"100", W}, 0},
      {"negative rate", StepScanningP, {"-1", Ws}, {"0", W}, {"100", W}, 0},
      {"unreadable rate", StepScanningP, {"x", Ws}, {"0", W}, {"100", W}, 0},
      {"empty rate", StepScanningI, {"", As}, {"0", A}, {"10", A}, 0},
      {"rate on an empty item", StepScanningI, {"2", empty3}, {"0", A}, {"10", A}, 0},
      {"resistance rate", StepScanningR, {"100", mRs}, {"0.5", Ohm}, {"1", Ohm}, 5},
      {"1 uV/s over 23 V", StepScanningU, {"1", uVs}, {"1", V}, {"24", V}, 23e6},
      {"1 uV/s over 29 V", StepScanningU, {"1", uVs}, {"1", V}, {"30", V}, 0, KvrM2},
      {"0.5 s alone", StepScanningU, {"1", Vs}, {"2", V}, {"2.5", V}, 0.5},
      {"0.5 s in parallel work", StepScanningU, {"1", Vs}, {"2", V}, {"2.5", V}, 0, KvrM1, 2},
      {"10 mV/s", StepScanningU, {"10", mVs}, {"2", V}, {"4", V}, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StepRowOutput out = CompileRow(kRow, MakeRow(kRow, c.type, c.rate, c.start, c.end), MakeContext(c.model, c.n));
    // The tolerance is relative, so a refused case with expected 0 requires StepDuration to be
    // exactly 0.
    EXPECT_NEAR(out.step.StepDuration, c.duration, c.duration * 1e-12);
    EXPECT_EQ(out.view[kEdit1].color, c.duration != 0 ? clWindow : Bad);
    EXPECT_EQ(out.valid, c.duration != 0);
    // The rejection is shown on the rate alone.
    EXPECT_NE(out.view[kEdit2].color, Bad);
    EXPECT_NE(out.view[kEdit3].color, Bad);
  }
}

TEST(StepValues, ScanningWithARejectedStartTakesItAsZero) {
  using namespace unit;
  // The empty start is refused and painted on edit 2, but the duration is still worked out with
  // start 0: 10 A / 2 A/s = 5 s. The row stays invalid because of the start.
  const StepRowOutput out = CompileRow(kRow, MakeRow(kRow, StepScanningI, {"2", As}, {"", A}, {"10", A}), MakeContext());
  EXPECT_EQ(out.view[kEdit2].color, Bad);
  EXPECT_EQ(out.step.StepSetpoint, 0);
  EXPECT_EQ(out.view[kEdit1].color, clWindow);
  EXPECT_EQ(out.step.StepDuration, 5);
  EXPECT_FALSE(out.valid);
}

// Current and power levels keep their sign in both StepSetpoint and StepEndValue. Resistance
// levels must be above zero. t1 (field 1) goes into StepDuration and t2 (field 3) into
// StepPulse2Duration, with no unit counting as seconds. The end voltage (field 4) goes into
// StepExtraValue, where 0 is refused and empty gives LimitNotSet. The total time (field 5) obeys
// the usual duration bounds.
TEST(StepValues, ImpulseSteps) {
  using namespace unit;
  const ValueCase cases[] = {
      {"negative current level", StepImpulsesI, 0, {"-10", A}, Setpoint, -10, clWindow},
      {"second level keeps its sign", StepImpulsesI, 2, {"-10", A}, EndValue, -10, clWindow},
      {"level above", StepImpulsesI, 0, {"-151", A}, Setpoint, 0, Bad},
      {"zero current", StepImpulsesI, 0, {"0", A}, Setpoint, 0, clWindow},
      {"zero current below the model minimum", StepImpulsesI, 0, {"0", A}, Setpoint, 0, Bad, KvrM1, 1, false},
      {"0.5 kA with four analyzers", StepImpulsesI, 0, {"0.5", kA}, Setpoint, 500, clWindow, KvrM1, 4},
      {"level on an empty item", StepImpulsesI, 2, {"10", empty3}, EndValue, 0, Bad},
      {"zero power", StepImpulsesP, 2, {"0", W}, EndValue, 0, clWindow},
      {"1 kW", StepImpulsesP, 0, {"1", kW}, Setpoint, 1000, clWindow},
      {"zero resistance", StepImpulsesR, 0, {"0", Ohm}, Setpoint, 0, Bad},
      {"250 mOhm", StepImpulsesR, 2, {"250", mOhm}, EndValue, 0.25, clWindow},
      // A negative resistance has no code on the wire.
      {"negative resistance", StepImpulsesR, 0, {"-1", Ohm}, Setpoint, 0, Bad},
      {"negative resistance in mOhm", StepImpulsesR, 2, {"-250", mOhm}, EndValue, 0, Bad},
      {"t1 one day", StepImpulsesI, 1, {"1", day}, Duration, 86400, clWindow},
      {"t1 at the longest", StepImpulsesI, 1, {"28147497", s}, Duration, 28147497, clWindow},
      {"t1 too long", StepImpulsesI, 1, {"28147498", s}, Duration, 0, Bad},
      {"t1 too short", StepImpulsesI, 1, {"0.1", s}, Duration, 0, Bad},
      {"t1 without a unit counts seconds", StepImpulsesI, 1, {"10", none}, Duration, 10, clWindow},
      {"t1 shorter than 1 s in parallel work", StepImpulsesI, 1, {"0.5", s}, Duration, 0, Bad, KvrM1, 2},
      {"t2", StepImpulsesP, 3, {"5", min}, Pulse2, 300, clWindow},
      {"empty t2", StepImpulsesP, 3, {"", s}, Pulse2, 0, Bad},
      {"t2 without a unit", StepImpulsesP, 3, {"7", none}, Pulse2, 7, clWindow},
      {"end voltage left empty", StepImpulsesI, 4, {"", V}, Extra, LimitNotSet, clYellow},
      {"end voltage 0", StepImpulsesI, 4, {"0", V}, Extra, 0, Bad},
      {"end voltage", StepImpulsesI, 4, {"12", V}, Extra, 12, clWindow},
      {"end voltage on an empty item", StepImpulsesI, 4, {"12", empty2}, Extra, 0, Bad},
      {"empty end voltage on an empty item", StepImpulsesI, 4, {"", empty2}, Extra, LimitNotSet, clYellow},
      {"total time", StepImpulsesR, 5, {"2", h}, Total, 7200, clWindow},
      {"total time too short", StepImpulsesR, 5, {"0.1", s}, Total, 0, Bad},
  };
  for (const ValueCase& c : cases) Check(c);
}

TEST(StepValues, ImpulseStepFillsOnlyItsOwnEntry) {
  using namespace unit;
  // Worked from the impulse P base row with 11 V as the end voltage: 1 kW becomes 1000, -500 W
  // stays negative, and t1 10 s, t2 5 s and 2 h (7200 s) are stored in their own members. The DU
  // flag, ESR and current-range members add up to 0, and lays_out_next marks that the step uses
  // the next row.
  const Compiled c = CompileWith(StepImpulsesP, 4, {"11", V}, MakeContext());
  const CompiledStep& step = c.out.step;
  EXPECT_EQ(step.StepType, StepImpulsesP);
  EXPECT_EQ(step.StepSetpoint, 1000);
  EXPECT_EQ(step.StepEndValue, -500);
  EXPECT_EQ(step.StepDuration, 10);
  EXPECT_EQ(step.StepPulse2Duration, 5);
  EXPECT_EQ(step.StepExtraValue, 11);
  EXPECT_EQ(step.StepTotalDuration, 7200);
  EXPECT_EQ(step.StepDUFlag + step.StepESRPeriod + step.StepESRDuration + step.StepIRange, 0);
  EXPECT_TRUE(c.out.lays_out_next);
}

TEST(StepValues, LimitsFollowTheModelAndTheNumberOfAnalyzers) {
  // Nominal limits of one analyzer; each is accepted, and a value just past
  // it refused, for every model, alone and with three analyzers (current
  // and power times three, resistance divided by three).
  struct Model {
    ModelCode code;
    double max_current, max_power, min_resistance, max_resistance, max_voltage;
  } models[] = {
      {KvrM1, 150, 1750, 0.01, 2.5, 24},
      {KvrM2, 75, 1750, 0.04, 10, 56},
      {KvrM3, 100, 650, 0.015, 3.75, 24},
      {KvrM4, 50, 650, 0.06, 15, 48},
  };
  // "%.6g" gives each limit as a short edit text, and Num parses that text back with
  // platform::ParseNumber. The expected value is therefore exactly what the edit reads, for
  // example KVR-M2's minimum over three analyzers: 0.04 / 3 × 1000 gives "13.3333" mΩ, stored as
  // 0.0133333 Ω.
  auto text = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return std::string(buf);
  };
  auto Num = [](const std::string& t) { return platform::ParseNumber(t).value_or(NoValue); };
  for (const Model& m : models) {
    for (int n : {1, 3}) {
      SCOPED_TRACE(testing::Message() << "model " << int(m.code) << " N " << n);
      // The limits as typed, rounded to what an edit can hold.
      const std::string i = text(m.max_current * n), p = text(m.max_power * n);
      // The minimum resistance is typed in mΩ and the maximum in Ω; the maximum voltage does not
      // depend on n.
      const std::string rmin = text(m.min_resistance / n * 1000), rmax = text(m.max_resistance / n);
      const std::string u = text(m.max_voltage);
      // The "past" values lie 0.1 % beyond each limit, or 0.1 V above the maximum voltage. 1 V
      // must pass as an end voltage and 0.99 V be refused for every model.
      const ValueCase cases[] = {
          {"max current", StepChargeCC, 0, {i, A}, Setpoint, Num(i), clWindow, m.code, n},
          {"past max current", StepChargeCC, 0, {text(Num(i) * 1.001), A}, Setpoint, 0, Bad, m.code, n},
          {"max power", StepDischargeCP, 0, {p, W}, Setpoint, -Num(p), clWindow, m.code, n},
          {"past max power", StepDischargeCP, 0, {text(Num(p) * 1.001), W}, Setpoint, 0, Bad, m.code, n},
          {"min resistance", StepDischargeCR, 0, {rmin, mOhm}, Setpoint, Num(rmin) * 0.001, clWindow, m.code, n},
          {"below min resistance", StepDischargeCR, 0, {text(Num(rmin) * 0.999), mOhm}, Setpoint, 0, Bad, m.code, n},
          {"max resistance", StepDischargeCR, 0, {rmax, Ohm}, Setpoint, Num(rmax), clWindow, m.code, n},
          {"past max resistance", StepDischargeCR, 0, {text(Num(rmax) * 1.001), Ohm}, Setpoint, 0, Bad, m.code, n},
          {"max voltage", StepChargeCV, 0, {u, V}, Setpoint, Num(u), clYellow, m.code, n},
          {"past max voltage", StepChargeCV, 0, {text(Num(u) + 0.1), V}, Setpoint, 0, Bad, m.code, n},
          {"min voltage", StepChargeCC, 1, {"1", V}, EndValue, 1, clWindow, m.code, n},
          {"below min voltage", StepChargeCC, 1, {"0.99", V}, EndValue, 0, Bad, m.code, n},
      };
      for (const ValueCase& c : cases) Check(c);
    }
  }
}

TEST(StepValues, UnreadableTextsNeverPass) {
  // "nan" or "inf" restored from a damaged file would pass every bound test
  // if it were converted; they are rejected like any other bad text.
  using namespace unit;
  // Scientific notation, a decimal comma, hex and a leading or trailing space are refused as well,
  // in required, optional and time fields alike, and each stores 0.
  for (const char* text : {"nan", "inf", "-inf", "1e2", "1,5", "0x10", " 10", "10 "}) {
    for (StepTypeCode type : {StepChargeCC, StepDischargeCC, StepScanningI, StepImpulsesI}) {
      // In Scanning I, field 0 is the rate, so the start (field 1) is the current that is tested.
      const int field = type == StepScanningI ? 1 : 0;
      Check({"bad text", type, field, {text, A}, Setpoint, 0, Bad});
    }
    Check({"bad optional text", StepChargeCC, 1, {text, V}, EndValue, 0, Bad});
    Check({"bad time", StepRest, 0, {text, s}, Setpoint, 0, Bad});
  }
}

}  // namespace
}  // namespace station::test
