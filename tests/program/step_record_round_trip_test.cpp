// Steps as the editor compiles them, through the configuration command the
// station sends (EncodeStepRecord) and back through the simulated analyzer's
// own decoder: the analyzer must run the step the operator composed, for
// every step type.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "link/analyzers.h"
#include "link/protocol.h"
#include "tests/fake_analyzer/fake_analyzer.h"
#include "tests/fake_analyzer/fake_wire.h"
#include "tests/program/editor_fixture.h"

namespace station::test {
namespace {

using namespace unit;

// What a field of a step record measures, for its resolution.
enum class Q { Current, Power, Resistance, Voltage, Time };

// Fixture for one round trip: tests fill the design rows with Set and In, then RoundTrip compiles
// them, encodes the configuration command and decodes it again with the fake analyzer. mp, ctx,
// rows and program are shared by all of these steps.
class StepRecordRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ModelParameterColumn(KvrM1, 1, mp));
    // The overrides go into mp before ctx takes it. mp is also what BuildConfigCommand and
    // HalfCode read, so the compiler, the encoder and the tolerances all work from the same model
    // parameters.
    mp[ModelMinStepDuration] = 0.19999999;
    mp[ModelMinImpulseDuration] = 0.19999999;
    ctx.ModelParameters = mp;
    ctx.TableI = LoadedTable(-50, 50, 100, 2.0, 5.0);    // first value 10 A
    ctx.TableP = LoadedTable(-500, 500, 100, 0.5, 200);  // first value 100 W
    ctx.TableR = LoadedTable(0.1, 2, 100, 0.25, 2.0);    // first value 0.5 ohm
  }

  // k is the 1-based row number as shown on the window; rows is indexed k - 1, so k must lie in
  // 1..kStepRowCount.
  void Set(int k, StepTypeCode type, const Field& f1 = {}, const Field& f2 = {}, const Field& f3 = {}) {
    SetRow(rows[static_cast<std::size_t>(k - 1)].in, k, type, f1, f2, f3);
  }
  RowInputs& In(int k) { return rows[static_cast<std::size_t>(k - 1)].in; }

  // Half a code of the field, as the analyzer resolves it (one analyzer).
  double HalfCode(Q q, const fake::StepPlan& plan, double value) const {
    // The tolerance comes from the model's least significant bits for the quantity. The extra 1e-9
    // keeps EXPECT_NEAR from failing on a value that lands exactly on the bound.
    switch (q) {
      case Q::Current:
        return 2 * mp[ModelFineCurrentLsb] + 1e-9;
      case Q::Voltage:
        return 2 * mp[ModelFineVoltageLsb] + 1e-9;
      case Q::Resistance:
        return mp[ModelMaxResistance] / 65535 / 2 + 1e-9;
      case Q::Power: {
        // Power resolution depends on which voltage and current ranges the decoded plan chose,
        // fine or coarse, so the LSB product follows the plan's flags.
        const double vlsb = plan.fine_voltage ? mp[ModelFineVoltageLsb] : mp[ModelVoltageLsb];
        const double ilsb = plan.fine_current ? mp[ModelFineCurrentLsb] : mp[ModelCurrentLsb];
        return vlsb * ilsb * 8192 / 2 + 1e-9;
      }
      case Q::Time:
        // A fixed 0.5 / 152.587890625 = 0.0032768 s, plus 2 ppm of the value. For 10 h (36000 s)
        // that is 0.0032768 + 0.072 s.
        return 0.5 / 152.587890625 + std::fabs(value) * 2e-6;
    }
    // Reached only for a Q outside the enumerators; the switch covers all five.
    return 0;
  }

  // A value the analyzer got against the one compiled; an optional value
  // left empty must arrive as "not set".
  void ExpectValue(const char* what, Q q, const fake::StepPlan& plan, double got, bool got_set, double compiled) {
    // An optional field left empty compiles to LimitNotSet; only its "not set" flag is checked,
    // never its value.
    if (compiled == LimitNotSet) {
      EXPECT_FALSE(got_set) << what;
      return;
    }
    EXPECT_TRUE(got_set) << what;
    EXPECT_NEAR(got, compiled, HalfCode(q, plan, compiled)) << what;
  }

  void ExpectSameStep(int index, const fake::StepPlan& p) {
    const CompiledStep s = program.Step(index);
    SCOPED_TRACE("step " + std::to_string(index) + ": " + s.StepDescription);
    // ASSERT stops this step on a type mismatch, because every check below picks its fields by the
    // compiled type.
    ASSERT_EQ(p.type, s.StepType);
    // Only these types carry -dU-independent ESR codes. Every other type must arrive with both
    // codes at 0, whatever ESR indices its row holds. The ranges rely on DischargeCC..DischargeCR
    // and ScanningI..ScanningR being contiguous codes.
    const bool with_esr = s.StepType == StepChargeCC || s.StepType == StepChargeCP ||
                          (s.StepType >= StepDischargeCC && s.StepType <= StepDischargeCR) ||
                          (s.StepType >= StepScanningI && s.StepType <= StepScanningR);
    EXPECT_EQ(p.minus_du, s.StepDUFlag == 1);
    EXPECT_EQ(p.esr_period_code, with_esr ? s.StepESRPeriod : 0);
    EXPECT_EQ(p.esr_pulse_code, with_esr ? s.StepESRDuration : 0);
    switch (s.StepType) {
      case StepChargeCC:
      case StepDischargeCC:
      case StepChargeCP:
      case StepDischargeCP:
      case StepDischargeCR: {
        const Q level = s.StepType == StepChargeCC || s.StepType == StepDischargeCC ? Q::Current
                        : s.StepType == StepDischargeCR                             ? Q::Resistance
                                                                                    : Q::Power;
        ExpectValue("level", level, p, p.a, p.a_set, s.StepSetpoint);
        ExpectValue("end voltage", Q::Voltage, p, p.b, p.b_set, s.StepEndValue);
        ExpectValue("duration", Q::Time, p, p.duration, true, s.StepDuration);
        break;
      }
      case StepChargeCV:
      case StepDischargeCV:
        ExpectValue("set voltage", Q::Voltage, p, p.a, p.a_set, s.StepSetpoint);
        ExpectValue("end current", Q::Current, p, p.b, p.b_set, s.StepEndValue);
        ExpectValue("duration", Q::Time, p, p.duration, true, s.StepDuration);
        break;
      case StepRest:
      case StepLoggerU:
        // Rest and LoggerU keep their time in StepSetpoint rather than StepDuration.
        ExpectValue("time", Q::Time, p, p.duration, true, s.StepSetpoint);
        break;
      case StepScanningU:
      case StepScanningI:
      case StepScanningP:
      case StepScanningR: {
        const Q q = s.StepType == StepScanningU   ? Q::Voltage
                    : s.StepType == StepScanningI ? Q::Current
                    : s.StepType == StepScanningP ? Q::Power
                                                  : Q::Resistance;
        ExpectValue("start", q, p, p.a, p.a_set, s.StepSetpoint);
        ExpectValue("end", q, p, p.b, p.b_set, s.StepEndValue);
        ExpectValue("duration", Q::Time, p, p.duration, true, s.StepDuration);
        // Only Scanning U sends a current range; the plan's fine_current must match the range
        // index 1.
        if (s.StepType == StepScanningU) {
          EXPECT_EQ(p.fine_current, s.StepIRange == 1);
        }
        break;
      }
      case StepImpulsesI:
      case StepImpulsesP:
      case StepImpulsesR: {
        const Q q = s.StepType == StepImpulsesI ? Q::Current : s.StepType == StepImpulsesP ? Q::Power : Q::Resistance;
        ExpectValue("level a", q, p, p.a, p.a_set, s.StepSetpoint);
        ExpectValue("level b", q, p, p.b, p.b_set, s.StepEndValue);
        ExpectValue("t1", Q::Time, p, p.duration, true, s.StepDuration);
        // t2, the end voltage and the total come from the impulse step's second row, compiled into
        // this one step.
        ExpectValue("t2", Q::Time, p, p.pulse2, true, s.StepPulse2Duration);
        ExpectValue("end voltage", Q::Voltage, p, p.extra, p.extra_set, s.StepExtraValue);
        ExpectValue("total", Q::Time, p, p.total, true, s.StepTotalDuration);
        break;
      }
      case StepTableI:
      case StepTableP:
        ExpectValue("lower voltage", Q::Voltage, p, p.a, p.a_set, s.StepSetpoint);
        ExpectValue("upper voltage", Q::Voltage, p, p.b, p.b_set, s.StepEndValue);
        ExpectValue("first value", s.StepType == StepTableI ? Q::Current : Q::Power, p, p.extra, p.extra_set,
                    s.StepExtraValue);
        break;
      case StepTableR:
        ExpectValue("end voltage", Q::Voltage, p, p.a, p.a_set, s.StepSetpoint);
        ExpectValue("first value", Q::Resistance, p, p.extra, p.extra_set, s.StepExtraValue);
        break;
      // RoundTrip skips Nop steps before calling, so any type reaching here is one this test does
      // not know.
      default:
        ADD_FAILURE() << "no step type";
    }
  }

  // Compiles the rows, sends them as the master's configuration command and
  // checks every step the analyzer decodes.
  void RoundTrip(int expected_steps) {
    const StepRowsPass pass = CompileStepRows(rows, ctx, program);
    // Without a valid program BuildConfigCommand would be fed nothing meaningful, so the test
    // stops here.
    ASSERT_TRUE(pass.ProgramValid());
    StepRecordSources src{program};
    // The encoder gets each table's execution limits separately from the compiled program.
    src.TableI = {ctx.TableI.ExecMin, ctx.TableI.ExecMax};
    src.TableP = {ctx.TableP.ExecMin, ctx.TableP.ExecMax};
    src.TableR = {ctx.TableR.ExecMin, ctx.TableR.ExecMax};
    ConfigArgs args;
    args.Action = ActionStart;
    args.Cycles = 1;
    RangeState ranges;
    const auto bytes = BuildConfigCommand(args, src, mp, 1, ranges);
    const auto command = fake::ParseConfigCommand(bytes.data(), bytes.size());
    ASSERT_TRUE(command.has_value());
    int steps = 0;
    // All kStepRowCount records are decoded. A Nop step must arrive as record type 0, which is
    // what the analyzer reads as an empty slot.
    for (int k = 0; k < kStepRowCount; ++k) {
      const fake::StepRecord& record = command->steps[static_cast<std::size_t>(k)];
      if (program.StepType[static_cast<std::size_t>(k)] == StepNop) {
        EXPECT_EQ(record.type, 0) << "step " << k;
        continue;
      }
      ++steps;
      // PlanStep decodes as KvrM1, the same model whose parameter column SetUp loaded.
      ExpectSameStep(k, fake::PlanStep(record, KvrM1));
    }
    // Counts the non-Nop steps, so a step silently dropped or duplicated by the compiler shows up
    // here.
    EXPECT_EQ(steps, expected_steps);
  }

  ModelParameterTable mp{};
  EditorContext ctx = MakeContext();
  StepRows rows = DesignStepRows();
  CompiledProgram program;
};

TEST_F(StepRecordRoundTrip, EveryStepTypeReachesTheAnalyzerAsCompiled) {
  Set(1, StepChargeCC, {"10", A}, {"14.4", V}, {"10", h});
  In(1).du_checked = true;
  // ESR indices are set on a Charge CC row, one of the types that sends ESR codes.
  In(1).esr_period.index = 9;
  In(1).esr_pulse.index = 12;
  Set(2, StepChargeCP, {"1.2", kW}, {"", V}, {"90", min});
  Set(3, StepChargeCV, {"14.4", V}, {"1", A}, {"2", h});
  Set(4, StepDischargeCC, {"25.5", A}, {"10.5", V}, {"10", h});
  Set(5, StepDischargeCP, {"300", W}, {"", V}, {"1", day});
  // ESR period index 0 on a Discharge CP row.
  In(5).esr_period.index = 0;
  Set(6, StepDischargeCR, {"150", mOhm}, {"10", V}, {"3", h});
  Set(7, StepDischargeCV, {"10", V}, {"", A}, {"20", min});
  Set(8, StepRest, {"10", min});
  Set(9, StepScanningU, {"10", mVs}, {"2", V}, {"4.5", V});
  In(9).irange.index = 1;
  Set(10, StepScanningI, {"2", As}, {"-10", A}, {"10", A});
  Set(11, StepScanningP, {"1", Ws}, {"100", W}, {"-20", W});
  Set(12, StepScanningR, {"1", mRs}, {"100", mOhm}, {"1", Ohm});
  Set(13, StepImpulsesI, {"10", A}, {"10", s}, {"-10", A});
  // Rows 14, 16 and 18 hold t2, end voltage and total for the impulse steps on rows 13, 15 and 17.
  // They compile to no step of their own: 13 + 2 + 4 + 3 = 22 steps in all.
  SetRow(In(14), 14, StepNop, {"5", s}, {"12", V}, {"2", h});
  Set(15, StepImpulsesP, {"1", kW}, {"0.5", s}, {"-500", W});
  SetRow(In(16), 16, StepNop, {"0.25", s}, {"", V}, {"7", day});
  Set(17, StepImpulsesR, {"2", Ohm}, {"1", min}, {"500", mOhm});
  SetRow(In(18), 18, StepNop, {"30", s}, {"20", V}, {"1", h});
  Set(19, StepTableI, {}, {"10", V}, {"14", V});
  Set(20, StepTableP, {}, {"", V}, {"14", V});
  Set(21, StepTableR, {}, {"10.5", V}, {});
  Set(22, StepLoggerU, {"1", s});
  // Both voltages are empty, so both must arrive unset, next to row 19 where both are set.
  Set(46, StepTableI, {}, {"", V}, {"", V});
  // This is the largest value the parser test accepts. Here the Time tolerance grows to 0.0033 +
  // 56.29 s.
  Set(47, StepRest, {"28147497", s});
  // 325 days is 28,080,000 s, just under row 47's time.
  Set(48, StepLoggerU, {"325", day});
  RoundTrip(22);
}

}  // namespace
}  // namespace station::test
