#pragma once
// The step editor: one call of UpdateStepRow lays a step row out for its
// step type in the chosen language, checks and colours every value against
// the master's model limits and compiles the row into one CompiledStep with
// its one-line description.
//
// The call is pure. The row's controls go in as plain values (RowInputs);
// what the call would set on them comes out as a RowView, in which every
// property left unset means "leave as it is". The form applies the views in
// row order; a row's view never depends on widget visibility read back from
// the screen (the previous row's type combo visibility is passed in as
// state).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/model_parameters.h"
#include "program/compiled_program.h"
#include "program/step_colors.h"
#include "program/step_texts.h"

namespace station {

using row_colors::RowColor;

// The 17 controls of a step row, in the order the refresh pass hands them
// over. The 16 "row controls" are all but the type combo.
enum RowControl : int {
  kTypeCombo,       // ComboBMdStpNN
  kForLabel,        // LabelOnStpNN
  kEdit1,           // EditPrm1StpNN
  kUnit1,           // ComboBPrm1StpNN
  kCaption1,        // Label1StpNN
  kEdit2,           // EditPrm2StpNN
  kUnit2,           // ComboBPrm2StpNN
  kCaption2,        // Label2StpNN
  kEdit3,           // EditPrm3StpNN
  kUnit3,           // ComboBPrm3StpNN
  kCaption3,        // Label3StpNN
  kDuBox,           // CheckBdUStpNN
  kIRangeLabel,     // LabelIRngStpNN
  kIRangeCombo,     // ComboBIRngStpNN
  kEsrLabel,        // LabelESRStpNN
  kEsrPeriodCombo,  // ComboBESRStpNN
  kEsrPulseCombo,   // ComboBESRMdStpNN
};
inline constexpr int kRowControlCount = 17;

// A drop-down list: its item texts and its selected index (-1: nothing
// selected; an index outside the items counts as nothing selected).
struct ComboInput {
  std::vector<std::string> items;
  int index = -1;
  bool HasSelection() const { return index >= 0 && index < static_cast<int>(items.size()); }
  // The selected item's text, "" when nothing is selected.
  const std::string& SelectedText() const;
};

// What the call reads of a row's controls.
struct RowInputs {
  ComboInput type;                     // ComboBMdStpNN
  std::array<std::string, 3> edit;     // EditPrm1..3StpNN texts
  std::array<ComboInput, 3> unit;      // ComboBPrm1..3StpNN
  bool du_checked = false;             // CheckBdUStpNN
  ComboInput irange;                   // ComboBIRngStpNN
  ComboInput esr_period;               // ComboBESRStpNN
  ComboInput esr_pulse;                // ComboBESRMdStpNN
};

// The previous row's type combo as the previous row's call left it in this
// pass (for row 1: row 3's, as it stands).
struct PrevTypeCombo {
  bool shown = false;
  std::string text;  // its selected item's text
};

// What a table step reads of a loaded profile table.
struct ProfileTableView {
  bool Loaded = false;
  double FirstValue = 0.0;
  double ValueMultiplier = 1.0;
  double ExecMin = 0.0;       // smallest scaled value (NoValue when missing)
  double ExecMax = 0.0;       // largest scaled value (NoValue when missing)
  double ExecDuration = 0.0;  // scaled duration, s (NoValue when missing)
};

// Lower current and power bounds are 0 while set; set from the start and
// changed by nothing in the station (the Tasks page marks it with "БО").
inline constexpr bool kNoLowerLimits = true;

// Everything else the call reads.
struct EditorContext {
  platform::UiLanguage language = platform::UiLanguage::English;
  bool GroupLinked = false;
  std::uint8_t GroupMode = ModeNoConnection;
  std::int32_t SlaveRecordsWaiting = 0;
  int ParallelCount = 1;
  ModelParameterTable ModelParameters{};
  std::uint8_t MasterModel = ModelNone;  // AnalyzerModel[0]
  bool NoLowerLimits = kNoLowerLimits;
  ProfileTableView TableI, TableP, TableR;
  // The run's -dU threshold as typed on the Tasks tab (EditdU text and the
  // selected item text of ComboBdU), quoted in charge descriptions.
  std::string EditdUText;
  std::string ComboBdUText;
};

// What a call sets on one control; an unset property is left as it is.
struct ControlView {
  std::optional<bool> shown;
  std::optional<bool> enabled;
  std::optional<RowColor> color;
  std::optional<std::string> caption;
  std::vector<ItemChange> items;  // item texts replaced in place
};

struct RowView {
  std::array<ControlView, kRowControlCount> controls;
  ControlView& operator[](RowControl c) { return controls[c]; }
  const ControlView& operator[](RowControl c) const { return controls[c]; }
};

// The "for" caption goes out in each row's own view: after a pass of 48
// calls in order every label holds it, as if each call had set all 48.
struct StepRowOutput {
  RowView view;  // this row
  // An impulse step lays out the next row (its second row) as well: its 16
  // row controls. Apply after `view`, before the next row's own view.
  bool lays_out_next = false;
  RowView next_view;
  // This row's type combo after the call, for the next row's call.
  bool type_shown = true;
  std::string type_text;
  CompiledStep step;
  // True when the row is valid and editable.
  bool valid = true;
};

// Compiles row `row` (1..48). `next` is row + 1's inputs (row 48's own for
// row 48).
StepRowOutput UpdateStepRow(int row, const PrevTypeCombo& prev, const RowInputs& in,
                            const RowInputs& next, const EditorContext& ctx);

}  // namespace station
