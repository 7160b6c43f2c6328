#include "refresh/refresh_form.h"

#include <QComboBox>
#include <QLineEdit>

#include "app/main_form.h"
#include "program/step_rows_form.h"

station::EditorContext StepEditorContext(const TMF& MF) {
  const station::LinkState& link = MF.Station.Link;
  station::EditorContext ctx;
  ctx.language = platform::UiLanguageFromSelector(MF.UiLanguage());
  ctx.GroupLinked = link.GroupLinked != 0;
  ctx.GroupMode = link.GroupMode;
  ctx.SlaveRecordsWaiting = link.SlaveRecordsWaiting;
  ctx.ParallelCount = link.ParallelCount;
  ctx.ModelParameters = link.ModelParameters;
  ctx.MasterModel = link.AnalyzerModel[0];
  // The profile tables keep no statistics yet: every table counts as not
  // loaded, so a table step is refused.
  ctx.TableI = ctx.TableP = ctx.TableR = station::ProfileTableView{};
  ctx.EditdUText = MF.EditdU->text().toStdString();
  ctx.ComboBdUText = MF.ComboBdU->currentText().toStdString();
  return ctx;
}

void RefreshMainForm(TMF& MF) {
  // The step rows: UpdateStepRow for rows 1 to 48 in order; the compiled
  // program goes to MF.Station.Program. ProgramValid, which enables Start,
  // begins from the rows' part of it.
  [[maybe_unused]] const station::StepRowsPass steps = UpdateStepRows(MF, StepEditorContext(MF));
  // The logger handles no record before the first pass has compiled the
  // program its lines and headers describe.
  MF.Station.Run.FirstRefreshDone = 1;
}
