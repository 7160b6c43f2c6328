/*
 * Bridges the form's step-row widgets and the plain mirror the step editor compiles. ReadStepRows
 * copies every row's combos, edits, -dU box, shown and enabled flags and captions into a fresh
 * StepRows. UpdateStepRows hands that mirror to CompileStepRows, and its per-row callback writes
 * each row's view straight back onto that row's widgets. So the widgets remain the only lasting
 * state. StepRowWidget maps each RowControl to its widget and is the one lookup both directions
 * share.
 */
#include "program/step_rows_form.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "app/main_form.h"
#include "refresh/applier_form.h"

namespace {

using station::RowControl;

// Copies every item text and the selected index, so the mirror's list has exactly the combo's
// length and may hold -1 when nothing is selected.
void ReadCombo(const QComboBox* combo, station::ComboInput& out) {
  const int n = combo->count();
  out.items.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out.items[static_cast<std::size_t>(i)] = combo->itemText(i).toStdString();
  out.index = combo->currentIndex();
}

// The caption of a label or of the -dU box; "" for edits and lists.
QString CaptionOf(const QWidget* w) {
  // QCheckBox derives from QAbstractButton, so the -dU box is caught by the second cast; any other
  // widget yields an empty caption.
  if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  return {};
}

}  // namespace

// Every enumerator returns its widget inside the switch; the trailing nullptr is reached only for
// a value outside the RowControl enumerators.
QWidget* StepRowWidget(const ::StepRowWidgets& r, RowControl control) {
  switch (control) {
    case station::kTypeCombo:
      return r.ComboBMdStp;
    case station::kForLabel:
      return r.LabelOnStp;
    case station::kEdit1:
      return r.EditPrm1Stp;
    case station::kUnit1:
      return r.ComboBPrm1Stp;
    case station::kCaption1:
      return r.Label1Stp;
    case station::kEdit2:
      return r.EditPrm2Stp;
    case station::kUnit2:
      return r.ComboBPrm2Stp;
    case station::kCaption2:
      return r.Label2Stp;
    case station::kEdit3:
      return r.EditPrm3Stp;
    case station::kUnit3:
      return r.ComboBPrm3Stp;
    case station::kCaption3:
      return r.Label3Stp;
    case station::kDuBox:
      return r.CheckBdUStp;
    case station::kIRangeLabel:
      return r.LabelIRngStp;
    case station::kIRangeCombo:
      return r.ComboBIRngStp;
    case station::kEsrLabel:
      return r.LabelESRStp;
    case station::kEsrPeriodCombo:
      return r.ComboBESRStp;
    case station::kEsrPulseCombo:
      return r.ComboBESRMdStp;
  }
  return nullptr;
}

// Colours stay at the ControlLook default because no widget colour is read here.
station::StepRowControls ReadStepRow(const ::StepRowWidgets& r) {
  station::StepRowControls row;
  station::RowInputs& in = row.in;
  ReadCombo(r.ComboBMdStp, in.type);
  const QLineEdit* edits[3] = {r.EditPrm1Stp, r.EditPrm2Stp, r.EditPrm3Stp};
  const QComboBox* units[3] = {r.ComboBPrm1Stp, r.ComboBPrm2Stp, r.ComboBPrm3Stp};
  for (std::size_t i = 0; i < 3; ++i) {
    in.edit[i] = edits[i]->text().toStdString();
    ReadCombo(units[i], in.unit[i]);
  }
  in.du_checked = r.CheckBdUStp->isChecked();
  ReadCombo(r.ComboBIRngStp, in.irange);
  ReadCombo(r.ComboBESRStp, in.esr_period);
  ReadCombo(r.ComboBESRMdStp, in.esr_pulse);

  // Looks are filled through StepRowWidget in enum order, so look[c] always belongs to the same
  // control as ComboOf and ApplyRowView use.
  for (int c = 0; c < station::kRowControlCount; ++c) {
    const QWidget* w = StepRowWidget(r, static_cast<RowControl>(c));
    station::ControlLook& look = row.look[static_cast<std::size_t>(c)];
    // Uses the widget's own flags rather than isVisible()/isEnabled(), so a row on a page out of
    // view still reads as the form set it.
    look.shown = formapply::OwnShown(w);
    look.enabled = formapply::OwnEnabled(w);
    look.caption = CaptionOf(w).toStdString();
  }
  return row;
}

station::StepRows ReadStepRows(const TMF& MF) {
  station::StepRows rows;
  for (std::size_t k = 0; k < rows.size(); ++k) rows[k] = ReadStepRow(MF.StepRows[k]);
  return rows;
}

// Each setter compares before writing and returns 0 or 1, so the sum is the count of properties
// actually changed; a row already as wanted returns 0.
int ApplyRowViewToWidgets(const station::RowView& view, const ::StepRowWidgets& r) {
  int n = 0;
  for (int c = 0; c < station::kRowControlCount; ++c) {
    const station::ControlView& v = view.controls[static_cast<std::size_t>(c)];
    QWidget* w = StepRowWidget(r, static_cast<RowControl>(c));
    // Texts and colours before showing: a control shown in this pass
    // appears as it is meant to look.
    if (!v.items.empty()) {
      // Item changes are applied only when the control is really a combo; edits and labels ignore
      // any items in the view.
      if (auto* combo = qobject_cast<QComboBox*>(w)) n += formapply::SetItemChanges(combo, v.items);
    }
    if (v.caption) n += formapply::SetCaption(w, QString::fromStdString(*v.caption));
    if (v.color) n += formapply::SetBackground(w, *v.color);
    if (v.enabled) n += formapply::SetEnabled(w, *v.enabled);
    if (v.shown) n += formapply::SetShown(w, *v.shown);
  }
  return n;
}

station::StepRowsPass UpdateStepRows(TMF& MF, const station::EditorContext& ctx, int* widget_changes) {
  // The mirror lives for this pass only: the widgets are the state.
  station::StepRows rows = ReadStepRows(MF);
  int changes = 0;
  const station::StepRowsPass pass = station::CompileStepRows(
      rows, ctx, MF.Station.Program, [&MF, &changes](int k, const station::StepRowOutput& out) {
        // Rows are numbered 1 to 48 in the callback, while MF.StepRows is indexed from 0.
        const auto row = static_cast<std::size_t>(k - 1);
        changes += ApplyRowViewToWidgets(out.view, MF.StepRows[row]);
        // An impulse step also lays out the following row, and it is written here before that
        // row's own call reads or changes it.
        if (out.lays_out_next) {
          // Row 48 is its own next row.
          const std::size_t next = k < station::kStepRowCount ? row + 1 : row;
          changes += ApplyRowViewToWidgets(out.next_view, MF.StepRows[next]);
        }
      });
  // The count is reported only when the caller asked for it; the pass result is returned either
  // way.
  if (widget_changes != nullptr) *widget_changes = changes;
  return pass;
}
