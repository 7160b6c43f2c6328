#pragma once
// The 48 step rows as plain state, and the compile of all of them as one
// refresh pass does it.
//
// StepRowControls mirrors what a row's 17 controls hold: the values the
// editor reads (RowInputs) and what it sets on them (shown, enabled, colour,
// caption). The form can keep one mirror per row, copy the operator's input
// into it, run the pass and push only what changed to the widgets; tests and
// benchmarks run whole passes on it without a window.

#include <array>
#include <functional>

#include "program/compiled_program.h"
#include "program/step_editor.h"

namespace station {

struct ControlLook {
  bool shown = false;
  bool enabled = false;
  RowColor color = row_colors::clWindow;
  std::string caption;
};

struct StepRowControls {
  RowInputs in;
  std::array<ControlLook, kRowControlCount> look;
  ControlLook& operator[](RowControl c) { return look[c]; }
  const ControlLook& operator[](RowControl c) const { return look[c]; }
};

using StepRows = std::array<StepRowControls, kStepRowCount>;

// A row's controls as the form is designed: the type combo shown with its
// English list (20 or 17 items) and "Nop" selected, every other control
// hidden; value edits "1"; unit combos of 4 empty items, item 0 selected; ESR
// period "5s", pulse "5ms"; current range items "150А", "40А" (Cyrillic А),
// item 0; captions "for", "-dU", "ESR:", "Диапазон I:"; all disabled.
StepRowControls DesignStepRow(int row);
StepRows DesignStepRows();

// The combo behind a control, nullptr for edits, labels and the -dU box.
ComboInput* ComboOf(RowInputs& in, RowControl c);

// Sets what the view sets; an item change outside a combo's items is left
// out (lists never grow) and the selected index is kept.
void ApplyRowView(const RowView& view, StepRowControls& row);

// Outcome of compiling the 48 rows.
struct StepRowsPass {
  bool all_rows_valid = true;  // every UpdateStepRow call returned 1
  bool program_empty = false;  // all 48 StepType entries are 0
  // The step rows' part of ProgramValid.
  bool ProgramValid() const { return all_rows_valid && !program_empty; }
};

// Calls UpdateStepRow for rows 1 to 48 in order, as the refresh pass does:
// row 1 is given row 3's type combo as its previous one, row 48 is its own
// next row; each row's view (and an impulse step's view of the next row) is
// applied before the next call, and each step is stored at index row - 1.
// `on_row`, when given, sees every call's output in row order (the form
// applies it to its widgets there).
StepRowsPass CompileStepRows(StepRows& rows, const EditorContext& ctx, CompiledProgram& program,
                             const std::function<void(int row, const StepRowOutput&)>& on_row = {});

}  // namespace station
