#include "app/lifecycle.h"


namespace station {
namespace {

void ShowByLanguage(platform::IMessages& messages, const std::string& uiLanguage, const char* english,
                    const char* russian) {
  if (uiLanguage == kEnglish) messages.Show(english);
  if (uiLanguage == kRussian) messages.Show(russian);
}

// Asks the question in each matching language; true when OK was chosen.
bool AskByLanguage(platform::IMessages& messages, const std::string& uiLanguage, const char* english,
                   const char* russian) {
  if (uiLanguage == kEnglish && messages.Ask(english)) return true;
  if (uiLanguage == kRussian && messages.Ask(russian)) return true;
  return false;
}

}  // namespace

bool ReloadResultMemo(ResultMemo memo, const std::string& path, platform::LineList& lines,
                      const std::string& uiLanguage, platform::IMessages& messages) {
  if (!path.empty() && lines.LoadFile(path)) return true;
  lines.Clear();
  if (memo == ResultMemo::Raw) {
    ShowByLanguage(messages, uiLanguage, "  Failed to load RAW results file!",
                   "  Не удалось загрузить файл RAW-результатов!");
  } else {
    ShowByLanguage(messages, uiLanguage, "  Failed to load CLK results file!",
                   "  Не удалось загрузить файл CLK-результатов!");
  }
  return false;
}

bool MayCloseMainWindow(const CloseQueryInputs& data, const std::string& uiLanguage,
                        platform::IMessages& messages) {
  // Table work: the group runs (above idle, below the calibration codes) a
  // program whose set values come from the PC.
  const bool tableWork = data.GroupLinked != 0 && data.GroupMode >= 2 && data.GroupMode <= 129 &&
                         data.ProgramUsesTables != 0;
  if (tableWork &&
      AskByLanguage(messages, uiLanguage,
                    "Working with tables is impossible without running the application on a PC. "
                    "Leave the application running?",
                    "Работа по таблицам невозможна без работы приложения на ПК. "
                    "Оставить приложение в работе?")) {
    return false;
  }
  if (data.ParallelRunActive != 0 &&
      AskByLanguage(messages, uiLanguage,
                    "Parallel operation of the Devices is impossible without running the application "
                    "on the PC. Leave the application running?",
                    "Параллельная работа Приборов невозможна без работы приложения на ПК. "
                    "Оставить приложение в работе?")) {
    return false;
  }
  return true;
}

void KeepWindowPosition(MainWindowState& window, bool rememberPosition, int top, int left) {
  if (!rememberPosition) return;
  window.SavedFormTop = top;
  window.SavedFormLeft = left;
}

}  // namespace station
