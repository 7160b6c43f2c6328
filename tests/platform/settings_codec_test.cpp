/*
 * Checks the text forms of settings values. Reals are written with 18 decimals, switching to an
 * exponent form from 1e18. Integers and flags are written as plain decimals, and text lines have
 * their breaks blanked. Each real case is written, read back and compared. CanonicalSettingsReal
 * is checked as the value after that round trip, bit for bit through Bits.
 */
#include "platform/settings_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using namespace platform;

// Comparing bit patterns catches a round trip that changes even the last bit of a value.
std::uint64_t Bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

TEST(SettingsReal, WritesEighteenDecimalsAndReadsThemBack) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c : {
           // Digits past the eighteenth significant one come out as zeros: 123456.789 has six
           // integer digits, so twelve real decimals follow and then six zeros.
           Case{1.5, "1.500000000000000000"},
           Case{0, "0.000000000000000000"},
           Case{-0.0, "0.000000000000000000"},
           Case{-22222, "-22222.000000000000000000"},
           Case{-0.25, "-0.250000000000000000"},
           Case{0.1, "0.100000000000000006"},
           Case{123456.789, "123456.789000000004000000"},
           Case{1e17, "100000000000000000.000000000000000000"},
           Case{1e18, "1E+18"},
           Case{-2.5e20, "-2.5E+20"},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatSettingsReal(c.value), c.text);
    const auto back = ParseSettingsReal(c.text);
    ASSERT_TRUE(back.has_value());
    // -0.0 is written as plain zero and reads back as 0.0; the check passes because == treats 0.0
    // and -0.0 as equal.
    EXPECT_EQ(*back, c.value);
  }
}

TEST(SettingsReal, NonFiniteIsWrittenAsZeroAndRefusedOnRead) {
  // Non-finite values are written as zero, so the file holds only numbers that read back; reading
  // refuses their text forms and overflow such as 1e999.
  EXPECT_EQ(FormatSettingsReal(std::numeric_limits<double>::quiet_NaN()), "0.000000000000000000");
  EXPECT_EQ(FormatSettingsReal(std::numeric_limits<double>::infinity()), "0.000000000000000000");
  EXPECT_EQ(FormatSettingsReal(-std::numeric_limits<double>::infinity()), "0.000000000000000000");
  for (const char* text : {"nan", "NAN", "inf", "INF", "-INF", "1e999", "", " ", "1,5", "1.5x", "0x10", "--1"}) {
    EXPECT_FALSE(ParseSettingsReal(text).has_value()) << text;
  }
  // An exponent and surrounding blanks are read.
  EXPECT_EQ(ParseSettingsReal("1.5e3"), 1500.0);
  EXPECT_EQ(ParseSettingsReal(" -2E-2 "), -0.02);
}

// From 0.1 up every double comes back bit for bit; below, the round trip
// keeps what 18 decimals hold and a second round trip changes nothing.
TEST(SettingsReal, RoundTripIsExactFromOneTenthAndStableBelow) {
  std::mt19937_64 random(20240611);
  // Exponents from -12 to 17.9 give magnitudes from 1e-12 to about 8e17, all below the exponent
  // form. About 63% of draws, some 126000, reach 0.1 or more.
  std::uniform_real_distribution<double> exponent(-12.0, 17.9);
  long checkedExact = 0;
  for (int i = 0; i < 200000; ++i) {
    double x = std::pow(10.0, exponent(random));
    if (random() & 1) x = -x;
    const double once = CanonicalSettingsReal(x);
    SCOPED_TRACE(FormatSettingsReal(x));
    if (std::fabs(x) >= 0.1) {
      ASSERT_EQ(Bits(once), Bits(x));
      ++checkedExact;
    } else {
      // Below 0.1, 18 decimals hold fewer significant digits than a double carries, so the value
      // may move, but the written text must stay the same.
      ASSERT_EQ(Bits(CanonicalSettingsReal(once)), Bits(once));
      ASSERT_EQ(FormatSettingsReal(once), FormatSettingsReal(x));
      // Within one unit of the last decimal written.
      ASSERT_LE(std::fabs(once - x), 1e-18);
    }
  }
  EXPECT_GT(checkedExact, 50000);
  // Random bit patterns too (every exponent, subnormals, huge values).
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    // NaN and infinities are skipped, since they are written as zero.
    if (!std::isfinite(x)) continue;
    const double once = CanonicalSettingsReal(x);
    if (std::fabs(x) >= 0.1) {
      ASSERT_EQ(Bits(once), Bits(x)) << FormatSettingsReal(x);
    }
    ASSERT_EQ(Bits(CanonicalSettingsReal(once)), Bits(once)) << FormatSettingsReal(x);
  }
  // Just around the border, and the values a small measurement takes.
  for (double x : {0.1, std::nextafter(0.1, 0.0), std::nextafter(0.1, 1.0), 0.0123, 0.001, 1e-18, 4e-19, 6e-19}) {
    const double once = CanonicalSettingsReal(x);
    EXPECT_EQ(Bits(CanonicalSettingsReal(once)), Bits(once)) << x;
  }
  EXPECT_EQ(CanonicalSettingsReal(0.0123), 0.0123);
  // The eighteenth decimal is the last one kept: 4e-19 rounds down to 0, and 6e-19 rounds up to
  // 1e-18.
  EXPECT_EQ(CanonicalSettingsReal(4e-19), 0.0);
  EXPECT_EQ(CanonicalSettingsReal(6e-19), 1e-18);
  EXPECT_EQ(CanonicalSettingsReal(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

TEST(SettingsInteger, WritesPlainDecimalsAndReadsTheFilesIntegerForms) {
  EXPECT_EQ(FormatSettingsInteger(12), "12");
  EXPECT_EQ(FormatSettingsInteger(-1), "-1");
  EXPECT_EQ(FormatSettingsInteger(0), "0");
  EXPECT_EQ(FormatSettingsInteger(-2147483648LL), "-2147483648");
  EXPECT_EQ(ParseSettingsInteger("300"), 300);
  EXPECT_EQ(ParseSettingsInteger("-1"), -1);
  EXPECT_EQ(ParseSettingsInteger(" 7"), 7);
  // Leading blanks and the $ hex form are read; a trailing blank, a point, an exponent or a value
  // past int32 is refused.
  EXPECT_EQ(ParseSettingsInteger("$1F"), 31);
  for (const char* text : {"", " ", "7 ", "1.0", "2147483648", "abc", "1e3"}) {
    EXPECT_FALSE(ParseSettingsInteger(text).has_value()) << text;
  }
  EXPECT_EQ(FormatSettingsFlag(true), "1");
  EXPECT_EQ(FormatSettingsFlag(false), "0");
  EXPECT_EQ(ParseSettingsFlag("0"), false);
  EXPECT_EQ(ParseSettingsFlag("1"), true);
  // Any nonzero integer reads as true, and text that is no integer gives no value.
  EXPECT_EQ(ParseSettingsFlag("-5"), true);
  EXPECT_FALSE(ParseSettingsFlag("").has_value());
  EXPECT_FALSE(ParseSettingsFlag("yes").has_value());
}

TEST(SettingsText, LineBreaksBecomeBlanksAndEverythingElseStays) {
  // Each CR and each LF becomes one blank, so a CR LF leaves two.
  EXPECT_EQ(SettingsTextLine("  a b  "), "  a b  ");
  EXPECT_EQ(SettingsTextLine("/home/op/a\nb\r\nc.txt"), "/home/op/a b  c.txt");
  EXPECT_EQ(SettingsTextLine("Объект №1"), "Объект №1");
  EXPECT_EQ(SettingsTextLine(""), "");
}

}  // namespace
