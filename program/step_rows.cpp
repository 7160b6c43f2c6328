/*
 * Holds the step rows' control state, builds their design-time defaults and runs the compile pass.
 * CompileStepRows calls UpdateStepRow on each row in order and feeds each call the type combo that
 * the previous call left. It applies the returned views through ApplyRowView and stores each
 * compiled step in the program. A later row's call therefore reads whatever earlier calls changed
 * in its inputs.
 */
#include "program/step_rows.h"

namespace station {

namespace {

// Copies the item texts so the combo owns them; the index is stored without checking it against
// their count.
ComboInput DesignCombo(ItemTexts items, int index) {
  ComboInput combo;
  combo.items.assign(items.begin(), items.end());
  combo.index = index;
  return combo;
}

}  // namespace

StepRowControls DesignStepRow(int row) {
  StepRowControls r;
  RowInputs& in = r.in;
  in.type = DesignCombo(TypeListItems(platform::UiLanguage::English, row), 0);
  for (int i = 0; i < 3; ++i) {
    in.edit[i] = std::string(kDesignEditText);
    // Each unit combo gets kUnitItemCount empty items, so later item changes have slots to fill in
    // place.
    in.unit[i].items.assign(kUnitItemCount, std::string());
    in.unit[i].index = 0;
  }
  in.du_checked = false;
  in.irange = DesignCombo(kDesignCurrentRangeItems, 0);
  in.esr_period = DesignCombo(EsrPeriodItems(platform::UiLanguage::English), kDesignEsrPeriodIndex);
  in.esr_pulse = DesignCombo(EsrPulseItems(platform::UiLanguage::English), kDesignEsrPulseIndex);

  r[kTypeCombo].shown = true;
  r[kForLabel].caption = std::string(kForCaption.en);
  r[kDuBox].caption = std::string(kDuBoxCaption);
  r[kEsrLabel].caption = std::string(kEsrLabelCaption);
  r[kIRangeLabel].caption = std::string(kCurrentRangeLabelCaption);
  return r;
}

StepRows DesignStepRows() {
  StepRows rows;
  for (int k = 1; k <= kStepRowCount; ++k) rows[static_cast<std::size_t>(k - 1)] = DesignStepRow(k);
  return rows;
}

// Returns null for edits, labels and the check box, which hold no items to replace.
ComboInput* ComboOf(RowInputs& in, RowControl c) {
  switch (c) {
    case kTypeCombo: return &in.type;
    case kUnit1: return &in.unit[0];
    case kUnit2: return &in.unit[1];
    case kUnit3: return &in.unit[2];
    case kIRangeCombo: return &in.irange;
    case kEsrPeriodCombo: return &in.esr_period;
    case kEsrPulseCombo: return &in.esr_pulse;
    default: return nullptr;
  }
}

void ApplyRowView(const RowView& view, StepRowControls& row) {
  for (int c = 0; c < kRowControlCount; ++c) {
    const ControlView& v = view.controls[static_cast<std::size_t>(c)];
    ControlLook& look = row.look[static_cast<std::size_t>(c)];
    if (v.shown) look.shown = *v.shown;
    if (v.enabled) look.enabled = *v.enabled;
    if (v.color) look.color = *v.color;
    if (v.caption) look.caption = *v.caption;
    // Item changes reach only combos, and any change whose index falls outside the combo's current
    // items is dropped.
    if (v.items.empty()) continue;
    ComboInput* combo = ComboOf(row.in, static_cast<RowControl>(c));
    if (combo == nullptr) continue;
    for (const ItemChange& change : v.items) {
      if (change.index >= 0 && change.index < static_cast<int>(combo->items.size())) {
        combo->items[static_cast<std::size_t>(change.index)] = change.text;
      }
    }
  }
}

StepRowsPass CompileStepRows(StepRows& rows, const EditorContext& ctx, CompiledProgram& program,
                             const std::function<void(int row, const StepRowOutput&)>& on_row) {
  StepRowsPass pass;
  // Row 1 looks at row 3's type combo as it stands; every later row at the
  // previous row's combo as that row's call left it.
  PrevTypeCombo prev{rows[2][kTypeCombo].shown, rows[2].in.type.SelectedText()};
  for (int k = 1; k <= kStepRowCount; ++k) {
    StepRowControls& row = rows[static_cast<std::size_t>(k - 1)];
    // The last row passes itself as `next`, as UpdateStepRow's contract asks for row 48.
    StepRowControls& next = k < kStepRowCount ? rows[static_cast<std::size_t>(k)] : row;
    StepRowOutput out = UpdateStepRow(k, prev, row.in, next.in, ctx);
    ApplyRowView(out.view, row);
    // This is applied after this row's view and before the next call, so the next row's call reads
    // the combo items this impulse step replaced.
    if (out.lays_out_next) ApplyRowView(out.next_view, next);
    if (!out.valid) pass.all_rows_valid = false;
    // The next iteration's prev comes from this call's output, not from the applied look.
    prev.shown = out.type_shown;
    prev.text = out.type_text;
    if (on_row) on_row(k, out);
    // The step is stored whether or not the row is valid; it is moved, so on_row must run before
    // this.
    program.Store(k - 1, std::move(out.step));
  }
  // This is checked once after every row is stored.
  pass.program_empty = program.IsEmpty();
  return pass;
}

}  // namespace station
