#pragma once
// The result files of the test in progress as the settings file keeps them.

#include <string>

namespace station {

struct ResultFilesState {
  std::string RawFileName;  // RAW file of the cycle in progress; "" when none is chosen
  std::string ClkFileName;  // CLK file; "" when none
  // The end-of-test note written when the test ends; "" when none is pending.
  std::string PendingEndNote;

  friend bool operator==(const ResultFilesState&, const ResultFilesState&) = default;
};

}  // namespace station
