// The durable side of result recording: the link cycle's commit, the
// resumption of a run after a restart, the start of a run's state and the
// end-of-test actions.

#include "platform/messages.h"
#include "run/logger.h"

namespace station {

namespace {

std::optional<std::string> JournalPathOf(const std::string& rawFileName) {
  const auto base = BaseOfCycleFileName(rawFileName);
  if (!base) return std::nullopt;
  return JournalFileName(*base);
}

JournalSnapshot SnapshotOf(const RunState& run) {
  JournalSnapshot s;
  s.Logger = run.Logger;
  s.StageCharge = run.StageCharge;
  s.StageEnergy = run.StageEnergy;
  s.CycleLogged = run.CycleLogged;
  s.RawMemoCycle = run.RawMemoCycle;
  s.PrevRawMemoCycle = run.PrevRawMemoCycle;
  s.RawFileName = run.Files.RawFileName;
  s.ClkFileName = run.Files.ClkFileName;
  s.RunRawFile = run.Output.RunRawFile.value_or("");
  s.RawFileSize = FileSize(run.Files.RawFileName);
  s.ClkFileSize = FileSize(run.Files.ClkFileName);
  return s;
}

// Writes the state file of the run; false when it could not be written.
bool WriteJournal(RunState& run) {
  ResultOutputState& out = run.Output;
  const auto path = JournalPathOf(run.Files.RawFileName);
  if (!path) return true;  // a name of another shape has no state file
  return out.Journal.Write(*path, SnapshotOf(run));
}

}  // namespace

void ReportInLanguage(RecordingContext& c, std::string_view english, std::string_view russian) {
  if (auto text = platform::InLanguage(c.Settings.UiLanguage, english, russian)) c.Host.Report(*text);
}

void ReportRawFailure(RecordingContext& c, OutputFailure failure) {
  switch (failure) {
    case OutputFailure::Create:
      ReportInLanguage(c, "  The RAW file of the measurement results could not be prepared!",
                       "  RAW-файл результатов измерений подготовить не удалось!");
      break;
    case OutputFailure::Open:
      ReportInLanguage(c, "  The RAW file of measurement results could not be opened!",
                       "  RAW-файл результатов измерений открыть не удалось!");
      break;
    default:
      ReportInLanguage(c, "  Failed to add measurement results to RAW file!",
                       "  Не удалось добавить результаты измерений в RAW-файл!");
      break;
  }
}

void ReportClkFailure(RecordingContext& c, OutputFailure failure) {
  switch (failure) {
    case OutputFailure::Create:
      ReportInLanguage(c, "  The CLK file of the measurement results could not be prepared!",
                       "  CLK-файл результатов измерений подготовить не удалось!");
      break;
    case OutputFailure::Open:
      ReportInLanguage(c, "  The CLK file of measurement results could not be opened!",
                       "  CLK-файл результатов измерений открыть не удалось!");
      break;
    default:
      ReportInLanguage(c, "  Failed to add data to CLK file of step-by-step measurement results!",
                       "  Не удалось добавить данные в CLK-файл результатов измерений!");
      break;
  }
}

// ---- The commit ----------------------------------------------------------------------------

bool CommitResultFiles(RecordingContext& c) {
  RunState& run = c.Run;
  ResultOutputState& out = run.Output;
  const OutputFailure raw = out.RawFile.Write(true);
  const OutputFailure clk = out.ClkFile.Write(true);
  if (clk != OutputFailure::None) {
    if (!out.ClkFailureReported) ReportClkFailure(c, clk);
    out.ClkFailureReported = true;
  } else {
    out.ClkFailureReported = false;
  }
  bool rawOk = raw == OutputFailure::None;
  if (rawOk && clk == OutputFailure::None && out.StateChanged && !run.Files.RawFileName.empty()) {
    // The state file follows the lines it describes onto the disk.
    rawOk = WriteJournal(run);
    if (rawOk) out.StateChanged = false;
  }
  if (!rawOk) {
    if (!out.RawFailureReported) ReportRawFailure(c, raw == OutputFailure::None ? OutputFailure::Write : raw);
    out.RawFailureReported = true;
    return false;
  }
  out.RawFailureReported = false;
  if (run.Files.RawFileName.empty()) out.StateChanged = false;
  return clk == OutputFailure::None;
}

bool CommitMeasurementRecords(RecordingContext& c) {
  ResultOutputState& out = c.Run.Output;
  if (!out.AckPending && !out.StateChanged && !out.RawFile.HasWaiting() && !out.ClkFile.HasWaiting()) return true;
  if (!CommitResultFiles(c)) return false;
  if (out.AckPending) {
    c.Link.AckedLogBlock[0] = out.PendingAck;
    out.AckPending = false;
  }
  return true;
}

// ---- A run in progress after a restart -----------------------------------------------------

bool ResumeResultRecording(RecordingContext& c) {
  RunState& run = c.Run;
  ResultOutputState& out = run.Output;
  if (out.Resumed) return false;
  out.Resumed = true;
  const auto path = JournalPathOf(run.Files.RawFileName);
  if (!path) return false;
  const std::optional<JournalSnapshot> snapshot = out.Journal.Read(*path);
  if (!snapshot || BaseOfCycleFileName(snapshot->RawFileName) != BaseOfCycleFileName(run.Files.RawFileName)) {
    return false;
  }
  // Lines beyond the committed lengths were never acknowledged: the
  // analyzer sends their records again.
  if (snapshot->RawFileSize >= 0) TruncateFileTo(snapshot->RawFileName, snapshot->RawFileSize);
  if (snapshot->ClkFileSize >= 0) TruncateFileTo(snapshot->ClkFileName, snapshot->ClkFileSize);

  run.Logger = snapshot->Logger;
  run.StageCharge = snapshot->StageCharge;
  run.StageEnergy = snapshot->StageEnergy;
  run.CycleLogged = snapshot->CycleLogged;
  run.RawMemoCycle = snapshot->RawMemoCycle;
  run.PrevRawMemoCycle = snapshot->PrevRawMemoCycle;
  run.Files.RawFileName = snapshot->RawFileName;
  run.Files.ClkFileName = snapshot->ClkFileName;
  out.RunRawFile = snapshot->RunRawFile;
  out.StateChanged = false;

  run.MemoRwRz0.Clear();
  if (!run.MemoRwRz0.LoadFile(run.Files.RawFileName)) run.MemoRwRz0.Clear();
  ++run.MemoRwRz0Generation;
  run.Memo_Ch1ClkRz.Clear();
  if (!run.Files.ClkFileName.empty() && !run.Memo_Ch1ClkRz.LoadFile(run.Files.ClkFileName)) {
    run.Memo_Ch1ClkRz.Clear();
  }
  ++run.ClkMemoGeneration;
  return true;
}

// ---- The start of a run ----------------------------------------------------------------------

void ClearResultMemos(RunState& run) {
  run.MemoRwRz0.Clear();
  run.MemoRwRz1.Clear();
  run.Memo_Ch1ClkRz.Clear();
  ++run.MemoRwRz0Generation;
  ++run.ClkMemoGeneration;
}

void ResetLoggerStateForStart(RecordingContext& c) {
  RunState& run = c.Run;
  LoggerState& g = run.Logger;
  g.RecentRecords.fill(RecentRecord{});
  g.RecentRecordsPos = 0;
  g.PrevRecordCycle = 0;
  g.Totals = CycleTotals{};
  g.StageStateCode.clear();
  g.PrevStageEndVoltage = 0;
  g.PrevStageEndCurrent = 0;
  g.StageEsrCodes = {0, 4, 0, 4};
  run.StageCharge = 0;
  run.StageEnergy = 0;
  // This run's state file begins now; no earlier one is resumed.
  run.Output.Resumed = true;
  run.Output.StateChanged = true;
  if (!run.Output.RunRawFile) run.Output.RunRawFile = "";
  CommitResultFiles(c);
}

// ---- The end of a test -------------------------------------------------------------------------

void AppendEndOfTestLine(RunState& run, ResultFileKind kind, const std::string& line) {
  platform::LineList& memo = kind == ResultFileKind::Raw ? run.MemoRwRz0 : run.Memo_Ch1ClkRz;
  ResultFileOutput& file = kind == ResultFileKind::Raw ? run.Output.RawFile : run.Output.ClkFile;
  memo.Append(line);
  if (file.IsOpen()) file.AppendLine(file.OpenPath(), line);
}

void CloseResultFiles(RunState& run) {
  run.Output.RawFile.Release();
  run.Output.ClkFile.Release();
}

void ForgetRun(RunState& run) {
  if (const auto path = JournalPathOf(run.Files.RawFileName)) run.Output.Journal.Remove(*path);
  run.Output.RunRawFile.reset();
  run.Output.StateChanged = false;
}

}  // namespace station
