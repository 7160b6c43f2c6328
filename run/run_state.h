#pragma once
// The result files of the test in progress as the settings file keeps them,
// and the whole state of test runs and result recording.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/text_files.h"
#include "run/logger_journal.h"
#include "run/logger_state.h"
#include "run/parallel_run_state.h"
#include "run/result_output.h"

namespace station {

struct ResultFilesState {
  std::string RawFileName;  // RAW file of the cycle in progress; "" when none is chosen
  std::string ClkFileName;  // CLK file; "" when none
  // The end-of-test note written when the test ends; "" when none is pending.
  std::string PendingEndNote;

  friend bool operator==(const ResultFilesState&, const ResultFilesState&) = default;
};

// The open result files and what the link cycle's commit has to do: the
// lines waiting for their files (RawFile, ClkFile), the logger's state file,
// and the acknowledgement that waits until the lines it covers are synced.
struct ResultOutputState {
  ResultFileOutput RawFile;
  ResultFileOutput ClkFile;
  LoggerJournal Journal;
  // The master's block number to acknowledge at the next commit.
  bool AckPending = false;
  std::int16_t PendingAck = 0;
  // The logger state changed since the last commit wrote the state file.
  bool StateChanged = false;
  // The newest RAW file this run has started ("" none yet); unknown after a
  // restart that found no state file. A cycle after it cannot have lines of
  // this run on disk that were acknowledged, so its file is started anew.
  std::optional<std::string> RunRawFile;
  // A failure of the RAW or the CLK side was reported to the operator and
  // no commit of that side has succeeded since: one message per episode.
  bool RawFailureReported = false;
  bool ClkFailureReported = false;
  // The state file of a run in progress has been looked at since start-up.
  bool Resumed = false;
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

  // The clock of every date and time written into the result files.
  std::shared_ptr<platform::IClock> Clock = std::make_shared<platform::SystemClock>();
};

}  // namespace station
