#pragma once
// The refresh pass of the main form.

#include <functional>
#include <string>

#include "program/step_editor.h"

class TMF;

// One full refresh pass over the main window: TimerRdr every 200 ms, and the
// chart handlers that need the texts, ranges and colours current. It writes
// only what differs from what a widget holds; `widget_changes`, when given,
// receives the number of widget properties the pass changed (0 for a pass
// that found the window as it wants it).
//
// A pass is never re-entered: a pass started from inside a pass (a signal
// of a widget the pass changes, say) returns at once and changes nothing.
void RefreshMainForm(TMF& MF, int* widget_changes = nullptr);

// Replaces how the pass finds the computer's own address for the Settings
// page (the system's host name and name service); the next pass starts a
// lookup with it. The lookup runs on a thread of its own, never on the
// pass's.
void SetComputerAddressLookup(TMF& MF, std::function<std::string()> lookup);

// What the step rows' calls read besides the rows: the language of
// ComboBLang, the group's state, ParallelCount, the model parameters, the
// master's model, the profile tables and the Tasks page's -dU edit and unit.
station::EditorContext StepEditorContext(const TMF& MF);
