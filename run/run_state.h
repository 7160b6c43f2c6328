#pragma once
// The result files of the test in progress as the settings file keeps them,
// and the whole state of test runs and result recording.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/text_files.h"
#include "run/logger_state.h"
#include "run/parallel_run_state.h"
#include "run/result_output.h"
#include "run/result_writer.h"

namespace station {

struct ResultFilesState {
  std::string RawFileName;  // RAW file of the cycle in progress; "" when none is chosen
  std::string ClkFileName;  // CLK file; "" when none
  // The end-of-test note written when the test ends; "" when none is pending.
  std::string PendingEndNote;

  friend bool operator==(const ResultFilesState&, const ResultFilesState&) = default;
};

// The result files on their way to disk: the lines the logger has gathered
// for them since the last hand-over (on the link cycle's thread), whether
// the logger state changed since, and the writer that makes both durable.
struct ResultOutputState {
  ResultLines RawFile;
  ResultLines ClkFile;
  // The logger state changed since the last hand-over: the next one takes
  // a snapshot of it for the run's state file.
  bool StateChanged = false;
  // The newest RAW file this run has started ("" none yet); unknown after a
  // restart that found no state file. A cycle after it cannot have lines of
  // this run on disk that were acknowledged, so its file is started anew.
  std::optional<std::string> RunRawFile;
  // The state file of a run in progress has been looked at since start-up.
  bool Resumed = false;
  // The thread that writes and syncs the lines and the state file; it owns
  // their descriptors.
  ResultWriter Writer;
};

// Test runs and result recording: the result files, the logger and the
// line lists the result memos show (the memo widgets mirror them).
struct RunState {
  ResultFilesState Files;
  LoggerState Logger;
  platform::LineList MemoRwRz0;      // RAW lines of the cycle in progress
  platform::LineList MemoRwRz1;      // RAW lines of the previous cycle
  platform::LineList Memo_Ch1ClkRz;  // CLK lines
  // Counted up whenever MemoRwRz0 or Memo_Ch1ClkRz is cleared or replaced,
  // so that a view showing them knows to start again instead of adding the
  // new lines to what it shows.
  std::uint64_t MemoRwRz0Generation = 0;
  std::uint64_t ClkMemoGeneration = 0;
  std::int32_t RawMemoCycle = -1;      // cycle of the lines in MemoRwRz0; -1 none
  std::int32_t PrevRawMemoCycle = -1;  // cycle of the lines in MemoRwRz1; -1 none
  // The master has been seen busy (not idle, or holding records) or the
  // hold has kept the files since the last end of a test: the next end
  // clears the object names.
  std::uint8_t RunActivitySeen = 0;

  // While 1 the end of a test leaves the result files and their names alone
  // (set by the choice of the result file, cleared by the link when the
  // master leaves idle). Not saved.
  std::uint8_t HoldResultFiles = 0;
  // The cycle the logger is handling goes to the result files. Not saved.
  std::uint8_t CycleLogged = 1;
  // Charge (Ah) and energy (Wh) of the stage in progress. Not saved: they
  // come back from the last RAW line (or the state file) after a restart.
  double StageCharge = 0;
  double StageEnergy = 0;
  // The preset number of Program cycles: parsed from Edit_ClkSt by the
  // refresh while the group is idle, and rewritten by IsCycleLogged.
  std::uint32_t PresetCycles = 0;
  // Set by every refresh pass: before the first pass has compiled the
  // program the logger handles no record (not even its acknowledgement).
  std::uint8_t FirstRefreshDone = 0;

  ResultOutputState Output;

  // The PC-driven parallel run.
  ParallelRunState Parallel;

  // The clock of every date and time written into the result files; its
  // monotonic seconds time the steps of a PC-driven run.
  std::shared_ptr<platform::IClock> Clock = std::make_shared<platform::SystemClock>();
};

}  // namespace station
