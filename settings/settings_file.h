#pragma once
// Settings.bin, the station's one configuration store: SaveSettingsFile
// writes the whole operator state at every save point, LoadSettingsFile
// restores it once at start-up. Both follow the line map of
// settings/settings_layout.h and know nothing of what they move.
//
// The form layer gives access to the controls through ISettingsControls and
// to the data through SettingsData; everything else is here, without Qt.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charts/chart_state.h"
#include "platform/messages.h"
#include "platform/named_controls.h"
#include "program/compiled_program.h"
#include "program/program_file_state.h"
#include "run/logger_state.h"
#include "run/run_state.h"
#include "tables/table_state.h"

namespace station {

// The main window's controls as the settings file reaches them: the named
// controls (platform/named_controls.h), the active page, the window's size
// and the table loaders. Setting the active page runs no handler; setting
// the window's height or width lays the window out at once (the window keeps
// at least its minimum size).
class ISettingsControls : public platform::INamedControls {
 public:
  virtual int ActivePage() const = 0;
  virtual void SetActivePage(int page) = 0;
  virtual int WindowHeight() const = 0;
  virtual void SetWindowHeight(int height) = 0;
  virtual int WindowWidth() const = 0;
  virtual void SetWindowWidth(int width) = 0;
  // The table loaders; each loads the file its table names, reports its own
  // failures and returns normally.
  virtual void LoadCurrentTable() = 0;
  virtual void LoadPowerTable() = 0;
  virtual void LoadResistanceTable() = 0;
};

// The data the settings file carries, wherever its owners keep them.
struct SettingsData {
  std::int32_t& SavedFormTop;
  std::int32_t& SavedFormLeft;
  ProgramFileState& ProgramFile;
  ResultFilesState& ResultFiles;
  ChartState& Charts;
  TableState& Tables;
  LoggerState& Logger;
  // ESR period and pulse codes of the compiled program's 48 steps.
  std::array<std::uint8_t, kStepRowCount>& StepESRPeriod;
  std::array<std::uint8_t, kStepRowCount>& StepESRDuration;
};

// The 5048 lines of the present state, in line order.
std::vector<std::string> BuildSettingsLines(const ISettingsControls& controls, const SettingsData& data);

// Converts the text of line `line` by its encoding and stores it at once
// into its control or datum. False, with nothing changed, when the text is
// not a valid value for the encoding. Line 580 takes anything and changes
// nothing.
bool ApplySettingsLine(int line, std::string_view text, ISettingsControls& controls, SettingsData& data);

// Applies lines 0 to 5047 in order; a line beyond the end of `lines` reads
// as "" (fine for a text, a failure for a number) and lines beyond 5047 are
// ignored. Stops at the first line that cannot be converted and returns its
// number; none when every line was applied.
std::optional<int> ApplySettingsLines(const std::vector<std::string>& lines, ISettingsControls& controls,
                                      SettingsData& data);

// Everything the two operations work on.
struct SettingsFileAccess {
  ISettingsControls& Controls;
  SettingsData Data;
  platform::IMessages& Messages;
  // The directory of Settings.bin, taken once by the load.
  std::string& SettingsDir;
};

// SettingsDir + "/Settings.bin" ("." for an empty SettingsDir).
std::string SettingsFilePath(const std::string& settingsDir);

// Writes the present state over Settings.bin. The file is replaced whole or
// not at all: a failed or interrupted save leaves the previous file as it
// was. On failure one message, in the language the selector shows, and
// false; callers go on either way.
bool SaveSettingsFile(SettingsFileAccess& access);

enum class SettingsLoadOutcome {
  Read,        // every line applied, the tables reloaded
  OpenFailed,  // no file or no access: design values, file rewritten
  ReadFailed,  // a line could not be converted: file rewritten from the state reached
};
struct SettingsLoadResult {
  SettingsLoadOutcome outcome = SettingsLoadOutcome::Read;
  int failedLine = -1;  // the line that could not be converted
};

// The start-up load: SettingsDir := the working directory ("." when it
// cannot be told), then as LoadSettingsFileIn.
SettingsLoadResult LoadSettingsFile(SettingsFileAccess& access);

// The start-up load with SettingsDir := directory. Applies the file's lines
// in order, each with its handlers at once; after a complete read reloads the
// tables named in it (current, power, resistance). When the file cannot be
// opened, or a line cannot be read, shows the message, keeps the file that
// was there as Settings.bin.bad, and rewrites Settings.bin from the state
// reached (the lines applied so far, the rest at design values).
SettingsLoadResult LoadSettingsFileIn(SettingsFileAccess& access, const std::string& directory);

}  // namespace station
