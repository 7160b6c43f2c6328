/*
 * Checks the packed colour values and both clocks. SystemClock must give a plausible local time
 * and a monotonic reading that does not go back. FixedClock gives only what is set by hand.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/colors.h"

namespace {

using namespace platform;

TEST(Colors, ValuesAreBlueGreenRedWithSystemColoursMarked) {
  // Red sits in the low byte and blue in the third, so Rgb(255, 175, 175) packs to 0x00AFAFFF.
  EXPECT_EQ(clRed.value, 0x000000FFu);
  EXPECT_EQ(clLime.value, 0x0000FF00u);
  EXPECT_EQ(clYellow.value, 0x0000FFFFu);
  EXPECT_EQ(clBtnFace.value, 0x8000000Fu);
  EXPECT_EQ(InvalidFieldColor, Color::Rgb(255, 175, 175));
  EXPECT_EQ(InvalidFieldColor.value, 0x00AFAFFFu);
  EXPECT_EQ(Color::Rgb(0, 0, 255), clBlue);
  EXPECT_TRUE(clWindow.IsSystem());
  EXPECT_FALSE(clFuchsia.IsSystem());
  EXPECT_EQ(clFuchsia.Red(), 255);
  EXPECT_EQ(clFuchsia.Green(), 0);
  EXPECT_EQ(clFuchsia.Blue(), 255);
  // The settings file keeps colours as signed 32-bit integers.
  EXPECT_EQ(Color::FromInt(clBtnFace.ToInt()), clBtnFace);
  // The top bit of clBtnFace makes its signed form negative, yet FromInt must give the same colour
  // back.
  EXPECT_LT(clBtnFace.ToInt(), 0);
  EXPECT_EQ(Color::FromInt(65280), clLime);
}

TEST(Clock, SystemClockGivesPlausibleLocalTimeAndNeverGoesBack) {
  SystemClock clock;
  const LocalDateTime t = clock.Now();
  EXPECT_GE(t.year, 2020);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12);
  EXPECT_TRUE(t.day >= 1 && t.day <= 31);
  EXPECT_TRUE(t.hour >= 0 && t.hour <= 23);
  EXPECT_TRUE(t.millisecond >= 0 && t.millisecond <= 999);
  const double a = clock.MonotonicSeconds();
  const double b = clock.MonotonicSeconds();
  EXPECT_LE(a, b);

  FixedClock fixed;
  fixed.now = {2024, 2, 29, 23, 59, 58, 500};
  // Advance moves only the monotonic reading, from 0 to 1.5 here; Now() keeps the time set above.
  fixed.Advance(1.5);
  const IClock& c = fixed;
  EXPECT_EQ(c.Now(), (LocalDateTime{2024, 2, 29, 23, 59, 58, 500}));
  EXPECT_EQ(c.MonotonicSeconds(), 1.5);
}

}  // namespace
