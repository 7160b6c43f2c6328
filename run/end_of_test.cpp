/*
 * Checks each decoded master status frame for the end of a test. When the test has ended, it
 * closes out the run's result files and reports what the caller must clear.
 */
#include "run/end_of_test.h"

#include <string>

#include "run/logger.h"

namespace station {

EndOfTestOutcome ObserveMasterFrame(RunState& run, const MasterStatus& master) {
  // Leaving idle releases the hold, so a later idle frame with no records left can end the test.
  if (!master.Idle) run.HoldResultFiles = 0;
  if (master.HoldsRecords || !master.Idle || run.HoldResultFiles != 0) {
    run.RunActivitySeen = 1;
    return {};
  }
  // Idle, nothing left in its memory, no hold: the test is over.
  std::string& note = run.Files.PendingEndNote;
  if (!note.empty()) {
    AppendEndOfTestLine(run, ResultFileKind::Raw, "");
    AppendEndOfTestLine(run, ResultFileKind::Clk, "");
    AppendEndOfTestLine(run, ResultFileKind::Raw, note);
    AppendEndOfTestLine(run, ResultFileKind::Clk, note);
    note.clear();
  }
  ForgetRun(run);
  run.Files.RawFileName.clear();
  run.Files.ClkFileName.clear();
  EndOfTestOutcome outcome;
  outcome.Ended = true;
  // Read before the reset below, so the object names are cleared at most once per stretch of
  // activity.
  outcome.ClearObjectNames = run.RunActivitySeen != 0;
  run.RunActivitySeen = 0;
  ScheduleResultFilesClose(run);
  return outcome;
}

}  // namespace station
