// The end tests of the running step of a PC-driven run.

#include "run/parallel_step_end.h"

#include <array>
#include <cmath>
#include <optional>

#include "program/compiled_program.h"
#include "tables/table_state.h"

namespace station {

namespace {

using Verdict = ParallelStepVerdict;

bool Present(double limit) { return limit != LimitNotSet; }
bool TimeUp(const ParallelStepState& s) { return s.Elapsed >= s.Duration; }

// Charge CC and CP: time; end voltage reached from below; -dU from the peak.
Verdict TestCharge(ParallelRunState& run, const ParallelStepInputs& in) {
  ParallelStepState& s = run.Step;
  if (TimeUp(s)) return Verdict::End;
  if (Present(s.VoltageLimit) && in.GroupVoltage >= s.VoltageLimit) return Verdict::EndOnVoltage;
  if (in.GroupVoltage > s.PeakVoltage) s.PeakVoltage = in.GroupVoltage;
  if (in.StepDUFlag == 1 && s.PeakVoltage - in.MinusDUThreshold >= in.GroupVoltage) return Verdict::End;
  return Verdict::Continue;
}

// Charge CV: time; the charge current fallen below the end current.
Verdict TestChargeCV(ParallelRunState& run, const ParallelStepInputs& in) {
  const ParallelStepState& s = run.Step;
  if (TimeUp(s)) return Verdict::End;
  if (Present(s.EndCurrent) && in.GroupCurrent < s.EndCurrent) return Verdict::End;
  return Verdict::Continue;
}

// Discharge CC, CP and CR: time; end voltage reached from above.
Verdict TestDischarge(ParallelRunState& run, const ParallelStepInputs& in) {
  const ParallelStepState& s = run.Step;
  if (TimeUp(s)) return Verdict::End;
  if (Present(s.VoltageLimit) && in.GroupVoltage <= s.VoltageLimit) return Verdict::EndOnVoltage;
  return Verdict::Continue;
}

// Discharge CV: time; the current's magnitude fallen below the end current's.
Verdict TestDischargeCV(ParallelRunState& run, const ParallelStepInputs& in) {
  const ParallelStepState& s = run.Step;
  if (TimeUp(s)) return Verdict::End;
  if (Present(s.EndCurrent) && std::fabs(in.GroupCurrent) < std::fabs(s.EndCurrent)) return Verdict::End;
  return Verdict::Continue;
}

Verdict TestRest(ParallelRunState& run, const ParallelStepInputs&) {
  return TimeUp(run.Step) ? Verdict::End : Verdict::Continue;
}

// Scanning U: the ramp; time; a falling scan hands over from charging (79)
// to discharging (80) once the current has dropped below T, a rising one
// back once it has risen above -T.
Verdict TestScanU(ParallelRunState& run, const ParallelStepInputs& in) {
  ParallelStepState& s = run.Step;
  run.ParallelRunSetpoint = ScanRampValue(s);
  if (TimeUp(s)) return Verdict::End;
  const double t = ScanningUDirectionThreshold(in.ModelCurrentFullScale, in.ParallelCount);
  if (in.GroupMode == 79 && s.Level2 < s.Level1 && in.GroupCurrent < t) {
    run.ParallelRunMode = 80;
    return Verdict::Switched;
  }
  if (in.GroupMode == 80 && s.Level2 > s.Level1 && in.GroupCurrent > -t) {
    run.ParallelRunMode = 79;
    return Verdict::Switched;
  }
  return Verdict::Continue;
}

// Scanning I and P: the ramp; time; the mode follows the sign of the ramp
// value once it is strictly on the other side of zero.
template <std::uint8_t kPositive, std::uint8_t kNegative>
Verdict TestScanSigned(ParallelRunState& run, const ParallelStepInputs& in) {
  ParallelStepState& s = run.Step;
  run.ParallelRunSetpoint = ScanRampValue(s);
  if (TimeUp(s)) return Verdict::End;
  if (in.GroupMode == kPositive && run.ParallelRunSetpoint < 0) {
    run.ParallelRunMode = kNegative;
    return Verdict::Switched;
  }
  if (in.GroupMode == kNegative && run.ParallelRunSetpoint > 0) {
    run.ParallelRunMode = kPositive;
    return Verdict::Switched;
  }
  return Verdict::Continue;
}

Verdict TestScanR(ParallelRunState& run, const ParallelStepInputs&) {
  run.ParallelRunSetpoint = ScanRampValue(run.Step);
  return TimeUp(run.Step) ? Verdict::End : Verdict::Continue;
}

// The next impulse level, due at the step times t1, t1 + t2, 2 t1 + t2, ...;
// at most one switch per tick, and a late tick does not shift the later ones.
void SwitchImpulseLevel(ParallelRunState& run) {
  ParallelStepState& s = run.Step;
  s.PulsePhase = s.PulsePhase == 0 ? 1 : 0;
  if (s.PulsePhase == 1) {
    s.SwitchTime += s.Pulse2Time;
    run.ParallelRunSetpoint = s.Level2;
  } else {
    s.SwitchTime += s.Pulse1Time;
    run.ParallelRunSetpoint = s.Level1;
  }
}

// Impulses I and P: total time; the end voltage, reached in the direction
// away from where the step started; the level switch, the mode following the
// sign of the new level.
template <std::uint8_t kPositive, std::uint8_t kNegative>
Verdict TestImpulsesSigned(ParallelRunState& run, const ParallelStepInputs& in) {
  ParallelStepState& s = run.Step;
  if (TimeUp(s)) return Verdict::End;
  if (Present(s.VoltageLimit)) {
    const bool reached =
        s.StartsBelowLimit == 0 ? in.GroupVoltage <= s.VoltageLimit : in.GroupVoltage >= s.VoltageLimit;
    if (reached) return Verdict::EndOnVoltage;
  }
  if (s.Elapsed >= s.SwitchTime) {
    SwitchImpulseLevel(run);
    run.ParallelRunMode = ModeBySign(run.ParallelRunSetpoint, kPositive, kNegative);
    return Verdict::Switched;
  }
  return Verdict::Continue;
}

// Impulses R: total time; end voltage from above; the level switch (the mode
// stays).
Verdict TestImpulsesR(ParallelRunState& run, const ParallelStepInputs& in) {
  ParallelStepState& s = run.Step;
  if (TimeUp(s)) return Verdict::End;
  if (Present(s.VoltageLimit) && in.GroupVoltage <= s.VoltageLimit) return Verdict::EndOnVoltage;
  if (s.Elapsed >= s.SwitchTime) {
    SwitchImpulseLevel(run);
    return Verdict::Switched;
  }
  return Verdict::Continue;
}

// The start request is taken back once the table runs; the step ends when
// the table has stopped with no request left: at its end, or on a failure,
// which is no completed step.
std::optional<Verdict> TableEnd(ParallelRunState& run, const TableStepView& table, TableKind kind) {
  std::uint8_t& request = run.ParallelTableStart[static_cast<std::size_t>(kind)];
  if (table.Running) request = 0;
  if (table.Running || request != 0) return std::nullopt;
  return table.Failed ? Verdict::TableFailed : Verdict::End;
}

const TableStepView& ViewOf(const ParallelStepInputs& in, TableKind kind) {
  return in.Tables[static_cast<std::size_t>(kind)];
}

// Table I and P: the table's end; the voltage bounds; the table's value as
// set value, the mode following its sign.
template <TableKind kTable, std::uint8_t kPositive, std::uint8_t kNegative>
Verdict TestTableSigned(ParallelRunState& run, const ParallelStepInputs& in) {
  const ParallelStepState& s = run.Step;
  const TableStepView& table = ViewOf(in, kTable);
  if (const auto end = TableEnd(run, table, kTable)) return *end;
  if ((Present(s.TableUMin) && in.GroupVoltage <= s.TableUMin) ||
      (Present(s.TableUMax) && in.GroupVoltage >= s.TableUMax)) {
    return Verdict::EndOnVoltage;
  }
  run.ParallelRunSetpoint = table.Value;
  run.ParallelRunMode = ModeBySign(table.Value, kPositive, kNegative);
  return Verdict::Continue;
}

// Table R: the table's end; the end voltage from above; the table's value.
Verdict TestTableR(ParallelRunState& run, const ParallelStepInputs& in) {
  const ParallelStepState& s = run.Step;
  const TableStepView& table = ViewOf(in, TableKind::Resistance);
  if (const auto end = TableEnd(run, table, TableKind::Resistance)) return *end;
  if (Present(s.VoltageLimit) && in.GroupVoltage <= s.VoltageLimit) return Verdict::EndOnVoltage;
  run.ParallelRunSetpoint = table.Value;
  return Verdict::Continue;
}

// The rule of one step type: the modes in which its tests run (a one-mode
// type names its mode twice) and the tests.
struct StepRule {
  std::uint8_t ModeA = 0;
  std::uint8_t ModeB = 0;
  Verdict (*Test)(ParallelRunState&, const ParallelStepInputs&) = nullptr;
};

constexpr std::array<StepRule, StepTableR + 1> kStepRules = {{
    {},                                                           // 0 Nop: no tests
    {71, 71, TestCharge},                                         // 1 Charge CC
    {72, 72, TestCharge},                                         // 2 Charge CP
    {73, 73, TestChargeCV},                                       // 3 Charge CV
    {74, 74, TestDischarge},                                      // 4 Discharge CC
    {75, 75, TestDischarge},                                      // 5 Discharge CP
    {76, 76, TestDischarge},                                      // 6 Discharge CR
    {77, 77, TestDischargeCV},                                    // 7 Discharge CV
    {78, 78, TestRest},                                           // 8 Rest
    {79, 80, TestScanU},                                          // 9 Scanning U
    {81, 82, TestScanSigned<81, 82>},                             // 10 Scanning I
    {83, 84, TestScanSigned<83, 84>},                             // 11 Scanning P
    {85, 85, TestScanR},                                          // 12 Scanning R
    {86, 87, TestImpulsesSigned<86, 87>},                         // 13 Impulses I
    {88, 89, TestImpulsesSigned<88, 89>},                         // 14 Impulses P
    {90, 90, TestImpulsesR},                                      // 15 Impulses R
    {91, 92, TestTableSigned<TableKind::Current, 91, 92>},        // 16 Table I
    {93, 94, TestTableSigned<TableKind::Power, 93, 94>},          // 17 Table P
    {95, 95, TestTableR},                                         // 18 Table R
}};

}  // namespace

double ScanRampValue(const ParallelStepState& step) {
  if (!(step.Duration > 0)) return step.Level1;
  return step.Level1 + (step.Level2 - step.Level1) * step.Elapsed / step.Duration;
}

ParallelStepVerdict TestParallelStep(ParallelRunState& run, const ParallelStepInputs& in) {
  const std::uint8_t type = run.Step.Type;
  if (type == StepNop || type >= kStepRules.size()) return Verdict::NotInStepMode;
  const StepRule& rule = kStepRules[type];
  if (in.GroupMode != rule.ModeA && in.GroupMode != rule.ModeB) return Verdict::NotInStepMode;
  return rule.Test(run, in);
}

}  // namespace station
