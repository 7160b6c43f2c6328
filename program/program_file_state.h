#pragma once
// The test program files: the file last chosen in the save or load dialog
// and the line buffer through which the program block passes to and from it.

#include <string>

#include "platform/text_files.h"

namespace station {

struct ProgramFileState {
  std::string ProgramFilePath;  // "" after a cancelled dialog
  // The lines of the last program file saved or loaded (every line of a
  // loaded file, also beyond the block), until the next save or load.
  platform::LineList MemoPrg;
};

}  // namespace station
