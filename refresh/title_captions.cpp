#include "refresh/title_captions.h"

#include "link/model_parameters.h"
#include "link/protocol.h"
#include "platform/text.h"

namespace station {

namespace {

constexpr std::string_view kTitleStart = "Qel";
// Between the system's name and the master's address while it is linked,
// in both languages.
constexpr std::string_view kLinkedAddressPrefix = " IP";
constexpr platform::Bilingual kTitleName{" BATTERY ANALYZER", " АНАЛИЗАТОР ХИМИЧЕСКИХ ИСТОЧНИКОВ ТОКА"};
// The model name before its number; the Russian one in Cyrillic letters.
constexpr platform::Bilingual kModelName{" KVR-M", " КВР-М"};

}  // namespace

const std::array<NamedCaption, 7> kPageCaptions = {{
    {"TabSheetTasks", {"Tasks", "Задачи"}},
    {"TabSheetTables", {"Tables", "Таблицы"}},
    {"TabSheetCharts", {"Graphs", "Графики"}},
    {"TabSheetResults", {"Results", "Результаты"}},
    {"TabSheetAnalysis", {"Analysis", "Анализ"}},
    {"TabSheetSettings", {"Settings", "Настройки"}},
    {"TabSheetState", {"State", "Состояние"}},
}};

std::string TitleSuffix(std::int32_t parallelCount) {
  return parallelCount <= 1 ? std::string() : "x" + std::to_string(parallelCount);
}

std::optional<std::string> WindowTitle(platform::UiLanguage lang, std::uint8_t masterModel, bool masterLinked,
                                       std::string_view masterAddressText, std::string_view titleSuffix) {
  if (lang == platform::UiLanguage::None) return std::nullopt;
  std::string title(kTitleStart);
  if (masterModel == ModelNone) return title + std::string(kTitleName(lang));
  if (!IsModelCode(masterModel)) return std::nullopt;
  if (masterLinked) {
    title += kLinkedAddressPrefix;
    // The edit's text as it stands, cut only where no title could show it.
    title += platform::ShownText(masterAddressText);
  }
  title += kTitleName(lang);
  title += kModelName(lang);
  title += static_cast<char>('1' + (masterModel - KvrM1));
  title += titleSuffix;
  return title;
}

void TitleAndCaptionsView(const TitleInputs& in, FormView& view) {
  const std::string suffix = TitleSuffix(in.ParallelCount);
  if (const auto title = WindowTitle(in.language, in.MasterModel, in.MasterLinked, in.MasterAddressText, suffix)) {
    view[kMainWindowName].text = *title;
  }
  SetCaptions(view, in.language, kPageCaptions);
  // Its caption "БО" is the form's, the same in both languages.
  view["LabelWOtLmt"].shown = in.NoLowerLimits;
}

}  // namespace station
