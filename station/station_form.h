#pragma once
// Form side of the station cycle: Timer_100Hz's handler reads the controls
// the cycle needs into one snapshot, runs the cycle on the station's state
// and does what the cycle hands back.

#include "station/station_cycle.h"

class TMF;

// What the cycle reads of the window, as the controls stand now.
station::CycleInputs CycleInputsOf(TMF& MF);
// What the window does after a cycle: brings the tables' result labels up
// after a table's failure, posts its messages, clears the
// Object's name when asked, brings the result memo views up, arms the
// analysis chart's redraw, paints the calibration screen.
void ApplyCycleOutputs(TMF& MF, const station::CycleOutputs& out);

// One station cycle; Timer_100Hz, every 10 ms. Does nothing inside a
// running cycle (a message box shown from it keeps the timers running).
void LinkCycle(TMF& MF);
