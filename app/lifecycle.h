#pragma once
// The decisions of the main window's start-up and close that need no window:
// reloading a result memo from its file, the close query and the window
// position kept at close. The form runs them in the order of its start-up and
// close sequences.

#include <string>

#include "station/station.h"
#include "platform/messages.h"
#include "platform/text_files.h"

namespace station {

enum class ResultMemo { Raw, Clk };

// Loads a result memo's lines from the file of that name. When the load fails
// for any reason the lines stay empty and one message is shown, in the
// interface language (none for platform::UiLanguage::None). True when
// loaded.
bool ReloadResultMemo(ResultMemo memo, const std::string& path, platform::LineList& lines,
                      platform::UiLanguage uiLanguage, platform::IMessages& messages);

// The close query: asks, in the interface language, whether to keep the
// program running while the analyzers depend on the PC (table work on a
// linked, running group; a PC-driven parallel run). OK keeps the program
// running; Cancel goes on to the next question and finally lets it close.
// True when the window may close.
struct CloseQueryInputs {
  std::uint8_t GroupLinked = 0;
  std::uint8_t GroupMode = 0;
  std::uint8_t ProgramUsesTables = 0;
  std::uint8_t ParallelRunActive = 0;
};
bool MayCloseMainWindow(const CloseQueryInputs& data, platform::UiLanguage uiLanguage,
                        platform::IMessages& messages);

// The first step of the close: when the operator asked for it, the window's
// present position becomes the one applied at the next start.
void KeepWindowPosition(MainWindowState& window, bool rememberPosition, int top, int left);

}  // namespace station
