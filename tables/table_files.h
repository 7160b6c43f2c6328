#pragma once
// Profile table files: reading a point from a line, loading and checking a
// whole file into its table, and closing a table.
//
// A table file is Windows-1251 text with CR LF, LF or CR line ends. Line 0
// is a heading and is never read; every further line is a point: a time in
// seconds, a separator (the last tab, ";" or blank of the line) and a value
// in the table's unit (A, W or ohm). At least two points; times strictly
// increasing; resistance values above 0.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/language.h"
#include "tables/table_state.h"

namespace station {

// A message in both languages; the caller shows the one of the interface
// language (platform::InLanguage).
struct TableMessage {
  std::string English;
  std::string Russian;
  friend bool operator==(const TableMessage&, const TableMessage&) = default;
};

struct TablePoint {
  double time = 0;   // s
  double value = 0;  // A, W or ohm
};

// One point of a table line: the time before the last tab, ";" or blank,
// the value after it, each a real with "." (blanks around a number are
// ignored, an exponent is allowed). None for a line without a separator, an
// empty or unreadable part, and for "nan", "inf" or a number beyond the
// range of a double.
//   "0;1.5", "0\t1.5", "0 1.5", "0 ;1.5" -> point;  "0; 1.5", "0;1.5 ", "0;1;2", "1,5;2" -> none
std::optional<TablePoint> ParseTableLine(std::string_view line);

// Files larger than this are refused as files that cannot be read: they
// would hold the station's only thread for many seconds while they load.
inline constexpr std::size_t kMaxTableFileBytes = 64u * 1024u * 1024u;

// The bytes of the table file at path; none when it cannot be read or is
// larger than kMaxTableFileBytes.
std::optional<std::string> ReadTableFile(const std::string& path);

// Told the load progress (percent of the lines checked) after each line.
using LoadProgressCallback = std::function<void(double loadProgress)>;

// A load that failed: the table is closed (its label reads "?" in black).
struct TableLoadFailure {
  TableMessage Message;  // the message box
  // The label text the operator sees while the message is shown: "ERROR" /
  // "ОШИБКА" in red ("" for platform::UiLanguage::None).
  std::string ErrorLabelText;
};

// Loads the table from the bytes of its file (none: the file could not be
// read) and checks it; FileName names the file and stays as it is on
// success. On success the table is loaded, its lines, statistics and
// FirstTime are set, and its label reads "COMPLETED" / "ВЫПОЛНЕН" in green;
// on any failure the table is closed. language is the interface language.
// The checks stop at the first failing line.
std::optional<TableLoadFailure> LoadTableFromBytes(ProfileTable& table, TableKind kind,
                                                   std::optional<std::string_view> fileBytes,
                                                   platform::UiLanguage language,
                                                   const LoadProgressCallback& progress = {});

// The same, reading the file that FileName names (LoadCurrentTable and its
// twins).
std::optional<TableLoadFailure> LoadTable(ProfileTable& table, TableKind kind, platform::UiLanguage language,
                                          const LoadProgressCallback& progress = {});

// ButtonFOpnTblIClick and its twins, once the open dialog has closed:
// chosenPath is the file the operator chose, "" when the dialog was
// cancelled. A chosen file becomes FileName and is loaded in its place (an
// open table is replaced, not closed first); a cancelled dialog closes the
// table, whose label then reads "?" in the window-text colour.
std::optional<TableLoadFailure> OpenTable(ProfileTable& table, TableKind kind, std::string chosenPath,
                                          platform::UiLanguage language, const LoadProgressCallback& progress = {});

// The label text of a load in progress: the percent with one decimal and
// " %" ("66.7 %").
std::string LoadProgressText(double loadProgress);

// CloseCurrentTable and its twins: no file, no lines, no statistics, not
// running, label "?" in black. FirstTime, StartTime, the multipliers and
// ExecMin, ExecMax, ExecDuration are kept (the refresh recomputes the
// latter from the cleared statistics).
void CloseTable(ProfileTable& table);

}  // namespace station
