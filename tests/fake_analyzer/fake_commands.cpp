#include "tests/fake_analyzer/fake_commands.h"

#include <algorithm>
#include <cmath>

#include "platform/rounding.h"

namespace fake {
namespace {

using platform::RoundHalfUp;
using platform::RoundHalfUpToInt64;

void Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
void Put24(std::uint8_t* p, std::uint32_t v) {
  Put16(p, v);
  p[2] = static_cast<std::uint8_t>((v >> 16) & 0xFF);
}

const station::ModelParameterTable& M(std::uint8_t model) { return ModelColumn(model); }

std::uint16_t VoltageOrNotSet(double v, std::uint8_t model) {
  return v == kLimitNotSet ? kCodeNotSet : VoltageCode(v, model);
}

std::uint16_t LimitCode(double value, double lsb) {
  if (value == kLimitNotSet) return kCodeNotSet;
  return platform::Low16(RoundHalfUpToInt64(value / lsb));
}

std::uint8_t TemperatureLimit(double celsius) {
  if (celsius == kLimitNotSet) return kTemperatureNotSet;
  const double t = std::clamp(celsius, -100.0, 126.0);
  return static_cast<std::uint8_t>(static_cast<std::uint64_t>(RoundHalfUpToInt64(t)) & 0xFF);
}

StepSpec Make(std::uint8_t type, double a, double b, double d) {
  StepSpec s;
  s.type = type;
  s.a = a;
  s.b = b;
  s.d = d;
  return s;
}

}  // namespace

std::uint16_t VoltageCode(double volts, std::uint8_t model) {
  return platform::Low16(RoundHalfUpToInt64(volts * 0.25 / M(model)[station::ModelFineVoltageLsb]));
}

std::uint16_t CurrentCode(double amps, std::uint8_t model) {
  if (amps == 0) return 0;
  const double max = M(model)[station::ModelMaxCurrent];
  const double x = std::clamp(amps, -max, max);
  return platform::Low16(RoundHalfUpToInt64(x * 0.25 / M(model)[station::ModelFineCurrentLsb]));
}

std::uint16_t PowerCode(double watts, bool fine_voltage, bool fine_current, std::uint8_t model) {
  if (watts == 0) return 0;
  const double max = M(model)[station::ModelMaxPower];
  const double x = std::clamp(watts, -max, max);
  const double vlsb = fine_voltage ? M(model)[station::ModelFineVoltageLsb] : M(model)[station::ModelVoltageLsb];
  const double ilsb = fine_current ? M(model)[station::ModelFineCurrentLsb] : M(model)[station::ModelCurrentLsb];
  const double code = std::clamp(RoundHalfUp(x / vlsb / ilsb / 8192.0), -32768.0, 32767.0);
  return platform::Low16(platform::TruncToInt64(code));
}

std::uint16_t ResistanceCode(double ohms, std::uint8_t model) {
  if (ohms == 0) return 0;
  const double v = std::min(ohms / M(model)[station::ModelMaxResistance] * 65535.0, 65535.0);
  return platform::SaturateTo<std::uint16_t>(RoundHalfUpToInt64(v));
}

std::uint32_t TimeCode(double seconds) {
  const double t = std::min(std::fabs(seconds), 28147497.0);
  std::uint64_t m = static_cast<std::uint64_t>(RoundHalfUpToInt64(t * kTicksPerSecond));
  std::uint32_t e = 0;
  while (m > 0xFFFFF) {
    m >>= 1;
    ++e;
  }
  return static_cast<std::uint32_t>(m) + (e << 20);
}

StepSpec ChargeCC(double amps, double end_volts, double seconds) { return Make(StepChargeCC, amps, end_volts, seconds); }
StepSpec ChargeCP(double watts, double end_volts, double seconds) { return Make(StepChargeCP, watts, end_volts, seconds); }
StepSpec ChargeCV(double volts, double end_amps, double seconds) { return Make(StepChargeCV, volts, end_amps, seconds); }
StepSpec DischargeCC(double amps, double end_volts, double seconds) {
  return Make(StepDischargeCC, -std::fabs(amps), end_volts, seconds);
}
StepSpec DischargeCP(double watts, double end_volts, double seconds) {
  return Make(StepDischargeCP, -std::fabs(watts), end_volts, seconds);
}
StepSpec DischargeCR(double ohms, double end_volts, double seconds) {
  return Make(StepDischargeCR, ohms, end_volts, seconds);
}
StepSpec DischargeCV(double volts, double end_amps, double seconds) {
  return Make(StepDischargeCV, volts, end_amps, seconds);
}
StepSpec Rest(double seconds) { return Make(StepRest, seconds, kLimitNotSet, 0); }
StepSpec LoggerU(double seconds) { return Make(StepLoggerU, seconds, kLimitNotSet, 0); }
StepSpec Scanning(std::uint8_t type, double from, double to, double seconds) { return Make(type, from, to, seconds); }

StepSpec Impulses(std::uint8_t type, double level1, double t1, double level2, double t2, double end_volts,
                  double total_seconds) {
  StepSpec s = Make(type, level1, level2, t1);
  s.d2 = t2;
  s.e = end_volts;
  s.dt = total_seconds;
  return s;
}

StepSpec Table(std::uint8_t type, double first_value, double bound_a, double bound_b) {
  StepSpec s = Make(type, bound_a, bound_b, 0);
  s.e = first_value;
  return s;
}

void EncodeStepRecord(const StepSpec& s, std::uint8_t model, std::uint8_t* w) {
  w[0] = static_cast<std::uint8_t>(s.type & 0x7F);
  if (s.type == StepNone) return;
  if ((s.type == StepChargeCC || s.type == StepChargeCP) && s.minus_du) w[0] |= 0x80;
  w[1] = s.ranges;
  const bool fv = (s.ranges & 0x10) != 0;
  const bool fi = (s.ranges & 0x01) != 0;
  const std::uint8_t esr = static_cast<std::uint8_t>((s.esr_period & 0x0F) + 16 * (s.esr_pulse & 0x0F));
  std::uint16_t a = 0, b = 0;
  std::uint32_t t = 0;
  std::uint8_t byte9 = 0;
  switch (s.type) {
    case StepChargeCC:
    case StepDischargeCC: a = CurrentCode(s.a, model), b = VoltageOrNotSet(s.b, model), t = TimeCode(s.d), byte9 = esr; break;
    case StepChargeCP:
    case StepDischargeCP:
      a = PowerCode(s.a, fv, fi, model), b = VoltageOrNotSet(s.b, model), t = TimeCode(s.d), byte9 = esr;
      break;
    case StepDischargeCR:
      a = ResistanceCode(s.a, model), b = VoltageOrNotSet(s.b, model), t = TimeCode(s.d), byte9 = esr;
      break;
    case StepChargeCV:
    case StepDischargeCV:
      a = VoltageCode(s.a, model);
      b = s.b == kLimitNotSet ? kCodeNotSet : CurrentCode(s.b, model);
      t = TimeCode(s.d);
      break;
    case StepRest:
    case StepLoggerU: t = TimeCode(s.a); break;
    case StepScanU: a = VoltageCode(s.a, model), b = VoltageCode(s.b, model), t = TimeCode(s.d); break;
    case StepScanI: a = CurrentCode(s.a, model), b = CurrentCode(s.b, model), t = TimeCode(s.d), byte9 = esr; break;
    case StepScanP:
      a = PowerCode(s.a, fv, fi, model), b = PowerCode(s.b, fv, fi, model), t = TimeCode(s.d), byte9 = esr;
      break;
    case StepScanR:
      a = ResistanceCode(s.a, model), b = ResistanceCode(s.b, model), t = TimeCode(s.d), byte9 = esr;
      break;
    case StepImpulsesI: a = CurrentCode(s.a, model), b = CurrentCode(s.b, model), t = TimeCode(s.d); break;
    case StepImpulsesP: a = PowerCode(s.a, fv, fi, model), b = PowerCode(s.b, fv, fi, model), t = TimeCode(s.d); break;
    case StepImpulsesR: a = ResistanceCode(s.a, model), b = ResistanceCode(s.b, model), t = TimeCode(s.d); break;
    case StepTableI: a = VoltageOrNotSet(s.a, model), b = VoltageOrNotSet(s.b, model), t = CurrentCode(s.e, model); break;
    case StepTableP:
      a = VoltageOrNotSet(s.a, model), b = VoltageOrNotSet(s.b, model), t = PowerCode(s.e, fv, fi, model);
      break;
    case StepTableR: a = VoltageOrNotSet(s.a, model), b = ResistanceCode(s.e, model); break;
    default: break;
  }
  Put16(w + 2, a);
  Put16(w + 4, b);
  Put24(w + 6, t);
  w[9] = byte9;
  if (s.type >= StepImpulsesI && s.type <= StepImpulsesR) {
    w[10] = 0;
    Put24(w + 11, TimeCode(s.d2));
    Put16(w + 14, VoltageOrNotSet(s.e, model));
    Put24(w + 16, TimeCode(s.dt));
    w[19] = 0;
  }
}

ConfigCommandBytes BuildConfigCommand(const ConfigSpec& spec) {
  ConfigCommandBytes c{};
  const auto& m = M(spec.model);
  c[0] = static_cast<std::uint8_t>(CommandKind::Config);
  c[1] = spec.fixed_byte;
  c[2] = spec.action;
  Put24(&c[3], std::min<std::uint32_t>(spec.cycles, 0xFFFFFE));
  c[6] = spec.log_code;
  c[9] = spec.calibration_point;
  Put16(&c[10], spec.calibration_value);
  Put16(&c[12], LimitCode(spec.umin, m[station::ModelVoltageLsb]));
  Put16(&c[14], LimitCode(spec.umax, m[station::ModelVoltageLsb]));
  Put16(&c[16], LimitCode(spec.ichmax, m[station::ModelCurrentLsb]));
  Put16(&c[18], LimitCode(spec.idchmax, m[station::ModelCurrentLsb]));
  c[20] = TemperatureLimit(spec.tmin);
  c[21] = TemperatureLimit(spec.tmax);
  Put16(&c[22], platform::Low16(RoundHalfUpToInt64(spec.du / m[station::ModelFineVoltageLsb] * 0.25)));
  if (spec.parallel) {
    c[24] = kParallelMarker;
    c[25] = spec.parallel_voltage_range;
  } else {
    // Encoded in ascending order: an impulse step writes into the next
    // slot, whose own (empty) record then leaves those bytes alone.
    for (std::size_t k = 0; k < kStepCount; ++k) {
      if (spec.steps[k].type == StepNone) continue;
      std::uint8_t window[20] = {};
      EncodeStepRecord(spec.steps[k], spec.model, window);
      const std::size_t len = (spec.steps[k].type >= StepImpulsesI && spec.steps[k].type <= StepImpulsesR) ? 20 : 10;
      for (std::size_t i = 0; i < len && 24 + 10 * k + i < 504; ++i) c[24 + 10 * k + i] = window[i];
    }
  }
  WriteConfigCheckWords(c.data());
  return c;
}

ShortCommandBytes BuildPollCommand(std::uint16_t acked_block, std::uint16_t value_code, std::uint8_t value_kind) {
  ShortCommandBytes b{};
  b[0] = static_cast<std::uint8_t>(CommandKind::Poll);
  Put16(&b[1], acked_block);
  Put16(&b[3], value_code);
  b[5] = value_kind;
  Put16(&b[6], CommandChecksum(b.data()));
  return b;
}

ShortCommandBytes BuildModeCommand(std::uint8_t mode, std::uint16_t value_code) {
  ShortCommandBytes b{};
  b[0] = static_cast<std::uint8_t>(CommandKind::Mode);
  b[1] = mode;
  Put16(&b[2], value_code);
  Put16(&b[6], CommandChecksum(b.data()));
  return b;
}

ConfigCommandBytes BuildStopCommand(std::uint8_t action) {
  ConfigSpec spec;
  spec.action = action;
  spec.cycles = 0;
  spec.log_code = 0;
  spec.umin = spec.umax = spec.ichmax = spec.idchmax = spec.tmin = spec.tmax = 0;
  spec.du = 0;
  return BuildConfigCommand(spec);
}

ConfigCommandBytes BuildCalibrationCommand(std::uint8_t step_code, std::uint16_t value) {
  ConfigSpec spec;
  spec.action = ActionCalibrate;
  spec.cycles = 0;
  spec.log_code = 0;
  spec.calibration_point = step_code;
  spec.calibration_value = value;
  spec.umin = spec.umax = spec.ichmax = spec.idchmax = spec.tmin = spec.tmax = 0;
  spec.du = 0;
  return BuildConfigCommand(spec);
}

}  // namespace fake
