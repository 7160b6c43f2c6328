#pragma once
// The result files of the test in progress as the settings file keeps them.

#include <cstdint>
#include <string>

#include "platform/text_files.h"
#include "run/logger_state.h"

namespace station {

struct ResultFilesState {
  std::string RawFileName;  // RAW file of the cycle in progress; "" when none is chosen
  std::string ClkFileName;  // CLK file; "" when none
  // The end-of-test note written when the test ends; "" when none is pending.
  std::string PendingEndNote;

  friend bool operator==(const ResultFilesState&, const ResultFilesState&) = default;
};

// Test runs and result recording: the result files, the logger and the
// line lists the result memos show (the memo widgets mirror them).
struct RunState {
  ResultFilesState Files;
  LoggerState Logger;
  platform::LineList MemoRwRz0;      // RAW lines of the cycle in progress
  platform::LineList MemoRwRz1;      // RAW lines of the previous cycle
  platform::LineList Memo_Ch1ClkRz;  // CLK lines
  std::int32_t RawMemoCycle = -1;      // cycle of the lines in MemoRwRz0; -1 none
  std::int32_t PrevRawMemoCycle = -1;  // cycle of the lines in MemoRwRz1; -1 none
  std::uint8_t ParallelRunActive = 0;  // a PC-driven parallel run is in progress
};

}  // namespace station
