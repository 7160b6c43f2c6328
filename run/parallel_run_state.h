#pragma once
// The state of a PC-driven parallel run: while two or more analyzers work as
// one, the station steps through the test program itself and commands the
// group's mode and set value in every link cycle.

#include <array>
#include <cstdint>

#include "link/analyzers.h"
#include "link/model_parameters.h"

namespace station {

// The running step. A step loads only the fields its type uses; the others
// keep an earlier step's values and are not read while it runs.
struct ParallelStepState {
  double StartTime = 0.0;     // s, the monotonic clock when the step started
  double Elapsed = 0.0;       // s, step time
  double VoltageLimit = 0.0;  // V, end voltage (LimitNotSet: none)
  double EndCurrent = 0.0;    // A, end current of a CV step (LimitNotSet: none)
  double Duration = 0.0;      // s, time limit (total time of an impulse step)
  double PeakVoltage = 0.0;   // V, highest group voltage of a Charge CC/CP step
  std::uint8_t Type = 0;      // StepTypeCode; selects the step's end tests
  double NextLogTime = 0.0;   // s, step time of the next periodic record
  double Level1 = 0.0;        // start value of a scan, first level of impulses
  double Level2 = 0.0;        // end value of a scan, second level of impulses
  double SwitchTime = 0.0;    // s, step time of the next impulse level switch
  std::uint8_t PulsePhase = 0;  // 0 while impulses hold Level1, 1 Level2
  double Pulse1Time = 0.0;    // s
  double Pulse2Time = 0.0;    // s
  std::uint8_t StartsBelowLimit = 0;  // Impulses I/P: started at or below VoltageLimit
  double TableUMin = 0.0;     // V, lower bound of a Table I/P step (LimitNotSet: none)
  double TableUMax = 0.0;     // V, upper bound of a Table I/P step (LimitNotSet: none)
};

struct ParallelRunState {
  std::uint8_t ParallelRunActive = 0;  // a PC-driven run is in progress
  // 0 Preparation, 1..PresetCycles Program, PresetCycles + 1 Completion; the
  // cycle of every record the run logs.
  std::int32_t ParallelRunCycle = 0;
  std::uint8_t ParallelRunStep = 0;  // step index 0..47 of the running step
  // The mode commanded to every analyzer: 70 waiting, 71..95 a step, or an
  // alarm code.
  std::uint8_t ParallelRunMode = ModePcWaiting;
  double ParallelRunSetpoint = 0.0;  // sent with ParallelRunMode: A, W, ohm or V
  // 0, or the alarm forced on the group (200, 223, 226, 254); while set the
  // link reports it as the group mode. Cleared only by Stop.
  std::uint8_t ParallelRunForcedState = 0;
  std::int32_t ParallelRunMismatchTicks = 0;  // consecutive ticks the group differed
  std::uint8_t ParallelRunPrevGroupState = 0;  // group mode at the previous tick
  // Start requests of the current, power and resistance table (TableKind
  // order).
  std::array<std::uint8_t, 3> ParallelTableStart{};
  ParallelStepState Step;  // ParallelStepState

  // Which group members have reported valid values in a new status frame
  // since Start (the first step is not started on values from before the
  // run), and the last status frame clock of every analyzer, by which a new
  // frame is told.
  PerAnalyzer<std::uint8_t> ReportedSinceStart{};
  PerAnalyzer<std::int64_t> FrameTimestampSeen{};
};

}  // namespace station
