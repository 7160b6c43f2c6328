// Arbitrary bytes and arbitrary doubles through every conversion of the
// platform layer: each must end with a value or a clear failure, without
// reading outside its input (the sanitizer build runs this too).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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
    platform::ParseInteger(view);

    const std::string utf8 = platform::Cp1251ToUtf8(view);
    EXPECT_EQ(platform::Utf8ToCp1251(utf8), text);  // every byte comes back
    platform::Utf8ToCp1251(view);  // malformed UTF-8 as often as not
    const std::int64_t n = platform::CharLength(view);
    EXPECT_LE(platform::CharRight(view, 5).size(), text.size());
    EXPECT_LE(platform::CharColumns(view, 3, 9).size(), text.size());
    EXPECT_LE(platform::CharLeft(view, n + 3).size(), text.size());

    std::size_t total = 0;
    for (const auto& line : platform::SplitLines(view)) total += line.size();
    EXPECT_LE(total, text.size());
  }
}

TEST(GarbageInput, AnyDoubleConvertsToIntegersWithoutUndefinedBehaviour) {
  std::mt19937_64 rng(777);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = rng();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    platform::TruncToInt64(x);
    platform::RoundHalfUpToInt64(x);
  }
}

}  // namespace
