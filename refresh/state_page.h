#pragma once
// The State page's frame: which analyzer it shows (ViewedAnalyzerIndex),
// the analyzer selector at its top right, and its fixed texts (group
// titles, row captions, the flag captions, "Disable").
//
// Qt-free.

#include <array>
#include <cstddef>
#include <cstdint>

#include "link/analyzers.h"
#include "refresh/form_view.h"

namespace station {

// The analyzer the page shows: the selector's item while ParallelCount is
// 2 or more, else the master (0). A selector without a selection shows the
// master; so does any index outside 0..19.
int ViewedAnalyzerIndex(int selectorIndex, std::int32_t parallelCount);

// The per-analyzer array entry of an AnalyzerIndex; 0 (the master) for an
// index outside 0..19, so that no index leaves an array.
constexpr std::size_t AnalyzerSlot(int index) {
  return index >= 0 && index < kAnalyzerCount ? static_cast<std::size_t>(index) : 0;
}

// The selector's 20 items: "Master", "Slave №01" .. "Slave №19" and the
// Russian ones; empty for platform::UiLanguage::None.
ItemTexts AnalyzerSelectorItems(platform::UiLanguage lang);

// Group titles and row captions of the page, without the flag captions
// (status_flags.h).
extern const std::array<NamedCaption, 41> kStatePageCaptions;

// The selector (shown while ParallelCount >= 2, else hidden and back on the
// master), the page's texts and the selector's items in `lang`. Returns
// ViewedAnalyzerIndex.
int StatePageView(platform::UiLanguage lang, int selectorIndex, std::int32_t parallelCount, FormView& view);

}  // namespace station
