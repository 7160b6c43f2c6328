#pragma once
// The refresh pass of the main form.

class TMF;

// One full refresh pass over the main window; TimerRdr, every 200 ms, and the
// chart handlers that need the texts, ranges and colours current.
void RefreshMainForm(TMF& MF);
