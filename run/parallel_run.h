#pragma once
// The PC-driven parallel run: with two or more analyzers working as one the
// station itself sequences the program's rows through their groups
// (Preparation once in cycle 0, Program PresetCycles times in cycles 1..P,
// Completion once in cycle P + 1), commands each step's mode and set value to
// the whole group, supervises the group in every link cycle and ends each
// step on its conditions (run/parallel_step_end.h), logging group records
// that the measurement logger writes like the master's own.
//
// Everything here is plain computation on the run state and a snapshot of
// the group taken in the link cycle; the clock, the logger, the stop command
// and the operator's messages are reached through the context.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "link/analyzers.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "program/compiled_program.h"
#include "link/measurement_record.h"
#include "run/parallel_run_state.h"
#include "tables/table_state.h"

namespace station {

struct LinkControls;

// ---- What the run reads of the link cycle -------------------------------------------

// One analyzer as the run sees it in a link cycle.
struct ParallelAnalyzerSnapshot {
  bool InGroup = false;  // the master; a slave while selected for parallel work
  bool Linked = false;   // AnalyzerLinked
  std::int64_t FrameTimestamp = 0;  // clock of its last new status frame
};

// The group as the link cycle leaves it before the supervisor runs (after
// the aggregation and the model parameters).
struct GroupSnapshot {
  std::uint8_t GroupLinked = 0;
  // Written back by the run when it forces an alarm (200, 223) on the group
  // in the middle of a cycle, so that the rest of the cycle sees it: the
  // caller copies it into the link state after the supervisor.
  std::uint8_t GroupMode = 0;
  std::uint8_t GroupValuesValid = 0;
  std::uint8_t ObjectConnected = 0;
  double GroupVoltage = 0.0;      // V
  double GroupCurrent = 0.0;      // A
  double GroupTemperature = 0.0;  // degrees Celsius
  std::int32_t ParallelCount = 1;
  double ModelCurrentFullScale = 0.0;      // A, already times ParallelCount
  double ModelVoltageFullScale = 0.0;      // V, coarse range
  double ModelFineVoltageFullScale = 0.0;  // V, fine range
  std::uint8_t StepVoltageRange = 0;       // 16 fine, 0 coarse (chosen at Start)
  PerAnalyzer<ParallelAnalyzerSnapshot> Analyzers{};
};

// The snapshot of the group from the link's state and the check boxes the
// cycle read.
GroupSnapshot GroupSnapshotOf(const LinkState& link, const LinkControls& controls);

// What the run reads of the operator's settings, taken as the last refresh
// pass left them.
struct ParallelRunSettings {
  std::uint32_t PresetCycles = 0;
  std::uint8_t RawPeriodCode = 0;        // ComboB_Ch1RAWPrd: the periodic record interval
  double MinusDUThreshold = 0.0;         // V
  bool InstantEndCheckDisabled = false;  // ChckBFstStpEndDis
  platform::UiLanguage UiLanguage = platform::UiLanguage::None;  // ComboBLang
};

// The neighbours the run hands work to.
class IParallelRunHost {
 public:
  virtual ~IParallelRunHost() = default;
  // A group record for the measurement logger.
  virtual void LogGroupRecord(const MeasurementRecord& record) = 0;
  // The stop command of a PC-driven run (ActionStopParallel, every other
  // argument 0) to analyzer n. A failed send is not reported.
  virtual void SendStopParallel(int analyzer) = 0;
};

struct ParallelRunContext {
  ParallelRunState& Run;
  GroupSnapshot& Group;
  const CompiledProgram& Program;
  const ParallelRunSettings& Settings;
  const TableState& Tables;  // the profile tables a table step plays
  const platform::IClock& Clock;  // its monotonic seconds time the steps
  platform::IMessages& Messages;  // posted: shown after the link cycle
  IParallelRunHost& Host;
};

// ---- Start and Stop -----------------------------------------------------------------------

// Start of a PC-driven run (before the start commands go out): active,
// waiting in mode 70 at cycle 0 and step 0, no mismatch counted, no table
// request left, and no group member counted as heard yet.
void BeginParallelRun(ParallelRunState& run);
// Stop by the operator: the run and its forced alarm are cleared, and so are
// the table requests.
void ClearParallelRunAtStop(ParallelRunState& run);

// ---- The sequencer -----------------------------------------------------------------------

// Chooses the next step that holds something after ParallelRunStep, counting
// the cycles, and starts it; ends the run when nothing is left. Returns the
// number of rows it looked at: never more than every row twice, whatever
// the cycle count, since the cycles of an empty Program group are passed at
// once.
int AdvanceParallelStep(ParallelRunContext& c);
// Loads the step at ParallelRunStep: its mode and set value, the fields its
// end tests use, the voltage check of CV and Scanning U steps (a refused step
// forces ModeProgramAlarm) and the start request of a table step.
void StartParallelStep(ParallelRunContext& c);
// The end of the run: a test-end record on the last step (so that the last
// step line and cycle summary reach the CLK file), the stop command to every
// linked analyzer, selected or not, and the run and its table requests
// cleared.
void StopParallelRun(ParallelRunContext& c);

// ---- The supervisor ----------------------------------------------------------------------

// One tick, once per link cycle after the model parameters: holds a new alarm
// of the group, aborts on a lost analyzer or a group that does not follow,
// starts the run once the group waits with the Object connected and valid
// values from every member, and otherwise times the step and runs its tests.
void SuperviseParallelRun(ParallelRunContext& c);

// A periodic group record when one is due (from 0.05 s of step time on,
// then one RawPeriodCode interval after the previous one).
void LogParallelPeriodic(ParallelRunContext& c);

// The interval of the periodic records for a RAW recording period code,
// s; none for a code outside 0..15.
std::optional<double> ParallelRecordInterval(std::uint8_t rawPeriodCode);

// The step time within which a voltage end counts as an instant completion.
inline constexpr double kInstantCompletionSeconds = 0.32768;
// The group may differ from the commanded mode on this many consecutive
// ticks; the next one forces ModeWrongMode.
inline constexpr int kParallelMismatchTicks = 100;

}  // namespace station
