#include "calibration/calibration_form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <string>
#include <utility>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "calibration/calibration.h"
#include "link/link_form.h"
#include "platform/language.h"
#include "refresh/applier_form.h"
#include "station/config_commands.h"

namespace {


station::CalibrationInputs InputsOf(TMF& MF) {
  return station::CalibrationInputsFromLink(MF.Station.Link, MF.UiLanguage());
}

// What a handler does after the procedure's own handler: the command goes
// out at once, and the screen shows what the handler changed.
void Done(TMF& MF, const std::optional<station::CalibrationCommand>& command) {
  if (command) station::SendCalibrationCommand(MF.Station, *command, AnalyzerSockets(MF));
  ApplyCalibrationScreen(MF);
}

// A label's text; a label that sizes itself to its text is brought to its
// new size at once.
int SetLabelText(QLabel* label, const QString& text) {
  if (formapply::SetCaption(label, text) == 0) return 0;
  if (!label->wordWrap() && label->pixmap().isNull()) label->resize(label->sizeHint());
  return 1;
}

int SetEditText(QLineEdit* edit, const QString& text) {
  if (edit->text() == text) return 0;
  edit->setText(text);
  return 1;
}

int SetFlags(QWidget* w, const station::CalibControl& c) {
  return formapply::SetEnabled(w, c.enabled) + formapply::SetShown(w, c.visible);
}

// A label: text, font colour, enabled, shown.
int ApplyLabel(QLabel* label, const station::CalibControl& c) {
  return SetLabelText(label, FromUtf8(c.text)) + formapply::SetFontColor(label, c.color) + SetFlags(label, c);
}

// A button or the group box: caption, enabled, shown.
int ApplyCaption(QWidget* w, const station::CalibControl& c) {
  return formapply::SetCaption(w, FromUtf8(c.text)) + SetFlags(w, c);
}

}  // namespace

void ButtonClStartClick(TMF& MF) {
  // The typed code is handed over for the comparison only; nothing keeps it.
  Done(MF, station::ButtonClStartClick(MF.Station.Calibration, MF.EditPASSWORD->text().toStdString()));
}

void ButtonClEnClick(TMF& MF) { Done(MF, station::ButtonClEnClick(MF.Station.Calibration)); }

void ButtonClAcptClick(TMF& MF) {
  // The entry as the operator left it, even if no tick has seen it yet.
  station::EditClVlTrueChange(MF.Station.Calibration, MF.EditClVlTrue->text().toStdString());
  Done(MF, station::ButtonClAcptClick(MF.Station.Calibration, InputsOf(MF)));
}

void ButtonClNextClick(TMF& MF) { Done(MF, station::ButtonClNextClick(MF.Station.Calibration)); }

void ButtonClAbortClick(TMF& MF) { Done(MF, station::ButtonClAbortClick(MF.Station.Calibration)); }

void LabelClPointClick(TMF& MF, station::CalibPoint point) {
  Done(MF, station::CalibPointLabelClick(MF.Station.Calibration, point));
}

void EditClVlTrueChange(TMF& MF) {
  station::EditClVlTrueChange(MF.Station.Calibration, MF.EditClVlTrue->text().toStdString());
}

int ApplyCalibrationScreen(TMF& MF) {
  const station::CalibrationScreen& v = MF.Station.Calibration.Screen;
  int changes = 0;

  changes += ApplyCaption(MF.GroupBoxCl, v.GroupBoxCl);
  changes += ApplyLabel(MF.LabelPASSWORD, v.LabelPASSWORD);
  // The password field: only its flags; what is typed stays the operator's,
  // except that it is emptied while the procedure is unavailable.
  changes += SetFlags(MF.EditPASSWORD, v.EditPASSWORD);
  if (v.ClearPassword && !MF.EditPASSWORD->text().isEmpty()) {
    MF.EditPASSWORD->clear();
    ++changes;
  }
  changes += ApplyCaption(MF.ButtonClStart, v.ButtonClStart);
  changes += ApplyCaption(MF.ButtonClAbort, v.ButtonClAbort);

  for (int i = 0; i < station::kCalibLabelCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    changes += ApplyLabel(MF.CalibrationPointLabels[k], v.PointLabels[k]);
  }

  const std::pair<QLabel*, const station::CalibControl*> labels[] = {
      {MF.LabelExtPS, &v.LabelExtPS},
      {MF.LabelExtPSPrm, &v.LabelExtPSPrm},
      {MF.LabelTrueAV, &v.LabelTrueAV},
      {MF.LabelTrueAVRng, &v.LabelTrueAVRng},
      {MF.LabelClSt, &v.LabelClSt},
      {MF.LabelClStVl, &v.LabelClStVl},
      {MF.LabelClStVlUnts, &v.LabelClStVlUnts},
      {MF.LabelClRslt, &v.LabelClRslt},
      {MF.LabelClVl, &v.LabelClVl},
      {MF.LabelClRsltUnts, &v.LabelClRsltUnts},
      {MF.LabelClRsltTrue, &v.LabelClRsltTrue},
      {MF.LabelClRsltTrueUnts, &v.LabelClRsltTrueUnts},
      {MF.LabelVlSt, &v.LabelVlSt},
      {MF.LabelClEnd, &v.LabelClEnd},
      {MF.LabelClDev, &v.LabelClDev},
      {MF.LabelClRstDev, &v.LabelClRstDev},
      {MF.LabelClRstDevUnts, &v.LabelClRstDevUnts},
  };
  for (const auto& [label, control] : labels) changes += ApplyLabel(label, *control);

  QLabel* const pictures[station::kCalibPictureCount] = {MF.PanelClUBNC, MF.PanelClUV, MF.PanelClUBAT, MF.PanelClI,
                                                         MF.PanelClTOBJ};
  for (int p = 0; p < station::kCalibPictureCount; ++p) {
    changes += formapply::SetShown(pictures[p], v.Pictures[static_cast<std::size_t>(p)].visible);
  }

  for (const auto& [button, control] : {std::pair{MF.ButtonClEn, &v.ButtonClEn}, std::pair{MF.ButtonClAcpt, &v.ButtonClAcpt},
                                        std::pair{MF.ButtonClNext, &v.ButtonClNext}}) {
    changes += ApplyCaption(button, *control);
  }

  changes += SetEditText(MF.EditClVlTrue, FromUtf8(v.EditClVlTrue.text));
  changes += formapply::SetFontColor(MF.EditClVlTrue, v.EditClVlTrue.color);
  changes += SetFlags(MF.EditClVlTrue, v.EditClVlTrue);
  return changes;
}
