// The Tasks page texts: the view of each language, nothing without one,
// and the letters that look alike in Latin and Cyrillic pinned by code
// point.

#include "refresh/tasks_texts.h"

#include <gtest/gtest.h>

#include <set>

#include "run/formatting.h"

namespace station {
namespace {

// Renders the whole Tasks view once per language and checks it against the shared tables.
// kTasksCaptions and kTasksDialogs supply the expected texts, so those checks follow any change to
// the tables. The write count and the list sizes are fixed numbers that must be changed along with
// the tables.
TEST(TasksTexts, EachLanguageSetsEveryCaptionDialogAndList) {
  for (platform::UiLanguage lang : {platform::UiLanguage::English, platform::UiLanguage::Russian}) {
    SCOPED_TRACE(lang == platform::UiLanguage::English ? "English" : "Russian");
    FormView view;
    TasksTextsView(lang, view);
    // 31 captions, 3 dialogs and 4 lists, each control once.
    EXPECT_EQ(view.Writes().size(), 31u + 3u + 4u);
    // Putting the names into a set and comparing sizes proves that no control name is written
    // twice, because a repeated name would make the set smaller than the write list.
    std::set<std::string> names;
    for (const ControlWrite& w : view.Writes()) names.insert(w.name);
    EXPECT_EQ(names.size(), view.Writes().size());
    // Each expected caption comes from calling the table entry's own text function with the same
    // language, so the view and the table cannot drift apart.
    for (const NamedCaption& c : kTasksCaptions) EXPECT_EQ(view.Find(c.name)->text, std::string(c.text(lang)));
    for (const DialogTexts& d : kTasksDialogs) {
      const ControlWrite* w = view.Find(d.name);
      ASSERT_NE(w, nullptr) << d.name;
      EXPECT_EQ(w->text, std::string(d.title(lang)));
      // A dialog write carries a file filter as well as a title, and both must be in the view's
      // language.
      EXPECT_EQ(w->filter, std::string(d.filter(lang)));
    }
    // Expected item counts are 2 delta U units, 16 raw periods, 2 CLK line modes and 5 time
    // formats. The five time formats match the five TimeFormat values that the next test checks by
    // index.
    const std::pair<const char*, std::size_t> counts[] = {
        {"ComboBdU", 2}, {"ComboB_Ch1RAWPrd", 16}, {"ComboBCLK", 2}, {"ComboB_TmFrmt", 5}};
    for (const auto& [name, count] : counts) {
      // items is checked before its size is read, because a control written only as a caption
      // carries no list.
      ASSERT_TRUE(view.Find(name)->items) << name;
      EXPECT_EQ(view.Find(name)->items->size(), count) << name;
    }
  }
  // With UiLanguage::None the function writes nothing at all, not even empty texts, so no control
  // is touched.
  FormView none;
  TasksTextsView(platform::UiLanguage::None, none);
  EXPECT_TRUE(none.Empty());
}

// Pins chosen items at fixed indexes in both languages, so a reordered or inserted item fails
// here. For example, index 10 of RawPeriod must stay the two-minute entry and index 4 of
// TimeFormat the clock layout.
TEST(TasksTexts, ListsKeepTheirMeaningByIndex) {
  const struct {
    TasksList list;
    int index;
    const char* en;
    const char* ru;
  } cases[] = {
      {TasksList::DeltaUUnit, 0, "V", "\u0412"},
      {TasksList::DeltaUUnit, 1, "mV", "\u043C\u0412"},
      {TasksList::RawPeriod, 0, "All", "Все"},
      {TasksList::RawPeriod, 1, "0.1s", "0.1\u0441"},
      {TasksList::RawPeriod, 10, "2min", "2\u043C\u0438\u043D"},
      {TasksList::RawPeriod, 14, "1h", "1\u0447"},
      {TasksList::RawPeriod, 15, "2h", "2\u0447"},
      {TasksList::ClkLineMode, 0, "For every step", "По каждому шагу"},
      {TasksList::ClkLineMode, 1, "For cycle only", "За цикл"},
      {TasksList::TimeFormat, 0, "s", "\u0441"},
      {TasksList::TimeFormat, 3, "day", "\u0441\u0443\u0442"},
      {TasksList::TimeFormat, 4, "HHH:MM:SS.0", "\u0427\u0427\u0427:\u041C\u041C:\u0421\u0421.0"},
  };
  for (const auto& c : cases) {
    // The table keeps the index as an int; it is cast to size_t to index the returned list.
    const auto i = static_cast<std::size_t>(c.index);
    EXPECT_EQ(TasksListItems(c.list, platform::UiLanguage::English)[i], c.en);
    EXPECT_EQ(TasksListItems(c.list, platform::UiLanguage::Russian)[i], c.ru);
  }
  // No language gives an empty list, not a list in some fallback language.
  EXPECT_TRUE(TasksListItems(TasksList::RawPeriod, platform::UiLanguage::None).empty());
  // The time format items are those the result lines are told by.
  for (int i = 0; i < 5; ++i) {
    const auto format = static_cast<TimeFormat>(i);
    EXPECT_EQ(TimeFormatFromItemText(TasksListItems(TasksList::TimeFormat, platform::UiLanguage::English)[std::size_t(i)]),
              format);
    EXPECT_EQ(TimeFormatFromItemText(TasksListItems(TasksList::TimeFormat, platform::UiLanguage::Russian)[std::size_t(i)]),
              format);
  }
}

// Some letters have Latin and Cyrillic forms that render alike, so every non-ASCII character below
// is given as an escape or checked against one, rather than trusting how the source looks.
TEST(TasksTexts, LettersThatLookAlikeArePinned) {
  // Looks a caption up by name in kTasksCaptions directly. An unknown name records a failure and
  // returns an empty string, so the comparison after it fails too.
  auto caption = [](std::string_view name, platform::UiLanguage lang) -> std::string {
    for (const NamedCaption& c : kTasksCaptions) {
      if (c.name == name) return std::string(c.text(lang));
    }
    ADD_FAILURE() << name;
    return {};
  };
  const struct {
    const char* name;
    const char* en;
    const char* ru;
  } cases[] = {
      // Units: Latin in English, Cyrillic in Russian; the degree sign with
      // the Cyrillic Es in both.
      {"LabelLimtsIUMnUnts", "V", "\u0412"},
      {"LabelLimtsICMxUnts", "A", "\u0410"},
      {"LabelLimtsIDMxUnts", "A", "\u0410"},
      {"LabelLimtsTMnUnts", "\u00B0\u0421", "\u00B0\u0421"},
      {"LabelLimtsTMxUnts", "\u00B0\u0421", "\u00B0\u0421"},
      // Russian limit labels: Latin letters, then Cyrillic "мин" / "макс".
      {"LabelLimtsUMn", "Umin:", "U\u043C\u0438\u043D:"},
      {"LabelLimtsUMx", "Umax:", "U\u043C\u0430\u043A\u0441:"},
      {"LabelLimtsICMx", "ICHmax:", "ICH\u043C\u0430\u043A\u0441:"},
      {"LabelLimtsIDMx", "IDCHmax:", "IDCH\u043C\u0430\u043A\u0441:"},
      {"LabelLimtsTMn", "Tmin:", "T\u043C\u0438\u043D:"},
      // Blanks around the group captions.
      {"GroupBoxSv", " Settings for saving results ", " Параметры сохранения результатов "},
      {"LabelRwPrd", "RAW data:", "Файлы RAW:"},
      {"CheckB_Ch1ResF", "CLK data file", "Файл по \u0426\u0426"},
  };
  // Each name is checked in both languages, and the name is streamed into any failure message.
  for (const auto& c : cases) {
    EXPECT_EQ(caption(c.name, platform::UiLanguage::English), c.en) << c.name;
    EXPECT_EQ(caption(c.name, platform::UiLanguage::Russian), c.ru) << c.name;
  }
  // Every English caption and item is plain ASCII but the degree units.
  for (const NamedCaption& c : kTasksCaptions) {
    const std::string en(c.text(platform::UiLanguage::English));
    if (en.find("\u00B0") != std::string::npos) continue;
    for (unsigned char ch : en) EXPECT_LT(ch, 0x80) << c.name;
  }
  // List items have no degree exception: every English item of every list in kTasksLists must be
  // pure ASCII.
  for (TasksList list : kTasksLists) {
    for (std::string_view item : TasksListItems(list, platform::UiLanguage::English)) {
      for (unsigned char ch : item) EXPECT_LT(ch, 0x80) << item;
    }
  }
}

}  // namespace
}  // namespace station
