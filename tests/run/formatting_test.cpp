/*
 * Checks the texts of the result columns. FormatFixed6 to FormatFixed9 choose decimals so a value
 * fits its width, and FormatOneDecimal6 keeps one decimal. FormatDuration writes a 12-character
 * hours:minutes:seconds text, and FormatTimeColumn and FormatHoursColumn pick one of five units by
 * TimeFormat. ParseTimeColumn reads a column back in the currently selected unit, and
 * TimeFormatFromIndex and the item-text functions tie list indexes and both languages' texts to
 * the enum. The robustness tests feed random doubles and strings to show that every call returns
 * text or a finite number.
 */
#include "run/formatting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/numbers.h"

namespace {

using namespace station;

// Each width keeps as many decimals as fit after a leading blank: 3.14159 gets 3 decimals at width
// 6 and 6 at width 9, and a minus sign costs one decimal. A value too wide for any decimal, such
// as 1234567, prints whole and may exceed the width. -0.004 at width 6 rounds to zero and loses
// its sign, and NaN prints like 0.
TEST(FormatFixed, WorkedValuesOfEveryWidth) {
  struct Case {
    double x;
    const char *w6, *w7, *w8, *w9;
  };
  for (auto c : {
           Case{3.14159, " 3.142", " 3.1416", " 3.14159", " 3.141590"},
           Case{-3.14159, " -3.14", " -3.142", " -3.1416", " -3.14159"},
           Case{10, " 10.00", " 10.000", " 10.0000", " 10.00000"},
           Case{-10, " -10.0", " -10.00", " -10.000", " -10.0000"},
           Case{9.9994, " 10.00", " 9.9994", " 9.99940", " 9.999400"},
           Case{0.0004, " 0.000", " 0.0004", " 0.00040", " 0.000400"},
           Case{-0.004, "  0.00", " -0.004", " -0.0040", " -0.00400"},
           Case{-0.125, " -0.13", " -0.125", " -0.1250", " -0.12500"},
           Case{99999.4, " 99999", "  99999", " 99999.4", " 99999.40"},
           Case{99999.5, "100000", " 100000", " 99999.5", " 99999.50"},
           Case{1234567, "1234567", "1234567", " 1234567", "  1234567"},
           Case{0, "     0", "      0", "       0", "        0"},
           Case{std::nan(""), "     0", "      0", "       0", "        0"},
       }) {
    EXPECT_EQ(FormatFixed6(c.x), c.w6) << c.x;
    EXPECT_EQ(FormatFixed7(c.x), c.w7) << c.x;
    EXPECT_EQ(FormatFixed8(c.x), c.w8) << c.x;
    EXPECT_EQ(FormatFixed9(c.x), c.w9) << c.x;
  }
}

// The cut points are exact. At width 6, 9.9993 still keeps 3 decimals while 9.9994 already drops
// to 2 and shows 10.00. In the same way, 99.9939 keeps 2 while 99.994 drops to 1, for both signs
// and at every width.
TEST(FormatFixed, AValueOnAThresholdTakesTheBandWithFewerDecimals) {
  struct Case {
    double x;
    const char* text;
  };
  // Width 6: every threshold, just below it and on it, both signs.
  for (auto c : {Case{9.9993, " 9.999"}, Case{9.9994, " 10.00"}, Case{99.9939, " 99.99"}, Case{99.994, " 100.0"},
                 Case{999.939, " 999.9"}, Case{999.94, "  1000"}, Case{-9.9939, " -9.99"}, Case{-9.994, " -10.0"},
                 Case{-99.939, " -99.9"}, Case{-99.94, "  -100"}, Case{-0.005, " -0.01"}}) {
    EXPECT_EQ(FormatFixed6(c.x), c.text) << c.x;
  }
  EXPECT_EQ(FormatFixed7(9.99993), " 9.9999");
  EXPECT_EQ(FormatFixed7(9.99994), " 10.000");
  EXPECT_EQ(FormatFixed7(9999.94), "  10000");
  EXPECT_EQ(FormatFixed7(-9.9994), " -10.00");
  EXPECT_EQ(FormatFixed8(9.999994), " 10.0000");
  EXPECT_EQ(FormatFixed8(99999.94), "  100000");
  EXPECT_EQ(FormatFixed8(-9.99994), " -10.000");
  EXPECT_EQ(FormatFixed9(9.9999994), " 10.00000");
  EXPECT_EQ(FormatFixed9(999999.94), "  1000000");
  EXPECT_EQ(FormatFixed9(-9.999994), " -10.0000");
  EXPECT_EQ(FormatFixed9(-99999.94), "  -100000");
}

TEST(FormatOneDecimal6, OneDecimalRightAlignedNeverCut) {
  EXPECT_EQ(FormatOneDecimal6(25.25), "  25.3");
  EXPECT_EQ(FormatOneDecimal6(-25.25), " -25.3");
  EXPECT_EQ(FormatOneDecimal6(0), "   0.0");
  EXPECT_EQ(FormatOneDecimal6(-0.04), "   0.0");
  EXPECT_EQ(FormatOneDecimal6(999.9), " 999.9");
  EXPECT_EQ(FormatOneDecimal6(-9999.9), "-9999.9");
}

// Rounding the seconds does not carry into the minutes or hours: 59.996 s prints as 0:00:60.00,
// and exactly 3600 prints 60 minutes. Hours of 100 or more keep one decimal of the seconds and
// 1000 or more keep none, so the text stays 12 characters up to 34293 hours.
TEST(FormatDuration, WorkedValuesLayoutsAndTheMissingCarry) {
  struct Case {
    double x;
    const char* text;
  };
  for (auto c : {
           Case{0, "  0:00:00.00"},
           Case{5025.75, "  1:23:45.75"},
           Case{59.996, "  0:00:60.00"},
           Case{3600, "  0:60:00.00"},
           Case{7200, "  1:60:00.00"},
           Case{3600.004, "  1:00:00.00"},
           Case{3600.01, "  1:00:00.01"},
           Case{3599.999999, "  0:59:60.00"},
           Case{359999.99, " 99:59:59.99"},
           Case{360000.01, " 100:00:00.0"},
           Case{3599999.9, " 999:59:59.9"},
           Case{3600000.4, "  1000:00:00"},
           Case{3600030.5, "  1000:00:31"},
           Case{123456789, " 34293:33:09"},
       }) {
    // The text is kept once so that its content and its length are checked on the same call.
    const std::string text = FormatDuration(c.x);
    EXPECT_EQ(text, c.text) << c.x;
    EXPECT_EQ(text.size(), 12u) << c.x;
  }
}

// Negative values and NaN fall back to the zero text. For 1e300 and infinity only a nonempty text
// is required.
TEST(FormatDuration, NegativeAndNaNAreWrittenAsZero) {
  EXPECT_EQ(FormatDuration(-5), "  0:00:00.00");
  EXPECT_EQ(FormatDuration(std::nan("")), "  0:00:00.00");
  EXPECT_FALSE(FormatDuration(1e300).empty());  // no undefined conversion
  EXPECT_FALSE(FormatDuration(std::numeric_limits<double>::infinity()).empty());
}

// Index 0 is Seconds and 4 is Clock, and indexes outside 0 to 4 give nullopt. Each format's
// English and Russian item text parses back to the same format, and an empty text gives nullopt.
TEST(TimeFormat, IndexesAndItemTextsInBothLanguages) {
  EXPECT_EQ(TimeFormatFromIndex(4), TimeFormat::Clock);
  EXPECT_EQ(TimeFormatFromIndex(0), TimeFormat::Seconds);
  EXPECT_EQ(TimeFormatFromIndex(-1), std::nullopt);
  EXPECT_EQ(TimeFormatFromIndex(5), std::nullopt);
  for (int i = 0; i < 5; ++i) {
    const TimeFormat f = *TimeFormatFromIndex(i);
    EXPECT_EQ(TimeFormatFromItemText(TimeFormatItemEnglish(f)), f);
    EXPECT_EQ(TimeFormatFromItemText(TimeFormatItemRussian(f)), f);
  }
  EXPECT_EQ(TimeFormatItemRussian(TimeFormat::Days), "сут");
  EXPECT_EQ(TimeFormatItemEnglish(TimeFormat::Clock), "HHH:MM:SS.0");
  EXPECT_EQ(TimeFormatFromItemText(""), std::nullopt);
}

// Every form is right-aligned in 12 characters, and the numeric units keep six significant digits:
// 5025.75 s is 83.7625 min, 1.39604 h and 0.0581684 days. No selection gives twelve blanks.
TEST(FormatTimeColumn, TheFiveFormsAndNoSelection) {
  EXPECT_EQ(FormatTimeColumn(5025.75, TimeFormat::Seconds), "     5025.75");
  EXPECT_EQ(FormatTimeColumn(5025.75, TimeFormat::Minutes), "     83.7625");
  EXPECT_EQ(FormatTimeColumn(5025.75, TimeFormat::Hours), "     1.39604");
  EXPECT_EQ(FormatTimeColumn(5025.75, TimeFormat::Days), "   0.0581684");
  EXPECT_EQ(FormatTimeColumn(5025.75, TimeFormat::Clock), "  1:23:45.75");
  EXPECT_EQ(FormatTimeColumn(3725.5, TimeFormat::Seconds), "     3725.50");
  EXPECT_EQ(FormatTimeColumn(3725.5, TimeFormat::Minutes), "     62.0917");
  EXPECT_EQ(FormatTimeColumn(3725.5, TimeFormat::Hours), "     1.03486");
  EXPECT_EQ(FormatTimeColumn(3725.5, TimeFormat::Days), "   0.0431192");
  EXPECT_EQ(FormatTimeColumn(5025.75, std::nullopt), std::string(12, ' '));
}

// The input is in hours: 5025.75 / 3600 hours gives the same texts as 5025.75 seconds through
// FormatTimeColumn. 2 hours is 2 / 24 = 0.0833333 days.
TEST(FormatHoursColumn, ADurationHeldInHours) {
  const double hours = 5025.75 / 3600;
  EXPECT_EQ(FormatHoursColumn(hours, TimeFormat::Seconds), "     5025.75");
  EXPECT_EQ(FormatHoursColumn(hours, TimeFormat::Minutes), "     83.7625");
  EXPECT_EQ(FormatHoursColumn(hours, TimeFormat::Hours), "     1.39604");
  EXPECT_EQ(FormatHoursColumn(hours, TimeFormat::Days), "   0.0581684");
  EXPECT_EQ(FormatHoursColumn(hours, TimeFormat::Clock), "  1:23:45.75");
  EXPECT_EQ(FormatHoursColumn(2, TimeFormat::Days), "   0.0833333");
  EXPECT_EQ(FormatHoursColumn(1, std::nullopt), std::string(12, ' '));
}

// The text is read in the unit selected now, not the one it was written in, so a clock text read
// as seconds gives 0, and so does a seconds text read as clock. Any text that does not fit the
// layout gives 0 rather than a partial value, as does a comma decimal. No selection always gives
// 0.
TEST(ParseTimeColumn, ReadsInTheUnitSelectedNow) {
  struct Case {
    const char* text;
    std::optional<TimeFormat> format;
    double seconds;
  };
  for (auto c : {
           Case{"  1:23:45.75", TimeFormat::Clock, 5025.75},
           Case{"  0:60:00.00", TimeFormat::Clock, 3600},
           Case{" 100:00:00.0", TimeFormat::Clock, 360000},
           Case{"  1000:00:31", TimeFormat::Clock, 3600031},
           Case{" 01:02:03.45", TimeFormat::Clock, 3723.45},
           Case{" 123:04:05.6", TimeFormat::Clock, 443045.6},
           Case{" 12345:06:07", TimeFormat::Clock, 44442367},
           Case{"X 1:00:00.00", TimeFormat::Clock, 3600},  // the first character is never read
           Case{"", TimeFormat::Clock, 0},
           Case{"     5025.75", TimeFormat::Clock, 0},
           Case{"            ", TimeFormat::Clock, 0},
           Case{"  1:2x:45.75", TimeFormat::Clock, 0},  // minutes not a number: 0, not the hours alone
           Case{"   :00:00.00", TimeFormat::Clock, 0},
           Case{"  1:23:4", TimeFormat::Clock, 0},      // too short for its layout
           Case{"  1:23:45.75", TimeFormat::Seconds, 0},
           Case{"     5025.75", TimeFormat::Seconds, 5025.75},
           Case{"     83.7625", TimeFormat::Minutes, 5025.75},
           Case{"     1.50000", TimeFormat::Hours, 5400},
           Case{"   0.2500000", TimeFormat::Days, 21600},
           Case{"    12.5    ", TimeFormat::Seconds, 12.5},
           Case{"", TimeFormat::Seconds, 0},
           Case{"     12,5", TimeFormat::Seconds, 0},
           Case{"     5025.75", std::nullopt, 0},
           Case{"  1:23:45.75", std::nullopt, 0},
       }) {
    EXPECT_DOUBLE_EQ(ParseTimeColumn(c.text, c.format), c.seconds) << '"' << c.text << '"';
  }
}

// Round trips must hold to within half the printed step. That is 0.005 s for two-decimal seconds
// and clock, and 0.003 s for minutes, whose four decimals step by 0.0001 min = 0.006 s.
TEST(ParseTimeColumn, ReadsBackWhatFormatTimeColumnWrote) {
  for (double t : {0.0, 0.01, 59.99, 3600.0, 5025.75, 86399.99, 359999.99}) {
    EXPECT_NEAR(ParseTimeColumn(FormatTimeColumn(t, TimeFormat::Clock), TimeFormat::Clock), t, 0.005) << t;
    EXPECT_NEAR(ParseTimeColumn(FormatTimeColumn(t, TimeFormat::Seconds), TimeFormat::Seconds), t, 0.005) << t;
    EXPECT_NEAR(ParseTimeColumn(FormatTimeColumn(t, TimeFormat::Minutes), TimeFormat::Minutes), t, 0.003) << t;
  }
  // The hour and thousand-hour layouts keep fewer decimals of the seconds.
  EXPECT_NEAR(ParseTimeColumn(FormatTimeColumn(360000.04, TimeFormat::Clock), TimeFormat::Clock), 360000.0, 1e-6);
  // 3600030.5 prints with no decimals of the seconds as 00:31, so it reads back as 3600031, the
  // half second rounded up.
  EXPECT_NEAR(ParseTimeColumn(FormatTimeColumn(3600030.5, TimeFormat::Clock), TimeFormat::Clock), 3600031.0, 1e-6);
}

}  // namespace

namespace {

// Random 64-bit patterns reinterpreted as doubles include NaN, infinities, subnormals and huge
// values, and each formatter must still return a text at least its width. The fixed seed makes any
// failure repeat.
TEST(FormattingRobustness, AnyDoubleGivesATextAndTheSettingsFormReadsBackExactly) {
  std::mt19937_64 rng(2024);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = rng();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    // Two int arguments drawn from the same bits, one from 0 to 18 and one from 0 to 22, vary
    // FixedPointText's parameters; only a nonempty result is required.
    EXPECT_FALSE(platform::FixedPointText(x, static_cast<int>(bits % 19), static_cast<int>(bits % 23)).empty());
    EXPECT_GE(station::FormatFixed6(x).size(), 6u);
    EXPECT_GE(station::FormatFixed9(x).size(), 9u);
    EXPECT_FALSE(station::FormatDuration(x).empty());
    EXPECT_GE(station::FormatTimeColumn(x, station::TimeFormat::Days).size(), 12u);
  }
  // Reals of one or more written with 18 decimals (the settings file's form)
  // keep 18 significant digits and read back to the same double.
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  // Exponents 0 to 16 give magnitudes from 1 to under 1e17 with alternating signs. The 18-decimal
  // text must parse back with ParseReal to exactly the same double.
  std::uniform_int_distribution<int> exponent(0, 16);
  for (int i = 0; i < 20000; ++i) {
    const double x = mantissa(rng) * std::pow(10.0, exponent(rng)) * (i % 2 ? -1 : 1);
    const std::string text = platform::FixedPointText(x, 18, 18);
    EXPECT_EQ(platform::ParseReal(text), x) << text;
  }
}

// Random strings of up to 14 characters from blank, digits, colon, dot, minus and 'x' are read
// under each of the five formats, and none may give NaN or infinity.
TEST(FormattingRobustness, ParseTimeColumnOfAnyTextIsFinite) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> pick(0, 14);
  static constexpr char kChars[] = " 0123456789:.-x";
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    // i % 15 sets the length, so lengths cycle from 0 to 14 and the empty string is included.
    for (int n = i % 15; n > 0; --n) text.push_back(kChars[pick(rng)]);
    for (int f = 0; f < 5; ++f) {
      EXPECT_TRUE(std::isfinite(station::ParseTimeColumn(text, station::TimeFormatFromIndex(f)))) << text;
    }
  }
}

}  // namespace
