// Fitting paths into the file name labels, measured at 7 pixels per
// character (code point), so that a test can count what fits: 266 pixels
// hold 38 characters.

#include "refresh/file_labels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/text.h"

namespace station {
namespace {

int SevenPixelsPerCharacter(std::string_view text) { return 7 * static_cast<int>(platform::CharLength(text)); }

TEST(ShortenPathForLabel, FitsPathsIntoTheLabel) {
  const struct {
    const char* path;
    int width;
    const char* shown;
  } cases[] = {
      // Nothing chosen.
      {"", 266, "Файл не выбран!"},
      // A path that fits is shown whole, folders included.
      {"C:\\Results\\cell.txt", 266, "C:\\Results\\cell.txt"},
      // Too wide: the folders go, the drive stays.
      {"C:\\Results\\2024\\Battery tests\\March\\cell-0001.txt", 266, "C:\\ ...\\cell-0001.txt"},
      // The file name alone is too wide: its end goes, one character at a
      // time, behind "...".
      {"C:\\Results\\2024\\Battery tests\\cell-0001-long-name-of-the-object.txt", 266,
       "C:\\ ...\\cell-0001-long-name-of-the-..."},
      // A file directly in a drive's root keeps drive and separator.
      {"C:\\cell-0001-a-very-long-name-of-the-object-under-test.txt", 266, "C:\\cell-0001-a-very-long-name-of-th..."},
      // "/" separates folders too: an absolute path keeps its root "/".
      {"/home/operator/results/2024/march/cell.txt", 266, "/ .../cell.txt"},
      {"/cell-0001-a-very-long-name-of-the-object-under-test.txt", 266, "/cell-0001-a-very-long-name-of-the-..."},
      {"D:/data/results/2024/march/experiments/cell.txt", 266, "D:/ .../cell.txt"},
      // Cyrillic names are cut between letters.
      {"C:\\Испытания\\Аккумулятор_свинцовый_номер_двенадцать_и_ещё.txt", 266,
       "C:\\ ...\\Аккумулятор_свинцовый_номер..."},
      // A candidate of 1000 pixels or more with "..." is shown as it is.
      {"C:\\a\\"
       "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij"
       "abcdefghijabcdefghijabcdefghijabcdefghij.txt",
       266,
       "C:\\ ...\\"
       "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij"
       "abcdefghijabcdefghijabcdefghijabcdefghij.txt..."},
      // A label narrower than "..." still ends the trimming.
      {"C:\\Results\\cell-0001.txt", 10, "..."},
  };
  for (const auto& c : cases) {
    const std::string shown = ShortenPathForLabel(c.path, c.width, true, SevenPixelsPerCharacter);
    EXPECT_EQ(shown, c.shown) << c.path;
    // Every result is whole characters.
    EXPECT_EQ(platform::Utf8ToCp1251(shown).find('?'), std::string::npos) << shown;
  }
  EXPECT_EQ(ShortenPathForLabel("", 266, false, SevenPixelsPerCharacter), "");
}

// A path of any length costs a label a few measures of texts no longer than
// a label shows: the measure lays its text out, so this bounds a pass.
TEST(ShortenPathForLabel, VeryLongPathsAreMeasuredOnlyAsFarAsALabelShows) {
  const std::string folders = "C:\\" + std::string(500000, 'f') + "\\";
  const std::string longName(1000000, 'n');
  const struct {
    std::string path;
    int width;
    std::string shown;
  } cases[] = {
      // Long folders, a short name: the folders go unmeasured.
      {folders + "cell.txt", 266, "C:\\ ...\\cell.txt"},
      // A long name: its beginning, wider than 1000 pixels, as it is.
      {"C:\\Results\\" + longName, 266,
       "C:\\ ...\\" + std::string(static_cast<std::size_t>(platform::kShownTextChars), 'n') + "..."},
      // A long name in a drive's root, and a path without any folder.
      {"C:\\" + longName, 623, "C:\\" + std::string(static_cast<std::size_t>(platform::kShownTextChars) - 3, 'n') + "..."},
      {longName, 571, "nnn ...\\" + std::string(static_cast<std::size_t>(platform::kShownTextChars), 'n') + "..."},
      // A name trimmed to fit the label: its longest beginning that fits
      // (89 characters, 623 pixels, with "..."), as dropping one character
      // at a time finds it.
      {"C:\\R\\" + longName.substr(0, 120), 623, "C:\\ ...\\" + std::string(78, 'n') + "..."},
  };
  for (const auto& c : cases) {
    int measures = 0;
    std::int64_t longest = 0;
    const TextWidth counted = [&](std::string_view text) {
      ++measures;
      longest = std::max(longest, platform::CharLength(text));
      return SevenPixelsPerCharacter(text);
    };
    EXPECT_EQ(ShortenPathForLabel(c.path, c.width, true, counted), c.shown) << c.path.substr(0, 20);
    EXPECT_LE(longest, platform::kShownTextChars + 16) << c.path.substr(0, 20);  // root, " ...\\", "..."
    EXPECT_LE(measures, 16) << c.path.substr(0, 20);
  }
}

TEST(ResultFileLabels, RawAndClkLabelsHaveTheirOwnWidths) {
  // 85 characters: 595 pixels, within the RAW label's 623 but not the CLK
  // label's 571.
  const std::string path =
      "C:\\Results\\2024\\Battery tests of March\\Group B\\cell-0001-capacity-check.txt" + std::string(85 - 75, 'x');
  ASSERT_EQ(path.size(), 85u);
  FormView view;
  ResultFileLabelsView(path, "", SevenPixelsPerCharacter, view);
  EXPECT_EQ(view.Find("Label_Ch1RAWFName")->text, path);
  EXPECT_EQ(view.Find("Label_Ch1ClkFName")->text, "Файл не выбран!");
  view.Clear();
  ResultFileLabelsView("", path, SevenPixelsPerCharacter, view);
  EXPECT_EQ(view.Find("Label_Ch1RAWFName")->text, "Файл не выбран!");
  EXPECT_EQ(view.Find("Label_Ch1ClkFName")->text, "C:\\ ...\\cell-0001-capacity-check.txtxxxxxxxxxx");
}

}  // namespace
}  // namespace station
