/*
 * Checks that RoundHalfUp is exactly floor(x + 0.5) and that the int64 and 16-bit conversions
 * clamp or wrap rather than overflow.
 */
#include "platform/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(RoundHalfUp, KeepsTheFloorFormula) {
  struct Case { double in, out; };
  // 0.49999999999999994 + 0.5 rounds to 1.0 in double arithmetic, so the formula gives 1 there.
  for (auto c : {Case{-2.5, -2}, Case{-0.5, 0}, Case{1.5, 2}, Case{0.49999999999, 0},
                 Case{0.49999999999999994, 1}, Case{2.4999, 2}}) {
    EXPECT_EQ(platform::RoundHalfUp(c.in), c.out) << c.in;
  }
}

TEST(TruncToInt64, SaturatesInsteadOfUndefinedBehaviour) {
  EXPECT_EQ(platform::TruncToInt64(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(platform::TruncToInt64(-1e300), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(platform::TruncToInt64(std::nan("")), 0);
  EXPECT_EQ(platform::TruncToInt64(-7.9), -7);
  EXPECT_EQ(platform::SaturateTo<std::uint16_t>(70000), 65535);
  EXPECT_EQ(platform::SaturateTo<std::uint16_t>(-3), 0);
  // Low16 keeps the low 16 bits: 70000 gives 4464.
  EXPECT_EQ(platform::Low16(70000), 70000 - 65536);
  EXPECT_EQ(platform::Low16(-1), 0xFFFF);
}

}  // namespace
