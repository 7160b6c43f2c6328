/*
 * Supplies the English and Russian texts of the Tasks page outside its step rows and writes them
 * into a FormView for a refresh pass. Captions and dialog texts come from fixed tables, and the
 * four lists' items come from per-language arrays chosen by TasksListItems. TasksTextsView applies
 * all three for one language. Every writer returns early for platform::UiLanguage::None, so
 * nothing of the page's text is written.
 */
#include "refresh/tasks_texts.h"

#include "run/formatting.h"

namespace station {

namespace {

using SV = std::string_view;

// Each English array and its Russian twin must keep the same length and order, because a list's
// selected index carries the meaning in both languages.
constexpr std::array<SV, 2> kDeltaUUnitEn = {"V", "mV"};
constexpr std::array<SV, 2> kDeltaUUnitRu = {"В", "мВ"};
// Index 0 is "All", followed by 15 periods from 0.1 s to 2 h in rising order, 16 items in all.
constexpr std::array<SV, 16> kRawPeriodEn = {"All", "0.1s", "0.2s", "0.5s", "1s",    "2s",    "5s", "10s",
                                             "20s", "1min", "2min", "5min", "10min", "20min", "1h", "2h"};
constexpr std::array<SV, 16> kRawPeriodRu = {"Все", "0.1с", "0.2с", "0.5с", "1с",    "2с",    "5с", "10с",
                                             "20с", "1мин", "2мин", "5мин", "10мин", "20мин", "1ч", "2ч"};
constexpr std::array<SV, 2> kClkLineModeEn = {"For every step", "For cycle only"};
constexpr std::array<SV, 2> kClkLineModeRu = {"По каждому шагу", "За цикл"};

// The time format items are the result files' own.
template <SV (*ItemText)(TimeFormat)>
const std::array<SV, 5>& TimeFormatItems() {
  static const std::array<SV, 5> items = {ItemText(TimeFormat::Seconds), ItemText(TimeFormat::Minutes),
                                          ItemText(TimeFormat::Hours), ItemText(TimeFormat::Days),
                                          ItemText(TimeFormat::Clock)};
  return items;
}

}  // namespace

const std::array<NamedCaption, 31> kTasksCaptions = {{
    {"GroupBPrp", {" Preparation ", " Подготовка "}},
    {"GroupBoxPrg", {" Program ", " Программа "}},
    {"GroupBoxEnd", {" Completion ", " Завершение "}},
    {"GroupBoxLimits", {" Limits ", " Ограничения "}},
    {"GroupBoxSv", {" Settings for saving results ", " Параметры сохранения результатов "}},
    {"LabelClkStCh1", {"cycles", "циклов"}},
    {"LabelPrgCh1", {"Program:", "Программа:"}},
    {"B_PrgLoadCh1", {"Load...", "Загрузить..."}},
    {"B_PrgSaveCh1", {"Save...", "Сохранить..."}},
    {"LabelLimtsUMn", {"Umin:", "Uмин:"}},
    {"LabelLimtsIUMnUnts", {"V", "В"}},
    {"LabelLimtsUMx", {"Umax:", "Uмакс:"}},
    {"LabelLimtsIUMxUnts", {"V", "В"}},
    {"LabelLimtsICMx", {"ICHmax:", "ICHмакс:"}},
    {"LabelLimtsICMxUnts", {"A", "А"}},
    {"LabelLimtsIDMx", {"IDCHmax:", "IDCHмакс:"}},
    {"LabelLimtsIDMxUnts", {"A", "А"}},
    {"LabelLimtsTMn", {"Tmin:", "Tмин:"}},
    {"LabelLimtsTMnUnts", {"°С", "°С"}},
    {"LabelLimtsTMx", {"Tmax:", "Tмакс:"}},
    {"LabelLimtsTMxUnts", {"°С", "°С"}},
    {"LabelRwPrd", {"RAW data:", "Файлы RAW:"}},
    {"LabelObj", {"Object:", "Объект:"}},
    {"CheckB_Ch1ResF", {"CLK data file", "Файл по ЦЦ"}},
    {"LabelDtSv", {"Save every", "Сохр. каждый"}},
    {"LabelSvClk", {"cycle", "цикл"}},
    {"CheckB_RSvLg", {"Lgrthmclly", "Лгрфм."}},
    {"LabelTmFrmt", {"Time format:", "Фрмт времени:"}},
    {"B_Ch1File", {"File...", "Файл..."}},
    {"LabelRwFl", {"RAW file:", "Файл RAW:"}},
    {"LabelCkFl", {"CLK results file path:", "Сводный файл по ЦЦ:"}},
}};

const std::array<DialogTexts, 3> kTasksDialogs = {{
    {"DataSaveDialog",
     {"Selecting a file to save results", "Выбор файла для сохранения результатов"},
     {"Text (*.txt)|*.txt", "Текстовые (*.txt)|*.txt"}},
    {"SaveDialogPrg",
     {"Selecting a file to save the testing program", "Выбор файла для сохранения программы тестирования Объекта"},
     {"Program (*.prg)|*.prg", "Программа (*.prg)|*.prg"}},
    {"OpenDialogPrg",
     {"Selecting a file to download a testing program", "Выбор файла для загрузки программы тестирования Объекта"},
     {"Program (*.prg)|*.prg", "Программа (*.prg)|*.prg"}},
}};

// Each of the four lists maps to its component name. A value outside the enumerators falls through
// the switch and gets an empty name.
std::string_view TasksListName(TasksList list) {
  switch (list) {
    case TasksList::DeltaUUnit:
      return "ComboBdU";
    case TasksList::RawPeriod:
      return "ComboB_Ch1RAWPrd";
    case TasksList::ClkLineMode:
      return "ComboBCLK";
    case TasksList::TimeFormat:
      return "ComboB_TmFrmt";
  }
  return {};
}

// Any language other than None and English takes the Russian items. Example: TasksList::RawPeriod
// in English gives the 16 items of kRawPeriodEn.
ItemTexts TasksListItems(TasksList list, platform::UiLanguage lang) {
  if (lang == platform::UiLanguage::None) return {};
  const bool en = lang == platform::UiLanguage::English;
  switch (list) {
    case TasksList::DeltaUUnit:
      return en ? ItemTexts(kDeltaUUnitEn) : ItemTexts(kDeltaUUnitRu);
    case TasksList::RawPeriod:
      return en ? ItemTexts(kRawPeriodEn) : ItemTexts(kRawPeriodRu);
    case TasksList::ClkLineMode:
      return en ? ItemTexts(kClkLineModeEn) : ItemTexts(kClkLineModeRu);
    case TasksList::TimeFormat:
      return en ? ItemTexts(TimeFormatItems<TimeFormatItemEnglish>())
                : ItemTexts(TimeFormatItems<TimeFormatItemRussian>());
  }
  return {};
}

// Each dialog's control receives its title as its text, and its filter, both in `lang`. The
// dialogs are written in span order.
void SetDialogTexts(FormView& view, platform::UiLanguage lang, std::span<const DialogTexts> dialogs) {
  if (lang == platform::UiLanguage::None) return;
  for (const DialogTexts& d : dialogs) {
    ControlWrite& w = view[d.name];
    w.text = std::string(d.title(lang));
    w.filter = std::string(d.filter(lang));
  }
}

// Captions come first, then the dialogs, then the four lists in kTasksLists order. Each list's
// items are set from TasksListItems for the same language.
void TasksTextsView(platform::UiLanguage lang, FormView& view) {
  if (lang == platform::UiLanguage::None) return;
  SetCaptions(view, lang, kTasksCaptions);
  SetDialogTexts(view, lang, kTasksDialogs);
  for (TasksList list : kTasksLists) view[TasksListName(list)].items = ItemList(TasksListItems(list, lang));
}

}  // namespace station
