// The texts of the step rows, pinned exactly as operators and result file
// headers see them, and the list rewrite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/model_parameters.h"
#include "program/step_texts.h"

namespace station {
namespace {

// Pins the exact texts of the step rows: the UI language chosen from the selector, the type, ESR
// period and ESR pulse lists, the unit lists with their factors, and the current ranges. It also
// pins RewriteList, which changes a list's item texts in place. Each list function yields an
// ItemTexts range, and Texts copies it into a vector of strings so a whole list compares in one
// EXPECT_EQ. TypeListItems, TypeItemCount and TypeCodeOfItem are checked together: for each row,
// item i's text must equal StepTypeText of the code TypeCodeOfItem gives for that row and index.
std::vector<std::string> Texts(ItemTexts items) { return {items.begin(), items.end()}; }

// Matching is exact: lowercase "english" and empty text both give None, so only the exact selector
// captions pick a language.
TEST(StepTexts, LanguageFollowsTheSelectorText) {
  EXPECT_EQ(platform::UiLanguageFromSelector("English"), platform::UiLanguage::English);
  EXPECT_EQ(platform::UiLanguageFromSelector("Русский"), platform::UiLanguage::Russian);
  EXPECT_EQ(platform::UiLanguageFromSelector(""), platform::UiLanguage::None);
  EXPECT_EQ(platform::UiLanguageFromSelector("english"), platform::UiLanguage::None);
}

// Both full lists hold 20 items in the same order with Nop at index 0, so an index means the same
// type in either language; rows 1 and 44 both give the full list.
TEST(StepTexts, TypeListsInBothLanguages) {
  const std::vector<std::string> en = {"Nop",          "Charge CC",  "Charge CP",  "Charge CV",  "Discharge CC",
                                       "Discharge CP", "Discharge CR", "Discharge CV", "Rest",     "Scanning U",
                                       "Scanning I",   "Scanning P", "Scanning R", "Impulses I", "Impulses P",
                                       "Impulses R",   "Table I",    "Table P",    "Table R",    "Logger U"};
  const std::vector<std::string> ru = {"Нет",         "Заряд CC",    "Заряд CP",    "Дозаряд CV", "Разряд CC",
                                       "Разряд CP",   "Разряд CR",   "Доразряд CV", "Релаксация", "Развертка U",
                                       "Развертка I", "Развертка P", "Развертка R", "Импульс I",  "Импульс P",
                                       "Импульс R",   "Таблица I",   "Таблица P",   "Таблица R",  "Самописец U"};
  EXPECT_EQ(Texts(TypeListItems(platform::UiLanguage::English, 1)), en);
  EXPECT_EQ(Texts(TypeListItems(platform::UiLanguage::Russian, 44)), ru);
  // With no language there is nothing to show, and the list is empty.
  EXPECT_TRUE(TypeListItems(platform::UiLanguage::None, 1).empty());

  // Rows 3, 45 and 48 close their groups and offer no impulse types: from
  // index 13 on the same index names another type there.
  for (int row = 1; row <= 48; ++row) {
    const bool short_list = row == 3 || row == 45 || row == 48;
    // A short list is the 20 full entries less the three impulse types.
    EXPECT_EQ(TypeItemCount(row), short_list ? 17 : 20) << row;
    for (platform::UiLanguage lang : {platform::UiLanguage::English, platform::UiLanguage::Russian}) {
      const auto items = Texts(TypeListItems(lang, row));
      ASSERT_EQ(items.size(), static_cast<std::size_t>(TypeItemCount(row)));
      for (std::size_t i = 0; i < items.size(); ++i) {
        // The text is checked through the code, so on a short list index 13 must name whatever
        // code TypeCodeOfItem maps it to, not "Impulses I".
        const StepTypeCode code = TypeCodeOfItem(row, static_cast<int>(i));
        EXPECT_EQ(items[i], StepTypeText(code, lang)) << row << " " << i;
        if (short_list) {
          EXPECT_FALSE(IsImpulseTypeText(items[i])) << row << " " << items[i];
        }
      }
    }
  }
  EXPECT_EQ(TypeCodeOfItem(5, 16), StepTableI);
  EXPECT_EQ(TypeCodeOfItem(45, 13), StepTableI);
  EXPECT_EQ(TypeCodeOfItem(48, 16), StepLoggerU);
  EXPECT_EQ(TypeCodeOfItem(48, 17), StepNop);
  EXPECT_EQ(TypeCodeOfItem(1, -1), StepNop);
}

TEST(StepTexts, TypeTextsNameTheirTypeInEitherLanguage) {
  // Every code except Nop (0) round-trips through its text in both languages, from 1 up to
  // kStepTypeCount - 1.
  for (int code = 1; code < kStepTypeCount; ++code) {
    for (platform::UiLanguage lang : {platform::UiLanguage::English, platform::UiLanguage::Russian}) {
      EXPECT_EQ(StepTypeOfText(StepTypeText(static_cast<StepTypeCode>(code), lang)), code);
    }
  }
  // The reverse lookup is exact and never yields Nop: the Nop texts, empty text and a doubled
  // space all give no value.
  EXPECT_FALSE(StepTypeOfText("Nop").has_value());
  EXPECT_FALSE(StepTypeOfText("Нет").has_value());
  EXPECT_FALSE(StepTypeOfText("").has_value());
  EXPECT_FALSE(StepTypeOfText("Charge  CC").has_value());
  for (const char* t : {"Impulses I", "Impulses P", "Impulses R", "Импульс I", "Импульс P", "Импульс R"}) {
    EXPECT_TRUE(IsImpulseTypeText(t)) << t;
  }
  // Only the impulse names count as impulse texts; a table type with the same letter does not.
  EXPECT_FALSE(IsImpulseTypeText("Table I"));
}

// Both ESR lists hold 16 items in matching order, with index 0 of the period list meaning not
// measured.
TEST(StepTexts, EsrListsInBothLanguages) {
  EXPECT_EQ(Texts(EsrPeriodItems(platform::UiLanguage::English)),
            (std::vector<std::string>{"Not meas.", "1s", "2s", "5s", "10s", "20s", "1min", "2min", "5min", "10min",
                                      "20min", "1h", "2h", "5h", "10h", "1day"}));
  EXPECT_EQ(Texts(EsrPeriodItems(platform::UiLanguage::Russian)),
            (std::vector<std::string>{"Не измер.", "1с", "2с", "5с", "10с", "20с", "1мин", "2мин", "5мин",
                                      "10мин", "20мин", "1ч", "2ч", "5ч", "10ч", "1сут"}));
  EXPECT_EQ(Texts(EsrPulseItems(platform::UiLanguage::English)),
            (std::vector<std::string>{"5ms", "10ms", "20ms", "50ms", "0.1s", "0.2s", "0.5s", "1s", "2s", "5s",
                                      "10s", "20s", "1min", "2min", "5min", "10min"}));
  EXPECT_EQ(Texts(EsrPulseItems(platform::UiLanguage::Russian)),
            (std::vector<std::string>{"5мс", "10мс", "20мс", "50мс", "0.1с", "0.2с", "0.5с", "1с", "2с", "5с",
                                      "10с", "20с", "1мин", "2мин", "5мин", "10мин"}));
  // The seconds tables line up with the item texts: period item 15, "1day", is 86400 s, and pulse
  // item 4, "0.1s", is 0.1 s.
  EXPECT_EQ(kEsrPeriodSeconds[15], 86400);
  EXPECT_EQ(kEsrPulseSeconds[4], 0.1);
}

TEST(StepTexts, UnitListsAndFactors) {
  // Each unit list has four slots. Unused slots have empty text and factor 0, and a factor
  // converts a typed value to the base unit, so "min" is 60 and "mA" is 0.001.
  struct Case {
    UnitList list;
    std::vector<std::string> en, ru;
    std::vector<double> factor;
  } cases[] = {
      {UnitList::Current, {"kA", "A", "mA", ""}, {"кА", "А", "мА", ""}, {1000, 1, 0.001, 0}},
      {UnitList::Power, {"kW", "W", "mW", ""}, {"кВт", "Вт", "мВт", ""}, {1000, 1, 0.001, 0}},
      {UnitList::Resistance, {"mOhm", "Ohm", "", ""}, {"мОм", "Ом", "", ""}, {0.001, 1, 0, 0}},
      {UnitList::Voltage, {"V", "mV", "", ""}, {"В", "мВ", "", ""}, {1, 0.001, 0, 0}},
      {UnitList::Time, {"s", "min", "h", "day"}, {"с", "мин", "ч", "сут"}, {1, 60, 3600, 86400}},
      {UnitList::VoltageRate, {"V/s", "mV/s", "uV/s", ""}, {"В/с", "мВ/с", "мкВ/с", ""}, {1, 0.001, 0.000001, 0}},
      {UnitList::CurrentRate, {"kA/s", "A/s", "mA/s", ""}, {"кА/с", "А/с", "мА/с", ""}, {1000, 1, 0.001, 0}},
      {UnitList::PowerRate, {"kW/s", "W/s", "mW/s", ""}, {"кВт/с", "Вт/с", "мВт/с", ""}, {1000, 1, 0.001, 0}},
      // The resistance rate reads "mR/s" while the resistance reads "mOhm".
      {UnitList::ResistanceRate, {"mR/s", "Ohm/s", "", ""}, {"мОм/с", "Ом/с", "", ""}, {0.001, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Texts(UnitItems(c.list, platform::UiLanguage::English)), c.en);
    EXPECT_EQ(Texts(UnitItems(c.list, platform::UiLanguage::Russian)), c.ru);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(UnitFactor(c.list, i), c.factor[static_cast<std::size_t>(i)]);
    // With no unit selected (index -1), the factor is 1.0 for every list.
    EXPECT_EQ(UnitFactor(c.list, -1), 1.0);
  }
  // The Russian ampere is the Cyrillic letter.
  EXPECT_EQ(UnitItems(UnitList::Current, platform::UiLanguage::Russian)[1], "\xD0\x90");
}

TEST(StepTexts, CurrentRangeItems) {
  // Each model has two ranges, the higher first. Unknown codes (ModelNone, 0 and 25) give an empty
  // list.
  EXPECT_EQ(Texts(CurrentRangeItems(KvrM1)), (std::vector<std::string>{"150A", "40A"}));
  EXPECT_EQ(Texts(CurrentRangeItems(KvrM2)), (std::vector<std::string>{"75A", "20A"}));
  EXPECT_EQ(Texts(CurrentRangeItems(KvrM3)), (std::vector<std::string>{"100A", "27A"}));
  EXPECT_EQ(Texts(CurrentRangeItems(KvrM4)), (std::vector<std::string>{"50A", "13A"}));
  EXPECT_TRUE(CurrentRangeItems(ModelNone).empty());
  EXPECT_TRUE(CurrentRangeItems(0).empty());
  EXPECT_TRUE(CurrentRangeItems(25).empty());
  // The form's items until a model is known end in the Cyrillic "А"; the
  // label reads the same Russian caption in both languages.
  EXPECT_EQ(kDesignCurrentRangeItems[0], "150\xD0\x90");
  EXPECT_EQ(kDesignCurrentRangeItems[1], "40\xD0\x90");
  EXPECT_EQ(kCurrentRangeLabelCaption, "\xD0\x94\xD0\xB8\xD0\xB0\xD0\xBF\xD0\xB0\xD0\xB7\xD0\xBE\xD0\xBD I:");
  // The word after the range label follows the language, while the label itself does not.
  EXPECT_EQ(kForCaption(platform::UiLanguage::English), "for");
  EXPECT_EQ(kForCaption(platform::UiLanguage::Russian), "на");
}

TEST(StepTexts, RewriteReplacesOnlyDifferingItemsInPlace) {
  const std::vector<std::string> english = Texts(EsrPeriodItems(platform::UiLanguage::English));
  // RewriteList compares the items one by one and returns an index and a new text only where they
  // differ, so an identical list gives no changes.
  EXPECT_TRUE(RewriteList(english, EsrPeriodItems(platform::UiLanguage::English)).empty());

  std::vector<std::string> partly = english;
  partly[0] = "Не измер.";
  partly[15] = "1сут";
  // Worked: Russian texts at indices 0 and 15 give exactly two changes in index order, each
  // carrying the English text for that index.
  const auto changes = RewriteList(partly, EsrPeriodItems(platform::UiLanguage::English));
  EXPECT_EQ(changes, (std::vector<ItemChange>{{0, "Not meas."}, {15, "1day"}}));

  // Never more items than the list has, nor fewer written than it can take.
  const std::vector<std::string> four(4, "");
  // Four slots against 16 wanted texts give 4 changes, and twenty slots against the 4 Time units
  // give 4. An empty list, or an empty set of wanted texts, gives none.
  EXPECT_EQ(RewriteList(four, EsrPeriodItems(platform::UiLanguage::English)).size(), 4u);
  const std::vector<std::string> twenty(20, "x");
  EXPECT_EQ(RewriteList(twenty, UnitItems(UnitList::Time, platform::UiLanguage::English)).size(), 4u);
  EXPECT_TRUE(RewriteList({}, UnitItems(UnitList::Time, platform::UiLanguage::English)).empty());
  EXPECT_TRUE(RewriteList(four, {}).empty());
}

}  // namespace
}  // namespace station
