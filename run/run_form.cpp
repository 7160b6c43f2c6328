#include "run/run_form.h"

// Test runs and result recording fill these.

void BStartClick(TMF&) {}
void B_Ch1StopClick(TMF&) {}
void B_Ch1FileClick(TMF&) {}
void CloseResultFiles(TMF&) {}
