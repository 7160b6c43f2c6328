/*
 * Encodes and decodes the analyzer's wire formats: status frames, log records and blocks, and the
 * station's poll, mode and config commands, with their check words. Frame, block and command
 * fields go through the little-endian Get/Put helpers, while log records are written big-endian,
 * byte by byte. Value words and codes become physical units through the model's parameter column,
 * chosen by model code. CommandAssembler buffers a byte stream and cuts it into commands by the
 * length that each type byte implies. Incomplete commands wait for the next Feed.
 */
#include "tests/fake_analyzer/fake_wire.h"

#include <cmath>

#include "platform/rounding.h"

namespace fake {
namespace {

using station::ModelParameterTable;

// Entries 1..25 of the model table, one row per entry, columns KVR-M1,
// KVR-M2, KVR-M3, KVR-M4 (values for a single analyzer).
constexpr double kModelRows[25][4] = {
    {3.999999, 1.999999, 2.499999, 1.499999},               // 1 min current
    {150.0001, 75.00001, 100.0001, 50.00001},               // 2 max current
    {9.999999, 9.999999, 3.999999, 3.999999},               // 3 min power
    {1750.001, 1750.001, 650.0001, 650.0001},               // 4 max power
    {0.0099999, 0.0399999, 0.0149999, 0.0599999},           // 5 min resistance
    {2.500001, 10.00001, 3.750001, 15.00001},               // 6 max resistance
    {0.999999, 0.999999, 0.999999, 0.999999},               // 7 min voltage
    {24.00001, 56.00001, 24.00001, 48.00001},               // 8 max voltage
    {0.0049999, 0.0099999, 0.0049999, 0.0099999},           // 9 min dU
    {1.000001, 2.000001, 1.000001, 2.000001},               // 10 max dU
    {0, 0, 0, 0},                                           // 11 min voltage limit
    {24, 56, 24, 48},                                       // 12 max voltage limit
    {0, 0, 0, 0},                                           // 13 min current limit
    {150, 75, 100, 50},                                     // 14 max current limit
    {150, 75, 100, 50},                                     // 15 current full scale
    {40, 20, 26.66667, 13.3333333},                         // 16 fine current full scale
    {25, 60, 25, 50},                                       // 17 voltage full scale
    {5, 12, 5, 10},                                         // 18 fine voltage full scale
    {27, 54, 27, 54},                                       // 19 bus voltage full scale
    {0.0015625, 0.00375, 0.0015625, 0.003125},              // 20 voltage LSB
    {0.0003125, 0.00075, 0.0003125, 0.000625},              // 21 fine voltage LSB
    {0.009375, 0.0046875, 0.00625, 0.003125},               // 22 current LSB
    {0.0025, 0.00125, 0.00166666667, 0.0008333},            // 23 fine current LSB
    {0.00675, 0.0162, 0.00675, 0.0135},                     // 24 bus voltage LSB
    {9.5367e-07, 4.577637e-06, 1.43051e-06, 5.72205e-06},   // 25 resistance LSB
};

// Entry e takes row e-1 of kModelRows, and entry 0 stays zero. The two duration entries are
// written after the loop, so they override any row that shares their index.
constexpr ModelParameterTable MakeColumn(int model_index) {
  ModelParameterTable t{};
  for (int e = 1; e <= 25; ++e) t[e] = kModelRows[e - 1][model_index];
  t[station::ModelMinStepDuration] = 0.19999999;
  t[station::ModelMinImpulseDuration] = 0.19999999;
  return t;
}

// Built at compile time, one column per model, in code order from KVR-M1.
constexpr ModelParameterTable kColumns[4] = {MakeColumn(0), MakeColumn(1), MakeColumn(2), MakeColumn(3)};

// Little-endian, low byte first. The third byte is widened before its 16-bit shift.
std::uint32_t Get24(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (std::uint32_t{p[2]} << 16); }
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Only the low 16 bits of v are kept. Put24 adds the third byte after them.
void Put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
void Put24(std::uint8_t* p, std::uint32_t v) {
  Put16(p, v);
  p[2] = static_cast<std::uint8_t>((v >> 16) & 0xFF);
}

// Flag k of a status frame: flags 0..17 are bit (17 - k) of the 24-bit
// word at bytes 8..10, flags 18..45 bit (45 - k) of the 32-bit word at
// bytes 12..15. Returns the byte and the bit within it.
void FlagPosition(int k, int* byte, int* bit) {
  // Worked cases: k=0 gives word bit 17, so byte 8+2=10, bit 1. k=17 gives byte 8, bit 0. k=18
  // gives word bit 27, so byte 15, bit 3. k=45 gives byte 12, bit 0. Because the words are
  // little-endian, higher word bits land in later bytes.
  int word_bit = 0;
  int base = 0;
  if (k <= 17) {
    word_bit = 17 - k;
    base = 8;
  } else {
    word_bit = 45 - k;
    base = 12;
  }
  *byte = base + word_bit / 8;
  *bit = word_bit % 8;
}

// Byte position of raw channel c in a status frame.
std::size_t RawChannelOffset(int c) {
  // Channels 0..6 take bytes 16..29 and channels 7..20 take bytes 34..61. Bytes 30..33 between
  // them hold the potential-input and output-current words. Channel 21 is at 65, and any higher
  // channel maps to 67.
  if (c <= 6) return 16 + 2 * static_cast<std::size_t>(c);
  if (c <= 20) return 34 + 2 * static_cast<std::size_t>(c - 7);
  return c == 21 ? 65 : 67;
}

// Reads the 16-bit code as two's complement, so 0xFFFF becomes -1.
std::int16_t Signed16(std::uint16_t code) { return static_cast<std::int16_t>(code); }

}  // namespace

bool IsModelCode(std::uint8_t code) { return code >= station::KvrM1 && code <= station::KvrM4; }

const station::ModelParameterTable& ModelColumn(std::uint8_t code) {
  // An unknown code falls back to KVR-M1's column rather than failing.
  return kColumns[IsModelCode(code) ? code - station::KvrM1 : 0];
}

std::optional<std::uint8_t> ModelCodeFromName(std::string_view name) {
  if (name == "KVR-M1") return station::KvrM1;
  if (name == "KVR-M2") return station::KvrM2;
  if (name == "KVR-M3") return station::KvrM3;
  if (name == "KVR-M4") return station::KvrM4;
  return std::nullopt;
}

std::string ModelName(std::uint8_t code) {
  // The name comes from the code's offset from KvrM1, which assumes the four codes are
  // consecutive, as IsModelCode's range test does.
  if (!IsModelCode(code)) return "model " + std::to_string(code);
  return "KVR-M" + std::to_string(code - station::KvrM1 + 1);
}

// --- check sums -------------------------------------------------------------

void WriteFrameChecksums(std::uint8_t* data, std::size_t offset) {
  // Each of the five words after `offset` is 1 plus the low 16 bits of the sum of every byte
  // before it, earlier check words included. Example: if the bytes before sum to 0x1234, word 0 is
  // 0x1235, stored as 0x35 0x12. The sum then becomes 0x127B, so word 1 is 0x127C.
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < offset; ++i) sum += data[i];
  for (std::size_t w = 0; w < 5; ++w) {
    const std::size_t at = offset + 2 * w;
    Put16(data + at, (1 + sum) & 0xFFFF);
    sum += data[at] + data[at + 1];
  }
}

// Recomputes the chain in the same order and fails at the first word that differs.
bool FrameChecksumsMatch(const std::uint8_t* data, std::size_t offset) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < offset; ++i) sum += data[i];
  for (std::size_t w = 0; w < 5; ++w) {
    const std::size_t at = offset + 2 * w;
    if (Get16(data + at) != ((1 + sum) & 0xFFFF)) return false;
    sum += data[at] + data[at + 1];
  }
  return true;
}

// Same chaining as the frame check sums, over bytes 0..503, but word k adds k+1 instead of 1. The
// four words fill bytes 504..511 of the 512-byte command.
void WriteConfigCheckWords(std::uint8_t* data) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < 504; ++i) sum += data[i];
  for (std::size_t k = 0; k < 4; ++k) {
    const std::size_t at = 504 + 2 * k;
    Put16(data + at, (k + 1 + sum) & 0xFFFF);
    sum += data[at] + data[at + 1];
  }
}

bool ConfigCheckWordsMatch(const std::uint8_t* data) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < 504; ++i) sum += data[i];
  for (std::size_t k = 0; k < 4; ++k) {
    const std::size_t at = 504 + 2 * k;
    if (Get16(data + at) != ((k + 1 + sum) & 0xFFFF)) return false;
    sum += data[at] + data[at + 1];
  }
  return true;
}

// One plus the sum of bytes 0..5. Callers compare it with the little-endian word at bytes 6..7.
std::uint16_t CommandChecksum(const std::uint8_t* data) {
  std::uint32_t sum = 1;
  for (std::size_t i = 0; i < 6; ++i) sum += data[i];
  return static_cast<std::uint16_t>(sum & 0xFFFF);
}

// --- value words ------------------------------------------------------------

Ranged MeasureRanged(double value, bool fine, double fine_lsb, double coarse_lsb) {
  // Rounds |value|/lsb half up and clamps it to the 14-bit maximum 0x3FFF. Example: -0.1 with a
  // coarse LSB of 0.0015625 gives magnitude 64, negative. A negative value that rounds to 0 is
  // stored as +0, so no negative zero exists.
  Ranged r;
  r.fine = fine;
  const double lsb = fine ? fine_lsb : coarse_lsb;
  const std::int64_t m = platform::RoundHalfUpToInt64(std::fabs(value) / lsb);
  r.magnitude = static_cast<std::uint16_t>(m > 0x3FFF ? 0x3FFF : m);
  r.negative = value < 0 && r.magnitude != 0;
  return r;
}

double RangedToValue(const Ranged& r, double fine_lsb, double coarse_lsb) {
  const double v = r.magnitude * (r.fine ? fine_lsb : coarse_lsb);
  return r.negative ? -v : v;
}

// Bits 0..13 hold the magnitude, bit 14 the fine range and bit 15 the sign, matching
// RangedFromWord.
std::uint16_t RangedWord(const Ranged& r) {
  return static_cast<std::uint16_t>((r.magnitude & 0x3FFF) | (r.fine ? 0x4000 : 0) | (r.negative ? 0x8000 : 0));
}

Ranged RangedFromWord(std::uint16_t word) {
  return Ranged{static_cast<std::uint16_t>(word & 0x3FFF), (word & 0x4000) != 0, (word & 0x8000) != 0};
}

// The high 4 bits hold the exponent and the low 12 bits the mantissa. The code is shifted right
// until it fits. Example: 0x12345 needs e=5, so m=0x91A and the word is 0x591A, which decodes to
// 0x12340. The low bits are lost. Past exponent 15 the mantissa is clamped to 0xFFF.
std::uint16_t EsrWord(std::uint32_t code) {
  std::uint32_t e = 0;
  while ((code >> e) > 0x0FFF && e < 15) ++e;
  std::uint32_t m = code >> e;
  if (m > 0x0FFF) m = 0x0FFF;
  return static_cast<std::uint16_t>((e << 12) | m);
}

// Inverse of EsrWord, up to the bits dropped by the shift.
std::uint32_t EsrCodeFromWord(std::uint16_t word) { return static_cast<std::uint32_t>(word & 0x0FFF) << (word >> 12); }

// --- status frame -----------------------------------------------------------

StatusFrame BuildStatusFrame(const StatusFrameFields& f) {
  StatusFrame b{};
  b[0] = f.type;
  b[1] = f.model;
  // The clock is kept to 40 bits: its high 24 bits go to bytes 2..4 and its low 16 bits to bytes
  // 5..6.
  const std::uint64_t clock = f.clock & 0xFFFFFFFFFFull;
  Put24(&b[2], static_cast<std::uint32_t>(clock >> 16));
  Put16(&b[5], static_cast<std::uint32_t>(clock & 0xFFFF));
  b[7] = f.mode;
  // Only set flags are written. The rest stay zero from the value-initialised frame.
  for (int k = 0; k < static_cast<int>(kStatusFlagCount); ++k) {
    if (!f.flags[k]) continue;
    int byte = 0, bit = 0;
    FlagPosition(k, &byte, &bit);
    b[byte] = static_cast<std::uint8_t>(b[byte] | (1u << bit));
  }
  for (int c = 0; c < static_cast<int>(kRawChannelCount); ++c) Put16(&b[RawChannelOffset(c)], f.raw[c]);
  Put16(&b[30], f.potential_input_word);
  Put16(&b[32], f.output_current_word);
  Put24(&b[62], f.cycle);
  Put24(&b[69], f.stabilization);
  Put24(&b[72], f.esr_du_code);
  Put24(&b[75], f.esr_di_code);
  Put16(&b[78], f.esr_word);
  Put16(&b[81], f.flash_write_errors);
  Put16(&b[83], f.flash_read_errors);
  Put16(&b[85], f.flash_crc_errors);
  b[87] = f.step;
  Put16(&b[88], f.object_voltage_word);
  Put16(&b[90], f.object_current_word);
  Put24(&b[112], f.records_waiting);
  Put24(&b[115], f.operating_time);
  // Must come last: the words cover bytes 0..117 and fill 118..127, so any field written
  // afterwards would invalidate them.
  WriteFrameChecksums(b.data(), 118);
  return b;
}

StatusFrameFields ReadStatusFrame(const std::uint8_t* b) {
  StatusFrameFields f;
  f.type = b[0];
  f.model = b[1];
  f.clock = (std::uint64_t{Get24(&b[2])} << 16) | Get16(&b[5]);
  f.mode = b[7];
  for (int k = 0; k < static_cast<int>(kStatusFlagCount); ++k) {
    int byte = 0, bit = 0;
    FlagPosition(k, &byte, &bit);
    f.flags[k] = ((b[byte] >> bit) & 1) != 0;
  }
  for (int c = 0; c < static_cast<int>(kRawChannelCount); ++c) f.raw[c] = Get16(&b[RawChannelOffset(c)]);
  f.potential_input_word = Get16(&b[30]);
  f.output_current_word = Get16(&b[32]);
  f.cycle = Get24(&b[62]);
  f.stabilization = Get24(&b[69]);
  f.esr_du_code = Get24(&b[72]);
  f.esr_di_code = Get24(&b[75]);
  f.esr_word = Get16(&b[78]);
  f.flash_write_errors = Get16(&b[81]);
  f.flash_read_errors = Get16(&b[83]);
  f.flash_crc_errors = Get16(&b[85]);
  f.step = b[87];
  f.object_voltage_word = Get16(&b[88]);
  f.object_current_word = Get16(&b[90]);
  f.records_waiting = Get24(&b[112]);
  f.operating_time = Get24(&b[115]);
  return f;
}

// Only the type byte, the model byte and the check words are checked. Field contents are not.
bool IsValidStatusFrame(const std::uint8_t* b) {
  return b[0] == kStatusFrameType && IsModelCode(b[1]) && FrameChecksumsMatch(b, 118);
}

// --- log records ------------------------------------------------------------

LogRecord EncodeLogRecord(const LogRecordFields& r) {
  // Records are 15 bytes, big-endian. The 12-bit temperature is split into the low 8 bits in byte
  // 2 and the high nibble in the low half of byte 3, whose high nibble holds the time exponent.
  LogRecord b{};
  b[0] = r.mode;
  b[1] = r.step;
  b[2] = static_cast<std::uint8_t>(r.temperature_code & 0xFF);
  b[3] = static_cast<std::uint8_t>(((r.time_exponent & 0x0F) << 4) | ((r.temperature_code >> 8) & 0x0F));
  b[4] = static_cast<std::uint8_t>(r.time_mantissa >> 8);
  b[5] = static_cast<std::uint8_t>(r.time_mantissa & 0xFF);
  b[6] = static_cast<std::uint8_t>((r.cycle >> 16) & 0xFF);
  b[7] = static_cast<std::uint8_t>((r.cycle >> 8) & 0xFF);
  b[8] = static_cast<std::uint8_t>(r.cycle & 0xFF);
  // The voltage word has no sign bit, unlike the current word below.
  const std::uint16_t v = static_cast<std::uint16_t>((r.voltage_magnitude & 0x3FFF) | (r.voltage_fine ? 0x4000 : 0));
  b[9] = static_cast<std::uint8_t>(v >> 8);
  b[10] = static_cast<std::uint8_t>(v & 0xFF);
  b[11] = static_cast<std::uint8_t>(r.esr_word >> 8);
  b[12] = static_cast<std::uint8_t>(r.esr_word & 0xFF);
  const std::uint16_t i = static_cast<std::uint16_t>((r.current_magnitude & 0x3FFF) | (r.current_fine ? 0x4000 : 0) |
                                                     (r.current_negative ? 0x8000 : 0));
  b[13] = static_cast<std::uint8_t>(i >> 8);
  b[14] = static_cast<std::uint8_t>(i & 0xFF);
  return b;
}

LogRecordFields DecodeLogRecord(const std::uint8_t* b) {
  LogRecordFields r;
  r.mode = b[0];
  r.step = b[1];
  r.temperature_code = static_cast<std::uint16_t>(((b[3] & 0x0F) << 8) | b[2]);
  r.time_exponent = static_cast<std::uint8_t>(b[3] >> 4);
  r.time_mantissa = static_cast<std::uint16_t>((b[4] << 8) | b[5]);
  r.cycle = (std::uint32_t{b[6]} << 16) | (b[7] << 8) | b[8];
  // The 0x3F mask on the high byte gives the 14-bit magnitude and leaves the range and sign bits
  // out.
  r.voltage_magnitude = static_cast<std::uint16_t>(((b[9] & 0x3F) << 8) | b[10]);
  r.voltage_fine = (b[9] & 0x40) != 0;
  r.esr_word = static_cast<std::uint16_t>((b[11] << 8) | b[12]);
  r.current_magnitude = static_cast<std::uint16_t>(((b[13] & 0x3F) << 8) | b[14]);
  r.current_fine = (b[13] & 0x40) != 0;
  r.current_negative = (b[13] & 0x80) != 0;
  return r;
}

// Negative times become 0. Ticks are truncated, then shifted right until they fit 16 bits, with
// the exponent capped at 15 and the mantissa clamped. Example: 0x30000 ticks need e=2, giving
// mantissa 0xC000.
void StepTimeToRecord(double seconds, std::uint16_t* mantissa, std::uint8_t* exponent) {
  const std::int64_t ticks64 = platform::TruncToInt64(seconds < 0 ? 0.0 : seconds * kTicksPerSecond);
  std::uint64_t ticks = static_cast<std::uint64_t>(ticks64);
  std::uint8_t e = 0;
  while ((ticks >> e) > 0xFFFF && e < 15) ++e;
  std::uint64_t m = ticks >> e;
  if (m > 0xFFFF) m = 0xFFFF;
  *mantissa = static_cast<std::uint16_t>(m);
  *exponent = e;
}

// Inverse of StepTimeToRecord, minus the low bits dropped by its shift.
double RecordStepTime(std::uint16_t mantissa, std::uint8_t exponent) {
  return static_cast<double>(std::uint64_t{mantissa} << exponent) * kDeviceTick;
}

// Tenths of a kelvin with a 273.2 offset, clamped to the 12-bit range 0..4095. Example: 25 °C
// gives (298.2 × 10) = 2982.
std::uint16_t TemperatureCode(double celsius) {
  const std::int64_t code = platform::RoundHalfUpToInt64((celsius + 273.2) * 10.0);
  if (code < 0) return 0;
  return static_cast<std::uint16_t>(code > 4095 ? 4095 : code);
}

// --- log blocks -------------------------------------------------------------

LogBlock BuildLogBlock(const LogBlockFields& f) {
  // Records are copied at 2+15j, at most kRecordsPerBlock of them. The count byte is written from
  // record_count as given, not from records.size().
  LogBlock b{};
  b[0] = f.type;
  b[1] = f.record_count;
  for (std::size_t j = 0; j < f.records.size() && j < kRecordsPerBlock; ++j) {
    for (std::size_t i = 0; i < kLogRecordSize; ++i) b[2 + 15 * j + i] = f.records[j][i];
  }
  b[497] = f.repeat_497;
  b[498] = f.repeat_498;
  b[499] = f.model;
  Put16(&b[500], f.number);
  // Check words at 502..511 cover the 502 bytes before them.
  WriteFrameChecksums(b.data(), 502);
  return b;
}

bool IsValidLogBlock(const std::uint8_t* b) {
  return b[0] == kLogBlockType && IsModelCode(b[499]) && FrameChecksumsMatch(b, 502);
}

std::uint16_t LogBlockNumber(const std::uint8_t* b) { return Get16(&b[500]); }

// --- commands ---------------------------------------------------------------

std::size_t CommandLength(std::uint8_t type_byte) {
  // A byte that is not a command type yields 0, which CommandAssembler skips as noise.
  switch (type_byte) {
    case static_cast<std::uint8_t>(CommandKind::Poll):
    case static_cast<std::uint8_t>(CommandKind::Mode): return kShortCommandSize;
    case static_cast<std::uint8_t>(CommandKind::Config): return kConfigCommandSize;
    default: return 0;
  }
}

std::optional<PollCommand> ParsePollCommand(const std::uint8_t* d, std::size_t n) {
  // The length must be exact and the type byte must match. A bad check word rejects the whole
  // command.
  if (n != kShortCommandSize || d[0] != static_cast<std::uint8_t>(CommandKind::Poll)) return std::nullopt;
  if (Get16(d + 6) != CommandChecksum(d)) return std::nullopt;
  // Bytes 1..2 and 3..4 are little-endian words and byte 5 is a single byte.
  return PollCommand{Get16(d + 1), Get16(d + 3), d[5]};
}

std::optional<ModeCommand> ParseModeCommand(const std::uint8_t* d, std::size_t n) {
  if (n != kShortCommandSize || d[0] != static_cast<std::uint8_t>(CommandKind::Mode)) return std::nullopt;
  if (Get16(d + 6) != CommandChecksum(d)) return std::nullopt;
  return ModeCommand{d[1], Get16(d + 2), Get16(d + 4)};
}

StepRecord DecodeStepRecord(const std::uint8_t* c, std::size_t k) {
  // Step slot k is the 10 bytes at 24+10k. The low 7 bits of its first byte give the type and bit
  // 7 the minus-dU flag. Type 0 is an empty slot and keeps the remaining defaults.
  const std::uint8_t* s = c + 24 + 10 * k;
  StepRecord r;
  r.type = s[0] & 0x7F;
  r.minus_du = (s[0] & 0x80) != 0;
  if (r.type == 0) return r;
  r.ranges = s[1];
  r.code_a = Get16(s + 2);
  r.code_b = Get16(s + 4);
  r.time_code = Get24(s + 6);
  r.esr = s[9];
  // An impulse step runs on into the next slot; the last slot has none.
  if (r.type >= 13 && r.type <= 15 && k + 1 < kStepCount) {
    r.pulse2_time_code = Get24(s + 11);
    r.end_voltage_code = Get16(s + 14);
    r.total_time_code = Get24(s + 16);
  }
  return r;
}

std::optional<ConfigCommand> ParseConfigCommand(const std::uint8_t* d, std::size_t n) {
  if (n != kConfigCommandSize || d[0] != static_cast<std::uint8_t>(CommandKind::Config)) return std::nullopt;
  if (!ConfigCheckWordsMatch(d)) return std::nullopt;
  ConfigCommand c;
  c.fixed_byte = d[1];
  c.action = d[2];
  c.cycles = Get24(d + 3);
  c.log_code = d[6];
  c.calibration_point = d[9];
  c.calibration_value = Get16(d + 10);
  c.umin_code = Get16(d + 12);
  c.umax_code = Get16(d + 14);
  c.ichmax_code = Get16(d + 16);
  c.idchmax_code = Get16(d + 18);
  c.tmin = d[20];
  c.tmax = d[21];
  c.du_code = Get16(d + 22);
  // The parallel marker sits where step 0's type byte would be, so no steps are decoded then.
  c.parallel = d[24] == kParallelMarker;
  if (c.parallel) {
    c.parallel_voltage_range = d[25];
  } else {
    for (std::size_t k = 0; k < kStepCount; ++k) c.steps[k] = DecodeStepRecord(d, k);
  }
  return c;
}

// Bytes with an unknown type are skipped one at a time and counted. A command whose length has not
// fully arrived stays buffered for the next Feed. A command with a bad check word is still emitted
// with checksum_ok false, and its full length is consumed.
void CommandAssembler::Feed(const std::uint8_t* data, std::size_t n, std::vector<AssembledCommand>& out) {
  buffer_.insert(buffer_.end(), data, data + n);
  std::size_t pos = 0;
  while (pos < buffer_.size()) {
    const std::size_t len = CommandLength(buffer_[pos]);
    if (len == 0) {
      ++skipped_bytes_;
      ++pos;
      continue;
    }
    if (buffer_.size() - pos < len) break;
    AssembledCommand cmd;
    cmd.kind = static_cast<CommandKind>(buffer_[pos]);
    cmd.bytes.assign(buffer_.begin() + static_cast<std::ptrdiff_t>(pos),
                     buffer_.begin() + static_cast<std::ptrdiff_t>(pos + len));
    const std::uint8_t* b = cmd.bytes.data();
    cmd.checksum_ok = len == kConfigCommandSize ? ConfigCheckWordsMatch(b) : Get16(b + 6) == CommandChecksum(b);
    out.push_back(std::move(cmd));
    pos += len;
  }
  // Only the consumed prefix is dropped. An incomplete tail stays at the front of the buffer.
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos));
}

// Drops buffered bytes only. skipped_bytes_ keeps its count.
void CommandAssembler::Reset() {
  buffer_.clear();
}

// --- value codes ------------------------------------------------------------

double VoltageFromCode(std::uint16_t code, std::uint8_t model) {
  // Each code step is four fine-voltage LSBs. Example for KVR-M1: 4 × 0.0003125 = 0.00125 V, so
  // code 3280 gives 4.1 V. Negative codes give negative volts.
  return Signed16(code) * 4.0 * ModelColumn(model)[station::ModelFineVoltageLsb];
}

double CurrentFromCode(std::uint16_t code, std::uint8_t model) {
  return Signed16(code) * 4.0 * ModelColumn(model)[station::ModelFineCurrentLsb];
}

double PowerFromCode(std::uint16_t code, bool fine_voltage, bool fine_current, std::uint8_t model) {
  const auto& m = ModelColumn(model);
  const double vlsb = fine_voltage ? m[station::ModelFineVoltageLsb] : m[station::ModelVoltageLsb];
  const double ilsb = fine_current ? m[station::ModelFineCurrentLsb] : m[station::ModelCurrentLsb];
  // The product of the chosen voltage and current LSBs, scaled by 8192 per code step.
  return Signed16(code) * vlsb * ilsb * 8192.0;
}

double ResistanceFromCode(std::uint16_t code, std::uint8_t model) {
  // Unsigned: 65535 is the model's maximum resistance and 0 is zero.
  return code / 65535.0 * ModelColumn(model)[station::ModelMaxResistance];
}

double SecondsFromTimeCode(std::uint32_t code) {
  // 20-bit mantissa in bits 0..19 and 4-bit exponent in bits 20..23. Higher bits are ignored.
  const std::uint64_t mantissa = code & 0xFFFFF;
  const unsigned exponent = (code >> 20) & 0x0F;
  return static_cast<double>(mantissa << exponent) * kDeviceTick;
}

double RecordingPeriod(std::uint8_t log_code) {
  static constexpr double kPeriods[16] = {0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 60, 120, 300, 600, 1200, 3600, 7200};
  // Codes 16 and above fall back to the first period, 0.05 s.
  return log_code < 16 ? kPeriods[log_code] : kPeriods[0];
}

double EsrPeriod(std::uint8_t code) {
  static constexpr double kPeriods[16] = {0, 1, 2, 5, 10, 20, 60, 120, 300, 600, 1200, 3600, 7200, 18000, 36000, 86400};
  // Only the low nibble is used, so every code indexes the table.
  return kPeriods[code & 0x0F];
}

double EsrPulse(std::uint8_t code) {
  static constexpr double kPulses[16] = {0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 60, 120, 300, 600};
  return kPulses[code & 0x0F];
}

}  // namespace fake
