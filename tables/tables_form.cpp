#include "tables/tables_form.h"

#include <QLabel>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "app/memo_view.h"
#include "app/palette.h"
#include "platform/language.h"
#include "tables/table_files.h"

namespace {

using station::TableKind;

TableGroupControls& ControlsOf(TMF& MF, TableKind kind) { return MF.Tbl[static_cast<std::size_t>(kind)]; }
station::ProfileTable& TableOf(TMF& MF, TableKind kind) { return station::TableOf(MF.Station.Tables, kind); }

void SetResultLabel(TMF& MF, TableKind kind, const std::string& text, platform::Color color) {
  QLabel* label = ControlsOf(MF, kind).LabelAnRsltTbl;
  const QString shown = QString::fromStdString(text);
  if (label->text() != shown) label->setText(shown);
  SetTextColor(label, color);
}

// The memo shows the table's lines, the result label its outcome; a failure
// shows its error text while its message is on the screen, and the label
// of the closed table once the operator has acknowledged it. The table is
// consistent (closed, not loaded) before the message box opens: the link
// cycle keeps running while it is shown.
void ReportLoad(TMF& MF, TableKind kind, const std::optional<station::TableLoadFailure>& failure) {
  ControlsOf(MF, kind).MemoTbl->ShowLines(TableOf(MF, kind).Lines);
  if (failure) {
    if (!failure->ErrorLabelText.empty()) SetResultLabel(MF, kind, failure->ErrorLabelText, platform::clRed);
    platform::ShowInLanguage(MF.Messages(), MF.UiLanguage(), failure->Message.English, failure->Message.Russian);
  }
  ShowTableResult(MF, kind);
}

void LoadTableOf(TMF& MF, TableKind kind) {
  const auto failure = station::LoadTable(TableOf(MF, kind), kind, MF.UiLanguage());
  ReportLoad(MF, kind, failure);
}

void CloseTableOf(TMF& MF, TableKind kind) {
  station::CloseTable(TableOf(MF, kind));
  ReportLoad(MF, kind, std::nullopt);
}

bool RunDialog(TFileDialog& dialog, QWidget* parent) { return dialog.Execute(parent); }

}  // namespace

void ShowTableResult(TMF& MF, TableKind kind) {
  const station::ProfileTable& t = TableOf(MF, kind);
  SetResultLabel(MF, kind, t.ResultText, t.ResultColor);
}

void LoadCurrentTable(TMF& MF) { LoadTableOf(MF, TableKind::Current); }
void LoadPowerTable(TMF& MF) { LoadTableOf(MF, TableKind::Power); }
void LoadResistanceTable(TMF& MF) { LoadTableOf(MF, TableKind::Resistance); }

void OpenTableThroughDialog(TMF& MF, TableKind kind, const FileDialogRunner& runDialog) {
  TFileDialog& dialog = *ControlsOf(MF, kind).OpenDialogTbl;
  const std::string chosen = runDialog(dialog, &MF) ? dialog.FileName.toStdString() : std::string();
  const auto failure = station::OpenTable(TableOf(MF, kind), kind, chosen, MF.UiLanguage());
  ReportLoad(MF, kind, failure);
}

void ButtonFOpnTblIClick(TMF& MF) { OpenTableThroughDialog(MF, TableKind::Current, RunDialog); }
void ButtonFOpnTblPClick(TMF& MF) { OpenTableThroughDialog(MF, TableKind::Power, RunDialog); }
void ButtonFOpnTblRClick(TMF& MF) { OpenTableThroughDialog(MF, TableKind::Resistance, RunDialog); }

void ButtonFClsTblIClick(TMF& MF) { CloseTableOf(MF, TableKind::Current); }
void ButtonFClsTblPClick(TMF& MF) { CloseTableOf(MF, TableKind::Power); }
void ButtonFClsTblRClick(TMF& MF) { CloseTableOf(MF, TableKind::Resistance); }
