#pragma once
// Form side of the profile tables: the loaders the settings load calls and
// the Open and Close buttons of the Tables page, with the table's text in
// its memo and its result label. (The table executors run in the station
// cycle, station/station_cycle.h; the page's values are the refresh pass's,
// refresh/tables_view_form.cpp.)

#include "app/form_widgets.h"  // FileDialogRunner
#include "tables/table_state.h"

class TMF;

// Each loads and checks the file its table names, reports its own failure
// (the result label reads "ERROR" in red while the message is shown, "?"
// once it is acknowledged) and returns normally.
void LoadCurrentTable(TMF& MF);
void LoadPowerTable(TMF& MF);
void LoadResistanceTable(TMF& MF);

// The Open buttons: the table's open dialog, then the chosen file loaded,
// or the table closed when the dialog is cancelled.
void ButtonFOpnTblIClick(TMF& MF);
void ButtonFOpnTblPClick(TMF& MF);
void ButtonFOpnTblRClick(TMF& MF);
// The same with the dialog run by `runDialog` (tests script it).
void OpenTableThroughDialog(TMF& MF, station::TableKind kind, const FileDialogRunner& runDialog);

// The Close buttons: the table closed.
void ButtonFClsTblIClick(TMF& MF);
void ButtonFClsTblPClick(TMF& MF);
void ButtonFClsTblRClick(TMF& MF);

// The table's result label (LabelAnRsltTblI, P, R) as its loader, close or
// executor last left it.
void ShowTableResult(TMF& MF, station::TableKind kind);
