#pragma once
// Form side of the step editor: the 48 step rows' widgets read into the
// editor's plain mirror (station::StepRows), the pass over rows 1 to 48, and
// every row's view put on its widgets.
//
// A pass touches 48 x 17 controls every 200 ms, so nothing is set that
// already holds: visibility and enabling are compared with the widget's own
// flags (never isVisible(), which is false on a hidden page and before the
// window shows), colours go through palettes (SetBackgroundColor compares
// first; no style sheets), captions are compared before they are set, and
// list items are replaced one by one with setItemText, which keeps the
// selected index and runs no operator handler.

#include "program/step_rows.h"

class QWidget;
class TMF;
struct StepRowWidgets;  // the 17 widgets of one row (app/main_form.h)

// The widget of one of a row's 17 controls.
QWidget* StepRowWidget(const ::StepRowWidgets& row, station::RowControl control);

// What a row's widgets hold: the combos' item texts and selected indexes,
// the edit texts, the -dU box's state, and each control's own shown and
// enabled flags and caption (labels and the -dU box). Colours are not read:
// no call depends on them, and the mirror keeps clWindow.
station::StepRowControls ReadStepRow(const ::StepRowWidgets& row);
station::StepRows ReadStepRows(const TMF& MF);

// Puts on a row's widgets what a view sets, each property only where the
// widget does not already hold it; returns the number of properties changed.
// An item change outside a list's items is left out (lists never grow).
int ApplyRowViewToWidgets(const station::RowView& view, const ::StepRowWidgets& row);

// The step rows' part of a refresh pass: reads the 48 rows, calls
// UpdateStepRow for rows 1 to 48 in order (CompileStepRows), puts each row's
// view on its widgets before the next call (an impulse step's view of its
// second row too, ahead of that row's own call) and stores the compiled
// program in MF.Station.Program. The result carries the rows' part of
// ProgramValid; `widget_changes`, when given, receives the number of widget
// properties the pass changed (0 for a pass that finds every row as it wants
// it).
station::StepRowsPass UpdateStepRows(TMF& MF, const station::EditorContext& ctx, int* widget_changes = nullptr);
