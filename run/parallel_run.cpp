// The PC-driven parallel run: sequencer and supervisor.

#include "run/parallel_run.h"

#include <cmath>
#include <string_view>

#include "link/link_cycle.h"
#include "run/parallel_step_end.h"

namespace station {

namespace {

// The first row index of the Program group and of the Completion group.
constexpr int kFirstProgramIndex = 3;
constexpr int kFirstCompletionIndex = 45;
constexpr int kLastIndex = kStepRowCount - 1;

// The periodic record interval of each RAW recording period code, s.
constexpr std::array<double, 16> kRecordIntervals = {0.05, 0.1, 0.2, 0.5, 1,   2,    5,    10,
                                                     20,   60,  120, 300, 600, 1200, 3600, 7200};
// No periodic record before this step time.
constexpr double kFirstPeriodicRecord = 0.05;
// When a CV or Scanning U step starts, the Object's voltage must lie within
// this share of the voltage full scale of its set voltage.
constexpr double kVoltageCheckShare = 0.02;

constexpr bool IsAlarm(std::uint8_t mode) { return mode >= 200; }

void PostInLanguage(ParallelRunContext& c, std::string_view english, std::string_view russian) {
  if (auto text = platform::InLanguage(c.Settings.UiLanguage, english, russian)) c.Messages.Post(*text);
}

std::string StepNumberText(const ParallelRunState& run) { return std::to_string(run.ParallelRunStep + 1); }

// The run's record of the group: its values now, on the running step.
MeasurementRecord GroupRecord(const ParallelRunContext& c, std::uint8_t mode) {
  MeasurementRecord r;
  r.cycle = c.Run.ParallelRunCycle;
  r.step = c.Run.ParallelRunStep;
  r.mode = mode;
  r.fromDevice = 0;
  r.temperature = c.Group.GroupTemperature;
  r.current = c.Group.GroupCurrent;
  r.voltage = c.Group.GroupVoltage;
  r.esr = 0.0;
  r.stepTime = c.Run.Step.Elapsed;
  return r;
}

void LogGroupRecord(ParallelRunContext& c) { c.Host.LogGroupRecord(GroupRecord(c, c.Group.GroupMode)); }

// The alarm the station forces on the group; with `now` the rest of this
// link cycle sees it at once as the group mode.
void ForceAlarm(ParallelRunContext& c, std::uint8_t alarm, bool now) {
  c.Run.ParallelRunForcedState = alarm;
  c.Run.ParallelRunMode = alarm;
  if (now) c.Group.GroupMode = alarm;
}

// The run is over: no longer active, back at cycle 0 and step 0, and no
// table start request left for the next run's table steps.
void ClearRun(ParallelRunState& run) {
  run.ParallelRunActive = 0;
  run.ParallelRunCycle = 0;
  run.ParallelRunStep = 0;
  run.ParallelTableStart = {};
}

bool ProgramGroupEmpty(const CompiledProgram& program) {
  for (int k = kFirstProgramIndex; k < kFirstCompletionIndex; ++k) {
    if (program.StepType[k] != StepNop) return false;
  }
  return true;
}

// Every analyzer heard in a new status frame since the last tick is noted;
// during a run, a group member whose frame came in a cycle with valid group
// values counts as having reported them.
void NoteNewFrames(ParallelRunContext& c) {
  ParallelRunState& run = c.Run;
  for (int n = 0; n < kAnalyzerCount; ++n) {
    const ParallelAnalyzerSnapshot& a = c.Group.Analyzers[n];
    if (a.FrameTimestamp == run.FrameTimestampSeen[n]) continue;
    run.FrameTimestampSeen[n] = a.FrameTimestamp;
    if (run.ParallelRunActive && a.InGroup && c.Group.GroupValuesValid) run.ReportedSinceStart[n] = 1;
  }
}

bool EveryMemberReported(const ParallelRunContext& c) {
  for (int n = 0; n < kAnalyzerCount; ++n) {
    if (c.Group.Analyzers[n].InGroup && !c.Run.ReportedSinceStart[n]) return false;
  }
  return true;
}

// The Object's voltage against the set voltage V of a CV or Scanning U step.
bool VoltageFitsSetVoltage(const ParallelRunContext& c, double setVoltage) {
  const GroupSnapshot& g = c.Group;
  const double fullScale = g.StepVoltageRange != 0 ? g.ModelFineVoltageFullScale : g.ModelVoltageFullScale;
  return std::fabs(g.GroupVoltage - setVoltage) <= kVoltageCheckShare * fullScale;
}

// A CV or Scanning U step whose set voltage is too far from the Object's:
// the step is not started, the group is put in ModeProgramAlarm until Stop.
// The message names the step by its mnemonic; a scan's set voltage is its
// starting one.
void RefuseStep(ParallelRunContext& c, std::uint8_t type, double setVoltage) {
  c.Run.ParallelRunSetpoint = setVoltage;
  ForceAlarm(c, ModeProgramAlarm, true);
  LogGroupRecord(c);
  const std::string n = StepNumberText(c.Run);
  const bool scan = type != StepChargeCV && type != StepDischargeCV;
  const std::string_view step = type == StepChargeCV ? "CHCV" : type == StepDischargeCV ? "DCHCV" : "ScnU";
  const std::string_view ruVoltage = scan ? "заданному начальному" : "заданному";
  PostInLanguage(c,
                 "  Inconsistency of the voltage on the Object to the specified voltage for the step " +
                     std::string(step) + " no." + n + "! Testing aborted!",
                 "  Несоответствие напряжения на ХИТ " + std::string(ruVoltage) + " напряжению для шага " +
                     std::string(step) + " №" + n + "! Тестирование аварийно прервано!");
}

// Ending a step: its record with the mode it ran in, then the next step.
void EndStep(ParallelRunContext& c) {
  LogGroupRecord(c);
  AdvanceParallelStep(c);
}

// Ending a step on a voltage condition: met within the first 0.32768 s of a
// step from cycle 2 on (unless switched off), it is taken for an Object
// fault and the run is held in ModeObjectFault until Stop.
void EndStepOnVoltage(ParallelRunContext& c) {
  ParallelRunState& run = c.Run;
  const bool instant = !c.Settings.InstantEndCheckDisabled && run.ParallelRunCycle >= 2 &&
                       run.Step.Elapsed < kInstantCompletionSeconds;
  if (!instant) {
    EndStep(c);
    return;
  }
  ForceAlarm(c, ModeObjectFault, true);
  LogGroupRecord(c);
  const std::string n = StepNumberText(run);
  PostInLanguage(c, "  Instant completion of step no." + n + "! Object trouble! Testing aborted!",
                 "  Мгновенное завершение шага №" + n + "! Авария Объекта! Тестирование аварийно прервано!");
}

// A table step whose table stopped on a failure has not played its profile:
// the run is held in ModeProgramAlarm until Stop, with its record (the
// table has reported the failure itself).
void AbortOnFailedTable(ParallelRunContext& c) {
  ForceAlarm(c, ModeProgramAlarm, true);
  LogGroupRecord(c);
}

}  // namespace

// ---- What the run reads of the link cycle -------------------------------------------

GroupSnapshot GroupSnapshotOf(const LinkState& link, const LinkControls& controls) {
  GroupSnapshot g;
  g.GroupLinked = link.GroupLinked;
  g.GroupMode = link.GroupMode;
  g.GroupValuesValid = link.GroupValuesValid;
  g.ObjectConnected = link.ObjectConnected;
  g.GroupVoltage = link.GroupVoltage;
  g.GroupCurrent = link.GroupCurrent;
  g.GroupTemperature = link.GroupTemperature;
  g.ParallelCount = link.ParallelCount;
  g.ModelCurrentFullScale = link.ModelParameters[ModelCurrentFullScale];
  g.ModelVoltageFullScale = link.ModelParameters[ModelVoltageFullScale];
  g.ModelFineVoltageFullScale = link.ModelParameters[ModelFineVoltageFullScale];
  g.StepVoltageRange = link.Ranges.StepVoltageRange;
  for (int n = 0; n < kAnalyzerCount; ++n) {
    ParallelAnalyzerSnapshot& a = g.Analyzers[n];
    a.InGroup = n == 0 || (controls.CheckB_Prll && controls.CheckB_IP[n]);
    a.Linked = link.AnalyzerLinked[n] != 0;
    a.FrameTimestamp = link.FrameTimestamp[n];
  }
  return g;
}

std::optional<double> ParallelRecordInterval(std::uint8_t rawPeriodCode) {
  if (rawPeriodCode >= kRecordIntervals.size()) return std::nullopt;
  return kRecordIntervals[rawPeriodCode];
}

// ---- Start and Stop -----------------------------------------------------------------------

void BeginParallelRun(ParallelRunState& run) {
  run.ParallelRunActive = 1;
  run.ParallelRunMode = ModePcWaiting;
  run.ParallelRunCycle = 0;
  run.ParallelRunStep = 0;
  run.ParallelRunMismatchTicks = 0;
  run.ParallelTableStart = {};
  // A step refused before any step ran logs this run's time, not a time left
  // by the previous run.
  run.Step = ParallelStepState{};
  run.ReportedSinceStart = {};
}

void ClearParallelRunAtStop(ParallelRunState& run) {
  ClearRun(run);
  run.ParallelRunForcedState = 0;
}

// ---- The sequencer -----------------------------------------------------------------------

int AdvanceParallelStep(ParallelRunContext& c) {
  ParallelRunState& run = c.Run;
  const CompiledProgram& program = c.Program;
  const std::uint32_t presetCycles = c.Settings.PresetCycles;
  // The cycle is counted on a copy: when nothing is left, the run's test-end
  // record still carries the cycle of the step that ran last.
  std::int32_t cycle = run.ParallelRunCycle;
  int rowsLookedAt = 0;
  auto start = [&](int k) {
    run.ParallelRunCycle = cycle;
    run.ParallelRunStep = static_cast<std::uint8_t>(k);
    StartParallelStep(c);
  };

  int k = run.ParallelRunStep + 1;
  for (;;) {
    bool wrapped = false;
    if (k == kFirstCompletionIndex) {
      // The Program group has just been passed.
      if (static_cast<std::uint32_t>(cycle) >= presetCycles) break;
      if (ProgramGroupEmpty(program)) {
        // Its cycles hold nothing: all of them are passed at once.
        cycle = static_cast<std::int32_t>(presetCycles);
        break;
      }
      ++cycle;
      k = kFirstProgramIndex;
      wrapped = true;
    }
    if (!wrapped) {
      if (k > kLastIndex) {
        StopParallelRun(c);
        return rowsLookedAt;
      }
      if (k == kFirstProgramIndex) ++cycle;  // entering the Program group
    }
    ++rowsLookedAt;
    if (program.StepType[k] != StepNop) {
      start(k);
      return rowsLookedAt;
    }
    ++k;
  }

  // The Completion group, from its first row that holds a step.
  for (int j = kFirstCompletionIndex; j <= kLastIndex; ++j) {
    ++rowsLookedAt;
    if (program.StepType[j] != StepNop) {
      ++cycle;
      start(j);
      return rowsLookedAt;
    }
  }
  StopParallelRun(c);
  return rowsLookedAt;
}

void StartParallelStep(ParallelRunContext& c) {
  ParallelRunState& run = c.Run;
  const int k = run.ParallelRunStep;
  if (k > kLastIndex) return;
  const CompiledProgram& p = c.Program;
  const std::uint8_t type = p.StepType[k];
  if (type < StepChargeCC || type > StepTableR) return;
  const double setpoint = p.StepSetpoint[k];
  const double endValue = p.StepEndValue[k];
  ParallelStepState& s = run.Step;

  if ((type == StepChargeCV || type == StepDischargeCV || type == StepScanningU) &&
      !VoltageFitsSetVoltage(c, setpoint)) {
    RefuseStep(c, type, setpoint);
    return;
  }

  std::uint8_t& mode = run.ParallelRunMode;
  switch (type) {
    case StepChargeCC:
    case StepChargeCP:
    case StepChargeCV:
    case StepDischargeCC:
    case StepDischargeCP:
    case StepDischargeCR:
    case StepDischargeCV:
      // The end value is the end current of a CV step, else the end voltage.
      mode = static_cast<std::uint8_t>(70 + type);
      run.ParallelRunSetpoint = setpoint;
      s.Duration = p.StepDuration[k];
      if (type == StepChargeCV || type == StepDischargeCV) {
        s.EndCurrent = endValue;
      } else {
        s.VoltageLimit = endValue;
      }
      if (type == StepChargeCC || type == StepChargeCP) s.PeakVoltage = 0.0;
      break;
    case StepRest:
      // The rest mode carries no value: the set value stays as it was.
      mode = 78;
      s.Duration = setpoint;
      break;
    case StepScanningU:
    case StepScanningI:
    case StepScanningP:
    case StepScanningR:
      s.Level1 = setpoint;
      s.Level2 = endValue;
      s.Duration = p.StepDuration[k];
      run.ParallelRunSetpoint = s.Level1;
      if (type == StepScanningU) {
        mode = ModeBySign(c.Group.GroupCurrent, 79, 80);
      } else if (type == StepScanningR) {
        mode = 85;
      } else {
        // A scan from exactly 0 runs in the direction it is going.
        const double direction = s.Level1 == 0 ? s.Level2 : s.Level1;
        mode = type == StepScanningI ? ModeBySign(direction, 81, 82) : ModeBySign(direction, 83, 84);
      }
      break;
    case StepImpulsesI:
    case StepImpulsesP:
    case StepImpulsesR:
      s.Level1 = setpoint;
      s.Level2 = endValue;
      s.Pulse1Time = p.StepDuration[k];
      s.Pulse2Time = p.StepPulse2Duration[k];
      s.VoltageLimit = p.StepExtraValue[k];
      s.Duration = p.StepTotalDuration[k];
      s.SwitchTime = s.Pulse1Time;
      s.PulsePhase = 0;
      run.ParallelRunSetpoint = s.Level1;
      if (type == StepImpulsesR) {
        mode = 90;
      } else {
        s.StartsBelowLimit = c.Group.GroupVoltage <= s.VoltageLimit ? 1 : 0;
        mode = type == StepImpulsesI ? ModeBySign(s.Level1, 86, 87) : ModeBySign(s.Level1, 88, 89);
      }
      break;
    case StepTableI:
    case StepTableP: {
      const double first = p.StepExtraValue[k];
      const bool current = type == StepTableI;
      mode = current ? ModeBySign(first, 91, 92) : ModeBySign(first, 93, 94);
      run.ParallelRunSetpoint = first;
      s.TableUMin = setpoint;
      s.TableUMax = endValue;
      run.ParallelTableStart[static_cast<std::size_t>(current ? TableKind::Current : TableKind::Power)] = 1;
      break;
    }
    case StepTableR:
      mode = 95;
      run.ParallelRunSetpoint = p.StepExtraValue[k];
      s.VoltageLimit = setpoint;
      run.ParallelTableStart[static_cast<std::size_t>(TableKind::Resistance)] = 1;
      break;
    default: break;
  }
  s.Type = type;
  run.ParallelRunMismatchTicks = 0;
  s.StartTime = c.Clock.MonotonicSeconds();
  s.NextLogTime = 0.0;
}

void StopParallelRun(ParallelRunContext& c) {
  ParallelRunState& run = c.Run;
  // The logger closes a stage and a cycle only on a following record.
  c.Host.LogGroupRecord(GroupRecord(c, ModeTestComplete));
  for (int n = 0; n < kAnalyzerCount; ++n) {
    if (c.Group.Analyzers[n].Linked) c.Host.SendStopParallel(n);
  }
  ClearRun(run);
}

// ---- The supervisor ----------------------------------------------------------------------

void SuperviseParallelRun(ParallelRunContext& c) {
  ParallelRunState& run = c.Run;
  GroupSnapshot& g = c.Group;
  NoteNewFrames(c);
  if (!run.ParallelRunActive) return;

  // A new alarm of the group (a member's alarm, a lost analyzer, a model
  // mismatch, a forced state) becomes the mode of the whole group.
  if (g.GroupMode != run.ParallelRunPrevGroupState && IsAlarm(g.GroupMode)) {
    run.ParallelRunPrevGroupState = g.GroupMode;
    run.ParallelRunMode = g.GroupMode;
    return;
  }
  run.ParallelRunPrevGroupState = g.GroupMode;

  if (!g.GroupLinked && run.ParallelRunForcedState != ModeNoConnection) {
    ForceAlarm(c, ModeNoConnection, false);
    PostInLanguage(c, "  Communication with one or more Analyzers has been lost! Testing aborted!",
                   "  Связь с одним или несколькими Анализаторами потеряна! Тестирование аварийно прервано!");
    return;
  }

  // The group follows a newly commanded mode within 100 ticks; no test runs
  // while it differs.
  if (g.GroupMode != run.ParallelRunMode) {
    if (run.ParallelRunMismatchTicks < kParallelMismatchTicks) {
      ++run.ParallelRunMismatchTicks;
    } else if (run.ParallelRunForcedState != ModeWrongMode) {
      ForceAlarm(c, ModeWrongMode, false);
      PostInLanguage(c, "  Inconsistency between the operating mode of one or several Analyzers! Testing aborted!",
                     "  Несоответствие режима работы одного или нескольких Анализаторов! Тестирование аварийно "
                     "прервано!");
    }
    return;
  }
  run.ParallelRunMismatchTicks = 0;

  // Waiting: the first step starts once the Object is connected and every
  // member has reported valid values since Start.
  if (g.GroupMode == ModePcWaiting) {
    if (g.ObjectConnected && g.GroupValuesValid && EveryMemberReported(c)) {
      if (c.Program.StepType[0] != StepNop) {
        StartParallelStep(c);
      } else {
        AdvanceParallelStep(c);
      }
    }
    return;
  }

  run.Step.Elapsed = c.Clock.MonotonicSeconds() - run.Step.StartTime;
  if (!g.GroupValuesValid) return;

  const int k = run.ParallelRunStep;
  ParallelStepInputs in;
  in.GroupMode = g.GroupMode;
  in.GroupVoltage = g.GroupVoltage;
  in.GroupCurrent = g.GroupCurrent;
  in.ParallelCount = g.ParallelCount;
  in.ModelCurrentFullScale = g.ModelCurrentFullScale;
  in.StepDUFlag = k <= kLastIndex ? c.Program.StepDUFlag[k] : 0;
  in.MinusDUThreshold = c.Settings.MinusDUThreshold;
  for (const TableKind kind : {TableKind::Current, TableKind::Power, TableKind::Resistance}) {
    const ProfileTable& table = TableOf(c.Tables, kind);
    in.Tables[static_cast<std::size_t>(kind)] = {table.Running != 0, table.Value, table.Failed != 0};
  }
  switch (TestParallelStep(run, in)) {
    case ParallelStepVerdict::End: EndStep(c); break;
    case ParallelStepVerdict::EndOnVoltage: EndStepOnVoltage(c); break;
    case ParallelStepVerdict::TableFailed: AbortOnFailedTable(c); break;
    case ParallelStepVerdict::Continue: LogParallelPeriodic(c); break;
    case ParallelStepVerdict::Switched:
    case ParallelStepVerdict::NotInStepMode: break;
  }
}

void LogParallelPeriodic(ParallelRunContext& c) {
  ParallelStepState& s = c.Run.Step;
  if (!c.Group.GroupValuesValid) return;
  if (s.Elapsed < kFirstPeriodicRecord || s.Elapsed < s.NextLogTime) return;
  LogGroupRecord(c);
  // For a code outside the table every tick logs from now on.
  if (const auto interval = ParallelRecordInterval(c.Settings.RawPeriodCode)) s.NextLogTime = s.Elapsed + *interval;
}

}  // namespace station
