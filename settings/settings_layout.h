#pragma once
// The line map of Settings.bin: one value per line, its meaning given only
// by its line number (0 to 5047). The one table below is what the save
// writes, what the load reads and what the tests check.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace station {

inline constexpr int kSettingsLineCount = 5048;
// Line 580 is always written empty and never read.
inline constexpr int kSettingsUnusedLine = 580;
// The line of the language selector; messages before it is read are English.
inline constexpr int kSettingsLanguageLine = 5045;

enum class SettingsEncoding : char {
  Integer = 'I',  // decimal integer; list item indexes ("-1": nothing selected)
  Flag = 'B',     // "1" or "0"
  Real = 'D',     // 18 decimals
  Text = 'T',     // the text itself
};

// Where the value of a line lives: a control of the main window (the name
// is its object name) or a datum of a subsystem (index: the element of a
// family, see SettingsLine::index).
enum class SettingsSlot : std::uint8_t {
  // Controls
  Edit,
  CheckBox,
  RadioButton,
  List,  // item index
  ActivePage,
  WindowHeight,
  WindowWidth,
  // Line 580
  Unused,
  // Data
  SavedFormTop,
  SavedFormLeft,
  ProgramFilePath,
  RawFileName,
  PrevRawFile,
  ClkFileName,
  PendingEndNote,
  RawChartColor,       // index: RawChartColor
  AnalysisChartColor,  // index: AnalysisChartColor
  TableFileName,       // index: 0 TableI, 1 TableP, 2 TableR
  StageEsrCode,        // index 0..3
  CycleTotalsField,    // index 0..14 in the order of the file (SettingsCycleTotalsField)
  StageStateCode,
  PrevStageEndVoltage,
  PrevStageEndCurrent,
  RecentRecordsPos,
  PrevRecordCycle,
  RecentRecordField,  // index: slot * 8 + SettingsRecordField
  PrevRecordTime,
  StepEsrPeriod,    // index: step 0..47
  StepEsrDuration,  // index: step 0..47
};

// The eight lines of one recent record, in file order.
enum SettingsRecordField : int {
  RecordCycle, RecordStep, RecordMode, RecordStepTime, RecordEsr, RecordVoltage, RecordCurrent, RecordTemperature,
};
inline constexpr int kSettingsRecordFieldCount = 8;
inline constexpr int kSettingsCycleTotalsFieldCount = 15;

struct SettingsLine {
  SettingsEncoding encoding;
  SettingsSlot slot;
  // Object name of the control, or the name of the datum ("RecentRecords[3].voltage").
  std::string name;
  int index = 0;
  // The line as written when no settings file could be read: the control's
  // design value or the datum's initial value. None for the window's size,
  // which is whatever it is at that moment.
  std::optional<std::string> firstStart;
  // An integer that other code uses as an index or packs into a field is
  // clamped into [minimum, maximum] when read, so that a damaged file
  // cannot reach outside a table. Other list indexes are handed to their
  // list as read (an index outside its items selects nothing).
  std::optional<int> minimum;
  std::optional<int> maximum;
};

// The 5048 lines in line order (element k describes line k).
const std::vector<SettingsLine>& SettingsFileLayout();

}  // namespace station
