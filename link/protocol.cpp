// Check words and the decoding of status frame fields and log records.

#include "link/protocol.h"

#include <algorithm>
#include <cstring>

namespace station {

namespace {

// Sum of bytes [from, to). Eight bytes at a time in four 16-bit lanes (at
// most 128 words a batch, so no lane overflows): the scan of a receive checks
// every candidate frame and block with it.
std::uint32_t SumBytes(std::span<const std::uint8_t> bytes, int from, int to) {
  // The sum is taken by wrapping, not by any single add: a chunk of up to 128 eight-byte words is
  // summed in 16-bit lanes, then the lanes are folded to one number.
  const std::uint8_t* p = bytes.data() + from;
  // An empty or reversed range sums to 0, so the loops below read nothing.
  std::size_t n = to > from ? static_cast<std::size_t>(to - from) : 0;
  // Masks bytes 0, 2, 4 and 6 into four 16-bit lanes; shifting by 8 first brings in bytes 1, 3, 5
  // and 7. Each word then adds at most 510 to a lane.
  constexpr std::uint64_t kLanes = 0x00FF00FF00FF00FFull;
  std::uint32_t total = 0;
  while (n >= 8) {
    // 128 words at most 510 each is 65280 per lane, under 65536. For example, 2000 bytes give a
    // batch of 128 words (1024 bytes), then one of 122 words (976 bytes).
    const std::size_t words = std::min<std::size_t>(n / 8, 128);
    std::uint64_t acc0 = 0, acc1 = 0;  // two chains, so the additions overlap
    std::size_t k = 0;
    for (; k + 2 <= words; k += 2, p += 16) {
      std::uint64_t w0, w1;
      std::memcpy(&w0, p, 8);
      std::memcpy(&w1, p + 8, 8);
      acc0 += (w0 & kLanes) + ((w0 >> 8) & kLanes);
      acc1 += (w1 & kLanes) + ((w1 >> 8) & kLanes);
    }
    // An odd word count puts its last word on acc0. With 127 words that gives acc0 64 words and
    // acc1 63.
    if (k < words) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      acc0 += (w & kLanes) + ((w >> 8) & kLanes);
      p += 8;
    }
    // Each chain's lanes hold at most 64 words' worth: their sum still fits.
    std::uint64_t acc = acc0 + acc1;
    // Folds the four 16-bit lanes into two 32-bit halves; the next line adds those halves.
    acc = (acc & 0x0000FFFF0000FFFFull) + ((acc >> 16) & 0x0000FFFF0000FFFFull);
    total += static_cast<std::uint32_t>((acc & 0xFFFFFFFFull) + (acc >> 32));
    n -= words * 8;
  }
  while (n-- > 0) total += *p++;
  return total;
}

}  // namespace

std::uint32_t ByteSum(std::span<const std::uint8_t> bytes) {
  return SumBytes(bytes, 0, static_cast<int>(bytes.size()));
}

void WriteFrameChecksums(std::span<std::uint8_t> item, int start) {
  // If the five words would not fit in the span, nothing is written.
  if (start < 0 || static_cast<std::size_t>(start) + 2 * kChecksumWords > item.size()) return;
  std::uint32_t sum = SumBytes(item, 0, start);
  for (int i = 0; i < kChecksumWords; ++i) {
    const auto word = static_cast<std::uint16_t>((1 + sum) & 0xFFFF);
    std::uint8_t* at = item.data() + start + 2 * i;
    PutLE16(at, word);
    // Adds the word just written, so the next word also covers it. For example, a sum of 0x12345
    // gives word 0 = 0x2346; the sum becomes 0x123AE, so word 1 = 0x23AF.
    sum += at[0] + at[1];
  }
}

bool FrameChecksumsMatch(std::span<const std::uint8_t> item, int start) {
  if (start < 0 || static_cast<std::size_t>(start) + 2 * kChecksumWords > item.size()) return false;
  return FrameChecksumsMatch(item, start, SumBytes(item, 0, start));
}

// The receive scan passes in a sliding-window sum here, so it does not have to sum bytes [0,
// start) again for each candidate.
bool FrameChecksumsMatch(std::span<const std::uint8_t> item, int start, std::uint32_t sumBeforeStart) {
  if (start < 0 || static_cast<std::size_t>(start) + 2 * kChecksumWords > item.size()) return false;
  std::uint32_t sum = sumBeforeStart;
  for (int i = 0; i < kChecksumWords; ++i) {
    const std::uint8_t* at = item.data() + start + 2 * i;
    // Returns false at the first word that does not match.
    if (GetLE16(at) != ((1 + sum) & 0xFFFF)) return false;
    sum += at[0] + at[1];
  }
  return true;
}

void WriteConfigCheckWords(std::span<std::uint8_t, kConfigCommandSize> command) {
  // The four words fill 504..511, ending exactly at byte 512.
  constexpr int kStart = 504;
  std::uint32_t sum = SumBytes(command, 0, kStart);
  for (int k = 0; k < 4; ++k) {
    const auto word = static_cast<std::uint16_t>((static_cast<std::uint32_t>(k) + 1 + sum) & 0xFFFF);
    std::uint8_t* at = command.data() + kStart + 2 * k;
    PutLE16(at, word);
    sum += at[0] + at[1];
  }
}

std::uint16_t CommandChecksum(std::span<const std::uint8_t, kShortCommandSize> command) {
  return static_cast<std::uint16_t>((1 + SumBytes(command, 0, 6)) & 0xFFFF);
}

RangedValue DecodeRangedValue(std::uint16_t word, double fineLsb, double coarseLsb) {
  RangedValue r;
  // The magnitude is bits 0..13. For example, 0xC00A with fineLsb 0.001 has magnitude 10, is fine,
  // and is negative, so it gives -0.01.
  const int magnitude = word & 0x3FFF;
  r.fine = (word & 0x4000) ? 1 : 0;
  r.value = magnitude * (r.fine ? fineLsb : coarseLsb);
  if ((word & 0x8000) && magnitude != 0) r.value = -r.value;  // no negative zero
  return r;
}

std::int64_t FrameClock(std::span<const std::uint8_t, kStatusFrameSize> frame) {
  // 24 bits times 65536 plus 16 bits makes a 40-bit count, which int64 holds.
  return static_cast<std::int64_t>(GetLE24(frame.data() + 2)) * 65536 + GetLE16(frame.data() + 5);
}

std::array<std::uint8_t, kStatusFlagCount> FrameStatusFlags(std::span<const std::uint8_t, kStatusFrameSize> frame) {
  std::array<std::uint8_t, kStatusFlagCount> flags{};
  const std::uint32_t low = GetLE24(frame.data() + 8);
  const std::uint32_t high = GetLE32(frame.data() + 12);
  // Flag 0 is bit 17 of the low word. Bits 18..23 of that word, and bits 28..31 of the high word,
  // are not read.
  for (int k = 0; k <= 17; ++k) flags[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>((low >> (17 - k)) & 1u);
  for (int k = 18; k <= 45; ++k) flags[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>((high >> (45 - k)) & 1u);
  return flags;
}

int RawChannelOffset(int c) {
  // Channels 0..6 are at 16..28 and 7..20 at 34..60. Channel 21 is at 65, and any other c at 67.
  // Bytes 30..33 and 62..64 hold other fields.
  if (c <= 6) return 16 + 2 * c;
  if (c <= 20) return 34 + 2 * (c - 7);
  return c == 21 ? 65 : 67;
}

std::int32_t EsrCodeFromFrame(std::span<const std::uint8_t, kStatusFrameSize> frame) {
  // The mask drops the exponent nibble that shares byte 79.
  const std::int32_t mantissa = GetLE16(frame.data() + 78) & 0x0FFF;
  const int exponent = frame[79] >> 4;
  return mantissa << exponent;  // at most 4095 << 15
}

MeasurementRecord DecodeLogRecord(std::span<const std::uint8_t, kLogRecordSize> b,
                                  const ModelParameterTable& mp) {
  MeasurementRecord r;
  r.mode = b[0];
  r.step = b[1];
  r.fromDevice = 1;

  // For example, b[2] = 0x7A and b[3] = 0x0B give code 2938, which is 20.6 °C.
  const int temperatureCode = ((b[3] & 0x0F) << 8) + b[2];  // 0.1 K
  r.temperature = CelsiusFromTenthsKelvin(temperatureCode);

  const int timeExponent = b[3] >> 4;
  const std::uint32_t timeMantissa = (static_cast<std::uint32_t>(b[4]) << 8) | b[5];
  // For example, mantissa 1000 with exponent 2 is 4000 ticks, or 26.2144 s.
  r.stepTime = static_cast<double>(static_cast<std::uint64_t>(timeMantissa) << timeExponent) * kDeviceTickSeconds;

  r.cycle = static_cast<std::int32_t>((static_cast<std::uint32_t>(b[6]) << 16) |
                                      (static_cast<std::uint32_t>(b[7]) << 8) | b[8]);

  // The voltage carries no sign: bit 7 of byte 9 is not used.
  const int voltageMagnitude = ((b[9] << 8) | b[10]) & 0x3FFF;
  r.voltage = voltageMagnitude * ((b[9] & 0x40) ? mp[ModelFineVoltageLsb] : mp[ModelVoltageLsb]);

  const std::uint32_t esrMantissa = (static_cast<std::uint32_t>(b[11] & 0x0F) << 8) | b[12];
  const int esrExponent = b[11] >> 4;
  // A 12-bit mantissa shifted by at most 15 stays below 2^27.
  r.esr = static_cast<double>(esrMantissa << esrExponent) * mp[ModelResistanceLsb];

  const int currentMagnitude = ((b[13] << 8) | b[14]) & 0x3FFF;
  r.current = currentMagnitude * ((b[13] & 0x40) ? mp[ModelFineCurrentLsb] : mp[ModelCurrentLsb]);
  // The sign is bit 7 of byte 13, read only for the current.
  if ((b[13] & 0x80) && currentMagnitude != 0) r.current = -r.current;  // no negative zero
  return r;
}

}  // namespace station
