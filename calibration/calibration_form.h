#pragma once
// Form side of the calibration procedure in GroupBoxCl. (Its part of every
// link cycle runs in the station cycle, station/station_cycle.h.)

#include <cstdint>

class TMF;

void ButtonClStartClick(TMF& MF);
void ButtonClEnClick(TMF& MF);
void ButtonClAcptClick(TMF& MF);
void ButtonClNextClick(TMF& MF);
void ButtonClAbortClick(TMF& MF);
// Clicks of the 17 point labels LabelClUBNCLL .. LabelClTOBJH, which differ
// only in the point's Prepare step code (130 for LabelClUBNCLL ... 170 for
// LabelClTOBJH).
void LabelClPointClick(TMF& MF, std::uint8_t prepareCode);
