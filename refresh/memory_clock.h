#pragma once
// The State page's " Device memory " and " Additionally " groups: the log
// records the viewed analyzer still holds, how full its memory is, the
// progress of their download, its memory flags, its clock, the mean period
// of its status frames and its operating hours. (The memory error counters
// are written with the working parameters.)
//
// Qt-free.

#include <cstdint>
#include <optional>

#include "link/analyzers.h"
#include "refresh/form_view.h"

namespace station {

// Records that fill an analyzer's memory.
inline constexpr std::int32_t kMemoryCapacityRecords = 270336;

// The download progress, %: 100 - waiting x 100 / most waiting, truncated
// toward zero; 0 while nothing waits or nothing was waiting; within 0..100.
int DownloadProgress(std::int32_t recordsWaiting, std::uint32_t recordsWaitingMax);

// The two groups for analyzer `viewed` (an index outside 0..19 shows the
// master). The counts, the bar and the clock do not depend on the language;
// the four flag texts are set in `lang` only. A mean frame period of 100 s
// or more leaves its label as it was.
void MemoryAndClockView(const LinkState& link, int viewed, platform::UiLanguage lang, FormView& view);

}  // namespace station
