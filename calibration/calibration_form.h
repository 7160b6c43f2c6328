#pragma once
// Form side of the calibration procedure in GroupBoxCl: the handlers of its
// buttons, point labels and reference entry, each calling the procedure's
// own handler (calibration/calibration.h) and sending the command it names
// at once, and the painting of the screen the procedure computes
// (Station.Calibration.Screen). Its part of every link cycle runs in the
// station cycle (station/station_cycle.h); the window paints the screen
// after every cycle and after every handler.

#include "calibration/calibration_points.h"

class TMF;

void ButtonClStartClick(TMF& MF);
void ButtonClEnClick(TMF& MF);
void ButtonClAcptClick(TMF& MF);
void ButtonClNextClick(TMF& MF);
void ButtonClAbortClick(TMF& MF);
// Clicks of the 17 point labels LabelClUBNCLL .. LabelClTOBJH.
void LabelClPointClick(TMF& MF, station::CalibPoint point);
// The operator changed the text of EditClVlTrue (typed, deleted, pasted).
void EditClVlTrueChange(TMF& MF);

// Puts Station.Calibration.Screen on the group's widgets, writing only what
// the widgets do not already show (texts, font colours, enabled and shown
// flags; colours through palettes). Empties EditPASSWORD while the screen
// asks for it. Returns the number of properties changed.
int ApplyCalibrationScreen(TMF& MF);
