/*
 * Pins the number conversions of the platform layer. ParseNumber takes only a sign, digits and one
 * point. ParseReal also takes blanks around and an exponent. ParseInteger takes 32-bit values with
 * leading blanks, a sign and $ or 0x hex. FixedPointText writes a fixed count of decimals from a
 * limited count of significant digits, with an exponent form beyond that. Every refusal is an
 * empty optional, never a partial value.
 */
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using platform::FixedPointText;
using platform::ParseInteger;
using platform::ParseNumber;
using platform::ParseReal;

// Pairs a text with the double it must give; values are compared with ==, so the parse must land
// on the same nearest double as the literal.
struct RealCase {
  const char* text;
  double value;
};

TEST(ParseNumber, AcceptsSignDigitsAndOnePoint) {
  for (auto c : {RealCase{"0", 0}, RealCase{"12", 12}, RealCase{"-0.5", -0.5}, RealCase{"+3.25", 3.25},
                 RealCase{".5", 0.5}, RealCase{"5.", 5}, RealCase{"-22222", -22222}, RealCase{"007.100", 7.1},
                 RealCase{"0.1", 0.1}, RealCase{"123456789.123456789", 123456789.123456789}}) {
    const auto v = ParseNumber(c.text);
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_EQ(*v, c.value) << c.text;
  }
}

TEST(ParseNumber, RefusesEverythingElse) {
  // Blanks on either side, exponents, hex or $ forms, nan and inf, and a digit outside ASCII are
  // all refused.
  for (const char* text : {"", "-", "+", ".", "-.", "1,5", "1.2.3", " 1", "1 ", "1e3", "1E3", "nan", "NaN", "inf",
                           "-inf", "infinity", "0x10", "$10", "1-", "--1", "+-1", "1..", "a", "1a", "١",
                           "\t1"}) {
    EXPECT_FALSE(ParseNumber(text).has_value()) << '"' << text << '"';
  }
  // Too many digits for a double is out of range, not infinity.
  EXPECT_FALSE(ParseNumber(std::string(400, '9')).has_value());
}

TEST(ParseNumber, StopsAtTheEndOfTheView) {
  // A view into a longer text must not read past its end.
  const std::string text = "12.5e3";
  // The view holds "12.5"; reading on into "e3" would give 12500 or a refusal instead of 12.5.
  EXPECT_EQ(ParseNumber(std::string_view(text).substr(0, 4)), 12.5);
}

TEST(ParseReal, AllowsBlanksAroundAndAnExponent) {
  for (auto c : {RealCase{"  1.5 ", 1.5}, RealCase{"1.5e3", 1500}, RealCase{"-2E-2", -0.02},
                 RealCase{"+1e+2", 100}, RealCase{"     5025.75", 5025.75},
                 RealCase{"1.500000000000000000", 1.5}, RealCase{"-22222.000000000000000000", -22222},
                 RealCase{"-0.250000000000000000", -0.25}, RealCase{"1.2345E+20", 1.2345e20}}) {
    const auto v = ParseReal(c.text);
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_EQ(*v, c.value) << c.text;
  }
}

TEST(ParseReal, RefusesNonNumbers) {
  // 1e400 overflows a double and is refused rather than read as infinity.
  for (const char* text : {"", "   ", "1,5", "nan", "inf", "-INF", "1e", "1e+", "e5", "1.2.3", "0x1p3", "1 2",
                           "1e400", "- 1", "\t1"}) {
    EXPECT_FALSE(ParseReal(text).has_value()) << '"' << text << '"';
  }
}

TEST(ParseInteger, AcceptsLeadingBlanksSignsAndHexForms) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  // The sign comes before the $ or 0x prefix; a magnitude of 2^31 fits only when negative, so
  // -$80000000 gives INT32_MIN while $80000000 is refused below.
  for (auto c : {Case{"0", 0}, Case{" 12", 12}, Case{"   -1", -1}, Case{"+7", 7}, Case{"$1F", 31},
                 Case{"$ff", 255}, Case{"0x10", 16}, Case{"0X10", 16}, Case{"-0x10", -16}, Case{"-$10", -16},
                 Case{"007", 7}, Case{"2147483647", 2147483647}, Case{"-2147483648", INT32_MIN},
                 Case{"$7FFFFFFF", 2147483647}, Case{"-$80000000", INT32_MIN}}) {
    const auto v = ParseInteger(c.text);
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_EQ(*v, c.value) << c.text;
  }
}

TEST(ParseInteger, RefusesTrailingTextRangeAndPoints) {
  // Blanks may only lead: "12 " and "- 1" fail, as does any value outside int32.
  for (const char* text : {"", "   ", "12 ", "1.0", "1,0", "-", "+", "$", "0x", "$G", "0x1g", "1e3",
                           "2147483648", "-2147483649", "$80000000", "99999999999999999999999", "- 1", "\t1",
                           "x10", "1-"}) {
    EXPECT_FALSE(ParseInteger(text).has_value()) << '"' << text << '"';
  }
}

struct FptCase {
  double x;
  int decimals;
  int precision;
  const char* text;
};

TEST(FixedPointText, RoundsTheEighteenDigitFormHalfAwayFromZero) {
  for (auto c : {
           // Ties go away from zero on the 18-digit form of the binary value: 0.125 is exact and
           // becomes 0.13, -0.125 becomes -0.13. A result that rounds to zero loses its minus
           // sign.
           FptCase{0.125, 2, 18, "0.13"},
           FptCase{-0.125, 2, 18, "-0.13"},
           FptCase{2.5, 0, 18, "3"},
           FptCase{-2.5, 0, 18, "-3"},
           FptCase{-0.004, 2, 18, "0.00"},  // no "-0.00"
           FptCase{59.996, 2, 10, "60.00"},
           FptCase{0.5, 0, 15, "1"},
           FptCase{-0.0001, 2, 15, "0.00"},
           FptCase{-0.005, 2, 18, "-0.01"},
           FptCase{0, 3, 18, "0.000"},
           FptCase{-0.0, 0, 18, "0"},
           FptCase{1.5, 18, 18, "1.500000000000000000"},
           FptCase{0, 18, 18, "0.000000000000000000"},
           FptCase{-22222, 18, 18, "-22222.000000000000000000"},
           FptCase{-0.25, 18, 18, "-0.250000000000000000"},
           FptCase{0.1, 18, 18, "0.100000000000000006"},  // the binary value's 18 digits
           FptCase{1.0 / 3.0, 18, 18, "0.333333333333333315"},  // the 18 digits, nothing beyond
           FptCase{2.675, 2, 18, "2.67"},                        // the binary value lies below the half
           FptCase{9.9995, 3, 18, "9.999"},                      // 9.99949999999999939...
           FptCase{9.99951, 3, 18, "10.000"},                    // carry into a new integer digit
           FptCase{999.96, 1, 18, "1000.0"},
           FptCase{0.0004, 3, 18, "0.000"},
           FptCase{0.00096, 3, 18, "0.001"},
           FptCase{123.456, 0, 18, "123"},
           FptCase{1234567, 2, 18, "1234567.00"},
           FptCase{5025.75 / 60, 4, 15, "83.7625"},
           FptCase{1e-300, 2, 18, "0.00"},
           FptCase{123456.789, 2, 7, "123456.80"},  // precision cuts the digits kept
           FptCase{12.3456, 3, 0, "12.000"},         // precision limited to 2..18: 2 here
       }) {
    // Precision counts significant digits before the decimals are padded: 123456.789 at 7 keeps
    // 1234568, written as 123456.80.
    EXPECT_EQ(FixedPointText(c.x, c.decimals, c.precision), c.text)
        << c.x << " dec " << c.decimals << " prec " << c.precision;
  }
}

TEST(FixedPointText, OutOfRangeValuesGiveATextToo) {
  // When the integer part needs more digits than the precision allows, the exponent form keeps
  // that many significant digits and drops trailing zeros: 123456.789 at 5 gives 1.2346E+5.
  EXPECT_EQ(FixedPointText(1e20, 2, 18), "1E+20");
  EXPECT_EQ(FixedPointText(123456.789, 2, 5), "1.2346E+5");
  EXPECT_EQ(FixedPointText(-1.5e25, 0, 15), "-1.5E+25");
  EXPECT_EQ(FixedPointText(9999999999.6, 0, 10), "1E+10");  // rounding carries beyond the precision
  EXPECT_EQ(FixedPointText(std::nan(""), 2, 18), "NAN");
  EXPECT_EQ(FixedPointText(std::numeric_limits<double>::infinity(), 2, 18), "INF");
  EXPECT_EQ(FixedPointText(-std::numeric_limits<double>::infinity(), 2, 18), "-INF");
  EXPECT_EQ(FixedPointText(std::numeric_limits<double>::denorm_min(), 18, 18), "0.000000000000000000");
  EXPECT_EQ(FixedPointText(std::numeric_limits<double>::max(), 2, 18), "1.79769313486231571E+308");
  EXPECT_EQ(FixedPointText(1.0, 99, 18), "1.000000000000000000");  // decimals limited to 18
  // Negative decimals count as none, so no point is written.
  EXPECT_EQ(FixedPointText(1.0, -3, 18), "1");
}

}  // namespace
