#pragma once
// The test program file last chosen in the save or load dialog.

#include <string>

namespace station {

struct ProgramFileState {
  std::string ProgramFilePath;  // "" after a cancelled dialog

  friend bool operator==(const ProgramFileState&, const ProgramFileState&) = default;
};

}  // namespace station
