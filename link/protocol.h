#pragma once
// The analyzer protocol byte for byte: status frames and log blocks from the
// analyzers, the poll, mode and configuration commands to them, the step
// records inside the configuration command and the value encoders.
//
// Everything here is pure: it works on byte spans, the model parameter table
// and the few running range flags handed in. The stateful side (what a frame
// changes, the scan of one receive, the replies) is in link/analyzers.h.
//
// Multi-byte fields are little-endian, except inside a log record, which is
// big-endian apart from its bytes 2 and 3.
//
// Where the parts live: check words, status frame fields and log records in
// link/protocol.cpp; the value encoders and the step records in
// link/encoders.cpp; the poll, mode and configuration commands in
// link/commands.cpp.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "link/measurement_record.h"
#include "link/model_parameters.h"
#include "link/step_record_program.h"

namespace station {

// ---- Sizes and codes --------------------------------------------------------

inline constexpr int kStatusFrameSize = 128;
inline constexpr int kLogBlockSize = 512;
inline constexpr int kLogRecordSize = 15;
inline constexpr int kLogRecordSlots = 33;
inline constexpr int kShortCommandSize = 8;
inline constexpr int kConfigCommandSize = 512;
inline constexpr int kStatusFlagCount = 46;

inline constexpr std::uint8_t kStatusFrameType = 0x01;
inline constexpr std::uint8_t kLogBlockType = 0x05;
inline constexpr std::uint8_t kPollCommandCode = 0x03;
inline constexpr std::uint8_t kModeCommandCode = 0x05;
inline constexpr std::uint8_t kConfigCommandCode = 0x07;

// Where the five check words of a status frame and of a log block begin.
inline constexpr int kFrameChecksumStart = 118;
inline constexpr int kBlockChecksumStart = 502;
inline constexpr int kChecksumWords = 5;

// Byte 2 of the configuration command.
enum ConfigAction : std::uint8_t {
  ActionStop = 1,
  ActionStart = 2,
  ActionNoInstantEndCheck = 4,  // added to ActionStart: 6
  ActionStopParallel = 33,
  ActionCalibrate = 128,
};

// Range flags of a step record's byte 1 and of the running range state.
inline constexpr std::uint8_t RangeFineVoltage = 16;
inline constexpr std::uint8_t RangeFineCurrent = 1;

// Byte 5 of the poll command: which table value it carries.
enum ValueKind : std::uint8_t {
  ValueKindNone = 0,
  ValueKindCurrent = 1,
  ValueKindPower = 2,
  ValueKindResistance = 4,
};

// Largest cycle count a configuration command carries.
inline constexpr std::uint32_t kMaxPresetCycles = 0xFFFFFE;

// The analyzers' clock tick (DeviceTicks), s: frame clocks, log record step
// times and encoded durations count in it.
inline constexpr double kDeviceTickSeconds = 0.0065536;

// A voltage or current selects the fine range while its magnitude stays below
// the fine full scale plus this margin.
inline constexpr double kFineRangeMargin = 0.0009;

// A temperature code in tenths of a kelvin (status frame channels and log
// records), in degrees Celsius.
constexpr double CelsiusFromTenthsKelvin(double tenthsKelvin) { return tenthsKelvin * 0.1 - 273.2; }

// ---- Little helpers -------------------------------------------------------

constexpr bool IsModelCode(std::uint8_t b) { return b >= KvrM1 && b <= KvrM4; }

constexpr std::uint16_t GetLE16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
constexpr std::uint32_t GetLE24(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16);
}
constexpr std::uint32_t GetLE32(const std::uint8_t* p) {
  return GetLE24(p) | (static_cast<std::uint32_t>(p[3]) << 24);
}
constexpr void PutLE16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
constexpr void PutLE24(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  p[2] = static_cast<std::uint8_t>((v >> 16) & 0xFF);
}

// ---- Check words ------------------------------------------------------------

// Five 16-bit words at start, start + 2, ... start + 8 of a frame or block;
// word i = 1 + the sum of every byte before it, modulo 65536. The span must
// hold at least start + 10 bytes.
void WriteFrameChecksums(std::span<std::uint8_t> item, int start);
bool FrameChecksumsMatch(std::span<const std::uint8_t> item, int start);
// The same with the sum of bytes [0, start) already known.
bool FrameChecksumsMatch(std::span<const std::uint8_t> item, int start, std::uint32_t sumBeforeStart);
// The sum of all bytes of a span.
std::uint32_t ByteSum(std::span<const std::uint8_t> bytes);

// The configuration command's four words at 504..511: word k = k + 1 + the
// sum of every byte before it.
void WriteConfigCheckWords(std::span<std::uint8_t, kConfigCommandSize> command);

// Bytes 6..7 of an 8-byte command: 1 + the sum of bytes 0..5.
std::uint16_t CommandChecksum(std::span<const std::uint8_t, kShortCommandSize> command);

// ---- Status frame fields ----------------------------------------------------

// A measured value with a range: 14-bit magnitude, bit 14 fine range, bit 15
// negative.
struct RangedValue {
  double value = 0.0;
  std::uint8_t fine = 0;  // 1 fine range, 0 coarse
};
RangedValue DecodeRangedValue(std::uint16_t word, double fineLsb, double coarseLsb);

// The 40-bit device clock of a frame (bytes 2..4 high part, 5..6 low part).
std::int64_t FrameClock(std::span<const std::uint8_t, kStatusFrameSize> frame);

// The 46 status flags of a frame, 0 or 1, indexed by flag number: flags
// 17..0 from the 24-bit word at 8, flags 45..18 from the 32-bit word at 12,
// each counted from the high bit.
std::array<std::uint8_t, kStatusFlagCount> FrameStatusFlags(std::span<const std::uint8_t, kStatusFrameSize> frame);

// Byte offset of raw channel c (0..22) in a frame.
int RawChannelOffset(int c);

// ESR code of frame bytes 78..79: (word & 0x0FFF) << (byte 79 >> 4).
std::int32_t EsrCodeFromFrame(std::span<const std::uint8_t, kStatusFrameSize> frame);

// ---- Log records --------------------------------------------------------------

// One 15-byte log record decoded with the master model's LSBs; fromDevice 1.
MeasurementRecord DecodeLogRecord(std::span<const std::uint8_t, kLogRecordSize> record,
                                  const ModelParameterTable& mp);

// ---- Value encoders -----------------------------------------------------------
//
// Every encoder rounds with floor(x + 0.5) and converts through the
// saturating helpers of platform/rounding.h. Currents, powers and
// resistances are group values: the encoders divide by the parallel count
// (the table's maxima are already group maxima).

// Code unit 4 fine voltage LSBs; no clamp; the low 16 bits of the code.
std::int16_t EncodeVoltage(const ModelParameterTable& mp, double volts);
// 0 -> 0; clamped to +-ModelMaxCurrent; per analyzer; 4 fine current LSBs.
std::int16_t EncodeCurrent(const ModelParameterTable& mp, int parallelCount, double amps);
// 0 -> 0; clamped to +-ModelMaxPower; per analyzer; unit 8192 * Vlsb * Ilsb
// with the LSBs of the given ranges; limited to -32768..32767.
std::int16_t EncodePower(const ModelParameterTable& mp, int parallelCount, std::uint8_t voltageRange,
                         std::uint8_t currentRange, double watts);
// 0 -> 0; the fraction of ModelMaxResistance in 1/65535 steps, kept within
// 0..65535 (a negative resistance is sent as 0, not as a wrapped code).
std::uint16_t EncodeResistance(const ModelParameterTable& mp, double ohms);
// |seconds| capped at 28147497 s, in DeviceTicks: 20-bit mantissa and a
// 4-bit exponent above it.
std::uint32_t EncodeTime(double seconds);

// A temperature limit of the configuration command: whole degrees Celsius
// as a signed byte, clamped to -100..126; kTemperatureLimitNotSet for
// LimitNotSet. A limit of -1 degree gives that byte as well: the wire cannot
// tell it from "not set", so the run parameter check refuses such a limit
// before it gets here.
inline constexpr std::uint8_t kTemperatureLimitNotSet = 0xFF;
std::uint8_t TemperatureLimitByte(double celsius);

// A calibration reference code: RoundHalfUp of the quotient, refused (none)
// when it does not fit the unsigned 16-bit field.
std::optional<std::uint16_t> CalibrationValueCode(double quotient);

// ---- Step records ---------------------------------------------------------------

// Scaled extent of a loaded profile table (NoValue when a factor is missing).
struct TableExtent {
  double ExecMin = NoValue;
  double ExecMax = NoValue;
};

// What the step records are made of besides the running ranges.
struct StepRecordSources {
  const StepRecordProgram& program;
  double UMin = LimitNotSet;  // run limits UMin, UMax: the Object's voltage bounds
  double UMax = LimitNotSet;
  TableExtent TableI{};
  TableExtent TableP{};
  TableExtent TableR{};
};

// The range flags a configuration command sets and the step encoder carries
// from one step to the next.
struct RangeState {
  std::uint8_t ProgramVoltageRange = 0;  // 16 or 0
  std::uint8_t ProgramCurrentRange = 0;  // 1 or 0
  std::uint8_t StepVoltageRange = 0;     // running, 16 or 0
  std::uint8_t StepCurrentRange = 0;     // running, 1 or 0
};

// Writes the record of step k into window (10 bytes; 20 for an impulse step,
// whose second half is written only when the window holds 20 bytes) and
// updates the running ranges. A type-0 step writes only byte 0.
void EncodeStepRecord(int k, std::span<std::uint8_t> window, const StepRecordSources& src,
                      const ModelParameterTable& mp, int parallelCount, RangeState& ranges);

// ---- Commands -------------------------------------------------------------------

// The poll command's content: the acknowledged block number and the value of
// the running profile table (the later of current, power, resistance wins).
struct PollArgs {
  std::uint16_t AckedBlock = 0;
  bool CurrentTableRunning = false;
  bool PowerTableRunning = false;
  bool ResistanceTableRunning = false;
  double Value = 0.0;  // A, W or ohm
};
// A power value is encoded with the ranges the analyzer itself last reported
// (voltageRange 16 or 0, currentRange 1 or 0).
std::array<std::uint8_t, kShortCommandSize> BuildPollCommand(const ModelParameterTable& mp,
                                                             int parallelCount, const PollArgs& args,
                                                             std::uint8_t voltageRange,
                                                             std::uint8_t currentRange);

// The set value code of a mode command (0 for modes without a set value).
std::uint16_t ModeSetValueCode(const ModelParameterTable& mp, int parallelCount,
                               std::uint8_t stepVoltageRange, std::uint8_t mode, double setpoint);
std::array<std::uint8_t, kShortCommandSize> BuildModeCommand(const ModelParameterTable& mp,
                                                             int parallelCount,
                                                             std::uint8_t stepVoltageRange,
                                                             std::uint8_t mode, double setpoint);

// The arguments of a configuration command, by name.
struct ConfigArgs {
  int Analyzer = 0;            // 0 master, 1..19 slaves
  std::uint8_t FixedByte = 1;  // byte 1; every caller sends 1
  std::uint8_t Action = ActionStop;
  std::uint32_t Cycles = 0;    // limited to 0xFFFFFE
  std::uint8_t LogCode = 0;    // recording period code
  std::uint8_t CalibPoint = 0;
  std::uint16_t CalibValue = 0;
  double UMin = LimitNotSet;   // V
  double UMax = LimitNotSet;   // V
  double ICHMax = LimitNotSet;   // A
  double IDCHMax = LimitNotSet;  // A
  double TMin = LimitNotSet;   // degrees Celsius
  double TMax = LimitNotSet;   // degrees Celsius
  double DeltaU = 0.0;         // -dU threshold, V
};

// The arguments of a command that starts no run (a stop, the end of a
// PC-driven run, a calibration step): cycles, log code, calibration point
// and value, the six limits and dU all 0 (0 is a set limit, not
// LimitNotSet).
inline ConfigArgs ZeroConfigArgs(int analyzer, std::uint8_t action) {
  ConfigArgs a;
  a.Analyzer = analyzer;
  a.FixedByte = 1;
  a.Action = action;
  a.UMin = a.UMax = a.ICHMax = a.IDCHMax = a.TMin = a.TMax = 0.0;
  a.DeltaU = 0.0;
  return a;
}

// Builds the 512-byte configuration command. Sets the program ranges from
// the limits, restarts the running ranges from them before steps 0 and 3,
// and leaves them as the last step (or, for parallel work, the program)
// left them.
std::array<std::uint8_t, kConfigCommandSize> BuildConfigCommand(const ConfigArgs& args,
                                                                const StepRecordSources& src,
                                                                const ModelParameterTable& mp,
                                                                int parallelCount,
                                                                RangeState& ranges);

}  // namespace station
