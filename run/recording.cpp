// The durable side of result recording: the hand-over to the result writer,
// the resumption of a run after a restart, the start of a run's state and
// the closing of the result files.

#include "platform/messages.h"
#include "run/logger.h"

namespace station {

namespace {

std::optional<std::string> JournalPathOf(const std::string& rawFileName) {
  const auto base = BaseOfCycleFileName(rawFileName);
  if (!base) return std::nullopt;
  return JournalFileName(*base);
}

// The state file's snapshot of the run, for the state file at `path`.
std::unique_ptr<JournalWrite> SnapshotFor(const RunState& run, std::string path) {
  auto write = std::make_unique<JournalWrite>();
  write->Path = std::move(path);
  JournalSnapshot& s = write->Snapshot;
  s.Logger = run.Logger;
  s.StageCharge = run.StageCharge;
  s.StageEnergy = run.StageEnergy;
  s.CycleLogged = run.CycleLogged;
  s.RawMemoCycle = run.RawMemoCycle;
  s.PrevRawMemoCycle = run.PrevRawMemoCycle;
  s.RawFileName = run.Files.RawFileName;
  s.ClkFileName = run.Files.ClkFileName;
  s.RunRawFile = run.Output.RunRawFile.value_or("");
  // The files' lengths are taken by the writer, once the lines are synced.
  return write;
}

// What the logger has gathered since the last hand-over: the lines of both
// kinds and, when the logger state changed, its snapshot for the state file
// (a RAW file name of another shape has none).
ResultBatch TakeBatch(RunState& run, std::optional<std::int16_t> ack) {
  ResultOutputState& out = run.Output;
  ResultBatch batch;
  batch.Raw = out.RawFile.Take();
  batch.Clk = out.ClkFile.Take();
  if (out.StateChanged) {
    if (auto path = JournalPathOf(run.Files.RawFileName)) batch.Journal = SnapshotFor(run, std::move(*path));
    out.StateChanged = false;
  }
  batch.Ack = ack;
  return batch;
}

void Report(RecordingContext& c, const ResultFailure& failure) {
  if (failure.Kind == ResultFileKind::Raw) {
    ReportRawFailure(c, failure.Failure);
  } else {
    ReportClkFailure(c, failure.Failure);
  }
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

// ---- To the result writer ------------------------------------------------------------------

void CommitMeasurementRecords(RecordingContext& c, std::optional<std::int16_t> ack) {
  c.Run.Output.Writer.HandOver(TakeBatch(c.Run, ack));
}

void ReportResultWriterFailures(RecordingContext& c) {
  for (const ResultFailure& failure : c.Run.Output.Writer.TakeFailures()) Report(c, failure);
}

bool CommitResultFiles(RecordingContext& c) {
  const DurableFiles::FlushResult result = c.Run.Output.Writer.HandOverAndWait(TakeBatch(c.Run, std::nullopt));
  for (const ResultFailure& failure : result.Failures) Report(c, failure);
  return result.Durable;
}

void CommitAndCloseResultFiles(RecordingContext& c) {
  CommitResultFiles(c);
  ScheduleResultFilesClose(c.Run);
  c.Run.Output.Writer.Drain();
}

// ---- A run in progress after a restart -----------------------------------------------------

bool ResumeResultRecording(RunState& run) {
  ResultOutputState& out = run.Output;
  if (out.Resumed) return false;
  out.Resumed = true;
  const auto path = JournalPathOf(run.Files.RawFileName);
  if (!path) return false;
  const std::string base = BaseOfCycleFileName(run.Files.RawFileName).value_or("");
  const std::optional<JournalSnapshot> snapshot =
      out.Writer.Call([&](DurableFiles& files) -> std::optional<JournalSnapshot> {
        std::optional<JournalSnapshot> s = files.Journal.Read(*path);
        if (!s || BaseOfCycleFileName(s->RawFileName) != base) return std::nullopt;
        // Lines beyond the committed lengths were never acknowledged: the
        // analyzer sends their records again.
        if (s->RawFileSize >= 0) TruncateFileTo(s->RawFileName, s->RawFileSize);
        if (s->ClkFileSize >= 0) TruncateFileTo(s->ClkFileName, s->ClkFileSize);
        return s;
      });
  if (!snapshot) return false;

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
  const bool raw = kind == ResultFileKind::Raw;
  platform::LineList& memo = raw ? run.MemoRwRz0 : run.Memo_Ch1ClkRz;
  ResultLines& file = raw ? run.Output.RawFile : run.Output.ClkFile;
  memo.Append(line);
  if (file.IsOpen()) {
    file.AppendLine(file.OpenPath(), line);
    return;
  }
  // A file closed since its last line (the station was closed and started
  // again before the test ended) is the run's all the same: the note goes
  // to the end of it. The RAW file only while it belongs to the cycle in
  // progress, that is while that cycle is recorded; and no file is made for
  // the note alone.
  const std::string& name = raw ? run.Files.RawFileName : run.Files.ClkFileName;
  if (!name.empty() && (!raw || run.CycleLogged != 0) && FileSize(name) >= 0) file.AppendLine(name, line);
}

void ScheduleResultFilesClose(RunState& run) {
  ResultOutputState& out = run.Output;
  ResultBatch lines;
  lines.Raw = out.RawFile.Take();
  lines.Clk = out.ClkFile.Take();
  out.RawFile.Close();
  out.ClkFile.Close();
  // The writer holds a file only when lines went to it since the last
  // close (the end of a test is judged at every frame of an idle master).
  const bool rawHeld = out.RawFile.TakeHandedOver();
  const bool clkHeld = out.ClkFile.TakeHandedOver();
  if (!rawHeld && !clkHeld) return;
  out.Writer.HandOver(std::move(lines));
  out.Writer.Schedule([](DurableFiles& files) {
    files.Raw.Release();
    files.Clk.Release();
  });
}

void ForgetRun(RunState& run) {
  if (const auto path = JournalPathOf(run.Files.RawFileName)) {
    run.Output.Writer.Schedule([p = *path](DurableFiles& files) {
      files.DropJournal();
      files.Journal.Remove(p);
    });
  }
  run.Output.RunRawFile.reset();
  run.Output.StateChanged = false;
}

}  // namespace station
