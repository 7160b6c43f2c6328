// Arbitrary bytes and arbitrary doubles through every conversion of the
// platform layer: each must end with a value or a clear failure, without
// reading outside its input (the sanitizer build runs this too).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "platform/numbers.h"
#include "platform/rounding.h"
#include "platform/text.h"
#include "platform/text_files.h"

namespace {

std::string RandomText(std::mt19937& rng) {
  // Mostly characters that numbers and line ends are made of, some bytes of
  // any value.
  static constexpr char kAlphabet[] = "0123456789 .,+-eE$xX:\r\n\t";
  std::uniform_int_distribution<int> length(0, 24);
  std::uniform_int_distribution<int> pick(0, 3);
  std::uniform_int_distribution<int> alphabet(0, sizeof kAlphabet - 2);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string s;
  for (int n = length(rng); n > 0; --n) {
    s.push_back(pick(rng) == 0 ? static_cast<char>(byte(rng)) : kAlphabet[alphabet(rng)]);
  }
  return s;
}

TEST(GarbageInput, TextConversionsAndParsersStayInsideTheirInput) {
  std::mt19937 rng(12345);
  for (int i = 0; i < 20000; ++i) {
    const std::string text = RandomText(rng);
    // Copy into a buffer of exactly its size, so that any read past the end
    // is a heap overflow the sanitizer reports.
    std::unique_ptr<char[]> exact(new char[text.size() + 1]);
    std::memcpy(exact.get(), text.data(), text.size());
    const std::string_view view(exact.get(), text.size());

    if (const auto v = platform::ParseNumber(view)) {
      EXPECT_TRUE(std::isfinite(*v)) << text;
    }
    if (const auto v = platform::ParseReal(view)) {
      EXPECT_TRUE(std::isfinite(*v)) << text;
    }
    if (const auto v = platform::ParseInteger(view)) {
      // The value written out again reads back the same; a decimal integer
      // reads as the same real number.
      EXPECT_EQ(platform::ParseInteger(std::to_string(*v)), *v) << text;
      if (text.find_first_of("$xX") == std::string::npos) {
        EXPECT_EQ(platform::ParseReal(view), static_cast<double>(*v)) << text;
      }
    }

    const std::string utf8 = platform::Cp1251ToUtf8(view);
    EXPECT_EQ(platform::Utf8ToCp1251(utf8), text);  // every byte comes back
    // Malformed UTF-8 as often as not: every character, and every byte of a
    // malformed one, becomes one byte.
    EXPECT_LE(platform::Utf8ToCp1251(view).size(), text.size()) << text;
    const std::int64_t n = platform::CharLength(view);
    EXPECT_LE(platform::CharRight(view, 5).size(), text.size());
    EXPECT_LE(platform::CharColumns(view, 3, 9).size(), text.size());
    EXPECT_LE(platform::CharLeft(view, n + 3).size(), text.size());

    std::size_t total = 0;
    for (const auto& line : platform::SplitLines(view)) total += line.size();
    EXPECT_LE(total, text.size());
  }
}

// What a conversion of `x` must give: NaN gives 0, values at or beyond the
// int64 limits the saturated codes, anything else `whole`, which is then an
// integer inside the range.
std::int64_t Expected(double x, double whole) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (std::isnan(x)) return 0;
  if (whole >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (whole <= -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(whole);
}

TEST(GarbageInput, AnyDoubleConvertsToIntegersWithoutUndefinedBehaviour) {
  std::mt19937_64 rng(777);
  int saturated = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = rng();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    const std::int64_t truncated = platform::TruncToInt64(x);
    EXPECT_EQ(truncated, Expected(x, std::trunc(x))) << x;
    // Rounded half up as floor(x + 0.5), then converted likewise.
    EXPECT_EQ(platform::RoundHalfUpToInt64(x), Expected(x, std::floor(x + 0.5))) << x;
    saturated += truncated == std::numeric_limits<std::int64_t>::max() ||
                 truncated == std::numeric_limits<std::int64_t>::min();
  }
  // Nearly half of all bit patterns lie beyond the range: the saturated
  // codes were checked thousands of times.
  EXPECT_GT(saturated, 1000);
}

}  // namespace
