#pragma once
// The first work of every refresh pass: the window title with the master's
// model, address and the number of analyzers working as one, the captions
// of the seven pages, and the marker of a step editor without lower limits.
//
// Qt-free.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "refresh/form_view.h"

namespace station {

// "" for one analyzer (or a count below 1), else "x" and the count: "x3".
std::string TitleSuffix(std::int32_t parallelCount);

// The window title for the master's model in `lang`; none (the title stays
// as it is) for platform::UiLanguage::None and for a model code that is neither
// ModelNone nor 26..29. With no model known the title carries no suffix.
std::optional<std::string> WindowTitle(platform::UiLanguage lang, std::uint8_t masterModel, bool masterLinked,
                                       std::string_view masterAddressText, std::string_view titleSuffix);

// The seven pages in tab order and their captions.
extern const std::array<NamedCaption, 7> kPageCaptions;

struct TitleInputs {
  platform::UiLanguage language = platform::UiLanguage::None;
  std::int32_t ParallelCount = 1;
  std::uint8_t MasterModel = 255;  // AnalyzerModel[0]
  bool MasterLinked = false;       // AnalyzerLinked[0]
  std::string MasterAddressText;   // the text of Edit_IP01
  bool NoLowerLimits = true;
};

// The control name of the main window in a FormView: its text is the title.
inline constexpr std::string_view kMainWindowName = "MF";

// The opening of every pass: the title (on "MF"), the page captions and
// the visibility of LabelWOtLmt.
void TitleAndCaptionsView(const TitleInputs& in, FormView& view);

}  // namespace station
