// The fake analyzer's builders and parsers against hand-made bytes. The
// expected bytes are written out from the protocol tables and their worked
// examples, never produced by an encoder, so that the fake and the station's
// link codecs are each held to the tables on their own.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fake_analyzer/fake_commands.h"
#include "tests/fake_analyzer/fake_wire.h"

namespace fake {
namespace {

// Splits the text at whitespace and reads each token as base-16, keeping the low 8 bits, so "1C
// 00" becomes {0x1C, 0x00}. A token that is not hex makes std::stoul throw, which fails the test
// that wrote it.
std::vector<std::uint8_t> Hex(const std::string& text) {
  std::vector<std::uint8_t> out;
  std::istringstream in(text);
  std::string byte;
  while (in >> byte) out.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
  return out;
}

// Copies n bytes starting at `from` into a vector so they compare directly against Hex output.
// There is no bounds check, so from + n must stay within the container.
template <typename C>
std::vector<std::uint8_t> Slice(const C& c, std::size_t from, std::size_t n) {
  return std::vector<std::uint8_t>(c.begin() + from, c.begin() + from + n);
}

// KVR-M1 column, used to turn magnitudes into volts and amperes with that model's LSBs.
const auto& M1() { return ModelColumn(station::KvrM1); }

// --- status frames ----------------------------------------------------------

TEST(FakeStatusFrame, ChecksumWordsOfAFrameWithOnlyTypeAndModel) {
  StatusFrameFields f;  // everything 0 but type 0x01 and model 26
  const StatusFrame b = BuildStatusFrame(f);
  EXPECT_EQ(b[0], 0x01);
  EXPECT_EQ(b[1], 26);
  // The body sums to 1 + 26 = 27, so the first word is 28. Each later word adds back the bytes of
  // the word before it, so the values double, and 448 (0x01C0) is the only word above one byte.
  for (std::size_t i = 2; i < 118; ++i) ASSERT_EQ(b[i], 0) << i;
  // 28, 56, 112, 224, 448 little-endian.
  EXPECT_EQ(Slice(b, 118, 10), Hex("1C 00 38 00 70 00 E0 00 C0 01"));
  EXPECT_TRUE(IsValidStatusFrame(b.data()));
}

TEST(FakeStatusFrame, ModelByteOutsideTheModelsIsNoFrame) {
  StatusFrameFields f;
  // 30 is one past the last model code 29. The builder still writes matching check words, so only
  // the model test rejects it.
  f.model = 30;
  EXPECT_FALSE(IsValidStatusFrame(BuildStatusFrame(f).data()));  // check words are right, the model is not
  f.model = 29;
  EXPECT_TRUE(IsValidStatusFrame(BuildStatusFrame(f).data()));
  // A wrong type byte is rejected even though the check words are right.
  f.type = 0x02;
  EXPECT_FALSE(IsValidStatusFrame(BuildStatusFrame(f).data()));
  StatusFrame bad = BuildStatusFrame(StatusFrameFields{});
  bad[40] = 1;  // body changed, words not
  EXPECT_FALSE(IsValidStatusFrame(bad.data()));
}

TEST(FakeStatusFrame, FieldsLandOnTheirBytes) {
  StatusFrameFields f;
  f.clock = 0x123456789Aull;  // bits 16..39 at 2..4, bits 0..15 at 5..6
  f.mode = 13;
  f.cycle = 0x0A0B0C;
  f.step = 47;
  f.esr_word = 0x5234;
  f.esr_du_code = 0x010203;
  f.esr_di_code = 0x040506;
  f.potential_input_word = 0xC123;
  f.output_current_word = 0x4001;
  f.object_voltage_word = 0xFFFF;
  f.object_current_word = 0x8002;
  f.records_waiting = 0x112233;
  f.operating_time = 0x445566;
  f.stabilization = 0x778899;
  f.flash_write_errors = 0x0102;
  f.flash_read_errors = 0x0304;
  f.flash_crc_errors = 0x0506;
  f.raw[0] = 0x1000;
  f.raw[6] = 0x1006;
  f.raw[7] = 0x1007;
  f.raw[19] = 2982;
  f.raw[20] = 0x1020;
  f.raw[21] = 0x1021;
  f.raw[22] = 0x1022;
  const StatusFrame b = BuildStatusFrame(f);
  // The 40-bit clock is split: 0x123456 little-endian at 2..4, then 0x789A little-endian at 5..6.
  EXPECT_EQ(Slice(b, 2, 5), Hex("56 34 12 9A 78"));
  EXPECT_EQ(b[7], 13);
  EXPECT_EQ(Slice(b, 16, 2), Hex("00 10"));
  EXPECT_EQ(Slice(b, 28, 2), Hex("06 10"));
  // The two ranged words sit at 30..33, between raw[6] at 28 and raw[7]. That pushes raw[7] from
  // 30 to 34, and every later raw channel is shifted by 4 bytes, so raw[19] lands at 58.
  EXPECT_EQ(Slice(b, 30, 4), Hex("23 C1 01 40"));
  EXPECT_EQ(Slice(b, 34, 2), Hex("07 10"));
  EXPECT_EQ(Slice(b, 58, 2), Hex("A6 0B"));  // 2982 = 0x0BA6
  EXPECT_EQ(Slice(b, 60, 2), Hex("20 10"));
  // The 24-bit cycle count at 62..64 interrupts the raw channels again, so raw[21] and raw[22]
  // follow at 65..68.
  EXPECT_EQ(Slice(b, 62, 3), Hex("0C 0B 0A"));
  EXPECT_EQ(Slice(b, 65, 4), Hex("21 10 22 10"));
  EXPECT_EQ(Slice(b, 69, 3), Hex("99 88 77"));
  EXPECT_EQ(Slice(b, 72, 6), Hex("03 02 01 06 05 04"));
  // Byte 80 is not set by any field here, and the flash error counters start at 81.
  EXPECT_EQ(Slice(b, 78, 2), Hex("34 52"));
  EXPECT_EQ(Slice(b, 81, 6), Hex("02 01 04 03 06 05"));
  EXPECT_EQ(b[87], 47);
  EXPECT_EQ(Slice(b, 88, 4), Hex("FF FF 02 80"));
  // records_waiting and operating_time fill 112..117, directly before the check words at 118.
  EXPECT_EQ(Slice(b, 112, 6), Hex("33 22 11 66 55 44"));
  EXPECT_TRUE(IsValidStatusFrame(b.data()));

  // Only four fields are compared after the round trip; the byte checks above cover the rest.
  const StatusFrameFields back = ReadStatusFrame(b.data());
  EXPECT_EQ(back.clock, f.clock);
  EXPECT_EQ(back.cycle, f.cycle);
  EXPECT_EQ(back.records_waiting, f.records_waiting);
  EXPECT_EQ(back.raw, f.raw);
}

TEST(FakeStatusFrame, EachFlagSetsExactlyItsBit) {
  struct Case {
    int flag, byte, bit;
  };
  // Flags are numbered from the high bit down. Flags 0..1 are bits 1..0 of byte 10, 2..9 are byte
  // 9, 10..17 are byte 8, 18..21 are bits 3..0 of byte 15, 22..29 are byte 14, 30..37 are byte 13,
  // and 38..45 are byte 12. Byte 11 carries none of these cases.
  const Case cases[] = {{0, 10, 1},  {1, 10, 0},  {2, 9, 7},   {5, 9, 4},   {6, 9, 3},   {9, 9, 0},
                        {10, 8, 7},  {17, 8, 0},  {18, 15, 3}, {20, 15, 1}, {21, 15, 0}, {22, 14, 7},
                        {27, 14, 2}, {29, 14, 0}, {30, 13, 7}, {37, 13, 0}, {38, 12, 7}, {45, 12, 0}};
  for (const Case& c : cases) {
    StatusFrameFields f;
    f.flags[c.flag] = true;
    const StatusFrame b = BuildStatusFrame(f);
    // Every other byte from 8 to 15 must stay zero, so a flag that also set a second bit or the
    // wrong byte fails.
    for (int byte = 8; byte <= 15; ++byte) {
      const int expected = byte == c.byte ? (1 << c.bit) : 0;
      EXPECT_EQ(b[byte], expected) << "flag " << c.flag << " byte " << byte;
    }
    EXPECT_TRUE(ReadStatusFrame(b.data()).flags[c.flag]) << c.flag;
  }
}

TEST(FakeRangedValue, SignRangeAndMagnitude) {
  // 0xC123 with KVR-M1: 291 fine LSBs, negative: -0.0909375 V.
  const Ranged r = RangedFromWord(0xC123);
  EXPECT_EQ(r.magnitude, 291);
  EXPECT_TRUE(r.fine);
  EXPECT_TRUE(r.negative);
  EXPECT_DOUBLE_EQ(RangedToValue(r, M1()[station::ModelFineVoltageLsb], M1()[station::ModelVoltageLsb]), -0.0909375);
  EXPECT_EQ(RangedWord(MeasureRanged(-0.0909375, true, 0.0003125, 0.0015625)), 0xC123);
  // Coarse range, magnitude limited to 14 bits.
  EXPECT_EQ(RangedWord(MeasureRanged(2.4, false, 0.0025, 0.009375)), 256);
  EXPECT_EQ(RangedWord(MeasureRanged(1e6, false, 0.0025, 0.009375)), 0x3FFF);
}

TEST(FakeEsrWord, MantissaAndExponent) {
  // Bytes 78 = 0x34, 79 = 0x52: mantissa 0x234 = 564, exponent 5: 18048.
  EXPECT_EQ(EsrCodeFromWord(0x5234), 18048u);
  // The round trip may lose low bits but must never exceed the code. For example, 1000000 needs
  // exponent 8, giving 3906 << 8 = 999936, which is 64 short and well within 1000000 >> 11 = 488.
  for (std::uint32_t code : {0u, 1u, 4095u, 4096u, 18048u, 52429u, 1000000u}) {
    const std::uint32_t back = EsrCodeFromWord(EsrWord(code));
    EXPECT_LE(back, code);
    EXPECT_GE(back, code - (code >> 11)) << code;  // within one step of a 12-bit mantissa
  }
}

// --- log records and blocks -------------------------------------------------

TEST(FakeLogRecord, GoldenBytes) {
  LogRecordFields r;
  r.mode = 13;
  r.step = 5;
  r.temperature_code = 2900;  // 16.8 degrees Celsius
  r.time_exponent = 3;
  r.time_mantissa = 0xABCD;
  r.cycle = 0x012345;
  r.voltage_magnitude = 16;
  r.voltage_fine = true;
  r.esr_word = 0x5234;
  r.current_magnitude = 256;
  r.current_negative = true;
  const LogRecord b = EncodeLogRecord(r);
  // Bytes 2..3 are little-endian 0x3B54: low 12 bits 0xB54 = 2900, top nibble 3 the exponent. The
  // rest is big-endian: 0x4010 is fine voltage of magnitude 16, and 0x8100 is negative coarse
  // current of magnitude 256.
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.end()), Hex("0D 05 54 3B AB CD 01 23 45 40 10 52 34 81 00"));
  EXPECT_EQ(DecodeLogRecord(b.data()), r);

  // Bit 7 of the voltage byte is not part of the value.
  const auto c0 = Hex("00 00 00 00 00 00 00 00 00 C0 10 00 00 00 00");
  const LogRecordFields v = DecodeLogRecord(c0.data());
  EXPECT_EQ(v.voltage_magnitude, 16);
  EXPECT_TRUE(v.voltage_fine);
  EXPECT_DOUBLE_EQ(v.voltage_magnitude * M1()[station::ModelFineVoltageLsb], 0.005);
  // 81 00: 256 coarse LSBs of current, negative: -2.4 A with KVR-M1.
  EXPECT_DOUBLE_EQ(-r.current_magnitude * M1()[station::ModelCurrentLsb], -2.4);
}

TEST(FakeLogRecord, StepTimeAndTemperatureCodes) {
  std::uint16_t m = 0;
  std::uint8_t e = 0;
  // 3600 s is 549316.4 ticks. 549316 >> 3 = 68664 still exceeds 16 bits, while >> 4 = 34332 fits.
  // The 4 dropped bits allow the 16-tick tolerance on the way back.
  StepTimeToRecord(3600.0, &m, &e);  // 549316 ticks need exponent 4
  EXPECT_EQ(e, 4);
  EXPECT_EQ(m, 549316 >> 4);
  EXPECT_NEAR(RecordStepTime(m, e), 3600.0, 16 * kDeviceTick);
  // 1 s is 152.59 ticks, and the record keeps 152, dropping the fraction.
  StepTimeToRecord(1.0, &m, &e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(m, 152);
  // 16.8 degrees is 289.95 K, which is 2899.5 in 0.1 K and gives 2900. -300 degrees falls below
  // zero and is held at 0; 500 degrees (7731.5) is held at 4095.
  EXPECT_EQ(TemperatureCode(16.8), 2900);
  EXPECT_EQ(TemperatureCode(-300), 0);
  EXPECT_EQ(TemperatureCode(500), 4095);
}

TEST(FakeLogBlock, ChecksumWordsOfANearlyEmptyBlock) {
  LogBlockFields f;  // type 0x05, model 26, block number 7, nothing else
  f.number = 7;
  // The body bytes 5 + 26 + 7 sum to 38, so the first word is 39. The sum runs over bytes, so word
  // 312 contributes only 0x38 + 0x01 = 57, and the last word is 1 + 38 + 39 + 78 + 156 + 57 = 369.
  const LogBlock b = BuildLogBlock(f);
  EXPECT_EQ(b[0], 0x05);
  EXPECT_EQ(b[499], 26);
  EXPECT_EQ(Slice(b, 500, 2), Hex("07 00"));
  // 39, 78, 156, 312, 369: the high byte 0x01 of 312 adds 1 to the last sum.
  EXPECT_EQ(Slice(b, 502, 10), Hex("27 00 4E 00 9C 00 38 01 71 01"));
  EXPECT_TRUE(IsValidLogBlock(b.data()));
  EXPECT_EQ(LogBlockNumber(b.data()), 7);
}

TEST(FakeLogBlock, RecordsSitAtTheirSlotsAndCountIsByteOne) {
  LogBlockFields f;
  f.number = 0x1234;
  f.record_count = 2;
  LogRecordFields r;
  r.mode = 10;
  f.records.push_back(EncodeLogRecord(r));
  r.mode = 11;
  f.records.push_back(EncodeLogRecord(r));
  f.repeat_497 = 0xAA;
  f.repeat_498 = 0xBB;
  f.model = 28;
  const LogBlock b = BuildLogBlock(f);
  // Byte 1 is written as given, not counted from the records vector.
  EXPECT_EQ(b[1], 2);
  EXPECT_EQ(b[2], 10);
  // Records start at byte 2 and take 15 bytes each, so the second record's mode byte is byte 17.
  EXPECT_EQ(b[17], 11);
  // The two repeat bytes come first, then model 28 (0x1C), then block number 0x1234 little-endian
  // at 500..501.
  EXPECT_EQ(Slice(b, 497, 5), Hex("AA BB 1C 34 12"));
  EXPECT_TRUE(IsValidLogBlock(b.data()));
}

// --- commands ---------------------------------------------------------------

TEST(FakeCommands, PollCommandGolden) {
  // Acknowledged block 0x1234, no table: check sum 1 + 0x03 + 0x34 + 0x12.
  const auto bytes = Hex("03 34 12 00 00 00 4A 00");
  const auto p = ParsePollCommand(bytes.data(), bytes.size());
  ASSERT_TRUE(p);
  EXPECT_EQ(p->acked_block, 0x1234);
  EXPECT_EQ(p->value_code, 0);
  EXPECT_EQ(p->value_kind, 0);
  const auto built = BuildPollCommand(0x1234);
  EXPECT_EQ(std::vector<std::uint8_t>(built.begin(), built.end()), bytes);

  auto bad = bytes;
  // Changing only the check sum byte must fail, as must a buffer one byte short, and the mode
  // parser must refuse the 0x03 command byte.
  bad[6] = 0x4B;
  EXPECT_FALSE(ParsePollCommand(bad.data(), bad.size()));
  EXPECT_FALSE(ParsePollCommand(bytes.data(), 7));
  EXPECT_FALSE(ParseModeCommand(bytes.data(), bytes.size()));
}

TEST(FakeCommands, ModeCommandGolden) {
  // Mode 73 with 12.5 V on KVR-M1: code 10000 = 0x2710.
  const auto bytes = Hex("05 49 10 27 00 00 86 00");
  const auto m = ParseModeCommand(bytes.data(), bytes.size());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->mode, 73);
  EXPECT_EQ(m->value_code, 10000);
  EXPECT_DOUBLE_EQ(VoltageFromCode(m->value_code, station::KvrM1), 12.5);
  const auto built = BuildModeCommand(73, VoltageCode(12.5, station::KvrM1));
  EXPECT_EQ(std::vector<std::uint8_t>(built.begin(), built.end()), bytes);
}

TEST(FakeCommands, ConfigCheckWordsGolden) {
  ConfigCommandBytes c{};
  c[0] = 7;
  WriteConfigCheckWords(c.data());
  // 8, 2 + 7 + 8 = 17, 3 + 7 + 8 + 17 = 35, 4 + 7 + 8 + 17 + 35 = 71.
  EXPECT_EQ(Slice(c, 504, 8), Hex("08 00 11 00 23 00 47 00"));
  EXPECT_TRUE(ConfigCheckWordsMatch(c.data()));
  // A command with nothing but the command byte and check words parses, so an empty step area is
  // accepted.
  EXPECT_TRUE(ParseConfigCommand(c.data(), c.size()));
  // Changing a body byte without rewriting the check words must be rejected.
  c[300] = 1;
  EXPECT_FALSE(ParseConfigCommand(c.data(), c.size()));
}

TEST(FakeCommands, ConfigHeaderGolden) {
  ConfigCommandBytes c{};
  const auto head = Hex(
      "07 01 06 FE FF FF 04 00 00 00 00 00 "  // start without instant check, 16777214 cycles, 1 s
      "00 05 FF FF 55 08 FF FF 9C 7E 10 00");  // UMin 2 V, UMax none, ICHMax 20 A, TMin -100, TMax 126, dU
  std::copy(head.begin(), head.end(), c.begin());
  WriteConfigCheckWords(c.data());
  const auto p = ParseConfigCommand(c.data(), c.size());
  ASSERT_TRUE(p);
  // The header is read little-endian by position: cycles FE FF FF at 3..5, UMin 0x0500 at 12..13,
  // ICHMax 0x0855 at 16..17, the two temperatures at 20..21 and dU at 22..23. 0xFFFF marks an
  // unset limit.
  EXPECT_EQ(p->fixed_byte, 1);
  EXPECT_EQ(p->action, ActionStart | ActionNoInstantEndCheck);
  EXPECT_EQ(p->cycles, 16777214u);
  EXPECT_EQ(p->log_code, 4);
  EXPECT_EQ(p->umin_code, 1280);
  EXPECT_EQ(p->umax_code, kCodeNotSet);
  EXPECT_EQ(p->ichmax_code, 2133);
  EXPECT_EQ(static_cast<std::int8_t>(p->tmin), -100);
  EXPECT_EQ(p->tmax, 126);
  EXPECT_EQ(p->du_code, 16);
  EXPECT_FALSE(p->parallel);

  // The test builder writes the same header from physical values.
  ConfigValues values;
  values.action = ActionStart | ActionNoInstantEndCheck;
  // 20000000 exceeds 24 bits, and the builder writes 0xFFFFFE. TMin -150 and TMax 150 come out as
  // the bytes for -100 and 126, as the golden header shows.
  values.cycles = 20000000;
  values.log_code = 4;
  values.umin = 2.0;
  values.ichmax = 20.0;
  values.tmin = -150;
  values.tmax = 150;
  values.du = 0.02;
  const ConfigCommandBytes built = BuildConfigCommand(values);
  EXPECT_EQ(Slice(built, 0, 24), head);
  // -1 as a signed byte is 0xFF, so it cannot be told apart from kTemperatureNotSet.
  values.tmin = -1;  // the same byte as "not set"
  EXPECT_EQ(BuildConfigCommand(values)[20], 0xFF);
}

TEST(FakeCommands, ParallelMarkerCarriesNoSteps) {
  ConfigCommandBytes c{};
  c[0] = 7;
  c[1] = 1;
  c[2] = 2;
  // Byte 24 is where step 0 would start. With the 0x7F marker the step area is left undecoded and
  // every step type stays 0.
  c[24] = 0x7F;
  c[25] = 0x10;
  WriteConfigCheckWords(c.data());
  const auto p = ParseConfigCommand(c.data(), c.size());
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->parallel);
  EXPECT_EQ(p->parallel_voltage_range, 0x10);
  for (const StepRecord& s : p->steps) EXPECT_EQ(s.type, 0);
}

TEST(FakeStepRecord, ChargeCcGolden) {
  // 30 A to 4.2 V for 3600 s with -dU, ESR period code 4 and pulse code 2,
  // fine voltage and current ranges.
  const auto record = Hex("81 11 B8 0B 20 0D C4 61 08 24");
  ConfigCommandBytes c{};
  c[0] = 7;
  // Step k starts at 24 + 10 k, so step 3 starts at 54.
  std::copy(record.begin(), record.end(), c.begin() + 24 + 10 * 3);  // step 3
  const StepRecord r = DecodeStepRecord(c.data(), 3);
  // 0x81 splits into type 1 and bit 7 for -dU. B8 0B = 3000 is 30 A at 0.01 A per code, 20 0D =
  // 3360 is 4.2 V at 0.00125 V, and C4 61 08 = 549316 ticks fits 20 bits with exponent 0. 0x24 = 4
  // + 16 x 2.
  EXPECT_EQ(r.type, 1);
  EXPECT_TRUE(r.minus_du);
  EXPECT_EQ(r.ranges, 0x11);
  EXPECT_EQ(r.code_a, 3000);
  EXPECT_EQ(r.code_b, 3360);
  EXPECT_EQ(r.time_code, 549316u);
  EXPECT_EQ(r.esr, 0x24);

  StepValues s = ChargeCC(30.0, 4.2, 3600.0);
  s.minus_du = true;
  s.esr_period = 4;
  s.esr_pulse = 2;
  s.ranges = 0x11;
  // The window holds 20 bytes because an impulse step fills two slots; a charge step uses only the
  // first 10.
  std::uint8_t window[20] = {};
  EncodeStepRecord(s, station::KvrM1, window);
  EXPECT_EQ(std::vector<std::uint8_t>(window, window + 10), record);
}

TEST(FakeStepRecord, ImpulseStepRunsIntoTheNextSlot) {
  ConfigValues values;
  values.steps[4] = Impulses(StepImpulsesI, 5.0, 1.0, -5.0, 0.5, 3.1, 10.0);
  const ConfigCommandBytes c = BuildConfigCommand(values);
  const std::size_t at = 24 + 10 * 4;
  // I(5) = 500, I(-5) = -500, T(1) = 153, T(0.5) = 76, U(3.1) = 2480, T(10) = 1526.
  EXPECT_EQ(Slice(c, at, 20), Hex("0D 00 F4 01 0C FE 99 00 00 00 00 4C 00 00 B0 09 F6 05 00 00"));
  const StepRecord r = DecodeStepRecord(c.data(), 4);
  EXPECT_EQ(r.type, 13);
  EXPECT_EQ(r.pulse2_time_code, 76u);
  EXPECT_EQ(r.end_voltage_code, 2480);
  EXPECT_EQ(r.total_time_code, 1526u);
  // Byte 10 of the impulse record is zero, so slot 5 read alone decodes as an empty step.
  EXPECT_EQ(DecodeStepRecord(c.data(), 5).type, 0);
}

TEST(FakeStepRecord, TableStepsCarryBoundsAndFirstValue) {
  ConfigValues values;
  values.steps[3] = Table(StepTableI, 2.5, 3.0, kLimitNotSet);
  values.steps[6] = Table(StepTableR, 1.0, 3.2, kLimitNotSet);
  const ConfigCommandBytes c = BuildConfigCommand(values);
  // U(3.0) = 2400; upper bound not set; I(2.5) = 250 in bytes 6..7, byte 8 zero.
  EXPECT_EQ(Slice(c, 24 + 30, 10), Hex("10 00 60 09 FF FF FA 00 00 00"));
  // Table R: end voltage U(3.2) = 2560, R(1.0) = 26214 in bytes 4..5.
  EXPECT_EQ(Slice(c, 24 + 60, 10), Hex("12 00 00 0A 66 66 00 00 00 00"));
}

TEST(FakeValueCodes, WorkedExamples) {
  const auto m1 = station::KvrM1;
  EXPECT_EQ(VoltageCode(12.5, m1), 10000);
  // Half a code below zero gives code 0, and -500 A is held at the -150 A limit, -15000.
  EXPECT_EQ(VoltageCode(-0.000625, m1), 0);
  EXPECT_EQ(CurrentCode(150.0, m1), 15000);
  EXPECT_EQ(static_cast<std::int16_t>(CurrentCode(-500.0, m1)), -15000);
  // Fine and fine power is 0.0064 W per code, and coarse is 0.12 W, so 10 W gives 83.3 and becomes
  // 83. 1750 W in the fine range would be 273437 and is held at 32767.
  EXPECT_EQ(PowerCode(12, true, true, m1), 1875);
  EXPECT_EQ(PowerCode(12, false, false, m1), 100);
  EXPECT_EQ(PowerCode(10, false, false, m1), 83);
  EXPECT_EQ(PowerCode(1750, true, true, m1), 32767);
  // Resistance is a fraction of a 2.5 full scale over 65535: 1.0 / 2.5 x 65535 = 26214, and
  // anything above full scale saturates.
  EXPECT_EQ(ResistanceCode(1.0, m1), 26214);
  EXPECT_EQ(ResistanceCode(2.500001, m1), 65535);
  EXPECT_EQ(TimeCode(1.0), 153u);
  // 10000 s is 1525878.9 ticks, too many for 20 bits. Exponent 1 gives 762939, so the code is (1
  // << 20) + 762939 = 1811515. -5 s gives the 763 ticks of 5 s.
  EXPECT_EQ(TimeCode(10000), 1811515u);
  EXPECT_EQ(TimeCode(-5), 763u);
  // 20000000 s is 3.05e9 ticks, and exponent 12 gives mantissa 745058 = 0xB5E62. Past about 2^32
  // ticks the code stays at exponent 12 with a full mantissa.
  EXPECT_EQ(TimeCode(20000000), 0xCB5E62u);
  EXPECT_EQ(TimeCode(28147497), 0xCFFFFFu);
  EXPECT_EQ(TimeCode(1e12), 0xCFFFFFu);
  // This is about 2^31 ticks, where exponent 11 would need mantissa 2^20, one past 20 bits, so
  // exponent 12 with 0x80000 is chosen.
  EXPECT_EQ(TimeCode(14073749), 0xC80000u);

  // And what the analyzer reads back from them.
  EXPECT_DOUBLE_EQ(CurrentFromCode(15000, m1), 150.0);
  EXPECT_DOUBLE_EQ(CurrentFromCode(static_cast<std::uint16_t>(-240), m1), -2.4);
  EXPECT_DOUBLE_EQ(PowerFromCode(1875, true, true, m1), 12.0);
  EXPECT_DOUBLE_EQ(PowerFromCode(100, false, false, m1), 12.0);
  EXPECT_NEAR(ResistanceFromCode(26214, m1), 1.0, 1e-4);
  EXPECT_NEAR(SecondsFromTimeCode(1811515), 10000.0, 2 * kDeviceTick);
  // Exponent 12 drops 12 bits, so reading back may be off by up to 4096 ticks.
  EXPECT_NEAR(SecondsFromTimeCode(0xCB5E62), 20000000.0, 4096 * kDeviceTick);
  EXPECT_NEAR(SecondsFromTimeCode(153), 1.0, kDeviceTick);
}

TEST(FakeModels, ColumnsAndNames) {
  EXPECT_DOUBLE_EQ(ModelColumn(station::KvrM3)[station::ModelFineCurrentFullScale], 26.66667);
  EXPECT_DOUBLE_EQ(ModelColumn(station::KvrM4)[station::ModelFineCurrentLsb], 0.0008333);
  EXPECT_DOUBLE_EQ(ModelColumn(station::KvrM2)[station::ModelResistanceLsb], 4.577637e-06);
  EXPECT_DOUBLE_EQ(ModelColumn(station::KvrM1)[station::ModelMaxCurrent], 150.0001);
  // Names map to codes 26..29 in order, and any other name gives nullopt.
  EXPECT_EQ(ModelCodeFromName("KVR-M4"), std::optional<std::uint8_t>(29));
  EXPECT_FALSE(ModelCodeFromName("KVR-M5"));
  EXPECT_EQ(ModelName(27), "KVR-M2");
}

// --- reassembly -------------------------------------------------------------

TEST(FakeCommandAssembler, CommandsArriveInAnyPieces) {
  ConfigValues values;
  values.steps[0] = ChargeCC(1.0, 4.1, 600);
  const ConfigCommandBytes config = BuildConfigCommand(values);
  const ShortCommandBytes poll = BuildPollCommand(3);
  const ShortCommandBytes mode = BuildModeCommand(78, 0);
  // 0x00 and 0xFF start no command and must be counted as skipped, not buffered.
  std::vector<std::uint8_t> stream = {0x00, 0xFF};  // bytes that start no command
  stream.insert(stream.end(), poll.begin(), poll.end());
  stream.insert(stream.end(), config.begin(), config.end());
  stream.insert(stream.end(), mode.begin(), mode.end());

  // Pieces of 1, 5, 7 and 100 bytes cut across command boundaries, and 7 never lines up with the
  // 8-byte commands. A fresh assembler per size keeps the counts separate.
  for (std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{7}, std::size_t{100}, stream.size()}) {
    CommandAssembler a;
    std::vector<AssembledCommand> out;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      a.Feed(stream.data() + at, std::min(piece, stream.size() - at), out);
    }
    ASSERT_EQ(out.size(), 3u) << "pieces of " << piece;
    EXPECT_EQ(out[0].kind, CommandKind::Poll);
    EXPECT_EQ(out[1].kind, CommandKind::Config);
    EXPECT_EQ(out[1].bytes.size(), 512u);
    EXPECT_EQ(out[2].kind, CommandKind::Mode);
    for (const auto& c : out) EXPECT_TRUE(c.checksum_ok);
    EXPECT_EQ(a.skipped_bytes(), 2u);
    EXPECT_EQ(a.buffered(), 0u);
  }
}

TEST(FakeCommandAssembler, BadChecksumIsRejectedWholeAndTheStreamGoesOn) {
  ShortCommandBytes bad = BuildPollCommand(9);
  // Flipping the high byte of the check sum and of the last config check word leaves the command
  // bytes 0x03 and 0x07 intact. Each bad command is therefore still taken whole, 8 and 512 bytes,
  // and the good poll after them is found intact.
  bad[7] ^= 0x01;
  ConfigCommandBytes bad_config = BuildStopCommand();
  bad_config[511] ^= 0x10;
  const ShortCommandBytes good = BuildPollCommand(10);
  std::vector<std::uint8_t> stream(bad.begin(), bad.end());
  stream.insert(stream.end(), bad_config.begin(), bad_config.end());
  stream.insert(stream.end(), good.begin(), good.end());
  CommandAssembler a;
  std::vector<AssembledCommand> out;
  a.Feed(stream.data(), stream.size(), out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_FALSE(out[0].checksum_ok);
  EXPECT_FALSE(out[1].checksum_ok);
  EXPECT_TRUE(out[2].checksum_ok);
  EXPECT_EQ(ParsePollCommand(out[2].bytes.data(), 8)->acked_block, 10);
}

}  // namespace
}  // namespace fake
