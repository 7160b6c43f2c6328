#pragma once
// The two interface languages. The language selector's text picks every
// bilingual text of the station: it is compared with "English" and,
// separately, with "Русский"; a selector that reads neither (no item
// selected) picks no language, and then no text is shown or changed.
//
// The selector's text is read into a UiLanguage once, where the selector is
// read (UiLanguageFromSelector); everything behind it takes the UiLanguage.
// Settings.bin keeps the selector's text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The two languages as the language selector names them.
inline constexpr std::string_view kEnglish = "English";
inline constexpr std::string_view kRussian = "Русский";

enum class UiLanguage : std::uint8_t { None, English, Russian };

// The language of the selector's text.
inline UiLanguage UiLanguageFromSelector(std::string_view selector_text) {
  if (selector_text == kEnglish) return UiLanguage::English;
  if (selector_text == kRussian) return UiLanguage::Russian;
  return UiLanguage::None;
}

// The text in the language; none for UiLanguage::None.
inline std::optional<std::string> InLanguage(UiLanguage language, std::string_view english,
                                             std::string_view russian) {
  if (language == UiLanguage::English) return std::string(english);
  if (language == UiLanguage::Russian) return std::string(russian);
  return std::nullopt;
}

// An English / Russian text pair.
struct Bilingual {
  std::string_view en;
  std::string_view ru;
  // "" for UiLanguage::None.
  std::string_view operator()(UiLanguage lang) const {
    return lang == UiLanguage::English ? en : lang == UiLanguage::Russian ? ru : std::string_view();
  }
};

}  // namespace platform
