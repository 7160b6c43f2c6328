// Check words and the decoding of frame fields and log records, against
// hand-worked bytes.

#include <gtest/gtest.h>

#include <cmath>

#include "link/analyzers.h"
#include "link_test_support.h"

namespace {

using namespace station;
using linktest::Block;
using linktest::Frame;

// The expected bytes fit a rule where each check word is one more than the sum of every byte
// before it, earlier words included. With payload sum 1 + 26 = 27, the first word is 28 and the
// next is 27 + 28 + 1 = 56, so the words double.
TEST(Checksums, FrameAndBlockWordsFromTheWorkedExamples) {
  Frame f{};
  f[0] = 0x01;
  f[1] = 26;
  WriteFrameChecksums(f, kFrameChecksumStart);
  // 28, 56, 112, 224, 448, little-endian.
  const std::uint8_t words[10] = {0x1C, 0, 0x38, 0, 0x70, 0, 0xE0, 0, 0xC0, 0x01};
  // The frame's five 16-bit words fill bytes 118 to 127, after the payload.
  EXPECT_TRUE(std::equal(words, words + 10, f.begin() + 118));
  EXPECT_TRUE(FrameChecksumsMatch(f, kFrameChecksumStart));

  Block b{};
  b[0] = 0x05;
  b[499] = 26;
  b[500] = 7;
  // The block's payload sums to 5 + 26 + 7 = 38, so its first word is 39 and its words fill bytes
  // 502 to 511.
  WriteFrameChecksums(b, kBlockChecksumStart);
  // 39, 78, 156, 312, 369: the high byte 0x01 of 312 adds 1 to the last sum.
  const std::uint8_t blockWords[10] = {0x27, 0, 0x4E, 0, 0x9C, 0, 0x38, 0x01, 0x71, 0x01};
  EXPECT_TRUE(std::equal(blockWords, blockWords + 10, b.begin() + 502));
  EXPECT_TRUE(FrameChecksumsMatch(b, kBlockChecksumStart));

  // Any single changed byte, word or payload, fails.
  for (int i : {0, 1, 60, 117, 118, 125, 127}) {
    Frame g = f;
    g[i] ^= 0x10;
    EXPECT_FALSE(FrameChecksumsMatch(g, kFrameChecksumStart)) << i;
  }
  // Too short a span is never a match.
  EXPECT_FALSE(FrameChecksumsMatch(std::span<const std::uint8_t>(f.data(), 127), kFrameChecksumStart));
}

// Only the first 2000 bytes get pseudo-random values from a linear congruential step; the rest
// stay 0xFF. Every span ends below 5000, since 1999 + 3000 = 4999, and the uint32 reference sum
// cannot overflow.
TEST(Checksums, ByteSumOfAnyLengthAndContent) {
  std::vector<std::uint8_t> bytes(5000, 0xFF);
  std::uint32_t x = 7;
  for (std::size_t i = 0; i < 2000; ++i) {
    x = x * 1103515245 + 12345;
    bytes[i] = static_cast<std::uint8_t>(x >> 24);
  }
  for (std::size_t from : {0u, 1u, 3u, 7u, 1999u}) {
    for (std::size_t len : {0u, 1u, 7u, 8u, 9u, 118u, 502u, 1024u, 1025u, 3000u}) {
      std::uint32_t want = 0;
      for (std::size_t i = from; i < from + len; ++i) want += bytes[i];
      EXPECT_EQ(ByteSum(std::span<const std::uint8_t>(bytes.data() + from, len)), want) << from << " " << len;
    }
  }
}

// Config words also add their own index: word k is k + 1 plus every byte before it.
TEST(Checksums, ConfigWordsAndCommandChecksum) {
  std::array<std::uint8_t, kConfigCommandSize> c{};
  c[0] = 7;
  WriteConfigCheckWords(c);
  // 8, 2 + 7 + 8 = 17, 3 + 7 + 8 + 17 = 35, 4 + 7 + 8 + 17 + 35 = 71.
  const std::uint8_t words[8] = {8, 0, 17, 0, 35, 0, 71, 0};
  EXPECT_TRUE(std::equal(words, words + 8, c.begin() + 504));

  const std::array<std::uint8_t, 8> poll = {0x03, 0x34, 0x12, 0, 0, 0, 0, 0};
  // 0x03 + 0x34 + 0x12 = 0x49, plus 1 gives 0x4A.
  EXPECT_EQ(CommandChecksum(poll), 0x004A);
  const std::array<std::uint8_t, 8> big = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
  EXPECT_EQ(CommandChecksum(big), 1 + 6 * 255);
}

// The cases fit bit 15 as sign, bit 14 as the fine-LSB choice and the low 14 bits as magnitude.
// For example, 0xC123 is negative, fine, 291 units: -291 * 0.0003125 = -0.0909375.
TEST(FrameFields, RangedValues) {
  struct Case {
    std::uint16_t word;
    double value;
    int fine;
  };
  const double fineLsb = 0.0003125, coarseLsb = 0.0015625;
  for (auto c : {Case{0xC123, -0.0909375, 1}, Case{0x0123, 291 * 0.0015625, 0},
                 Case{0x8010, -16 * 0.0015625, 0}, Case{0x7FFF, 16383 * 0.0003125, 1},
                 Case{0x8000, 0.0, 0}}) {
    const RangedValue r = DecodeRangedValue(c.word, fineLsb, coarseLsb);
    EXPECT_DOUBLE_EQ(r.value, c.value) << std::hex << c.word;
    EXPECT_EQ(r.fine, c.fine) << std::hex << c.word;
  }
  // 0x8000 carries a sign with zero magnitude, and EXPECT_DOUBLE_EQ cannot tell -0.0 from +0.0, so
  // the sign bit is checked apart.
  EXPECT_FALSE(std::signbit(DecodeRangedValue(0x8000, fineLsb, coarseLsb).value));
}

TEST(FrameFields, ClockEsrAndChannelOffsets) {
  Frame f = linktest::MakeFrame(26, 0, 1);
  // Bytes 2..4 high part, 5..6 low part.
  f[2] = 0x01; f[3] = 0x02; f[4] = 0xFF; f[5] = 0x34; f[6] = 0x12;
  // Bytes 2 to 4 little-endian give 0xFF0201, shifted up 16 bits above the 0x1234 from bytes 5 to
  // 6.
  EXPECT_EQ(FrameClock(f), (static_cast<std::int64_t>(0xFF0201) << 16) + 0x1234);

  f[78] = 0x34;
  f[79] = 0x52;
  // The little-endian word 0x5234 splits into a 12-bit mantissa 0x234 = 564 and a top-nibble
  // exponent 5: 564 << 5 = 18048.
  EXPECT_EQ(EsrCodeFromFrame(f), 18048);  // mantissa 0x234, exponent 5
  f[78] = 0xFF;
  f[79] = 0xFF;
  EXPECT_EQ(EsrCodeFromFrame(f), 4095 << 15);

  const int offsets[23] = {16, 18, 20, 22, 24, 26, 28, 34, 36, 38, 40, 42,
                           44, 46, 48, 50, 52, 54, 56, 58, 60, 65, 67};
  // Offsets step by two, with jumps from 28 to 34 and from 60 to 65; RawTobj gets channel 19's
  // offset.
  for (int c = 0; c < 23; ++c) EXPECT_EQ(RawChannelOffset(c), offsets[c]) << c;
  EXPECT_EQ(RawChannelOffset(RawTobj), 58);
}

// Setting one bit alone must raise exactly one flag, so no two flags share a bit and none is left
// unmapped.
TEST(FrameFields, EveryStatusFlagHasItsOwnBit) {
  // Flag k: byte, bit as the frame layout lists them.
  struct Bit {
    int byte, bit;
  };
  const Bit where[46] = {
      {10, 1}, {10, 0}, {9, 7}, {9, 6}, {9, 5}, {9, 4}, {9, 3}, {9, 2}, {9, 1}, {9, 0},
      {8, 7},  {8, 6},  {8, 5}, {8, 4}, {8, 3}, {8, 2}, {8, 1}, {8, 0}, {15, 3}, {15, 2},
      {15, 1}, {15, 0}, {14, 7}, {14, 6}, {14, 5}, {14, 4}, {14, 3}, {14, 2}, {14, 1}, {14, 0},
      {13, 7}, {13, 6}, {13, 5}, {13, 4}, {13, 3}, {13, 2}, {13, 1}, {13, 0},
      {12, 7}, {12, 6}, {12, 5}, {12, 4}, {12, 3}, {12, 2}, {12, 1}, {12, 0}};
  for (int k = 0; k < 46; ++k) {
    Frame f{};
    f[where[k].byte] = static_cast<std::uint8_t>(1 << where[k].bit);
    const auto flags = FrameStatusFlags(f);
    for (int j = 0; j < 46; ++j) EXPECT_EQ(flags[j], j == k ? 1 : 0) << k << " " << j;
  }
  Frame f{};
  f[11] = 0xFF;  // not a flag byte
  for (std::uint8_t flag : FrameStatusFlags(f)) EXPECT_EQ(flag, 0);
  // Flag 45 is byte 12 bit 0 and flag 6 is byte 9 bit 3 in the table above.
  EXPECT_EQ(AlarmOverUout, 45);
  EXPECT_EQ(FlagObjectConnected, 6);
}

TEST(LogRecords, WorkedVectors) {
  ModelParameterTable m1 = InitialModelParameters();
  std::array<std::uint8_t, 15> r{};
  r[0] = 12;                       // mode
  r[1] = 7;                        // step
  r[2] = 0x54;                     // temperature low byte
  r[3] = 0x3B;                     // exponent 3, temperature high nibble 0xB
  r[4] = 0x01; r[5] = 0x02;        // mantissa 0x0102, big-endian
  r[6] = 0x01; r[7] = 0x02; r[8] = 0x03;  // cycle 0x010203
  r[9] = 0xC0; r[10] = 0x10;       // fine, magnitude 16, bit 7 ignored
  r[11] = 0x21; r[12] = 0x00;      // ESR mantissa 0x100, exponent 2
  r[13] = 0x81; r[14] = 0x00;      // coarse, negative, magnitude 256
  // The temperature code is 0xB54 = 2900, taken from byte 2 and the low nibble of byte 3. Scaled
  // by 0.1 and offset by -273.2, it gives 16.8.
  const MeasurementRecord m = DecodeLogRecord(r, m1);
  EXPECT_EQ(m.mode, 12);
  EXPECT_EQ(m.step, 7);
  EXPECT_EQ(m.fromDevice, 1);
  EXPECT_NEAR(m.temperature, 16.8, 1e-9);  // 2900 * 0.1 - 273.2
  EXPECT_DOUBLE_EQ(m.stepTime, (0x0102 << 3) * 0.0065536);
  EXPECT_EQ(m.cycle, 0x010203);
  EXPECT_DOUBLE_EQ(m.voltage, 0.005);
  EXPECT_DOUBLE_EQ(m.esr, 1024 * 9.5367e-07);
  // The coarse current unit works out at 2.4 / 256 = 0.009375, against 0.0025 for fine.
  EXPECT_DOUBLE_EQ(m.current, -2.4);

  // Coarse voltage, fine positive current.
  r[9] = 0x00; r[10] = 0x10;
  r[13] = 0x40; r[14] = 0x10;
  const MeasurementRecord c = DecodeLogRecord(r, m1);
  EXPECT_DOUBLE_EQ(c.voltage, 16 * 0.0015625);
  EXPECT_DOUBLE_EQ(c.current, 16 * 0.0025);

  // A negative zero current stays a plain zero.
  r[13] = 0x80; r[14] = 0x00;
  EXPECT_FALSE(std::signbit(DecodeLogRecord(r, m1).current));
}

// All-ones bytes push every field to its top: temperature 4095, mantissa 65535 with exponent 15,
// cycle 0xFFFFFF. Voltage stays positive because bit 7 is ignored, while current's sign bit makes
// it negative.
TEST(LogRecords, ExtremesStayWithinTheirTypes) {
  ModelParameterTable m1 = InitialModelParameters();
  std::array<std::uint8_t, 15> r;
  r.fill(0xFF);
  const MeasurementRecord m = DecodeLogRecord(r, m1);
  EXPECT_EQ(m.cycle, 0xFFFFFF);
  EXPECT_NEAR(m.temperature, 4095 * 0.1 - 273.2, 1e-9);
  EXPECT_DOUBLE_EQ(m.stepTime, 65535.0 * 32768 * 0.0065536);
  EXPECT_DOUBLE_EQ(m.esr, 4095.0 * 32768 * 9.5367e-07);
  EXPECT_DOUBLE_EQ(m.voltage, 0x3FFF * 0.0003125);
  EXPECT_DOUBLE_EQ(m.current, -0x3FFF * 0.0025);
  // A zero record leaves only the -273.2 temperature offset, and a zero mantissa gives step time
  // 0.
  r.fill(0);
  const MeasurementRecord z = DecodeLogRecord(r, m1);
  EXPECT_NEAR(z.temperature, -273.2, 1e-9);
  EXPECT_EQ(z.stepTime, 0);
}

}  // namespace
