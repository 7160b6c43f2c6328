#pragma once
// The refresh pass of the main form.

#include "program/step_editor.h"

class TMF;

// One full refresh pass over the main window; TimerRdr, every 200 ms, and the
// chart handlers that need the texts, ranges and colours current.
void RefreshMainForm(TMF& MF);

// What the step rows' calls read besides the rows: the language of
// ComboBLang, the group's state, ParallelCount, the model parameters, the
// master's model, the profile tables and the Tasks page's -dU edit and unit.
station::EditorContext StepEditorContext(const TMF& MF);
