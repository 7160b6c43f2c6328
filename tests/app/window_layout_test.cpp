/*
 * Tests the pure layout arithmetic without building any widget. ComputeFormLayout turns a window
 * height and width, in that order, into the places and sizes of the form's groups.
 * ProgramExtraRows decides how many program rows the program group gains. TableRowOffset places
 * the table rows, ComputeResultMemos arranges the two result memos, BoundRestoredWindow keeps a
 * restored rectangle on the known screens, and KeyFilterKeeps decides which characters a numeric
 * edit accepts.
 */
#include "app/window_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "app/key_filter.h"

namespace {

using station::ComputeFormLayout;
using station::ComputeResultMemos;
using station::ProgramExtraRows;

// At the minimum size of 621 high and 891 wide, every field has a fixed expected value. For
// example, PageControlHeight is 519 = 621 − 102 and PageControlWidth is 875 = 891 − 16.
TEST(WindowLayout, MinimumWindowSizesEveryPage) {
  const station::FormLayout l = ComputeFormLayout(621, 891);
  EXPECT_EQ(l.GroupBxCtrlTop, 517);
  EXPECT_EQ(l.PageControlHeight, 519);
  EXPECT_EQ(l.PageControlWidth, 875);
  EXPECT_EQ(l.GroupBoxSvTop, 384);
  EXPECT_EQ(l.GroupBoxEndTop, 249);
  EXPECT_EQ(l.GroupBoxPrgHeight, 159);
  EXPECT_EQ(l.GroupBoxLimitsTop, 340);
  EXPECT_EQ(l.GroupBoxdUTop, 340);
  EXPECT_EQ(l.ProgramButtonsTop, 131);
  EXPECT_EQ(l.ProgramLabelsTop, 134);
  // The program group is 159 pixels high here, below the 177 needed for one extra row, so there
  // are none.
  EXPECT_EQ(l.ProgramExtraRows, 0);
  EXPECT_EQ(l.ScrollBoxPrgHeight, 110);
  EXPECT_EQ(l.TableGroupHeight, 490);
  EXPECT_EQ(l.TableMemoHeight, 268);
  EXPECT_EQ(l.GroupBChrtRwHeight, 490);
  EXPECT_EQ(l.GroupBChrtRwWidth, 767);
  EXPECT_EQ(l.ChrtRwHeight, 473);
  EXPECT_EQ(l.ChrtRwWidth, 759);
  EXPECT_EQ(l.ButtonChrtRwbmpTop, 448);
  EXPECT_EQ(l.ButtonChrtRwbmpLeft, 721);
  EXPECT_EQ(l.FloatingGroupsTop, 517);
  EXPECT_EQ(l.GroupBoxAnStTop, 440);
  EXPECT_EQ(l.GroupBoxChrtCkHeight, 441);
  EXPECT_EQ(l.GroupBoxChrtCkWidth, 756);
  EXPECT_EQ(l.ChrtCkHeight, 424);
  EXPECT_EQ(l.ChrtCkWidth, 744);
  EXPECT_EQ(l.ButtonChrtCkBmpTop, 399);
  EXPECT_EQ(l.ButtonChrtCkBmpLeft, 709);
  EXPECT_EQ(l.GroupBAnStTop, 349);
}

// Extra program rows by the program group's height: whole 22-pixel rows in
// the height less 155, none below one row, at most 38.
TEST(WindowLayout, ProgramRowsFollowTheProgramGroupHeight) {
  // Traces: 177 − 155 = 22 gives 1 row and 199 − 155 = 44 gives 2. 176 leaves 21 pixels and gives
  // 0. Negative and small heights give 0, and anything from 155 + 22 × 38 up stays at 38.
  const struct {
    int groupHeight;
    int rows;
  } cases[] = {
      {-500, 0}, {0, 0}, {154, 0}, {155, 0}, {159, 0}, {176, 0}, {177, 1}, {198, 1}, {199, 2},
      {155 + 22 * 38 - 1, 37}, {155 + 22 * 38, 38}, {155 + 22 * 39, 38}, {100000, 38},
  };
  // A failing case prints the group height it was given.
  for (const auto& c : cases) EXPECT_EQ(ProgramExtraRows(c.groupHeight), c.rows) << c.groupHeight;
}

// Outer height 638 gives a program group of 176, 0 extra rows and a scroll box of 110. Height 639
// gives 177, 1 row and 132 = 110 + 22. The cap of 38 rows gives 946 = 110 + 38 × 22, which is 43
// rows of 22 pixels.
TEST(WindowLayout, ScrollBoxGrowsByWholeRowsAndStopsAtThirtyEight) {
  // Program group 176 and 177 pixels high: outer heights 638 and 639.
  EXPECT_EQ(ComputeFormLayout(638, 891).GroupBoxPrgHeight, 176);
  EXPECT_EQ(ComputeFormLayout(638, 891).ScrollBoxPrgHeight, 110);
  EXPECT_EQ(ComputeFormLayout(639, 891).GroupBoxPrgHeight, 177);
  EXPECT_EQ(ComputeFormLayout(639, 891).ScrollBoxPrgHeight, 132);
  // However tall the window, 43 rows' height at most.
  EXPECT_EQ(ComputeFormLayout(5000, 891).ScrollBoxPrgHeight, 946);
  EXPECT_EQ(ComputeFormLayout(100000, 891).ScrollBoxPrgHeight, 946);
  // The extra rows always fit between the scroll box's top and the cycle row.
  for (int h = 621; h < 2000; ++h) {
    // For each height from 621 to 1999, the scroll box's bottom (top 17 plus its height) must not
    // pass the program buttons. At 621 that is 17 + 110 = 127 ≤ 131.
    const station::FormLayout l = ComputeFormLayout(h, 891);
    EXPECT_LE(17 + l.ScrollBoxPrgHeight, l.ProgramButtonsTop) << h;
  }
}

// Each table row stands at a fixed pixel offset above the bottom of the table group, whatever the
// window size.
TEST(WindowLayout, TableRowsStandAtTheirOffsetsFromTheGroupBottom) {
  using station::TableRow;
  const struct {
    TableRow row;
    int offset;
  } rows[] = {
      {TableRow::Analysis, 168},      {TableRow::TableMin, 156},      {TableRow::TableMax, 144},
      {TableRow::TableDuration, 132}, {TableRow::ValueMultiplierEdit, 117}, {TableRow::ValueMultiplierLabel, 114},
      {TableRow::TimeMultiplierEdit, 97}, {TableRow::TimeMultiplierLabel, 94}, {TableRow::ExecMin, 75},
      {TableRow::ExecMax, 63},        {TableRow::ExecDuration, 51},   {TableRow::ProgressLabel, 36},
      {TableRow::ProgressBar, 34},    {TableRow::TimeAndValue, 20},
  };
  // Ties this list to kTableRowCount, so a row added to the enum fails to compile until it is
  // listed here.
  static_assert(sizeof(rows) / sizeof(rows[0]) == station::kTableRowCount);
  for (const auto& r : rows) EXPECT_EQ(station::TableRowOffset(r.row), r.offset);
}

// Arguments are the page height, the window width, RAW chosen and CLK chosen. The memo height is
// 519 − 59 = 460. At 1398 wide, the chosen RAW memo is 843 wide and the CLK memo is a 20-pixel
// strip at 843 + 4 = 847.
TEST(ResultMemos, NarrowWindowShowsTheChosenMemoWide) {
  // 1398 pixels wide, RAW chosen: RAW wide, CLK a 20-pixel strip.
  auto m = ComputeResultMemos(519, 1398, true, false);
  EXPECT_EQ(m.MemoHeight, 460);
  EXPECT_TRUE(m.PreviewRadiosEnabled);
  EXPECT_TRUE(m.Arranged);
  EXPECT_EQ(m.ClkLabelLeft, 27);
  EXPECT_EQ(m.RawMemoWidth, 843);
  EXPECT_EQ(m.ClkMemoLeft, 847);
  EXPECT_EQ(m.ClkMemoWidth, 20);
  EXPECT_TRUE(m.RawLabelVisible);
  EXPECT_FALSE(m.ClkLabelVisible);

  // With CLK chosen the roles swap: RAW is the 20-pixel strip and CLK starts at 20 + 4 = 24. The
  // chosen memo is 843 wide at 891 as at 1398.
  m = ComputeResultMemos(519, 891, false, true);
  EXPECT_TRUE(m.PreviewRadiosEnabled);
  EXPECT_EQ(m.RawMemoWidth, 20);
  EXPECT_EQ(m.ClkMemoLeft, 24);
  EXPECT_EQ(m.ClkMemoWidth, 843);
  EXPECT_FALSE(m.RawLabelVisible);
  EXPECT_TRUE(m.ClkLabelVisible);
}

// 1399 is one pixel wider than the narrow case above and already shows both memos. RAW is 528
// wide, CLK starts at 528 + 4 = 532, and the memo height is 798 − 59 = 739. The result is the same
// whichever preview is chosen, and the preview radios are disabled.
TEST(ResultMemos, WideWindowShowsBothSideBySide) {
  for (bool raw : {true, false}) {
    const auto m = ComputeResultMemos(798, 1399, raw, !raw);
    EXPECT_EQ(m.MemoHeight, 739);
    EXPECT_FALSE(m.PreviewRadiosEnabled);
    EXPECT_TRUE(m.Arranged);
    EXPECT_EQ(m.RawMemoWidth, 528);
    EXPECT_EQ(m.ClkMemoLeft, 532);
    EXPECT_EQ(m.ClkMemoWidth, 843);
    EXPECT_EQ(m.ClkLabelLeft, 537);
    EXPECT_TRUE(m.RawLabelVisible);
    EXPECT_TRUE(m.ClkLabelVisible);
  }
}

// With neither preview chosen, Arranged is false, while the radios stay enabled and ClkLabelLeft
// is still 27.
TEST(ResultMemos, NarrowWindowWithNoPreviewChosenKeepsThePlacement) {
  const auto m = ComputeResultMemos(519, 1000, false, false);
  EXPECT_TRUE(m.PreviewRadiosEnabled);
  EXPECT_EQ(m.ClkLabelLeft, 27);
  EXPECT_FALSE(m.Arranged);
}

// Screens and rectangles are Left, Top, Width, Height. Size is held between the 891 × 621 minimum
// and the size of the screen the window lies on, and the minimum wins over a smaller screen. A
// window that lies on no screen moves to the fallback position. With no screen known, the
// rectangle comes back unchanged.
TEST(RestoredWindow, SizeAndPositionAreKeptToTheScreens) {
  using station::ScreenRect;
  const ScreenRect desk{0, 0, 1920, 1040};      // one screen, task bar below
  const ScreenRect beside{1920, 0, 2560, 1400};  // a larger second screen on its right
  const ScreenRect small{0, 0, 800, 600};        // smaller than the minimum window
  const struct {
    const char* what;
    std::vector<ScreenRect> screens;
    ScreenRect restored;
    ScreenRect expected;
  } cases[] = {
      {"as a normal close left it", {desk}, {100, 50, 1200, 800}, {100, 50, 1200, 800}},
      {"99999 high and wide", {desk}, {10, 10, 99999, 99999}, {10, 10, 1920, 1040}},
      {"zero", {desk}, {10, 10, 0, 0}, {10, 10, 891, 621}},
      {"-5 everywhere: partly on the screen", {desk}, {-5, -5, -5, -5}, {-5, -5, 891, 621}},
      {"just above the screen", {desk}, {0, 0, 1921, 1041}, {0, 0, 1920, 1040}},
      {"just inside the screen", {desk}, {0, 0, 1920, 1040}, {0, 0, 1920, 1040}},
      {"the minimum", {desk}, {0, 0, 891, 621}, {0, 0, 891, 621}},
      {"just below the minimum", {desk}, {0, 0, 890, 620}, {0, 0, 891, 621}},
      {"screen smaller than the minimum", {small}, {0, 0, 99999, 99999}, {0, 0, 891, 621}},
      {"partly off to the left and above", {desk}, {-500, -300, 1000, 700}, {-500, -300, 1000, 700}},
      {"one pixel on the screen", {desk}, {1919, 1039, 1000, 700}, {1919, 1039, 1000, 700}},
      {"wholly right of the screen", {desk}, {1920, 0, 1000, 700}, {10, 10, 1000, 700}},
      {"wholly below the screen", {desk}, {0, 1040, 1000, 700}, {10, 10, 1000, 700}},
      {"wholly above the screen", {desk}, {0, -700, 1000, 700}, {10, 10, 1000, 700}},
      {"99999 everywhere", {desk}, {99999, 99999, 99999, 99999}, {10, 10, 1920, 1040}},
      {"32-bit extremes", {desk}, {INT_MAX, INT_MIN, INT_MAX, INT_MIN}, {10, 10, 1920, 621}},
      {"on the screen only at its damaged width", {desk}, {-5000, 0, 99999, 800}, {10, 10, 1920, 800}},
      {"on the second screen, larger than the first", {desk, beside}, {2000, 100, 2400, 1300},
       {2000, 100, 2400, 1300}},
      {"on the second screen, 99999", {desk, beside}, {2000, 100, 99999, 99999}, {2000, 100, 2560, 1400}},
      {"across both, mostly on the first", {desk, beside}, {100, 0, 1900, 1200}, {100, 0, 1900, 1040}},
      {"off both screens", {desk, beside}, {5000, 0, 800, 600}, {10, 10, 891, 621}},
      {"no screen known", {}, {5000, 0, 99999, 0}, {5000, 0, 99999, 0}},
  };
  for (const auto& c : cases) {
    // The trailing 10, 10 are the fallback position, as the cases wholly off the screen show. In
    // "on the screen only at its damaged width", left −5000 meets the screen at width 99999 but
    // not at the bounded 1920, so the window moves. In "across both", the height is held to the
    // first screen's 1040.
    const ScreenRect r = station::BoundRestoredWindow(c.restored, c.screens, 10, 10);
    EXPECT_EQ(r, c.expected) << c.what << ": " << r.Left << ", " << r.Top << ", " << r.Width << " x " << r.Height;
  }
}

// Digits keeps 0–9 and backspace, DigitsPoint also keeps '.', and DigitsMinusPoint also keeps '-'.
// Every other character is refused, including Enter, Ctrl+V's control character, Escape, NUL,
// exponent letters and digits of other scripts.
TEST(KeyFilters, EachKeepsExactlyItsCharacters) {
  using station::KeyFilter;
  using station::KeyFilterKeeps;
  const struct {
    char32_t ch;
    bool digits, point, minus;
  } cases[] = {
      {U'0', true, true, true},     {U'5', true, true, true},     {U'9', true, true, true},
      {0x08, true, true, true},     // backspace
      {U'.', false, true, true},    {U'-', false, false, true},   {U'a', false, false, false},
      {U'E', false, false, false},  {U'e', false, false, false},  {U'+', false, false, false},
      {U',', false, false, false},  {U' ', false, false, false},  {0x0D, false, false, false},  // Enter
      {0x16, false, false, false},  // Ctrl+V
      {0x1B, false, false, false},  {U'\u0410', false, false, false},  // Cyrillic А
      {U'\u0660', false, false, false},                                 // Arabic-Indic zero
      {0x00, false, false, false},
  };
  for (const auto& c : cases) {
    // The character is printed as its unsigned code so a failure names it readably.
    EXPECT_EQ(KeyFilterKeeps(KeyFilter::Digits, c.ch), c.digits) << static_cast<unsigned>(c.ch);
    EXPECT_EQ(KeyFilterKeeps(KeyFilter::DigitsPoint, c.ch), c.point) << static_cast<unsigned>(c.ch);
    EXPECT_EQ(KeyFilterKeeps(KeyFilter::DigitsMinusPoint, c.ch), c.minus) << static_cast<unsigned>(c.ch);
  }
}

}  // namespace
