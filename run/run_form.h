#pragma once
// Form side of test runs: Start, Stop and the choice of the result file, the
// closing of the result files when the window closes, and what the link
// cycle hands to test runs (measurement records, the PC-driven run, the
// result files at the end of a test).

#include <string>

#include "link/link_ports.h"
#include "link/measurement_record.h"
#include "run/result_files.h"

class TMF;

void BStartClick(TMF& MF);
void B_Ch1StopClick(TMF& MF);
void B_Ch1FileClick(TMF& MF);

// Closes the RAW and the CLK result file when open and marks them closed;
// writes nothing into them.
void CloseResultFiles(TMF& MF);

// One record of an accepted master log block (or of a PC-driven run),
// handled completely; acknowledges the block by setting AckedLogBlock[0].
void LogMeasurementRecord(TMF& MF, const station::MeasurementRecord& record);
// Called by the link cycle after everything else in it: makes the lines
// logged in this cycle durable (written through and synced to their files)
// and only then acknowledges the records they carry, so the analyzer never
// deletes a record that is not safe on disk.
void CommitMeasurementRecords(TMF& MF);
// The PC-driven run's part of every link cycle.
void SuperviseParallelRun(TMF& MF);
// The PC-driven run as the link's replies read it.
station::ParallelRunReply ParallelRunForReply(TMF& MF);

// The inputs of a result file header as the controls stand now (model,
// address, object, step descriptions, cycle count, limits, recording period,
// time format, language, and the date and time for the CLK start line).
station::ResultHeaderInputs ResultHeaderInputsOf(TMF& MF);
// Date and time now in the computer's short date and long time forms, from
// the run's clock: the CLK start line and the end-of-test note use it.
std::string ResultDateTimeTextNow(TMF& MF);
// Brings the result memo views (MemoRwRz0, Memo_Ch1ClkRz) up to their line
// lists, appending only what was added since they were last brought up.
void SyncResultMemos(TMF& MF);

// The result files and memos as the link's end-of-test handling works on
// them; made on the stack for one link cycle.
class FormResultFilesPort final : public station::IResultFilesPort {
 public:
  explicit FormResultFilesPort(TMF& MF) : MF_(MF) {}
  bool HoldResultFiles() const override;
  void ClearHoldResultFiles() override;
  std::string PendingEndNote() const override;
  void ClearPendingEndNote() override;
  void AppendRawResultLine(const std::string& line) override;
  void AppendClkResultLine(const std::string& line) override;
  void ClearResultFileNames() override;
  void ClearObjectNames() override;
  void CloseResultFiles() override;

 private:
  TMF& MF_;
};
