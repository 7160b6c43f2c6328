#include "run/logger.h"

#include <algorithm>
#include <cmath>

#include "link/analyzers.h"
#include "platform/settings_codec.h"
#include "platform/text.h"

namespace station {

namespace {

constexpr std::int64_t kMaxCycleColumn = 99999999;
constexpr int kMaxStepIndex = 98;

// A record's eight values as the ring keeps them: the reals as the settings
// file gives them back, so that a block sent again after a restart is still
// recognised.
RecentRecord RingEntryOf(const MeasurementRecord& r) {
  RecentRecord e;
  e.cycle = r.cycle;
  e.step = r.step;
  e.mode = r.mode;
  e.stepTime = platform::CanonicalSettingsReal(r.stepTime);
  e.esr = platform::CanonicalSettingsReal(r.esr);
  e.voltage = platform::CanonicalSettingsReal(r.voltage);
  e.current = platform::CanonicalSettingsReal(r.current);
  e.temperature = platform::CanonicalSettingsReal(r.temperature);
  e.used = true;
  return e;
}

// The step time first: it tells records apart soonest.
bool SameValues(const RecentRecord& a, const RecentRecord& b) {
  return a.stepTime == b.stepTime && a.voltage == b.voltage && a.cycle == b.cycle && a.step == b.step &&
         a.mode == b.mode && a.esr == b.esr && a.current == b.current && a.temperature == b.temperature;
}

bool InRing(const LoggerState& logger, const RecentRecord& e) {
  return std::any_of(logger.RecentRecords.begin(), logger.RecentRecords.end(),
                     [&e](const RecentRecord& r) { return r.used && SameValues(r, e); });
}

void StoreInRing(LoggerState& logger, const RecentRecord& e) {
  if (logger.RecentRecordsPos >= kRecentRecordCount) logger.RecentRecordsPos = 0;
  logger.RecentRecords[logger.RecentRecordsPos] = e;
  logger.RecentRecordsPos = static_cast<std::uint16_t>((logger.RecentRecordsPos + 1) % kRecentRecordCount);
}

std::string TemperatureColumn(double t) {
  if (t >= 136.0) return "     ?";
  return FormatOneDecimal6(t);
}

// A record begins a new stage when its mode, step or cycle differs from the
// line before it, or its step time went back.
bool BeginsStage(const std::string& previousLine, const std::string& head, double stepTime, double prevRecordTime) {
  return LineColumns(previousLine, 12, 15) != LineColumns(head, 12, 15) || stepTime < prevRecordTime ||
         LineColumns(previousLine, 1, 11) != LineColumns(head, 1, 11);
}

void AppendRawLine(RecordingContext& c, const std::string& line) {
  RunState& run = c.Run;
  run.MemoRwRz0.Append(line);
  if (run.CycleLogged != 0 && !run.Files.RawFileName.empty())
    run.Output.RawFile.AppendLine(run.Files.RawFileName, line);
}

// The position of the column heading in a file's lines, or -1.
std::int64_t HeadingIndex(const std::vector<std::string>& lines) {
  const std::size_t n = std::min<std::size_t>(lines.size(), 68);
  for (std::size_t i = 0; i < n; ++i) {
    if (lines[i].rfind("   Cycle", 0) == 0) return static_cast<std::int64_t>(i);
  }
  return -1;
}

// At a new cycle: whether the cycle's RAW file already holds lines of this
// run's cycle, which are then continued and never wiped. `lines` receives
// what the file holds. Only a cycle that goes back (after a restart, or an
// analyzer whose cycle count went back) reads the file; it waits for the
// writer to have written the lines gathered for it.
bool ContinuesCycleFile(RunState& run, std::vector<std::string>& lines) {
  const std::string& path = run.Files.RawFileName;
  const auto cycle = CycleOfFileName(path);
  if (!cycle) return false;
  // A cycle after the newest file this run has started has no lines of this
  // run that were acknowledged: what its file holds was not, or is an older
  // run's.
  if (const std::optional<std::string>& newest = run.Output.RunRawFile) {
    const auto newestCycle = CycleOfFileName(*newest);
    if (!newestCycle || *cycle > *newestCycle) return false;
  }
  // Lines still waiting for the file go to it first, so that it reads as
  // it will be. (Lines only: the logger state is in the middle of a record
  // and is not a state the state file may hold.)
  run.Output.Writer.Call([lines = run.Output.RawFile.Take()](DurableFiles& files) mutable {
    files.Raw.Enqueue(std::move(lines));
    files.Raw.Write(false);
  });
  if (FileSize(path) <= 0) return false;
  platform::LineList file;
  if (!file.LoadFile(path)) return true;  // a file that cannot be read is never wiped
  lines = file.Lines();
  const std::int64_t heading = HeadingIndex(lines);
  for (std::size_t i = static_cast<std::size_t>(heading + 1); i < lines.size(); ++i) {
    if (const auto lineCycle = ResultLineCycle(lines[i])) return *lineCycle == *cycle;
  }
  return false;
}

}  // namespace

// ---- ESR-period current averaging --------------------------------------------------------

namespace {

// W - d and P + d of the codes for a current x; false when the codes call
// for no averaging.
bool EsrTimes(std::uint8_t periodCode, std::uint8_t pulseCode, double x, double& on, double& off) {
  if (periodCode == 0 || periodCode >= kEsrPeriodCodeCount || pulseCode >= kEsrPulseCodeCount) return false;
  const double w = kEsrPeriodSeconds[periodCode];
  const double p = kEsrPulseSeconds[pulseCode];
  const double d = x > 0 ? 0.007 : 0.014;
  on = w - d;
  off = p + d;
  return true;
}

}  // namespace

double AverageCurrentOverEsrPeriod(std::uint8_t periodCode, std::uint8_t pulseCode, double x) {
  double on = 0;
  double off = 0;
  if (!EsrTimes(periodCode, pulseCode, x, on, off)) return x;
  return x * on / (off + on);
}

double CurrentFromEsrPeriodAverage(std::uint8_t periodCode, std::uint8_t pulseCode, double x) {
  double on = 0;
  double off = 0;
  if (!EsrTimes(periodCode, pulseCode, x, on, off)) return x;
  return x * (off + on) / on;
}

EsrCodes EsrCodesOfStep(const CompiledProgram& program, int step) {
  if (step < 0 || step >= kStepRowCount) return {};
  return {program.StepESRPeriod[static_cast<std::size_t>(step)],
          program.StepESRDuration[static_cast<std::size_t>(step)]};
}

// ---- The logger ---------------------------------------------------------------------------

std::string RawLineHead(std::int64_t cycle, int step, std::uint8_t mode, double stepTime, double voltage,
                        double averagedCurrent, double temperature, double esr, std::optional<TimeFormat> format) {
  std::string head = platform::PadLeft(std::to_string(cycle), 8);
  head += platform::PadLeft(std::to_string(step + 1), 3);
  head += StateMnemonic(mode);
  head += FormatTimeColumn(stepTime, format);
  head += FormatFixed7(voltage);
  head += FormatFixed7(averagedCurrent);
  head += TemperatureColumn(temperature);
  head += FormatFixed9(esr);
  return head;
}

std::optional<std::int16_t> LogMeasurementRecord(RecordingContext& c, const MeasurementRecord& record,
                                                 std::int16_t block) {
  RunState& run = c.Run;
  LoggerState& logger = run.Logger;

  // 1. Without a result file a record is only acknowledged; before the first
  // refresh pass (no compiled program yet) nothing happens.
  if (run.Files.RawFileName.empty()) return block;
  if (run.FirstRefreshDone == 0) return std::nullopt;

  // 2. A negative cycle is refused (and a refused record is not entered in
  // the ring: sent again, it is judged again). An analyzer's record that
  // repeats one of the recent ones is acknowledged and dropped; any other
  // enters the ring. A jump of the cycle is logged like any other record.
  if (record.cycle < 0) return std::nullopt;
  if (record.fromDevice != 0) {
    const RecentRecord entry = RingEntryOf(record);
    if (InRing(logger, entry)) return block;
    StoreInRing(logger, entry);
    logger.PrevRecordCycle = record.cycle;
  }
  run.Output.StateChanged = true;

  // 3. Limits of the columns.
  const std::int64_t cycle = std::min<std::int64_t>(record.cycle, kMaxCycleColumn);
  const int step = std::min<int>(record.step, kMaxStepIndex);
  const double t = record.stepTime;
  const double U = record.voltage;
  const double I = record.current;

  // 4. Columns 1-56.
  const EsrCodes codes = EsrCodesOfStep(c.Program, step);
  const double Ia = AverageCurrentOverEsrPeriod(codes.Period, codes.Pulse, I);
  const std::optional<TimeFormat> format = c.Settings.Format;
  const std::string head = RawLineHead(cycle, step, record.mode, t, U, Ia, record.temperature, record.esr, format);

  // 5. The last line: the previous record (or the heading after a header).
  const std::string L = run.MemoRwRz0.LastLine();
  const std::string prevMnemonic = LineColumns(L, 12, 15);
  if (run.StageCharge == 0) run.StageCharge = ColumnNumber(L, 57, 64).value_or(0.0);
  if (run.StageEnergy == 0) run.StageEnergy = ColumnNumber(L, 65, 72).value_or(0.0);

  // 6. The end of the stage the last line belongs to.
  if (BeginsStage(L, head, t, logger.PrevRecordTime)) {
    ProcessStageEnd(c, StageStartRecord{head, step, record.mode}, prevMnemonic);
  }

  // 7. Whether this record's cycle is recorded.
  run.CycleLogged = IsCycleLogged(c.Settings.CycleLogging, run.PresetCycles, static_cast<std::uint32_t>(cycle)) ? 1 : 0;

  // 8. A new cycle: the finished one moves to MemoRwRz1, the RAW file name
  // to the new cycle's file when it is recorded, and the header begins the
  // memo (and the file) again.
  if (LineColumns(L, 1, 8) != platform::PadLeft(std::to_string(cycle), 8)) {
    run.MemoRwRz1 = std::move(run.MemoRwRz0);
    if (run.CycleLogged != 0) run.Files.RawFileName = RawFileNameOfCycle(run.Files.RawFileName, cycle);
    WriteRawFileHeader(c, RawHeaderStart::NextCycle);
  }

  // 9. The stage separator.
  if (BeginsStage(run.MemoRwRz0.LastLine(), head, t, logger.PrevRecordTime)) AppendRawLine(c, "");

  // 10. Charge and energy, by the trapezoid from the line before (the
  // separator counts as the step's start at the record's own values).
  const std::string L3 = run.MemoRwRz0.LastLine();
  const double t0 = ParseTimeColumn(LineColumns(L3, 16, 27), format);
  const double U0 = ColumnNumber(L3, 28, 34).value_or(U);
  const double I0 = ColumnNumber(L3, 35, 41).value_or(Ia);
  const double dt = t - t0;
  const double dQ = dt / 3600 * (Ia + I0) / 2;
  const double dE = dt / 3600 * (U * Ia + U0 * I0) / 2;
  run.StageCharge += dQ;
  run.StageEnergy += dE;
  CycleTotals& totals = logger.Totals;
  (dQ >= 0 ? totals.Qch : totals.Qdch) += dQ;
  (dE >= 0 ? totals.Ech : totals.Edch) += dE;

  // 11. The line.
  AppendRawLine(c, head + FormatFixed8(run.StageCharge) + FormatFixed8(run.StageEnergy));

  // 12. What the next record reads back, and the acknowledgement.
  logger.PrevRecordTime = t;
  run.RawMemoCycle = static_cast<std::int32_t>(cycle);
  run.PrevRawMemoCycle = static_cast<std::int32_t>(cycle - 1);
  return block;
}

// ---- Headers -------------------------------------------------------------------------------

ResultHeaderInputs CompleteHeaderInputs(ResultHeaderInputs texts, const LinkState& link,
                                        const CompiledProgram& program) {
  texts.Model = link.AnalyzerModel[0];
  texts.ParallelCount = link.ParallelCount;
  texts.Descriptions = program.StepDescription;
  return texts;
}

void WriteRawFileHeader(RecordingContext& c, RawHeaderStart start) {
  RunState& run = c.Run;
  run.MemoRwRz0.Clear();
  ++run.MemoRwRz0Generation;
  run.Output.RawFile.Close();
  const std::string path = run.Files.RawFileName;
  const bool toFile = run.CycleLogged != 0 && !path.empty();
  if (toFile && start == RawHeaderStart::NextCycle) {
    std::vector<std::string> existing;
    if (ContinuesCycleFile(run, existing)) {
      // The file goes on where it stopped; the memo shows what it holds.
      for (std::string& line : existing) run.MemoRwRz0.Append(std::move(line));
      run.Output.RawFile.Continue(path);
      return;
    }
  }
  if (toFile) run.Output.RawFile.Create(path);
  if (toFile || start == RawHeaderStart::NewRun) run.Output.RunRawFile = toFile ? path : "";
  for (const std::string& line : ComposeResultFileHeader(ResultFileKind::Raw, c.Host.RawHeaderInputs())) {
    run.MemoRwRz0.Append(line);
    if (toFile) run.Output.RawFile.AppendLine(path, line);
  }
  if (toFile && start == RawHeaderStart::NewRun) {
    const bool failed = run.Output.Writer.Call([lines = run.Output.RawFile.Take()](DurableFiles& files) mutable {
      files.Raw.Enqueue(std::move(lines));
      if (files.Raw.Write(true) == OutputFailure::None) return false;
      files.FirstInEpisode(ResultFileKind::Raw);
      return true;
    });
    // The header keeps waiting and the next commit tries again; the
    // operator is told now, once.
    if (failed) ReportRawFailure(c, OutputFailure::Create);
  }
}

bool WriteClkFileHeader(RecordingContext& c, const ResultHeaderInputs& header) {
  RunState& run = c.Run;
  const std::string path = run.Files.ClkFileName;
  ResultLines& file = run.Output.ClkFile;
  bool ok = !path.empty();
  if (ok) file.Create(path);
  for (const std::string& line : ComposeResultFileHeader(ResultFileKind::Clk, header)) {
    run.Memo_Ch1ClkRz.Append(line);
    if (ok) file.AppendLine(path, line);
  }
  if (ok) {
    ok = run.Output.Writer.Call([lines = file.Take()](DurableFiles& files) mutable {
      files.Clk.Enqueue(std::move(lines));
      if (files.Clk.Write(true) == OutputFailure::None) return true;
      files.Clk.Discard();
      return false;
    });
  }
  if (!ok) {
    file.Take();
    file.Close();
    ReportClkFailure(c, OutputFailure::Create);
  }
  return ok;
}

}  // namespace station
