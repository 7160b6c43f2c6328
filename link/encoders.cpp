// The five value encoders and the step records of the configuration command.

#include <algorithm>
#include <cmath>

#include "link/protocol.h"
#include "platform/rounding.h"

namespace station {

namespace {

using platform::Low16;
using platform::RoundHalfUpToInt64;

// Every code of a 16-bit field: the rounded value, converted without
// undefined behaviour, keeping its low 16 bits.
std::uint16_t Code16(double x) { return Low16(RoundHalfUpToInt64(x)); }

int AtLeastOne(int parallelCount) { return parallelCount < 1 ? 1 : parallelCount; }

constexpr double kTicksPerSecond = 152.587890625;  // 1 / kDeviceTickSeconds

}  // namespace

std::int16_t EncodeVoltage(const ModelParameterTable& mp, double volts) {
  return static_cast<std::int16_t>(Code16(volts * 0.25 / mp[ModelFineVoltageLsb]));
}

std::int16_t EncodeCurrent(const ModelParameterTable& mp, int parallelCount, double amps) {
  if (amps == 0.0) return 0;
  const double max = mp[ModelMaxCurrent];
  if (amps > max) amps = max;
  if (amps < -max) amps = -max;
  amps /= AtLeastOne(parallelCount);
  return static_cast<std::int16_t>(Code16(amps * 0.25 / mp[ModelFineCurrentLsb]));
}

std::int16_t EncodePower(const ModelParameterTable& mp, int parallelCount, std::uint8_t voltageRange,
                         std::uint8_t currentRange, double watts) {
  if (watts == 0.0) return 0;
  const double max = mp[ModelMaxPower];
  if (watts > max) watts = max;
  if (watts < -max) watts = -max;
  watts /= AtLeastOne(parallelCount);
  const double vlsb = voltageRange == RangeFineVoltage ? mp[ModelFineVoltageLsb] : mp[ModelVoltageLsb];
  const double ilsb = currentRange == RangeFineCurrent ? mp[ModelFineCurrentLsb] : mp[ModelCurrentLsb];
  return platform::SaturateTo<std::int16_t>(RoundHalfUpToInt64(watts / vlsb / ilsb / 8192));
}

std::uint16_t EncodeResistance(const ModelParameterTable& mp, double ohms) {
  if (ohms == 0.0) return 0;
  double v = ohms / mp[ModelMaxResistance] * 65535;
  if (v > 65535) v = 65535;
  if (v < 0) v = 0;  // a negative resistance must not wrap into a large one
  return platform::SaturateTo<std::uint16_t>(RoundHalfUpToInt64(v));
}

std::uint32_t EncodeTime(double seconds) {
  double t = std::fabs(seconds);
  if (t > kMaxStepSeconds) t = kMaxStepSeconds;  // its tick count fits 32 bits
  const std::int64_t ticks = RoundHalfUpToInt64(t * kTicksPerSecond);
  std::uint64_t m = ticks > 0 ? static_cast<std::uint64_t>(ticks) : 0;
  std::uint32_t e = 0;
  while (m > 0xFFFFF) {
    m >>= 1;
    ++e;
  }
  return static_cast<std::uint32_t>(m) + (e << 20);
}

std::optional<std::uint16_t> CalibrationValueCode(double quotient) {
  if (std::isnan(quotient)) return std::nullopt;
  const std::int64_t code = RoundHalfUpToInt64(quotient);
  if (code < 0 || code > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(code);
}

void EncodeStepRecord(int k, std::span<std::uint8_t> window, const StepRecordSources& src,
                      const ModelParameterTable& mp, int parallelCount, RangeState& rs) {
  if (k < 0 || k >= kStepRowCount || window.size() < 10) return;
  const StepRecordProgram& p = src.program;
  std::uint8_t* w = window.data();
  const int type = p.StepType[k] & 0x7F;
  w[0] = static_cast<std::uint8_t>(type);
  if (type == 0) return;  // an empty slot (also the second slot of an impulse step)
  std::fill(w + 1, w + 10, std::uint8_t{0});

  const double a = p.StepSetpoint[k];
  const double b = p.StepEndValue[k];
  const double fv = mp[ModelFineVoltageFullScale] + kFineRangeMargin;
  const double fi = mp[ModelFineCurrentFullScale] + kFineRangeMargin;
  auto fineV = [&](double v) { return std::fabs(v) < fv; };
  auto fineI = [&](double i) { return std::fabs(i) < fi; };
  auto isSet = [](double v) { return v != LimitNotSet; };
  // The lowest Object voltage the step can see; extra is B or A where the
  // step's own value bounds it.
  auto vlow = [&](double extra) {
    double v = mp[ModelMinVoltage];
    if (isSet(src.UMin)) v = std::max(v, src.UMin);
    if (isSet(extra)) v = std::max(v, extra);
    return v;
  };
  // The highest Object voltage the step can see.
  auto vhigh = [&] {
    double v = mp[ModelMaxVoltage];
    if (isSet(src.UMax) && src.UMax < v) v = src.UMax;
    if (rs.StepVoltageRange == RangeFineVoltage && mp[ModelFineVoltageFullScale] < v) v = mp[ModelFineVoltageFullScale];
    return v;
  };
  auto fineR = [&](double r) { return r != 0.0 && vhigh() / std::fabs(r) < fi; };
  auto fineP = [&](double watts, double low) { return std::fabs(watts) / low < fi; };
  auto voltageRangeFrom = [&](bool fine) {
    rs.StepVoltageRange = fine ? RangeFineVoltage : rs.ProgramVoltageRange;
  };
  auto currentRange = [&](bool fine) { rs.StepCurrentRange = fine ? RangeFineCurrent : 0; };

  auto put16 = [&](int at, std::uint16_t v) { PutLE16(w + at, v); };
  auto put24 = [&](int at, std::uint32_t v) { PutLE24(w + at, v); };
  auto U = [&](double v) { return static_cast<std::uint16_t>(EncodeVoltage(mp, v)); };
  auto Uopt = [&](double v) { return isSet(v) ? U(v) : std::uint16_t{0xFFFF}; };
  auto I = [&](double v) { return static_cast<std::uint16_t>(EncodeCurrent(mp, parallelCount, v)); };
  auto Iopt = [&](double v) { return isSet(v) ? I(v) : std::uint16_t{0xFFFF}; };
  auto P = [&](double v) {
    return static_cast<std::uint16_t>(
        EncodePower(mp, parallelCount, rs.StepVoltageRange, rs.StepCurrentRange, v));
  };
  auto R = [&](double v) { return EncodeResistance(mp, v); };
  auto T = [&](double v) { return EncodeTime(v); };
  const auto esr = static_cast<std::uint8_t>((p.StepESRPeriod[k] + 16 * p.StepESRDuration[k]) & 0xFF);
  auto rangeByte = [&] { w[1] = static_cast<std::uint8_t>(rs.StepVoltageRange | rs.StepCurrentRange); };

  switch (type) {
    case 1:  // Charge CC
    case 2:  // Charge CP
      if (p.StepDUFlag[k] == 1) w[0] |= 0x80;
      currentRange(type == 1 ? fineI(a) : fineP(a, vlow(LimitNotSet)));
      voltageRangeFrom(fineV(b));
      rangeByte();
      put16(2, type == 1 ? I(a) : P(a));
      put16(4, Uopt(b));
      put24(6, T(p.StepDuration[k]));
      w[9] = esr;
      break;
    case 3:  // Charge CV
    case 7:  // Discharge CV
      rangeByte();
      put16(2, U(a));
      put16(4, Iopt(b));
      put24(6, T(p.StepDuration[k]));
      break;
    case 4:  // Discharge CC
    case 5:  // Discharge CP
    case 6:  // Discharge CR
      if (type == 4) currentRange(fineI(a));
      if (type == 5) currentRange(fineP(a, vlow(b)));
      if (type == 6) currentRange(fineR(a));
      rangeByte();
      put16(2, type == 4 ? I(a) : type == 5 ? P(a) : R(a));
      put16(4, Uopt(b));
      put24(6, T(p.StepDuration[k]));
      w[9] = esr;
      break;
    case 8:  // Rest: the setpoint slot holds the time
      rangeByte();
      put24(6, T(a));
      break;
    case 9:  // Scanning U
      voltageRangeFrom(fineV(a) && fineV(b));
      currentRange(p.StepIRange[k] == 1);
      rangeByte();
      put16(2, U(a));
      put16(4, U(b));
      put24(6, T(p.StepDuration[k]));
      break;
    case 10:  // Scanning I
    case 13:  // Impulses I
      voltageRangeFrom(false);
      currentRange(fineI(a) && fineI(b));
      rangeByte();
      put16(2, I(a));
      put16(4, I(b));
      put24(6, T(p.StepDuration[k]));
      if (type == 10) w[9] = esr;
      break;
    case 11:  // Scanning P
    case 14:  // Impulses P
      voltageRangeFrom(false);
      currentRange(fineP(a, vlow(LimitNotSet)) && fineP(b, vlow(LimitNotSet)));
      rangeByte();
      put16(2, P(a));
      put16(4, P(b));
      put24(6, T(p.StepDuration[k]));
      if (type == 11) w[9] = esr;
      break;
    case 12:  // Scanning R
    case 15:  // Impulses R
      currentRange(fineR(a) && fineR(b));
      rangeByte();
      put16(2, R(a));
      put16(4, R(b));
      put24(6, T(p.StepDuration[k]));
      if (type == 12) w[9] = esr;
      break;
    case 16:  // Table I: A, B are the voltage bounds, E the first table value
    case 17:  // Table P
      voltageRangeFrom(isSet(b) && fineV(b));
      if (type == 16) {
        currentRange(fineI(src.TableI.ExecMin) && fineI(src.TableI.ExecMax));
      } else {
        const double low = vlow(a);
        currentRange(fineP(src.TableP.ExecMin, low) && fineP(src.TableP.ExecMax, low));
      }
      rangeByte();
      put16(2, Uopt(a));
      put16(4, Uopt(b));
      put16(6, type == 16 ? I(p.StepExtraValue[k]) : P(p.StepExtraValue[k]));
      break;
    case 18:  // Table R: A is the end voltage, E the first table value
      currentRange(fineR(src.TableR.ExecMin));
      rangeByte();
      put16(2, Uopt(a));
      put16(4, R(p.StepExtraValue[k]));
      break;
    case 19:  // Logger U: the setpoint slot holds the time
      w[1] = static_cast<std::uint8_t>(rs.ProgramVoltageRange | rs.StepCurrentRange);
      put24(6, T(a));
      break;
    default:  // not a step type: the type byte and the running ranges only
      rangeByte();
      break;
  }

  // Impulse steps also fill the next slot: t2, end voltage, total time.
  if (type >= 13 && type <= 15 && window.size() >= 20) {
    w[10] = 0;
    put24(11, T(p.StepPulse2Duration[k]));
    put16(14, Uopt(p.StepExtraValue[k]));
    put24(16, T(p.StepTotalDuration[k]));
    w[19] = 0;
  }
}

}  // namespace station
