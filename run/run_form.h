#pragma once
// Form side of test runs: Start, Stop and the choice of the result file, and
// the closing of the result files when the window closes.

class TMF;

void BStartClick(TMF& MF);
void B_Ch1StopClick(TMF& MF);
void B_Ch1FileClick(TMF& MF);

// Closes the RAW and the CLK result file when open and marks them closed;
// writes nothing into them.
void CloseResultFiles(TMF& MF);
