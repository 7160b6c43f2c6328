#pragma once
// The end of a test, judged at every new status frame of the master: when
// the master is idle with no records left in its memory, and it has left
// idle at least once since the result file was chosen (the hold), the
// pending end-of-test note goes into both result memos and the open files,
// the result file names are cleared and both files are closed.

#include <cstdint>

#include "link/link_ports.h"
#include "run/run_state.h"

namespace station {

// What the end of a test leaves to others.
struct EndOfTestOutcome {
  bool Ended = false;  // the names are cleared and the files closed
  // The master had been busy since the last end: the object names (the
  // Object's name edit and both charts' titles) are cleared, once per run.
  bool ClearObjectNames = false;
};

// A new status frame of the master, after it was decoded. A master that is
// not idle clears the hold. While it is not idle, still holds records or
// the hold is set, the run counts as active and nothing else happens.
// Otherwise the test is over: the note (when one is pending) follows an
// empty line in both memos and open files, the run's state file goes,
// RawFileName and ClkFileName are cleared and both files are closed. The
// caller clears what lies outside the run's state (the previous RAW file of
// the chart, and the object names when asked).
EndOfTestOutcome ObserveMasterFrame(RunState& run, const MasterStatus& master);

}  // namespace station
