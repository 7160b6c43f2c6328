/*
 * Builds the byte images of the PC's commands to the fake analyzer. Physical values (V, A, W, ohm,
 * s, degrees C) become model-scaled 16-bit codes and a packed time code, all written least
 * significant byte first. The step helpers fill StepValues. EncodeStepRecord turns one step into a
 * 10-byte window, or a 20-byte window for impulses. BuildConfigCommand places each step window at
 * 24 + 10 k and writes the check words last. Poll, mode, stop and calibration commands reuse the
 * same encoders, and the short commands get their checksum in bytes 6..7.
 */
#include "tests/fake_analyzer/fake_commands.h"

#include <algorithm>
#include <cmath>

#include "platform/rounding.h"

namespace fake {
namespace {

using platform::RoundHalfUp;
using platform::RoundHalfUpToInt64;

// Low byte first; only bits 0..15 of `v` reach the buffer.
void Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
// Three bytes, low byte first; bits above 23 are not written.
void Put24(std::uint8_t* p, std::uint32_t v) {
  Put16(p, v);
  p[2] = static_cast<std::uint8_t>((v >> 16) & 0xFF);
}

const station::ModelParameterTable& M(std::uint8_t model) { return ModelColumn(model); }

// The not-set sentinel is compared exactly and becomes kCodeNotSet instead of a voltage code.
std::uint16_t VoltageOrNotSet(double v, std::uint8_t model) {
  return v == kLimitNotSet ? kCodeNotSet : VoltageCode(v, model);
}

// Rounds value / lsb half up, so an lsb of 0.01 turns 4.2 into 420; the sentinel short-cuts to
// kCodeNotSet.
std::uint16_t LimitCode(double value, double lsb) {
  if (value == kLimitNotSet) return kCodeNotSet;
  return platform::Low16(RoundHalfUpToInt64(value / lsb));
}

// Clamped to -100..126 and rounded; a negative value keeps its two's complement low byte, so -5
// gives 251.
std::uint8_t TemperatureLimit(double celsius) {
  if (celsius == kLimitNotSet) return kTemperatureNotSet;
  const double t = std::clamp(celsius, -100.0, 126.0);
  return static_cast<std::uint8_t>(static_cast<std::uint64_t>(RoundHalfUpToInt64(t)) & 0xFF);
}

StepValues Make(std::uint8_t type, double a, double b, double d) {
  StepValues s;
  s.type = type;
  s.a = a;
  s.b = b;
  s.d = d;
  return s;
}

}  // namespace

// One code step is four fine voltage LSBs: volts x 0.25 / LSB, rounded half up.
std::uint16_t VoltageCode(double volts, std::uint8_t model) {
  return platform::Low16(RoundHalfUpToInt64(volts * 0.25 / M(model)[station::ModelFineVoltageLsb]));
}

// Zero returns 0 at once; anything else is clamped to the model's maximum current before the same
// quarter-LSB scaling.
std::uint16_t CurrentCode(double amps, std::uint8_t model) {
  if (amps == 0) return 0;
  const double max = M(model)[station::ModelMaxCurrent];
  const double x = std::clamp(amps, -max, max);
  return platform::Low16(RoundHalfUpToInt64(x * 0.25 / M(model)[station::ModelFineCurrentLsb]));
}

// The range flags pick fine or coarse LSBs. One code is vlsb x ilsb x 8192 watts, so with both
// LSBs 0.001, 1 W gives 122.07, which rounds to 122. The code is clamped to the signed 16-bit
// range before truncation.
std::uint16_t PowerCode(double watts, bool fine_voltage, bool fine_current, std::uint8_t model) {
  if (watts == 0) return 0;
  const double max = M(model)[station::ModelMaxPower];
  const double x = std::clamp(watts, -max, max);
  const double vlsb = fine_voltage ? M(model)[station::ModelFineVoltageLsb] : M(model)[station::ModelVoltageLsb];
  const double ilsb = fine_current ? M(model)[station::ModelFineCurrentLsb] : M(model)[station::ModelCurrentLsb];
  const double code = std::clamp(RoundHalfUp(x / vlsb / ilsb / 8192.0), -32768.0, 32767.0);
  return platform::Low16(platform::TruncToInt64(code));
}

// Full scale 65535 is the model's maximum resistance; half of it gives 32767.5, which rounds to
// 32768.
std::uint16_t ResistanceCode(double ohms, std::uint8_t model) {
  if (ohms == 0) return 0;
  const double v = std::min(ohms / M(model)[station::ModelMaxResistance] * 65535.0, 65535.0);
  return platform::SaturateTo<std::uint16_t>(RoundHalfUpToInt64(v));
}

// Ticks are stored as a 20-bit mantissa plus an exponent from bit 20 up. Ticks above 0xFFFFF are
// halved until they fit, dropping low bits: 0x200000 ticks needs two shifts, giving 0x80000 + (2
// << 20). The sign is discarded and the input is capped.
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

// Charge helpers keep values as given, while DischargeCC and DischargeCP force a negative first
// value with -fabs, so the sign passed in does not matter.
StepValues ChargeCC(double amps, double end_volts, double seconds) { return Make(StepChargeCC, amps, end_volts, seconds); }
StepValues ChargeCP(double watts, double end_volts, double seconds) { return Make(StepChargeCP, watts, end_volts, seconds); }
StepValues ChargeCV(double volts, double end_amps, double seconds) { return Make(StepChargeCV, volts, end_amps, seconds); }
StepValues DischargeCC(double amps, double end_volts, double seconds) {
  return Make(StepDischargeCC, -std::fabs(amps), end_volts, seconds);
}
StepValues DischargeCP(double watts, double end_volts, double seconds) {
  return Make(StepDischargeCP, -std::fabs(watts), end_volts, seconds);
}
StepValues DischargeCR(double ohms, double end_volts, double seconds) {
  return Make(StepDischargeCR, ohms, end_volts, seconds);
}
StepValues DischargeCV(double volts, double end_amps, double seconds) {
  return Make(StepDischargeCV, volts, end_amps, seconds);
}
// Rest and LoggerU keep their duration in `a`, which is where EncodeStepRecord reads it for these
// types.
StepValues Rest(double seconds) { return Make(StepRest, seconds, kLimitNotSet, 0); }
StepValues LoggerU(double seconds) { return Make(StepLoggerU, seconds, kLimitNotSet, 0); }
StepValues Scanning(std::uint8_t type, double from, double to, double seconds) { return Make(type, from, to, seconds); }

// Impulse layout: a and d are the first level and time, b and d2 the second, e the end voltage and
// dt the total time.
StepValues Impulses(std::uint8_t type, double level1, double t1, double level2, double t2, double end_volts,
                  double total_seconds) {
  StepValues s = Make(type, level1, level2, t1);
  s.d2 = t2;
  s.e = end_volts;
  s.dt = total_seconds;
  return s;
}

// The bounds go in a and b and the first table value in e; the time slot is unused.
StepValues Table(std::uint8_t type, double first_value, double bound_a, double bound_b) {
  StepValues s = Make(type, bound_a, bound_b, 0);
  s.e = first_value;
  return s;
}

void EncodeStepRecord(const StepValues& s, std::uint8_t model, std::uint8_t* w) {
  w[0] = static_cast<std::uint8_t>(s.type & 0x7F);
  if (s.type == StepNone) return;
  // Bit 7 of the type byte carries minus_du, and only for charge CC and CP.
  if ((s.type == StepChargeCC || s.type == StepChargeCP) && s.minus_du) w[0] |= 0x80;
  w[1] = s.ranges;
  const bool fv = (s.ranges & 0x10) != 0;
  const bool fi = (s.ranges & 0x01) != 0;
  // ESR period in the low nibble, pulse in the high nibble: period 3 and pulse 2 give 0x23.
  const std::uint8_t esr = static_cast<std::uint8_t>((s.esr_period & 0x0F) + 16 * (s.esr_pulse & 0x0F));
  // Codes of the first value, the second value and bytes 6..8.
  struct Codes {
    std::uint16_t a = 0, b = 0;
    std::uint32_t t = 0;
    std::uint8_t byte9 = 0;
  } c;
  auto volts = [&](double v) { return VoltageCode(v, model); };
  auto volts_or_not_set = [&](double v) { return VoltageOrNotSet(v, model); };
  auto amps = [&](double v) { return CurrentCode(v, model); };
  auto watts = [&](double v) { return PowerCode(v, fv, fi, model); };
  auto ohms = [&](double v) { return ResistanceCode(v, model); };
  switch (s.type) {
    case StepChargeCC:
    case StepDischargeCC: c = {amps(s.a), volts_or_not_set(s.b), TimeCode(s.d), esr}; break;
    case StepChargeCP:
    case StepDischargeCP: c = {watts(s.a), volts_or_not_set(s.b), TimeCode(s.d), esr}; break;
    case StepDischargeCR: c = {ohms(s.a), volts_or_not_set(s.b), TimeCode(s.d), esr}; break;
    case StepChargeCV:
    // For CV steps the second value is a current limit, and byte 9 carries no ESR codes.
    case StepDischargeCV: c = {volts(s.a), s.b == kLimitNotSet ? kCodeNotSet : amps(s.b), TimeCode(s.d), 0}; break;
    case StepRest:
    case StepLoggerU: c = {0, 0, TimeCode(s.a), 0}; break;
    case StepScanU: c = {volts(s.a), volts(s.b), TimeCode(s.d), 0}; break;
    case StepScanI: c = {amps(s.a), amps(s.b), TimeCode(s.d), esr}; break;
    case StepScanP: c = {watts(s.a), watts(s.b), TimeCode(s.d), esr}; break;
    case StepScanR: c = {ohms(s.a), ohms(s.b), TimeCode(s.d), esr}; break;
    case StepImpulsesI: c = {amps(s.a), amps(s.b), TimeCode(s.d), 0}; break;
    case StepImpulsesP: c = {watts(s.a), watts(s.b), TimeCode(s.d), 0}; break;
    case StepImpulsesR: c = {ohms(s.a), ohms(s.b), TimeCode(s.d), 0}; break;
    // Table steps put the first table value's code in the 24-bit time field; TableR has a single
    // bound and puts its resistance in the second slot.
    case StepTableI: c = {volts_or_not_set(s.a), volts_or_not_set(s.b), amps(s.e), 0}; break;
    case StepTableP: c = {volts_or_not_set(s.a), volts_or_not_set(s.b), watts(s.e), 0}; break;
    case StepTableR: c = {volts_or_not_set(s.a), ohms(s.e), 0, 0}; break;
    default: break;
  }
  Put16(w + 2, c.a);
  Put16(w + 4, c.b);
  Put24(w + 6, c.t);
  w[9] = c.byte9;
  // Impulse steps use bytes 10..19 as well, which lie in the next step's slot: second duration,
  // end voltage and total time.
  if (s.type >= StepImpulsesI && s.type <= StepImpulsesR) {
    w[10] = 0;
    Put24(w + 11, TimeCode(s.d2));
    Put16(w + 14, VoltageOrNotSet(s.e, model));
    Put24(w + 16, TimeCode(s.dt));
    w[19] = 0;
  }
}

ConfigCommandBytes BuildConfigCommand(const ConfigValues& values) {
  ConfigCommandBytes c{};
  const auto& m = M(values.model);
  c[0] = static_cast<std::uint8_t>(CommandKind::Config);
  c[1] = values.fixed_byte;
  c[2] = values.action;
  // Capped so the cycle count fits the 24-bit field without reaching 0xFFFFFF.
  Put24(&c[3], std::min<std::uint32_t>(values.cycles, 0xFFFFFE));
  c[6] = values.log_code;
  c[9] = values.calibration_point;
  Put16(&c[10], values.calibration_value);
  Put16(&c[12], LimitCode(values.umin, m[station::ModelVoltageLsb]));
  Put16(&c[14], LimitCode(values.umax, m[station::ModelVoltageLsb]));
  Put16(&c[16], LimitCode(values.ichmax, m[station::ModelCurrentLsb]));
  Put16(&c[18], LimitCode(values.idchmax, m[station::ModelCurrentLsb]));
  c[20] = TemperatureLimit(values.tmin);
  c[21] = TemperatureLimit(values.tmax);
  // dU is coded in units of four fine voltage LSBs, like VoltageCode.
  Put16(&c[22], platform::Low16(RoundHalfUpToInt64(values.du / m[station::ModelFineVoltageLsb] * 0.25)));
  // A parallel command carries a marker and voltage range in place of step records.
  if (values.parallel) {
    c[24] = kParallelMarker;
    c[25] = values.parallel_voltage_range;
  } else {
    // Encoded in ascending order: an impulse step writes into the next
    // slot, whose own (empty) record then leaves those bytes alone.
    for (std::size_t k = 0; k < kStepCount; ++k) {
      if (values.steps[k].type == StepNone) continue;
      std::uint8_t window[20] = {};
      EncodeStepRecord(values.steps[k], values.model, window);
      const std::size_t len = (values.steps[k].type >= StepImpulsesI && values.steps[k].type <= StepImpulsesR) ? 20 : 10;
      // Writes stop at byte 504, so a trailing impulse window is cut there.
      for (std::size_t i = 0; i < len && 24 + 10 * k + i < 504; ++i) c[24 + 10 * k + i] = window[i];
    }
  }
  // Written after every field, so any later change to `c` would leave the check words stale.
  WriteConfigCheckWords(c.data());
  return c;
}

// Layout: kind, acknowledged block at 1..2, value code at 3..4, value kind at 5; the checksum is
// computed before bytes 6..7 are filled.
ShortCommandBytes BuildPollCommand(std::uint16_t acked_block, std::uint16_t value_code, std::uint8_t value_kind) {
  ShortCommandBytes b{};
  b[0] = static_cast<std::uint8_t>(CommandKind::Poll);
  Put16(&b[1], acked_block);
  Put16(&b[3], value_code);
  b[5] = value_kind;
  Put16(&b[6], CommandChecksum(b.data()));
  return b;
}

// Mode at byte 1, value code at 2..3; bytes 4..5 stay zero.
ShortCommandBytes BuildModeCommand(std::uint8_t mode, std::uint16_t value_code) {
  ShortCommandBytes b{};
  b[0] = static_cast<std::uint8_t>(CommandKind::Mode);
  b[1] = mode;
  Put16(&b[2], value_code);
  Put16(&b[6], CommandChecksum(b.data()));
  return b;
}

// A config command with cycles, log code, limits and dU all zero, so each limit encodes as code 0
// rather than kCodeNotSet; the steps keep ConfigValues' defaults.
ConfigCommandBytes BuildStopCommand(std::uint8_t action) {
  ConfigValues values;
  values.action = action;
  values.cycles = 0;
  values.log_code = 0;
  values.umin = values.umax = values.ichmax = values.idchmax = values.tmin = values.tmax = 0;
  values.du = 0;
  return BuildConfigCommand(values);
}

// Same zeroed limits as a stop command; the step code lands in byte 9 and the value in bytes
// 10..11.
ConfigCommandBytes BuildCalibrationCommand(std::uint8_t step_code, std::uint16_t value) {
  ConfigValues values;
  values.action = ActionCalibrate;
  values.cycles = 0;
  values.log_code = 0;
  values.calibration_point = step_code;
  values.calibration_value = value;
  values.umin = values.umax = values.ichmax = values.idchmax = values.tmin = values.tmax = 0;
  values.du = 0;
  return BuildConfigCommand(values);
}

}  // namespace fake
