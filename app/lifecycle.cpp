/*
 * Runs the window-free steps of the main window's start-up and close: reloading a result memo with
 * a failure message, the close query's questions, and keeping the window position, all worded in
 * the chosen interface language.
 */
#include "app/lifecycle.h"

namespace station {
bool ReloadResultMemo(ResultMemo memo, const std::string& path, platform::LineList& lines,
                      platform::UiLanguage uiLanguage, platform::IMessages& messages) {
  // An empty path fails without trying the file; either failure ends below with empty lines and
  // one message.
  if (!path.empty() && lines.LoadFile(path)) return true;
  lines.Clear();
  if (memo == ResultMemo::Raw) {
    platform::ShowInLanguage(messages, uiLanguage, "  Failed to load RAW results file!",
                   "  Не удалось загрузить файл RAW-результатов!");
  } else {
    platform::ShowInLanguage(messages, uiLanguage, "  Failed to load CLK results file!",
                   "  Не удалось загрузить файл CLK-результатов!");
  }
  return false;
}

bool MayCloseMainWindow(const CloseQueryInputs& data, platform::UiLanguage uiLanguage,
                        platform::IMessages& messages) {
  // Table work: the group runs (above idle, below the calibration codes) a
  // program whose set values come from the PC.
  const bool tableWork = RunsOnPcTables(data.GroupLinked != 0, data.GroupMode, data.ProgramUsesTables != 0);
  // An affirmative answer keeps the program running: the close is refused at once and later
  // questions are skipped.
  if (tableWork &&
      platform::AskInLanguage(messages, uiLanguage,
                    "Working with tables is impossible without running the application on a PC. "
                    "Leave the application running?",
                    "Работа по таблицам невозможна без работы приложения на ПК. "
                    "Оставить приложение в работе?")) {
    return false;
  }
  // Reached when the first question was not asked or was answered in the negative.
  if (data.ParallelRunActive != 0 &&
      platform::AskInLanguage(messages, uiLanguage,
                    "Parallel operation of the Devices is impossible without running the application "
                    "on the PC. Leave the application running?",
                    "Параллельная работа Приборов невозможна без работы приложения на ПК. "
                    "Оставить приложение в работе?")) {
    return false;
  }
  return true;
}

void KeepWindowPosition(MainWindowState& window, bool rememberPosition, int top, int left) {
  // Without the option the saved position stays as it was.
  if (!rememberPosition) return;
  window.SavedFormTop = top;
  window.SavedFormLeft = left;
}

}  // namespace station
