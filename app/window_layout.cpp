/*
 * Pure pixel arithmetic for the main window, free of Qt so it can be tested without a window.
 * ComputeFormLayout derives every control position and size from the outer height and width by
 * fixed offsets, later fields building on PageControlHeight and PageControlWidth.
 * ComputeResultMemos chooses between the side-by-side and the one-memo preview placements of the
 * two result memos. BoundRestoredWindow clamps a window rectangle read from the settings file. It
 * sizes that rectangle against each screen's available area, keeps the restored position if any
 * screen shares pixels with it, then tries the first-start position, and finally settles on the
 * first screen.
 */
#include "app/window_layout.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace station {

// With a group height of 250, spare is 95 and 95 / 22 gives 4 rows. A height of 170 leaves 15,
// which is below one row, so it gives 0. A height of 1200 gives 47, which is capped at 38.
// Negative spare returns before the division.
int ProgramExtraRows(int programGroupHeight) {
  const int spare = programGroupHeight - 155;
  if (spare < kStepRowPitch) return 0;
  const int rows = spare / kStepRowPitch;
  return rows > kMaxProgramExtraRows ? kMaxProgramExtraRows : rows;
}

int TableRowOffset(TableRow row) {
  switch (row) {
    case TableRow::Analysis: return 168;
    case TableRow::TableMin: return 156;
    case TableRow::TableMax: return 144;
    case TableRow::TableDuration: return 132;
    case TableRow::ValueMultiplierEdit: return 117;
    case TableRow::ValueMultiplierLabel: return 114;
    case TableRow::TimeMultiplierEdit: return 97;
    case TableRow::TimeMultiplierLabel: return 94;
    case TableRow::ExecMin: return 75;
    case TableRow::ExecMax: return 63;
    case TableRow::ExecDuration: return 51;
    case TableRow::ProgressLabel: return 36;
    case TableRow::ProgressBar: return 34;
    case TableRow::TimeAndValue: return 20;
  }
  // Reached only for a value outside the listed enumerators.
  return 0;
}

// At the minimum 621 x 891 window, PageControlHeight is 519 and GroupBoxPrgHeight is 159. That
// leaves 4 spare pixels, so there are no extra rows and ScrollBoxPrgHeight stays 110.
// TableGroupHeight is 490 and TableMemoHeight is 268.
FormLayout ComputeFormLayout(int H, int W) {
  FormLayout l{};
  l.GroupBxCtrlTop = H - 104;
  l.PageControlHeight = H - 102;
  l.PageControlWidth = W - 16;
  const int pc = l.PageControlHeight;
  l.GroupBoxSvTop = pc - 135;
  l.GroupBoxEndTop = pc - 270;
  l.GroupBoxPrgHeight = pc - 360;
  l.GroupBoxLimitsTop = pc - 179;
  l.GroupBoxdUTop = l.GroupBoxLimitsTop;
  l.ProgramButtonsTop = l.GroupBoxPrgHeight - 28;
  l.ProgramLabelsTop = l.GroupBoxPrgHeight - 25;
  l.ProgramExtraRows = ProgramExtraRows(l.GroupBoxPrgHeight);
  l.ScrollBoxPrgHeight = kScrollBoxPrgMinHeight + kStepRowPitch * l.ProgramExtraRows;
  l.TableGroupHeight = H - 131;
  l.TableMemoHeight = l.TableGroupHeight - 222;
  l.GroupBChrtRwHeight = pc - 29;
  l.GroupBChrtRwWidth = l.PageControlWidth - 108;
  l.ChrtRwHeight = l.GroupBChrtRwHeight - 17;
  l.ChrtRwWidth = l.GroupBChrtRwWidth - 8;
  l.ButtonChrtRwbmpTop = l.GroupBChrtRwHeight - 42;
  l.ButtonChrtRwbmpLeft = l.GroupBChrtRwWidth - 46;
  l.FloatingGroupsTop = l.GroupBxCtrlTop;
  l.GroupBoxAnStTop = pc - 79;
  l.GroupBoxChrtCkHeight = pc - 78;
  l.GroupBoxChrtCkWidth = l.PageControlWidth - 119;
  l.ChrtCkHeight = pc - 95;
  l.ChrtCkWidth = l.PageControlWidth - 131;
  l.ButtonChrtCkBmpTop = l.GroupBoxChrtCkHeight - 42;
  l.ButtonChrtCkBmpLeft = l.GroupBoxChrtCkWidth - 47;
  l.GroupBAnStTop = pc - 170;
  return l;
}

ResultMemosLayout ComputeResultMemos(int pageControlHeight, int outerWidth, bool rawPreviewChosen,
                                     bool clkPreviewChosen) {
  ResultMemosLayout m{};
  m.MemoHeight = pageControlHeight - 59;
  // From 1399 pixels wide, both memos stand side by side and the preview choice is ignored. RAW
  // spans 528 pixels from the left edge 1, and CLK starts at 532.
  if (outerWidth >= kWideResultsWidth) {
    m.PreviewRadiosEnabled = false;
    m.Arranged = true;
    m.RawMemoWidth = 528;
    m.ClkMemoLeft = 532;
    m.ClkMemoWidth = 843;
    m.ClkLabelLeft = 537;
    m.RawLabelVisible = true;
    m.ClkLabelVisible = true;
    return m;
  }
  m.PreviewRadiosEnabled = true;
  m.ClkLabelLeft = 27;
  // When both previews are chosen, the CLK block runs second and wins. When neither is chosen, m{}
  // leaves Arranged false and the widths at 0.
  if (rawPreviewChosen) {
    m.Arranged = true;
    m.RawLabelVisible = true;
    m.ClkLabelVisible = false;
    m.RawMemoWidth = 843;
    m.ClkMemoLeft = 847;
    m.ClkMemoWidth = 20;
  }
  if (clkPreviewChosen) {
    m.Arranged = true;
    m.RawLabelVisible = false;
    m.ClkLabelVisible = true;
    m.RawMemoWidth = 20;
    m.ClkMemoLeft = 24;
    m.ClkMemoWidth = 843;
  }
  return m;
}

namespace {

// The minimum wins over the area. For example, restored 5000 with 1920 available gives 1920, while
// an 800-pixel area gives the minimum 891.
int BoundLength(int restored, int minimum, int available) {
  return std::max(minimum, std::min(restored, available));
}

// The rectangle with its size held to the area and to the minimum.
ScreenRect SizedFor(const ScreenRect& r, const ScreenRect& area) {
  return {r.Left, r.Top, BoundLength(r.Width, kMinFormWidth, area.Width),
          BoundLength(r.Height, kMinFormHeight, area.Height)};
}

// Pixels the rectangle shares with the area; 64-bit, as a restored edge may
// lie anywhere in the 32-bit range.
std::int64_t SharedPixels(const ScreenRect& r, const ScreenRect& area) {
  // Overlap length of two one-dimensional spans, clamped at zero. For example, left 100 and width
  // 1000 against left 0 and width 1920 gives 1000.
  const auto shared = [](std::int64_t a0, std::int64_t aLength, std::int64_t b0, std::int64_t bLength) {
    return std::max<std::int64_t>(0, std::min(a0 + aLength, b0 + bLength) - std::max(a0, b0));
  };
  return shared(r.Left, r.Width, area.Left, area.Width) * shared(r.Top, r.Height, area.Top, area.Height);
}

// The rectangle sized for the screen it shares most pixels with once sized
// for it (the first such screen on a tie); none when it lies on no screen.
std::optional<ScreenRect> OnBestScreen(const ScreenRect& r, std::span<const ScreenRect> screens) {
  std::optional<ScreenRect> best;
  std::int64_t bestShared = 0;
  for (const ScreenRect& area : screens) {
    const ScreenRect sized = SizedFor(r, area);
    const std::int64_t shared = SharedPixels(sized, area);
    // The strict comparison keeps the first screen on a tie and never picks a screen with zero
    // overlap, so best stays empty when the rectangle lies on no screen.
    if (shared > bestShared) {
      bestShared = shared;
      best = sized;
    }
  }
  return best;
}

}  // namespace

ScreenRect BoundRestoredWindow(const ScreenRect& restored, std::span<const ScreenRect> screens,
                               int firstStartLeft, int firstStartTop) {
  if (screens.empty()) return restored;
  if (const auto placed = OnBestScreen(restored, screens)) return *placed;
  // The first-start rectangle keeps the restored size, which OnBestScreen then bounds to the
  // chosen screen.
  const ScreenRect firstStart{firstStartLeft, firstStartTop, restored.Width, restored.Height};
  if (const auto placed = OnBestScreen(firstStart, screens)) return *placed;
  // Even the first-start position lies on no screen here. The size is fitted to the first screen,
  // but the position is kept as given.
  return SizedFor(firstStart, screens.front());
}

}  // namespace station
