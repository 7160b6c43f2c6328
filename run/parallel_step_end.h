#pragma once
// The end tests of the running step of a PC-driven run, one rule per step
// type: whether the step ends on this tick (and whether on a voltage
// condition, which is first checked for an instant completion), the set value
// of scanning, impulse and table steps, the direction of scans and the level
// of impulses. They act only while the group reports one of the step's own
// modes; the first test that acts decides the tick.

#include <array>
#include <cstdint>

#include "run/parallel_run_state.h"

namespace station {

enum class ParallelStepVerdict {
  NotInStepMode,  // the group is in none of the step's modes: nothing happens
  End,            // the step ends: its record, then the next step
  EndOnVoltage,   // the step ends on a voltage condition (instant-completion test first)
  Switched,       // a scan's direction or an impulse level switched: no record on this tick
  Continue,       // nothing ended: a periodic record may be due
  TableFailed,    // the step's table stopped on a failure, not at its end: the run is aborted
};

// A profile table as a table step reads it.
struct TableStepView {
  bool Running = false;
  double Value = 0.0;   // the executed value: A, W or ohm
  bool Failed = false;  // the last execution stopped on a failure
};

// What the tests read besides the run state.
struct ParallelStepInputs {
  std::uint8_t GroupMode = 0;
  double GroupVoltage = 0.0;  // V
  double GroupCurrent = 0.0;  // A
  std::int32_t ParallelCount = 1;
  double ModelCurrentFullScale = 0.0;  // A, already times ParallelCount
  std::uint8_t StepDUFlag = 0;         // the -dU end is chosen for the running step
  double MinusDUThreshold = 0.0;       // V
  std::array<TableStepView, 3> Tables{};  // in TableKind order
};

// Runs the tests of the step run.Step.Type on one tick. Writes
// ParallelRunSetpoint, ParallelRunMode, PeakVoltage, SwitchTime, PulsePhase
// and clears the table start request once the table runs.
ParallelStepVerdict TestParallelStep(ParallelRunState& run, const ParallelStepInputs& in);

// The first mode of a two-mode step for a value that is zero or positive,
// the second for a negative one.
constexpr std::uint8_t ModeBySign(double value, std::uint8_t nonNegative, std::uint8_t negative) {
  return value < 0 ? negative : nonNegative;
}

// The set value of a scan at its step time: Level1 + (Level2 - Level1) x
// Elapsed / Duration, not limited to Level2. A scan without duration (start
// equal to end) holds Level1; its time test ends it at once.
double ScanRampValue(const ParallelStepState& step);

// The group current that hands a falling voltage scan over from charging to
// discharging (and, negated, a rising one back): 0.0125 x the current full
// scale x the analyzer count. The full scale already counts the analyzers.
constexpr double ScanningUDirectionThreshold(double modelCurrentFullScale, std::int32_t parallelCount) {
  return 0.0125 * modelCurrentFullScale * parallelCount;
}

}  // namespace station
