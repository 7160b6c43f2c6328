#pragma once
// The simulated analyzer's own side of the wire: status frames, log records
// and log blocks it builds, the commands it reassembles and parses, and the
// step records it decodes.
//
// This is test equipment. It deliberately shares no code with the station's
// codecs in link/: every layout here is written from the byte tables once
// more, and tested against hand-made bytes, so that a misreading of a layout
// in one of the two cannot hide behind the other.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/model_parameters.h"

namespace fake {

inline constexpr double kDeviceTick = 0.0065536;              // s per device clock tick
inline constexpr double kTicksPerSecond = 152.587890625;       // 1 / kDeviceTick
inline constexpr std::size_t kStatusFrameSize = 128;
inline constexpr std::size_t kLogBlockSize = 512;
inline constexpr std::size_t kLogRecordSize = 15;
inline constexpr std::size_t kRecordsPerBlock = 33;
inline constexpr std::size_t kShortCommandSize = 8;
inline constexpr std::size_t kConfigCommandSize = 512;
inline constexpr std::size_t kStepCount = 48;

inline constexpr std::uint8_t kStatusFrameType = 0x01;
inline constexpr std::uint8_t kLogBlockType = 0x05;

using StatusFrame = std::array<std::uint8_t, kStatusFrameSize>;
using LogBlock = std::array<std::uint8_t, kLogBlockSize>;
using LogRecord = std::array<std::uint8_t, kLogRecordSize>;
using ConfigCommandBytes = std::array<std::uint8_t, kConfigCommandSize>;
using ShortCommandBytes = std::array<std::uint8_t, kShortCommandSize>;

// ---------------------------------------------------------------------------
// The analyzer's model constants (its own copy, one column per model).

bool IsModelCode(std::uint8_t code);
// The column of `code`; the KVR-M1 column for a code that is no model.
const station::ModelParameterTable& ModelColumn(std::uint8_t code);
// "KVR-M1" .. "KVR-M4" to 26 .. 29.
std::optional<std::uint8_t> ModelCodeFromName(std::string_view name);
std::string ModelName(std::uint8_t code);

// ---------------------------------------------------------------------------
// Check sums.

// FrameChecksums: five little-endian words from `offset` on; word i is
// 1 + the sum of every byte before it (so each word covers the earlier
// words), modulo 65536. Status frames use offset 118, log blocks 502.
void WriteFrameChecksums(std::uint8_t* data, std::size_t offset);
bool FrameChecksumsMatch(const std::uint8_t* data, std::size_t offset);

// ConfigCheckWords: four words at 504..511; word k is k + 1 + the sum of
// every byte before it.
void WriteConfigCheckWords(std::uint8_t* data);
bool ConfigCheckWordsMatch(const std::uint8_t* data);

// CommandChecksum of the 8-byte commands: 1 + the sum of bytes 0..5.
std::uint16_t CommandChecksum(const std::uint8_t* data);

// ---------------------------------------------------------------------------
// Value words.

// A ranged value of a frame or record: 14-bit magnitude, fine-range bit and
// sign bit.
struct Ranged {
  std::uint16_t magnitude = 0;  // 0 .. 0x3FFF
  bool fine = false;
  bool negative = false;
};

// Measures `value` in the given range: magnitude = value / lsb rounded,
// limited to 0x3FFF. `fine` selects the fine LSB.
Ranged MeasureRanged(double value, bool fine, double fine_lsb, double coarse_lsb);
double RangedToValue(const Ranged& r, double fine_lsb, double coarse_lsb);
// Frame word: bit 14 fine, bit 15 negative.
std::uint16_t RangedWord(const Ranged& r);
Ranged RangedFromWord(std::uint16_t word);

// ESR word of frames (bytes 78..79) and records (bytes 11..12): 12-bit
// mantissa and 4-bit exponent; the code is mantissa << exponent.
std::uint16_t EsrWord(std::uint32_t code);
std::uint32_t EsrCodeFromWord(std::uint16_t word);

// ---------------------------------------------------------------------------
// StatusFrame (analyzer to PC, 128 bytes).

inline constexpr std::size_t kStatusFlagCount = 46;
inline constexpr std::size_t kRawChannelCount = 23;

// Status flag numbers used by the analyzer.
enum StatusFlagIndex : int {
  FlagTableRStop = 0,
  FlagTablePStop = 1,
  FlagTableIStop = 2,
  FlagTableRStart = 3,
  FlagTablePStart = 4,
  FlagTableIStart = 5,
  FlagObjectConnected = 6,
  FlagNoObjectSensor = 9,
  FlagMemoryHalfFull = 10,
  FlagMemoryOverflow = 11,
  FlagRelayUbat = 14,
  FlagRelayPotential = 15,
  FlagRelayPreconnect = 16,
  FlagRelayObject = 17,
  AlarmProgram = 20,
  AlarmTmax = 21,
  AlarmTmin = 22,
  AlarmIdchMax = 23,
  AlarmIchMax = 24,
  AlarmUmax = 25,
  AlarmUmin = 26,
  AlarmInstantStepEnd = 27,
  AlarmObjectCircuit = 36,
};

// Raw channel numbers the analyzer fills.
enum RawChannelIndex : int {
  RawUout = 1,
  RawUbat = 3,
  RawUv = 5,
  RawTld = 13,
  RawTinv = 15,
  RawTctrl = 17,
  RawTobj = 19,  // bytes 58..59: the Object temperature
};

struct StatusFrameFields {
  std::uint8_t type = kStatusFrameType;
  std::uint8_t model = station::KvrM1;
  std::uint64_t clock = 0;  // 40-bit count of device ticks
  std::uint8_t mode = 0;
  std::array<bool, kStatusFlagCount> flags{};
  std::array<std::uint16_t, kRawChannelCount> raw{};  // raw[19] is the Object temperature, 0.1 K
  std::uint16_t potential_input_word = 0;              // ranged
  std::uint16_t output_current_word = 0;               // ranged
  std::uint32_t cycle = 0;                             // 24 bits
  std::uint32_t stabilization = 0;                     // 24 bits
  std::uint32_t esr_du_code = 0;                       // 24 bits
  std::uint32_t esr_di_code = 0;                       // 24 bits
  std::uint16_t esr_word = 0;
  std::uint16_t flash_write_errors = 0;
  std::uint16_t flash_read_errors = 0;
  std::uint16_t flash_crc_errors = 0;
  std::uint8_t step = 0;
  std::uint16_t object_voltage_word = 0;  // ranged; 0xFFFF = no value
  std::uint16_t object_current_word = 0;  // ranged; 0xFFFF = no value
  std::uint32_t records_waiting = 0;      // 24 bits
  std::uint32_t operating_time = 0;       // 24 bits, units of 8192 ticks
};

// Builds the 128 bytes with their FrameChecksums.
StatusFrame BuildStatusFrame(const StatusFrameFields& f);
// Reads the fields back (no check; see IsValidStatusFrame).
StatusFrameFields ReadStatusFrame(const std::uint8_t* data);
// Type 0x01, model 26..29 and all five check words.
bool IsValidStatusFrame(const std::uint8_t* data);

// ---------------------------------------------------------------------------
// LogRecord (15 bytes, big-endian apart from bytes 2..3).

struct LogRecordFields {
  std::uint8_t mode = 0;
  std::uint8_t step = 0;
  std::uint16_t temperature_code = 0;  // 0.1 K, 12 bits
  std::uint8_t time_exponent = 0;      // 4 bits
  std::uint16_t time_mantissa = 0;     // step time = (mantissa << exponent) ticks
  std::uint32_t cycle = 0;             // 24 bits
  std::uint16_t voltage_magnitude = 0; // 14 bits
  bool voltage_fine = false;
  std::uint16_t esr_word = 0;
  std::uint16_t current_magnitude = 0; // 14 bits
  bool current_fine = false;
  bool current_negative = false;

  bool operator==(const LogRecordFields&) const = default;
};

LogRecord EncodeLogRecord(const LogRecordFields& r);
LogRecordFields DecodeLogRecord(const std::uint8_t* data);

// Step time in seconds to the record's mantissa and exponent (the smallest
// exponent whose mantissa fits 16 bits).
void StepTimeToRecord(double seconds, std::uint16_t* mantissa, std::uint8_t* exponent);
double RecordStepTime(std::uint16_t mantissa, std::uint8_t exponent);

// Temperature in degrees Celsius to the 12-bit code in 0.1 K, limited to
// 0..4095.
std::uint16_t TemperatureCode(double celsius);

// ---------------------------------------------------------------------------
// LogBlock (analyzer to PC, 512 bytes).

struct LogBlockFields {
  std::uint8_t type = kLogBlockType;
  std::uint8_t record_count = 0;  // byte 1 as sent
  std::vector<LogRecord> records; // at most 33 are placed
  std::uint8_t repeat_497 = 0;
  std::uint8_t repeat_498 = 0;
  std::uint8_t model = station::KvrM1;
  std::uint16_t number = 0;
};

LogBlock BuildLogBlock(const LogBlockFields& f);
// Type 0x05, model byte 499 26..29 and all five check words at 502.
bool IsValidLogBlock(const std::uint8_t* data);
std::uint16_t LogBlockNumber(const std::uint8_t* data);

// ---------------------------------------------------------------------------
// Commands (PC to analyzer).

enum class CommandKind : std::uint8_t { Poll = 0x03, Mode = 0x05, Config = 0x07 };

// Length of the command that starts with `type_byte`; 0 for no command.
std::size_t CommandLength(std::uint8_t type_byte);

// ValueKind of a PollCommand.
enum ValueKind : std::uint8_t { ValueNone = 0, ValueCurrent = 1, ValuePower = 2, ValueResistance = 4 };

struct PollCommand {
  std::uint16_t acked_block = 0;
  std::uint16_t value_code = 0;
  std::uint8_t value_kind = ValueNone;
};

struct ModeCommand {
  std::uint8_t mode = 0;
  std::uint16_t value_code = 0;
  std::uint16_t reserved = 0;
};

// ConfigAction (byte 2 of ConfigCommand).
enum ConfigAction : std::uint8_t {
  ActionStop = 1,
  ActionStart = 2,
  ActionNoInstantEndCheck = 4,
  ActionStopParallel = 33,
  ActionCalibrate = 128,
};

inline constexpr std::uint8_t kParallelMarker = 0x7F;
inline constexpr std::uint16_t kCodeNotSet = 0xFFFF;
inline constexpr std::uint8_t kTemperatureNotSet = 0xFF;

// One StepRecord as carried in the step area (raw codes; see StepPlan in
// fake_analyzer.h for the values).
struct StepRecord {
  std::uint8_t type = 0;       // byte 0 AND 0x7F
  bool minus_du = false;       // byte 0 bit 7
  std::uint8_t ranges = 0;     // byte 1: 0x10 fine voltage, 0x01 fine current
  std::uint16_t code_a = 0;    // bytes 2..3
  std::uint16_t code_b = 0;    // bytes 4..5
  std::uint32_t time_code = 0; // bytes 6..8 (tables: bytes 6..7 hold a 16-bit value code)
  std::uint8_t esr = 0;        // byte 9: period code + 16 x pulse code
  // Impulse steps only (second slot):
  std::uint32_t pulse2_time_code = 0;  // bytes 11..13
  std::uint16_t end_voltage_code = 0;  // bytes 14..15
  std::uint32_t total_time_code = 0;   // bytes 16..18
};

struct ConfigCommand {
  std::uint8_t fixed_byte = 0;
  std::uint8_t action = 0;
  std::uint32_t cycles = 0;  // 24 bits
  std::uint8_t log_code = 0;
  std::uint8_t calibration_point = 0;
  std::uint16_t calibration_value = 0;
  std::uint16_t umin_code = 0, umax_code = 0, ichmax_code = 0, idchmax_code = 0;
  std::uint8_t tmin = 0, tmax = 0;  // signed whole degrees; 0xFF not set
  std::uint16_t du_code = 0;
  bool parallel = false;                    // byte 24 is the parallel marker
  std::uint8_t parallel_voltage_range = 0;  // byte 25 with the marker
  std::array<StepRecord, kStepCount> steps{};
};

// Each parser checks length, command byte and check sum; nullopt otherwise.
std::optional<PollCommand> ParsePollCommand(const std::uint8_t* data, std::size_t n);
std::optional<ModeCommand> ParseModeCommand(const std::uint8_t* data, std::size_t n);
std::optional<ConfigCommand> ParseConfigCommand(const std::uint8_t* data, std::size_t n);

// Decodes step k of a 512-byte ConfigCommand's step area (impulse steps
// read the 20 bytes of their slot and the next one).
StepRecord DecodeStepRecord(const std::uint8_t* command, std::size_t k);

// Reassembles commands from the TCP byte stream: 0x03 and 0x05 start an
// 8-byte command, 0x07 a 512-byte one, in whatever pieces they arrive. A
// byte that starts no command is skipped. A command whose check sum fails is
// handed out marked as such and consumed whole.
struct AssembledCommand {
  CommandKind kind = CommandKind::Poll;
  bool checksum_ok = false;
  std::vector<std::uint8_t> bytes;
};

class CommandAssembler {
 public:
  void Feed(const std::uint8_t* data, std::size_t n, std::vector<AssembledCommand>& out);
  void Reset();
  std::size_t skipped_bytes() const { return skipped_bytes_; }
  std::size_t buffered() const { return buffer_.size(); }

 private:
  std::vector<std::uint8_t> buffer_;
  std::size_t skipped_bytes_ = 0;
};

// ---------------------------------------------------------------------------
// Value codes as the analyzer reads them (its own share of a group value).

double VoltageFromCode(std::uint16_t code, std::uint8_t model);  // signed code x 4 fine LSB
double CurrentFromCode(std::uint16_t code, std::uint8_t model);  // signed code x 4 fine LSB
double PowerFromCode(std::uint16_t code, bool fine_voltage, bool fine_current, std::uint8_t model);
double ResistanceFromCode(std::uint16_t code, std::uint8_t model);  // fraction of the full scale
double SecondsFromTimeCode(std::uint32_t code);                     // TimeCode: 20-bit mantissa, 4-bit exponent
// The log code of ConfigCommand byte 6 as a recording period in seconds.
double RecordingPeriod(std::uint8_t log_code);
// EsrPeriodCode and EsrPulseCode in seconds (period 0: not measured).
double EsrPeriod(std::uint8_t code);
double EsrPulse(std::uint8_t code);

}  // namespace fake
