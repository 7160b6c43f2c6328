#pragma once
// The station cycle: one run of the 10 ms timer on the station's state,
// without a window. The form takes one snapshot of what the cycle needs of
// its controls (CycleInputs), runs the cycle, and then does what the cycle
// hands back (CycleOutputs).
//
// It is the link cycle (link/link_cycle.h) with the subsystems wired into
// its hooks, each calling its subsystem's core function directly at its
// place. This is the one list of where each tick goes:
//   ExecuteTables           the three profile table executors
//                           (tables/table_execution.h), at the start of the
//                           cycle and after every valid log block, before
//                           that analyzer's reply, on the link's flags,
//                           group mode and model and the PC-driven run's
//                           ParallelTableStart, read afresh each time; their
//                           time is the monotonic clock the StationCycle is
//                           made with. A table that stops on a failure has
//                           its start request cleared and its message
//                           handed back once (CycleOutputs);
//   LogMeasurementRecord    the measurement logger (run/logger.h);
//   MasterFrame             the end of a test (run/end_of_test.h);
//   ParallelRun, Reply      what the replies read: the PC-driven run's mode,
//                           set value, forced state and active flag (for the
//                           replies' mode commands, the group mode and the
//                           reply time-out), the tables' running flags and
//                           executed values, the master's durable
//                           acknowledgement;
//   SuperviseParallelRun    the PC-driven run's supervisor
//                           (run/parallel_run.h) on a snapshot of the group,
//                           in every cycle, after the group aggregation and
//                           the model parameters, its steps timed by the
//                           run's clock (RunState::Clock); the group mode it
//                           forces is copied back into the link's state, its
//                           group records go to the logger like the
//                           master's (acknowledging no block), the end of
//                           the run goes to every linked analyzer
//                           (SendStopParallelCommand, station/config_commands.h)
//                           and its messages are handed back;
//   ProcessCalibrationTick  the calibration (calibration/calibration.h) on
//                           Station.Calibration with the snapshot's
//                           interface language: the screen in
//                           Station.Calibration.Screen is redrawn (the
//                           window paints it after the cycle) and the
//                           command it names goes to the master
//                           (SendCalibrationCommand, station/config_commands.h,
//                           whose ConfigStepRecordSources every
//                           configuration command of the station encodes its
//                           step records from);
//   CommitMeasurementRecords  last: what the cycle logged goes to the result
//                           writer, and the writer's failures are reported.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/connections.h"
#include "link/link_cycle.h"
#include "platform/clock.h"
#include "run/logger.h"
#include "station/station.h"

namespace station {

// What the cycle reads of the window, taken once at its start.
struct CycleInputs {
  LinkControls Link;          // "Parallel work" and the slave boxes
  // What the logger reads of the Tasks page; its UiLanguage (ComboBLang)
  // also picks the language of the tables' messages and of the
  // calibration group's captions.
  RecorderSettings Recorder;
  // The texts of the controls a RAW header is made of; the cycle adds the
  // master's model, the parallel count and the step descriptions as they
  // stand when the header is written.
  ResultHeaderInputs Header;
  // ChckBFstStpEndDis: a PC-driven run takes no early voltage end for an
  // Object fault.
  bool InstantEndCheckDisabled = false;
};

// What the window does after the cycle.
struct CycleOutputs {
  // Messages to the operator, in order; posted (shown once the timer's slot
  // has returned, while the timers keep running).
  std::vector<std::string> Messages;
  // MemoRwRz0 or Memo_Ch1ClkRz has changed: their views are brought up.
  bool ResultMemosChanged = false;
  // The analysis chart's redraw is armed with this interval (ms).
  std::optional<int> AnalysisRedrawMs;
  // A test ended after activity: the Object's name edit is cleared (the
  // charts' object names already are).
  bool ClearObjectName = false;
  // A table stopped on a failure: the tables' result labels are brought up
  // (the failed one reads "ОШИБКА" in red).
  bool TableResultsChanged = false;
};

class StationCycle {
 public:
  // The analyzers' sockets: the real ones unless a test puts others in; the
  // clock whose monotonic seconds time the profile tables: the computer's
  // unless a test puts another in.
  explicit StationCycle(std::unique_ptr<IAnalyzerSockets> sockets = std::make_unique<AnalyzerClientSockets>(),
                        std::shared_ptr<const platform::IClock> clock = std::make_shared<platform::SystemClock>());

  IAnalyzerSockets& Sockets() { return *sockets_; }
  // A cycle is running (a message loop inside it must not start another).
  bool Running() const { return runner_.Running(); }

  // One cycle. Inside a running cycle it does nothing and returns nothing
  // to do.
  CycleOutputs Run(Station& station, const CycleInputs& in);

 private:
  std::unique_ptr<IAnalyzerSockets> sockets_;
  std::shared_ptr<const platform::IClock> clock_;
  LinkCycleRunner runner_;
};

}  // namespace station
