// The window title and the page captions in both languages, and the
// language tri-state: with no language chosen nothing but the lower-limits
// marker is set.

#include "refresh/title_captions.h"

#include <gtest/gtest.h>

#include <string>

#include "link/model_parameters.h"
#include "platform/text.h"

namespace station {
namespace {

// TitleSuffix gives "x" plus the count only for two or more. A count of one, zero or a negative
// count gives an empty suffix, so a single analyzer adds nothing to the title.
TEST(WindowTitle, SuffixCountsTheAnalyzersWorkingAsOne) {
  const struct {
    std::int32_t count;
    const char* suffix;
  } cases[] = {{-3, ""}, {0, ""}, {1, ""}, {2, "x2"}, {3, "x3"}, {20, "x20"}};
  for (const auto& c : cases) EXPECT_EQ(TitleSuffix(c.count), c.suffix) << c.count;
}

// WindowTitle returns std::optional. It gives a text for a known model, or for no model, in
// English or Russian. It gives std::nullopt, meaning the title is left as it is, for an unknown
// model code or for no language.
TEST(WindowTitle, FollowsModelLinkAddressAndLanguage) {
  const struct {
    platform::UiLanguage lang;
    std::uint8_t model;
    bool linked;
    const char* address;
    std::int32_t parallel;
    std::optional<std::string> title;
  } cases[] = {
      // No model known: the system's name alone, without the suffix.
      {platform::UiLanguage::English, ModelNone, false, "", 3, "Qel BATTERY ANALYZER"},
      {platform::UiLanguage::Russian, ModelNone, true, "10.0.0.1", 3, "Qel АНАЛИЗАТОР ХИМИЧЕСКИХ ИСТОЧНИКОВ ТОКА"},
      // Linked: the address typed for the master, joined without blanks.
      {platform::UiLanguage::English, KvrM2, true, "192.168.1.5", 3, "Qel IP192.168.1.5 BATTERY ANALYZER KVR-M2x3"},
      {platform::UiLanguage::Russian, KvrM1, true, "10.0.0.2", 1, "Qel IP10.0.0.2 АНАЛИЗАТОР ХИМИЧЕСКИХ ИСТОЧНИКОВ ТОКА КВР-М1"},
      // Not linked: the model's whole title.
      {platform::UiLanguage::English, KvrM4, false, "10.0.0.2", 2, "Qel BATTERY ANALYZER KVR-M4x2"},
      {platform::UiLanguage::Russian, KvrM3, false, "", 1, "Qel АНАЛИЗАТОР ХИМИЧЕСКИХ ИСТОЧНИКОВ ТОКА КВР-М3"},
      // Any other code, or no language: the title stays.
      {platform::UiLanguage::English, 0, true, "10.0.0.2", 1, std::nullopt},
      {platform::UiLanguage::Russian, 30, false, "", 1, std::nullopt},
      {platform::UiLanguage::None, KvrM1, true, "10.0.0.2", 1, std::nullopt},
      {platform::UiLanguage::None, ModelNone, false, "", 1, std::nullopt},
  };
  // The suffix is built from the parallel count through TitleSuffix, so the model-less rows with a
  // count of 3 prove the suffix is dropped when no model is known.
  for (const auto& c : cases) {
    EXPECT_EQ(WindowTitle(c.lang, c.model, c.linked, c.address, TitleSuffix(c.parallel)), c.title)
        << int(c.model) << " linked " << c.linked;
  }
}

// With a million-character address, the expected title embeds platform::ShownText of the address
// rather than the raw text. Whatever cut ShownText makes is carried into the title.
TEST(WindowTitle, AVeryLongAddressIsCutInTheTitle) {
  const std::string address(1000000, '7');
  EXPECT_EQ(WindowTitle(platform::UiLanguage::English, KvrM1, true, address, "x2"),
            "Qel IP" + platform::ShownText(address) + " BATTERY ANALYZER KVR-M1x2");
}

TEST(WindowTitle, RussianModelNameIsCyrillic) {
  // Unlinked with an empty suffix gives the plain model title; ends_with checks only the model
  // part at the end.
  const auto title = WindowTitle(platform::UiLanguage::Russian, KvrM2, false, "", "");
  ASSERT_TRUE(title);
  // К В Р - М in Cyrillic, then the digit.
  EXPECT_TRUE(title->ends_with(" \u041A\u0412\u0420-\u041C2")) << *title;
  // The optional is dereferenced without a check because an English title with a known model was
  // shown above to exist.
  EXPECT_TRUE(WindowTitle(platform::UiLanguage::English, KvrM2, false, "", "")->ends_with(" KVR-M2"));
}

// Each language writes the main window title and seven tab sheet captions. The lower-limits
// marker's visibility is written in every language, including None. NoLowerLimits is left at its
// default here, which these assertions show gives a shown marker.
TEST(TitleAndCaptions, EveryTextInTheChosenLanguageAndNoneWithoutOne) {
  TitleInputs in;
  in.MasterModel = KvrM1;
  in.MasterLinked = true;
  in.MasterAddressText = "10.0.0.9";
  in.ParallelCount = 1;

  const char* const english[] = {"Tasks", "Tables", "Graphs", "Results", "Analysis", "Settings", "State"};
  const char* const russian[] = {"Задачи", "Таблицы", "Графики", "Результаты", "Анализ", "Настройки", "Состояние"};
  const char* const pages[] = {"TabSheetTasks",    "TabSheetTables",   "TabSheetCharts", "TabSheetResults",
                               "TabSheetAnalysis", "TabSheetSettings", "TabSheetState"};
  for (platform::UiLanguage lang : {platform::UiLanguage::English, platform::UiLanguage::Russian}) {
    in.language = lang;
    FormView view;
    TitleAndCaptionsView(in, view);
    // kMainWindowName is the control name under which the window title is written.
    const ControlWrite* window = view.Find(kMainWindowName);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(*window->text, lang == platform::UiLanguage::English
                                 ? "Qel IP10.0.0.9 BATTERY ANALYZER KVR-M1"
                                 : "Qel IP10.0.0.9 АНАЛИЗАТОР ХИМИЧЕСКИХ ИСТОЧНИКОВ ТОКА КВР-М1");
    for (std::size_t i = 0; i < 7; ++i) {
      const ControlWrite* page = view.Find(pages[i]);
      ASSERT_NE(page, nullptr) << pages[i];
      EXPECT_EQ(*page->text, lang == platform::UiLanguage::English ? english[i] : russian[i]);
    }
    EXPECT_EQ(view.Find("LabelWOtLmt")->shown, true);
  }

  // With no language the view must hold exactly one write: the marker's shown flag, with no text.
  in.language = platform::UiLanguage::None;
  FormView view;
  TitleAndCaptionsView(in, view);
  ASSERT_EQ(view.Writes().size(), 1u) << "only the marker's visibility";
  EXPECT_EQ(view.Writes()[0].name, "LabelWOtLmt");
  EXPECT_EQ(view.Writes()[0].shown, true);
  EXPECT_FALSE(view.Writes()[0].text);

  // Turning NoLowerLimits off hides the marker. Clear empties the earlier writes first, so Find
  // sees only this pass.
  in.NoLowerLimits = false;
  view.Clear();
  TitleAndCaptionsView(in, view);
  EXPECT_EQ(view.Find("LabelWOtLmt")->shown, false);
}

// FormView keeps one entry per control name, and indexing a name again returns the same entry.
// Later values of a field override earlier ones, while different fields accumulate, so three
// writes to two names leave two entries. Find returns nullptr for a name never written.
TEST(FormView, ALaterWriteOfAControlOverridesTheEarlierOne) {
  FormView view;
  view["B_Ch1Stop"].enabled = false;
  view["BStart"].enabled = true;
  view["B_Ch1Stop"].enabled = true;
  view["B_Ch1Stop"].text = "Stop";
  ASSERT_EQ(view.Writes().size(), 2u);
  EXPECT_EQ(view.Find("B_Ch1Stop")->enabled, true);
  EXPECT_EQ(view.Find("B_Ch1Stop")->text, "Stop");
  EXPECT_EQ(view.Find("Missing"), nullptr);
}

}  // namespace
}  // namespace station
