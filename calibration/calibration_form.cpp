#include "calibration/calibration_form.h"

// The calibration subsystem fills these.

void ButtonClStartClick(TMF&) {}
void ButtonClEnClick(TMF&) {}
void ButtonClAcptClick(TMF&) {}
void ButtonClNextClick(TMF&) {}
void ButtonClAbortClick(TMF&) {}
void LabelClPointClick(TMF&, std::uint8_t) {}
