#include "run/run_form.h"

// Test runs and result recording fill these.

void BStartClick(TMF&) {}
void B_Ch1StopClick(TMF&) {}
void B_Ch1FileClick(TMF&) {}
void CloseResultFiles(TMF&) {}

void LogMeasurementRecord(TMF&, const station::MeasurementRecord&) {}
void CommitMeasurementRecords(TMF&) {}
void SuperviseParallelRun(TMF&) {}
station::ParallelRunReply ParallelRunForReply(TMF&) { return {}; }

bool FormResultFilesPort::HoldResultFiles() const { return true; }
void FormResultFilesPort::ClearHoldResultFiles() {}
std::string FormResultFilesPort::PendingEndNote() const { return {}; }
void FormResultFilesPort::ClearPendingEndNote() {}
void FormResultFilesPort::AppendRawResultLine(const std::string&) {}
void FormResultFilesPort::AppendClkResultLine(const std::string&) {}
void FormResultFilesPort::ClearResultFileNames() {}
void FormResultFilesPort::ClearObjectNames() {}
void FormResultFilesPort::CloseResultFiles() {}
