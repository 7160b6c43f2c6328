#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform;

TEST(Cp1251, CyrillicAndSymbolsRoundTrip) {
  const std::string utf8 = "Объект: Ёж ё № ° « » — € ™ Ґ ґ АЯая";
  const std::string bytes = Utf8ToCp1251(utf8);
  EXPECT_EQ(bytes.size(), static_cast<std::size_t>(CharLength(utf8)));  // one byte per character
  EXPECT_EQ(Cp1251ToUtf8(bytes), utf8);
  // A few bytes at known places of the code page.
  EXPECT_EQ(Utf8ToCp1251("А"), "\xC0");
  EXPECT_EQ(Utf8ToCp1251("я"), "\xFF");
  EXPECT_EQ(Utf8ToCp1251("Ё"), "\xA8");
  EXPECT_EQ(Utf8ToCp1251("ё"), "\xB8");
  EXPECT_EQ(Utf8ToCp1251("°"), "\xB0");
  EXPECT_EQ(Utf8ToCp1251("№"), "\xB9");
  EXPECT_EQ(Utf8ToCp1251("€"), "\x88");
}

TEST(Cp1251, EveryByteDecodesAndComesBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Cp1251, UnmappableAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp1251("a中b"), "a?b");
  EXPECT_EQ(Utf8ToCp1251("😀"), "?");
  EXPECT_EQ(Utf8ToCp1251("é"), "?");
  // Malformed UTF-8: a lone continuation byte, a cut sequence, an overlong
  // form and an encoded surrogate; one "?" per byte that cannot be read.
  EXPECT_EQ(Utf8ToCp1251("\x80"), "?");
  EXPECT_EQ(Utf8ToCp1251("x\xD0"), "x?");
  EXPECT_EQ(Utf8ToCp1251("\xC0\xAF"), "??");
  EXPECT_EQ(Utf8ToCp1251("\xED\xA0\x80"), "???");
}

TEST(CharHelpers, CountCharactersNotBytes) {
  EXPECT_EQ(CharLength(""), 0);
  EXPECT_EQ(CharLength("Объект: "), 8);
  EXPECT_EQ(CharLeft("Объект: имя", 8), "Объект: ");
  EXPECT_EQ(CharLeft("Объ", 10), "Объ");
  EXPECT_EQ(CharLeft("Объ", 0), "");
  EXPECT_EQ(CharLeft("Объ", -3), "");
  EXPECT_EQ(CharRight("файл-00000001.txt", 12), "00000001.txt");
  EXPECT_EQ(CharRight("ёж", 5), "ёж");
  EXPECT_EQ(CharRight("ёж", 1), "ж");
  EXPECT_EQ(CharRight("ёж", -1), "");
}

TEST(ShownText, CutsAfterTheLastCharacterShownAndMarksTheCut) {
  EXPECT_EQ(ShownText("", 3), "");
  EXPECT_EQ(ShownText("Ячейка", 6), "Ячейка");    // exactly as many: whole
  EXPECT_EQ(ShownText("Ячейка", 5), "Ячейк...");  // cut between letters
  EXPECT_EQ(ShownText("№7 cell", 2), "№7...");
  EXPECT_EQ(ShownText("abc", 0), "...");
  // The window's own limit: a million characters shows the first 1024.
  const std::string million(1000000, 'x');
  const std::string shown = ShownText(million);
  EXPECT_EQ(shown, std::string(static_cast<std::size_t>(kShownTextChars), 'x') + "...");
  EXPECT_EQ(ShownText(std::string(static_cast<std::size_t>(kShownTextChars), 'x')).size(),
            static_cast<std::size_t>(kShownTextChars));
}

TEST(CharHelpers, ColumnsAreOneBasedAndCutShort) {
  const std::string line = "Цикл 12345";
  EXPECT_EQ(CharColumns(line, 1, 4), "Цикл");
  EXPECT_EQ(CharColumns(line, 6, 10), "12345");
  EXPECT_EQ(CharColumns(line, 6, 20), "12345");  // runs past the end
  EXPECT_EQ(CharColumns(line, 11, 20), "");      // starts past the end
  EXPECT_EQ(CharColumns(line, 5, 4), "");
  EXPECT_EQ(CharColumns(line, 0, 1), "Ц");
  EXPECT_EQ(CharColumns("", 1, 8), "");
}

TEST(PadLeft, PadsNeverCutsAndStopsAt1000) {
  EXPECT_EQ(PadLeft("abc", 2), "abc");
  EXPECT_EQ(PadLeft("abc", 3), "abc");
  EXPECT_EQ(PadLeft("abc", 5), "  abc");
  EXPECT_EQ(PadLeft("", 3), "   ");
  EXPECT_EQ(PadLeft("x", 0), "x");
  EXPECT_EQ(PadLeft("x", -5), "x");
  EXPECT_EQ(PadLeft("7", 1500), std::string(999, ' ') + "7");
  EXPECT_EQ(PadLeftZeros("123456789", 8), "123456789");
  EXPECT_EQ(PadLeftZeros("-5", 3), "0-5");
  EXPECT_EQ(PadLeftZeros("7", 2), "07");
  // Widths count characters: a Cyrillic text is not taken for a longer one.
  EXPECT_EQ(PadLeft("ОК", 4), "  ОК");
}

}  // namespace
