#pragma once
// The Tables page as the refresh pass shows it, and the multipliers it
// parses: what each table's statistics, execution values and multiplier
// edits show, and the scaled statistics (ExecMin, ExecMax, ExecDuration)
// that the step editor checks table steps against and the step records
// carry.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/model_parameters.h"
#include "link/protocol.h"
#include "platform/colors.h"
#include "platform/language.h"
#include "program/step_editor.h"
#include "tables/table_state.h"

namespace station {

// A multiplier edit's text as the table takes it: a number within
// -9999999..9999999 (the bounds included), or NoValue and the edit marked
// invalid.
struct TableMultiplier {
  double value = NoValue;
  bool accepted = false;
};
TableMultiplier ParseTableMultiplier(std::string_view text);

// Min, Max and Duration scaled by the multipliers; NoValue where a factor
// is NoValue; ExecMin and ExecMax ordered (a negative value multiplier
// swaps them).
struct ExecStats {
  double ExecMin = NoValue;
  double ExecMax = NoValue;
  double ExecDuration = NoValue;
  friend bool operator==(const ExecStats&, const ExecStats&) = default;
};
ExecStats DeriveExecStats(double min, double max, double duration, double valueMultiplier, double timeMultiplier);

// The multiplier stage of one table, run on every pass: the two edits
// parsed into ValueMultiplier and TimeMultiplier, and ExecMin, ExecMax,
// ExecDuration derived from them. Returns the colours of the two edits.
struct MultiplierEditColors {
  platform::Color value;
  platform::Color time;
  friend bool operator==(const MultiplierEditColors&, const MultiplierEditColors&) = default;
};
MultiplierEditColors ApplyTableMultipliers(ProfileTable& table, std::string_view valueText, std::string_view timeText);

// What the step editor checks a table step against and describes it with:
// Loaded, FirstValue, ValueMultiplier and the scaled statistics as the
// multiplier stage left them.
ProfileTableView StepEditorTableView(const ProfileTable& table);

// The scaled extent of the three tables, which the step records of table
// steps carry (their current range follows it).
void SetTableExtents(StepRecordSources& sources, const TableState& tables);

// The position of the table's progress bar: ExecProgress truncated toward
// zero, kept within the bar's 0..1000 (NaN gives 0).
int TableProgressPosition(double execProgress);

// Open and both multiplier edits are usable only while the group is linked
// and idle; Close also needs an open file.
struct TableControlsEnabled {
  bool open = false;
  bool close = false;
  bool edits = false;
  friend bool operator==(const TableControlsEnabled&, const TableControlsEnabled&) = default;
};
TableControlsEnabled TableControlsEnabling(bool groupLinked, std::uint8_t groupMode, const ProfileTable& table);

// One value label: its text and, where the page colours it, its font
// colour (none: the label keeps the form's colour).
struct TableValueLabel {
  std::string text;
  std::optional<platform::Color> color;
  friend bool operator==(const TableValueLabel&, const TableValueLabel&) = default;
};

// The eight value labels of a table in the language; none for
// platform::UiLanguage::None (the labels stay as they are).
// Statistics and scaled statistics show "?" for NoValue; the scaled ones
// are red outside the model's bounds (the duration outside
// ModelMinStepDuration..kMaxStepSeconds), black otherwise.
struct TableValuesView {
  TableValueLabel min, max, duration;              // LabelMnVlTblTbl, LabelMxVlTblTbl, LabelDrtVlTblTbl
  TableValueLabel execMin, execMax, execDuration;  // LabelMnVlTbl, LabelMxVlTbl, LabelDrtVlTbl
  TableValueLabel elapsed, value;                  // LabelTmTbl, LabelVlTbl
  friend bool operator==(const TableValuesView&, const TableValuesView&) = default;
};
std::optional<TableValuesView> TableValues(const ProfileTable& table, TableKind kind,
                                           const ModelParameterTable& model, platform::UiLanguage language);

}  // namespace station
