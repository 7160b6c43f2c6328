#include "run/start_stop.h"

#include <algorithm>
#include <optional>

#include "link/protocol.h"
#include "run/parallel_run.h"
#include "tables/table_page.h"

namespace station {

namespace {

// The logger's surroundings during Start: the RAW header is the one Start
// composed (so that both headers describe the same moment), messages and
// redraws go to the host.
class StartRecorderHost final : public IRecorderHost {
 public:
  StartRecorderHost(const ResultHeaderInputs& header, ITestRunHost& host) : header_(header), host_(host) {}
  ResultHeaderInputs RawHeaderInputs() override { return header_; }
  void ArmAnalysisRedrawTimer(int ms) override { host_.ArmAnalysisRedrawTimer(ms); }
  void Report(const std::string& text) override { host_.Report(text); }

 private:
  const ResultHeaderInputs& header_;
  ITestRunHost& host_;
};

// The group as the refresh pass requires it for Start, as it stands now.
bool GroupReadyNow(const LinkState& link) {
  return link.GroupLinked != 0 && link.AnalyzerLinked[0] != 0 && link.GroupMode == ModeIdle &&
         link.SlaveRecordsWaiting == 0;
}

}  // namespace

StepRecordSources StepRecordSourcesOf(const CompiledProgram& program, const TableState& tables, double uMin,
                                      double uMax) {
  StepRecordSources sources{program, uMin, uMax};
  SetTableExtents(sources, tables);
  return sources;
}

bool ProgramHasTableSteps(const CompiledProgram& program) {
  return std::any_of(program.StepType.begin(), program.StepType.end(), [](std::uint8_t type) {
    return type == StepTableI || type == StepTableP || type == StepTableR;
  });
}

StartOutcome StartTest(TestRunContext& c, const StartInputs& in) {
  RunState& run = c.Run;
  LinkState& link = c.Link;
  const CompiledProgram& program = c.Program;

  // What enabled Start at the last pass, checked again: the pass may be 200 ms
  // old, and a start without an analyzer, a valid program or a result file
  // would only clear the memos and overwrite files.
  if (!GroupReadyNow(link) || !in.Parameters.ProgramValid || run.Files.RawFileName.empty()) {
    return StartOutcome::Refused;
  }
  const std::optional<ResultFileNames> names =
      MakeResultFileNames(in.ChosenFileName, run.Files.RawFileName, c.Settings.ClkChosen, program.StepDescription,
                          run.PresetCycles);
  if (!names) return StartOutcome::Refused;

  ResultHeaderInputs header = CompleteHeaderInputs(in.Header, link, program);
  header.StartDateTime = ResultDateTimeText(run.Clock->Now(), in.Patterns);
  StartRecorderHost recorderHost(header, c.Host);
  RecordingContext rc{run, c.Settings, program, recorderHost};

  // 1, 2. The memos begin again; both files are closed.
  ClearResultMemos(run);
  ScheduleResultFilesClose(run);
  // 3. The names follow the program and the CLK box as they stand now.
  run.Files.RawFileName = names->RawFileName;
  run.Files.ClkFileName = names->ClkFileName;
  // 4. The CLK file and its header. A file that cannot be created or
  // written ends the start: the run's CLK data would otherwise reach no file.
  if (c.Settings.ClkChosen && !WriteClkFileHeader(rc, header)) return StartOutcome::Abandoned;
  // 5. The RAW header (a failure is told, and the start goes on).
  WriteRawFileHeader(rc, RawHeaderStart::NewRun);

  // 6. A group in parallel work runs the program from the station.
  if (link.ParallelCount > 1) BeginParallelRun(run.Parallel);
  // No table start request of an earlier run may reach this run's first
  // table step.
  run.Parallel.ParallelTableStart = {};
  // The files just begun are held until the master has left idle: an idle
  // frame sent before it took the start command would otherwise end the test
  // and clear the names.
  run.HoldResultFiles = 1;
  c.Tables.ProgramUsesTables = ProgramHasTableSteps(program) ? 1 : 0;

  // 7. The logger state of the new run, durable in the run's state file, and
  // then the settings: a restart from here on pairs the new files with it.
  ResetLoggerStateForStart(rc);
  c.Host.SaveSettings();

  // 8. Both charts from the memos just begun.
  c.Host.RedrawRawChart();
  c.Host.RedrawAnalysisChart();

  // 9. The start command to the master, then to every checked, linked slave.
  ConfigArgs args;
  args.FixedByte = 1;
  args.Action = static_cast<std::uint8_t>(ActionStart | (in.InstantEndCheckDisabled ? ActionNoInstantEndCheck : 0));
  args.Cycles = run.PresetCycles;
  args.LogCode = in.Parameters.RawPeriodCode;
  const auto& limits = in.Parameters.RunLimits;
  args.UMin = limits[0];
  args.UMax = limits[1];
  args.ICHMax = limits[2];
  args.IDCHMax = limits[3];
  args.TMin = limits[4];
  args.TMax = limits[5];
  args.DeltaU = in.Parameters.MinusDUThreshold;
  const StepRecordSources sources = StepRecordSourcesOf(c.Program, c.Tables, args.UMin, args.UMax);
  for (int n = 0; n < kAnalyzerCount; ++n) {
    const bool recipient = n == 0 || in.SlaveBoxes[static_cast<std::size_t>(n)];
    if (!recipient || link.AnalyzerLinked[static_cast<std::size_t>(n)] == 0) continue;
    args.Analyzer = n;
    SendConfigCommand(link, args, sources, c.Sender);
  }

  // 11. The Object's name in the charts' titles.
  c.Host.SetChartObjectNames(in.Header.ObjectName);
  return StartOutcome::Started;
}

void StopTest(TestRunContext& c, std::uint8_t& calibActive, const StopInputs& in) {
  RunState& run = c.Run;
  LinkState& link = c.Link;

  // 1. The note, unless a calibration is stopped or the test is already
  // complete.
  if (calibActive == 0 && link.AnalyzerMode[0] != ModeTestComplete) {
    run.Files.PendingEndNote = EndOfTestNote(ResultDateTimeText(run.Clock->Now(), in.Patterns));
  }
  // 2. The calibration ends.
  calibActive = 0;

  // 3. The stop to every linked analyzer, every other argument 0.
  ConfigArgs args = ZeroConfigArgs(0, ActionStop);
  const StepRecordSources sources = StepRecordSourcesOf(c.Program, c.Tables, in.UMin, in.UMax);
  for (int n = 0; n < kAnalyzerCount; ++n) {
    if (link.AnalyzerLinked[static_cast<std::size_t>(n)] == 0) continue;
    args.Analyzer = n;
    SendConfigCommand(link, args, sources, c.Sender);
  }

  // 4. The PC-driven run ends; its table requests go with it.
  ClearParallelRunAtStop(run.Parallel);

  // 5. The settings, with the note.
  c.Host.SaveSettings();
}

}  // namespace station
