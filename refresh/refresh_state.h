#pragma once
// What the refresh pass keeps between passes: the run parameters it parses
// from the Tasks page for the configuration command that starts a test.
// The cycle count (PresetCycles) and FirstRefreshDone live with the test
// runs (run/run_state.h), whose logger reads and co-writes them.
//
// Qt-free.

#include <array>
#include <cstdint>

#include "link/model_parameters.h"

namespace station {

// The six Object limits, in the order of their edits (indexed like the
// result headers' limits, run/result_files.h HeaderLimit).
inline constexpr int kRunLimitCount = 6;

// UMin, UMax (V), ICHMax, IDCHMax (A), TMin, TMax (degrees Celsius);
// LimitNotSet for a limit left empty.
using RunLimitValues = std::array<double, kRunLimitCount>;

struct RefreshState {
  // The last pass found the program and every run parameter valid, with a
  // result file and the Object's name given: what enabled Start then.
  bool ProgramValid = false;
  // Recording period code: the item index of ComboB_Ch1RAWPrd (0 every
  // record .. 15 two hours); written while the group is ready.
  std::uint8_t RawPeriodCode = 0;
  // The -dU threshold, V; written while the group is ready.
  double MinusDUThreshold = 0.0;
  // Written while the group is linked. No limit before the first linked
  // pass.
  RunLimitValues RunLimits{LimitNotSet, LimitNotSet, LimitNotSet, LimitNotSet, LimitNotSet, LimitNotSet};
};

}  // namespace station
