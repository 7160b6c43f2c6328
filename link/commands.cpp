// The three commands to the analyzers: poll, mode and configuration.

#include <algorithm>

#include "link/protocol.h"
#include "platform/rounding.h"

namespace station {

namespace {

using ShortCommand = std::array<std::uint8_t, kShortCommandSize>;

// Puts the checksum at bytes 6..7, little-endian. Each short command calls it after every other
// byte is set, since the checksum is taken over the command.
void CloseShortCommand(ShortCommand& c) { PutLE16(c.data() + 6, CommandChecksum(c)); }

// The value in whole LSBs, rounded half up, kept to its low 16 bits: 24 V at a 0.0015625 V LSB
// gives 15360.
std::uint16_t LimitCode(double value, double lsb) {
  return platform::Low16(platform::RoundHalfUpToInt64(value / lsb));
}

}  // namespace

// LimitNotSet is tested before the clamp, so the marker byte is never clamped. Any other value is
// clamped to -100..126 °C, rounded, and its low byte is sent in two's complement: -5 °C gives
// 0xFB.
std::uint8_t TemperatureLimitByte(double celsius) {
  if (celsius == LimitNotSet) return kTemperatureLimitNotSet;
  if (celsius > 126) celsius = 126;
  if (celsius < -100) celsius = -100;
  return static_cast<std::uint8_t>(platform::Low16(platform::RoundHalfUpToInt64(celsius)) & 0xFF);
}

// Byte 0 is the code, bytes 1..2 the acknowledged log block, bytes 3..4 the set value code, byte 5
// its kind and bytes 6..7 the checksum. With no table running, the code is 0 and the kind is
// ValueKindNone.
ShortCommand BuildPollCommand(const ModelParameterTable& mp, int parallelCount, const PollArgs& args,
                              std::uint8_t voltageRange, std::uint8_t currentRange) {
  ShortCommand c{};
  c[0] = kPollCommandCode;
  PutLE16(c.data() + 1, args.AckedBlock);
  std::uint16_t code = 0;
  std::uint8_t kind = ValueKindNone;
  // A later table wins when several run.
  if (args.CurrentTableRunning) {
    code = static_cast<std::uint16_t>(EncodeCurrent(mp, parallelCount, args.Value));
    kind = ValueKindCurrent;
  }
  if (args.PowerTableRunning) {
    code = static_cast<std::uint16_t>(
        EncodePower(mp, parallelCount, voltageRange, currentRange, args.Value));
    kind = ValueKindPower;
  }
  if (args.ResistanceTableRunning) {
    code = EncodeResistance(mp, args.Value);
    kind = ValueKindResistance;
  }
  PutLE16(c.data() + 3, code);
  c[5] = kind;
  CloseShortCommand(c);
  return c;
}

// Modes fall into current, power, resistance and voltage groups by their set value. Any mode
// outside these groups sends a code of 0.
std::uint16_t ModeSetValueCode(const ModelParameterTable& mp, int parallelCount,
                               std::uint8_t stepVoltageRange, std::uint8_t mode, double setpoint) {
  switch (mode) {
    case 71: case 74: case 81: case 82: case 86: case 87: case 91: case 92:
      return static_cast<std::uint16_t>(EncodeCurrent(mp, parallelCount, setpoint));
    case 72: case 75: case 83: case 84: case 88: case 89: case 93: case 94:
      // The voltage range the start command chose, the coarse current range.
      return static_cast<std::uint16_t>(EncodePower(mp, parallelCount, stepVoltageRange, 0, setpoint));
    case 76: case 85: case 90: case 95:
      return EncodeResistance(mp, setpoint);
    case 73: case 77: case 79: case 80:
      return static_cast<std::uint16_t>(EncodeVoltage(mp, setpoint));
    default:
      return 0;
  }
}

// Byte 0 is the code, byte 1 the mode, bytes 2..3 the set value code and bytes 6..7 the checksum.
ShortCommand BuildModeCommand(const ModelParameterTable& mp, int parallelCount,
                              std::uint8_t stepVoltageRange, std::uint8_t mode, double setpoint) {
  ShortCommand c{};
  c[0] = kModeCommandCode;
  c[1] = mode;
  PutLE16(c.data() + 2, ModeSetValueCode(mp, parallelCount, stepVoltageRange, mode, setpoint));
  CloseShortCommand(c);
  return c;
}

std::array<std::uint8_t, kConfigCommandSize> BuildConfigCommand(const ConfigArgs& args,
                                                                const StepRecordSources& src,
                                                                const ModelParameterTable& mp,
                                                                int parallelCount, RangeState& rs) {
  std::array<std::uint8_t, kConfigCommandSize> c{};
  std::uint8_t* b = c.data();
  b[0] = kConfigCommandCode;
  b[1] = args.FixedByte;
  b[2] = args.Action;
  // The cycle count is capped at kMaxPresetCycles and sent in 24 bits.
  PutLE24(b + 3, std::min(args.Cycles, kMaxPresetCycles));
  b[6] = args.LogCode;
  b[9] = args.CalibPoint;
  PutLE16(b + 10, args.CalibValue);

  // Limits in the coarse LSBs. Voltage limits go to the master only; current
  // limits only while the master works alone.
  const bool toSlave = args.Analyzer != 0;
  const bool parallel = parallelCount > 1;
  auto voltageLimit = [&](double v) {
    // 0xFFFF in a limit word marks a limit the analyzer is not given.
    return (v == LimitNotSet || toSlave) ? std::uint16_t{0xFFFF} : LimitCode(v, mp[ModelVoltageLsb]);
  };
  auto currentLimit = [&](double a) {
    return (a == LimitNotSet || parallel) ? std::uint16_t{0xFFFF} : LimitCode(a, mp[ModelCurrentLsb]);
  };
  PutLE16(b + 12, voltageLimit(args.UMin));
  PutLE16(b + 14, voltageLimit(args.UMax));
  PutLE16(b + 16, currentLimit(args.ICHMax));
  PutLE16(b + 18, currentLimit(args.IDCHMax));
  b[20] = TemperatureLimitByte(args.TMin);
  b[21] = TemperatureLimitByte(args.TMax);
  // ΔU is sent in quarters of the fine voltage LSB: 0.01 V at 0.0003125 V gives 32 × 0.25 = 8.
  PutLE16(b + 22, platform::Low16(platform::RoundHalfUpToInt64(args.DeltaU / mp[ModelFineVoltageLsb] * 0.25)));

  // Program ranges: fine where the limits keep the Object inside them; a
  // limit that is not set never selects a fine range.
  const double fv = mp[ModelFineVoltageFullScale] + kFineRangeMargin;
  const double fi = mp[ModelFineCurrentFullScale] + kFineRangeMargin;
  // A fine range is taken only when the full scale plus kFineRangeMargin stays above the set
  // limits. For current, both the charge limit and the discharge limit must be set and below it.
  rs.ProgramVoltageRange = (args.UMax != LimitNotSet && args.UMax < fv) ? RangeFineVoltage : 0;
  rs.ProgramCurrentRange = (args.ICHMax != LimitNotSet && args.IDCHMax != LimitNotSet &&
                            args.ICHMax < fi && args.IDCHMax < fi)
                               ? RangeFineCurrent
                               : 0;
  auto restartRanges = [&] {
    rs.StepVoltageRange = rs.ProgramVoltageRange;
    rs.StepCurrentRange = rs.ProgramCurrentRange;
  };
  // The step ranges start from the program ranges, because EncodeStepRecord reads and moves them
  // through rs.
  restartRanges();

  constexpr int kStepArea = 24;
  constexpr int kStepAreaEnd = 504;
  if (parallel) {
    // In parallel work the step area holds only 0x7F and the step voltage range; the rest stays
    // zero.
    b[kStepArea] = 0x7F;
    b[kStepArea + 1] = rs.StepVoltageRange;
  } else {
    // An impulse step writes 20 bytes; its window never reaches the check words.
    auto encode = [&](int k) {
      const int at = kStepArea + 10 * k;
      // Rows start every 10 bytes from byte 24, and each window is cut at byte 504: a row at 494
      // gets only 10 bytes.
      const std::size_t size = static_cast<std::size_t>(std::min(20, kStepAreaEnd - at));
      EncodeStepRecord(k, std::span<std::uint8_t>(b + at, size), src, mp, parallelCount, rs);
    };
    for (int k = 0; k < 3; ++k) encode(k);
    restartRanges();  // the program steps start again from the program ranges
    for (int k = 3; k < kStepRowCount; ++k) encode(k);
  }

  // The check words are written last, once every other byte is in place.
  WriteConfigCheckWords(c);
  return c;
}

}  // namespace station
