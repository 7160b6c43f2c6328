#pragma once
// Geometry arithmetic of the main window: every position and size that follows
// the window's outer size, and the placement of the two result memos of the
// Results page. The form applies these numbers to its controls; keeping them
// here lets them be tested without a window.
//
// All sizes are pixels. H and W are the window's outer height and width,
// frame included.

#include <span>

namespace station {

// The window's smallest outer size, which is also its design size.
inline constexpr int kMinFormWidth = 891;
inline constexpr int kMinFormHeight = 621;

// Outer size minus client size, for a window system that reports no frame
// (the window hidden, no window manager, offscreen): the frame with which the
// 891 x 621 minimum window has a client area of 875 x 582.
inline constexpr int kFrameAllowanceWidth = 16;
inline constexpr int kFrameAllowanceHeight = 39;

// Step rows of the program group: ScrollBoxPrg holds rows 4 to 45, 22 pixels
// each, and shows five rows at its smallest height of 110 pixels.
inline constexpr int kStepRowPitch = 22;
inline constexpr int kScrollBoxPrgMinHeight = 110;
inline constexpr int kMaxProgramExtraRows = 38;

// Rows shown in addition to the smallest five: the whole 22-pixel rows in the
// program group's height less 155, none when that is below 22 (negative
// included), at most 38.
int ProgramExtraRows(int programGroupHeight);

// The rows of labels, edits and progress bars of the three table groups lie at
// the table group's height less a fixed offset.
enum class TableRow {
  Analysis,             // LabelAnTbl, LabelAnRsltTbl
  TableMin,             // LabelMnTblTbl, LabelMnVlTblTbl
  TableMax,             // LabelMxTblTbl, LabelMxVlTblTbl
  TableDuration,        // LabelDrtTblTbl, LabelDrtVlTblTbl
  ValueMultiplierEdit,  // EditMltVlTbl
  ValueMultiplierLabel, // LabelMultVlTbl
  TimeMultiplierEdit,   // EditMltTmTbl
  TimeMultiplierLabel,  // LabelMultTTbl
  ExecMin,              // LabelMnTbl, LabelMnVlTbl
  ExecMax,              // LabelMxTbl, LabelMxVlTbl
  ExecDuration,         // LabelDrtTbl, LabelDrtVlTbl
  ProgressLabel,        // LabelPrgsTbl
  ProgressBar,          // ProgressBarTbl
  TimeAndValue,         // LabelLTmTbl, LabelTmTbl, LabelLVlTbl, LabelVlTbl
};
inline constexpr int kTableRowCount = 14;
int TableRowOffset(TableRow row);

// Everything the resize handling sets, in the order it sets it; each value may
// use the ones before it.
struct FormLayout {
  int GroupBxCtrlTop;
  int PageControlHeight;
  int PageControlWidth;
  // Tasks page
  int GroupBoxSvTop;
  int GroupBoxEndTop;
  int GroupBoxPrgHeight;
  int GroupBoxLimitsTop;
  int GroupBoxdUTop;
  int ProgramButtonsTop;  // Edit_ClkSt, B_PrgLoadCh1, B_PrgSaveCh1, in GroupBoxPrg
  int ProgramLabelsTop;   // LabelClkStCh1, LabelPrgCh1, in GroupBoxPrg
  int ProgramExtraRows;
  int ScrollBoxPrgHeight;
  // Tables page
  int TableGroupHeight;  // GroupBTblI, GroupBTblP, GroupBTblR
  int TableMemoHeight;   // MemoTblI, MemoTblP, MemoTblR
  // Graphs page
  int GroupBChrtRwHeight;
  int GroupBChrtRwWidth;
  int ChrtRwHeight;
  int ChrtRwWidth;
  int ButtonChrtRwbmpTop;
  int ButtonChrtRwbmpLeft;
  int FloatingGroupsTop;  // GroupB_ChrtRwSt, GroupB_RawView, GroupBAnB, GroupBClkRzOpn
  // Analysis page
  int GroupBoxAnStTop;
  int GroupBoxChrtCkHeight;
  int GroupBoxChrtCkWidth;
  int ChrtCkHeight;
  int ChrtCkWidth;
  int ButtonChrtCkBmpTop;
  int ButtonChrtCkBmpLeft;
  int GroupBAnStTop;
};

FormLayout ComputeFormLayout(int outerHeight, int outerWidth);

// The outer width from which both result memos stand side by side.
inline constexpr int kWideResultsWidth = 1399;

// Placement of MemoRwRz0 (RAW) and Memo_Ch1ClkRz (CLK) and their column
// headings Label_RAWNm and Label_CLKNm. MemoRwRz0's left edge stays at 1.
struct ResultMemosLayout {
  int MemoHeight;               // both memos
  bool PreviewRadiosEnabled;    // RadioB_RAWRzPreview, RadioB_ClkRzPreview
  int ClkLabelLeft;             // Label_CLKNm
  // False on a narrow window with neither preview chosen: the widths, the
  // CLK memo's place and the headings' visibility stay as they are.
  bool Arranged;
  int RawMemoWidth;
  int ClkMemoLeft;
  int ClkMemoWidth;
  bool RawLabelVisible;
  bool ClkLabelVisible;
};

ResultMemosLayout ComputeResultMemos(int pageControlHeight, int outerWidth, bool rawPreviewChosen,
                                     bool clkPreviewChosen);

// A rectangle in screen pixels: left and top edge, width and height.
struct ScreenRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The window's outer rectangle as restored from the settings file, made safe
// to show before the window appears. A damaged file may hold any size and
// position; a window far larger than the screen ties up the whole program
// while it is drawn.
// - The size is held within the available area of the screen the window lies
//   on most, and at or above the minimum (the minimum wins on a screen smaller
//   than it).
// - A position that leaves the window wholly off every screen becomes the
//   first-start position; a window partly on a screen keeps its position.
// `screens` holds the available areas, the screen the window opens on first;
// with none the rectangle is returned unchanged.
ScreenRect BoundRestoredWindow(const ScreenRect& restored, std::span<const ScreenRect> screens,
                               int firstStartLeft, int firstStartTop);

}  // namespace station
