#include "program/step_rows_form.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include "app/main_form.h"
#include "app/palette.h"

namespace {

using station::RowControl;

void ReadCombo(const QComboBox* combo, station::ComboInput& out) {
  const int n = combo->count();
  out.items.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out.items[static_cast<std::size_t>(i)] = combo->itemText(i).toStdString();
  out.index = combo->currentIndex();
}

// The widget's own flags: hidden or disabled by itself, whatever its page
// or group box does.
bool OwnShown(const QWidget* w) { return !w->isHidden(); }
bool OwnEnabled(const QWidget* w) { return w->isEnabledTo(w->parentWidget()); }

// The caption of a label or of the -dU box; "" for edits and lists.
QString CaptionOf(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  return {};
}

// Each setter returns the number of properties it changed.
int SetCaption(QWidget* w, const std::string& caption) {
  const QString text = QString::fromStdString(caption);
  if (auto* label = qobject_cast<QLabel*>(w)) {
    if (label->text() == text) return 0;
    label->setText(text);
    return 1;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    if (button->text() == text) return 0;
    button->setText(text);
    return 1;
  }
  return 0;
}

int SetItems(QWidget* w, const std::vector<station::ItemChange>& changes) {
  auto* combo = qobject_cast<QComboBox*>(w);
  if (combo == nullptr) return 0;
  int n = 0;
  for (const station::ItemChange& change : changes) {
    if (change.index < 0 || change.index >= combo->count()) continue;
    const QString text = QString::fromStdString(change.text);
    if (combo->itemText(change.index) == text) continue;
    combo->setItemText(change.index, text);
    ++n;
  }
  return n;
}

int SetColor(QWidget* w, platform::Color color) {
  // SetBackgroundColor leaves a palette that already shows the colour as it
  // is; a palette it replaced is no longer a copy of the old one.
  const QPalette before = w->palette();
  SetBackgroundColor(w, color);
  return w->palette().isCopyOf(before) ? 0 : 1;
}

}  // namespace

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

  for (int c = 0; c < station::kRowControlCount; ++c) {
    const QWidget* w = StepRowWidget(r, static_cast<RowControl>(c));
    station::ControlLook& look = row.look[static_cast<std::size_t>(c)];
    look.shown = OwnShown(w);
    look.enabled = OwnEnabled(w);
    look.caption = CaptionOf(w).toStdString();
  }
  return row;
}

station::StepRows ReadStepRows(const TMF& MF) {
  station::StepRows rows;
  for (std::size_t k = 0; k < rows.size(); ++k) rows[k] = ReadStepRow(MF.StepRows[k]);
  return rows;
}

int ApplyRowViewToWidgets(const station::RowView& view, const ::StepRowWidgets& r) {
  int n = 0;
  for (int c = 0; c < station::kRowControlCount; ++c) {
    const station::ControlView& v = view.controls[static_cast<std::size_t>(c)];
    QWidget* w = StepRowWidget(r, static_cast<RowControl>(c));
    // Texts and colours before showing: a control shown in this pass
    // appears as it is meant to look.
    if (!v.items.empty()) n += SetItems(w, v.items);
    if (v.caption) n += SetCaption(w, *v.caption);
    if (v.color) n += SetColor(w, *v.color);
    if (v.enabled && *v.enabled != OwnEnabled(w)) {
      w->setEnabled(*v.enabled);
      ++n;
    }
    if (v.shown && *v.shown != OwnShown(w)) {
      w->setVisible(*v.shown);
      ++n;
    }
  }
  return n;
}

station::StepRowsPass UpdateStepRows(TMF& MF, const station::EditorContext& ctx, int* widget_changes) {
  // The mirror lives for this pass only: the widgets are the state.
  station::StepRows rows = ReadStepRows(MF);
  int changes = 0;
  const station::StepRowsPass pass = station::CompileStepRows(
      rows, ctx, MF.Station.Program, [&MF, &changes](int k, const station::StepRowOutput& out) {
        const auto row = static_cast<std::size_t>(k - 1);
        changes += ApplyRowViewToWidgets(out.view, MF.StepRows[row]);
        if (out.lays_out_next) {
          // Row 48 is its own next row.
          const std::size_t next = k < station::kStepRowCount ? row + 1 : row;
          changes += ApplyRowViewToWidgets(out.next_view, MF.StepRows[next]);
        }
      });
  if (widget_changes != nullptr) *widget_changes = changes;
  return pass;
}
