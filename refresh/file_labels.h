#pragma once
// Fitting a file path into a label of fixed width: too wide a path first
// loses its folders, then its file name loses characters from the end,
// with "..." marking the cut. Widths are measured by the caller (the form
// measures in the label's font); characters are code points, so a Cyrillic
// name is never cut inside a letter.
//
// Qt-free.

#include <functional>
#include <string>
#include <string_view>

#include "refresh/form_view.h"

namespace station {

// The width in pixels of a UTF-8 text.
using TextWidth = std::function<int(std::string_view utf8)>;

// What a result file label shows while no file is chosen, in both languages.
inline constexpr std::string_view kNoFileChosen = "Файл не выбран!";

// Widths of the labels that show paths, in pixels.
inline constexpr int kRawFileLabelWidth = 623;    // Label_Ch1RAWFName
inline constexpr int kClkFileLabelWidth = 571;    // Label_Ch1ClkFName
inline constexpr int kTableFileLabelWidth = 266;  // LabelFlTblI, LabelFlTblP, LabelFlTblR

// The text that shows `path` within `maxWidth`:
// - "" gives kNoFileChosen when `noFileText` is set, else "";
// - a path that fits is shown whole;
// - otherwise its root ("C:\" or the first three characters of any other
//   Windows path, "/" of an absolute path with "/" folders), " ...", the
//   separator and the file name, unless the file lies directly in the root,
//   when the candidate is the path itself;
// - a candidate still too wide shows its longest beginning that fits with
//   "..." after it (as if it lost one character before the "..." at a time).
//   A candidate measuring 1000 pixels or more with "..." appended is shown
//   as it is.
// Both "\" and "/" separate folders. A path or file name of more than
// platform::kShownTextChars characters counts as too wide and is cut to
// that many before it is measured, so a pass costs the same whatever the
// path's length.
std::string ShortenPathForLabel(std::string_view path, int maxWidth, bool noFileText, const TextWidth& width);

// The result file labels of a pass: Label_Ch1RAWFName shows RawFileName,
// Label_Ch1ClkFName ClkFileName, in either language.
void ResultFileLabelsView(std::string_view rawFileName, std::string_view clkFileName, const TextWidth& width,
                          FormView& view);

}  // namespace station
