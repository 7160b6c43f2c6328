/*
 * Fills the State page's memory and clock groups for one analyzer from the link state. A row that
 * is not linked shows the unknown-value text in every label, an empty bar and black flag texts, in
 * any language. A linked row shows the waiting record count and its share of
 * kMemoryCapacityRecords, the download progress from DownloadProgress, the four memory flags in
 * red or green, the clock, the mean frame period in milliseconds and the operating hours.
 */
#include "refresh/memory_clock.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/numbers.h"
#include "platform/rounding.h"
#include "refresh/state_page.h"
#include "refresh/value_texts.h"

namespace station {

namespace {

using platform::clBlack;
using platform::clGreen;
using platform::clRed;

constexpr int kPrecision = 15;
// A mean frame period at or above this value leaves LabelPntTmStp unwritten.
constexpr double kLongestFramePeriod = 100;  // s

struct MemoryFlag {
  std::string_view label;
  StatusFlag flag;
  platform::Bilingual set;
  platform::Bilingual clear;
};

// Each row pairs a label with its index into StatusFlags and its texts for a set and a clear flag.
constexpr MemoryFlag kMemoryFlags[] = {
    {"LabelFLASHKp80Pnt", FlagMemoryHalfFull, {"YES", "ЕСТЬ"}, {"NOT", "НЕТ"}},
    {"LabelFLASHKpOvf", FlagMemoryOverflow, {"HAPPENED", "ПРОИЗОШЛО"}, {"NOT", "НЕТ"}},
    {"LabelFLASHKpBftOvf", FlagBufferOverflow, {"HAPPENED", "ПРОИЗОШЛО"}, {"NOT", "НЕТ"}},
    {"LabelFLASHAl", FlagMemoryFault, {"FAILURE", "ОТКАЗ"}, {"NORMAL", "НОРМА"}},
};

constexpr std::string_view kMemoryValues[] = {"LabelEEKpCnt", "LabelEEKpCntPnt"};
constexpr std::string_view kClockValues[] = {"Label_DTime", "LabelPntTmStp", "Label_OPERTime"};

}  // namespace

int DownloadProgress(std::int32_t recordsWaiting, std::uint32_t recordsWaitingMax) {
  // Both zero cases return 0: a zero maximum would divide by zero, and zero waiting would
  // otherwise read as 100.
  if (recordsWaiting == 0 || recordsWaitingMax == 0) return 0;
  // For example, 250 waiting of at most 1000 gives 100 - 25 = 75. Waiting above the maximum goes
  // negative and is clamped to 0.
  const double p = 100.0 - static_cast<double>(recordsWaiting) * 100.0 / static_cast<double>(recordsWaitingMax);
  const std::int64_t position = platform::TruncToInt64(p);
  return static_cast<int>(std::clamp<std::int64_t>(position, 0, 100));
}

void MemoryAndClockView(const LinkState& link, int viewed, platform::UiLanguage lang, FormView& view) {
  // AnalyzerSlot maps `viewed` to the array slot that every field below is read from.
  const std::size_t i = AnalyzerSlot(viewed);
  if (link.AnalyzerLinked[i] == 0) {
    for (std::string_view name : kMemoryValues) view[name].text = std::string(kUnknownValue);
    view["ProgressBarEEKp"].position = 0;
    for (const MemoryFlag& f : kMemoryFlags) {
      ControlWrite& w = view[f.label];
      w.text = std::string(kUnknownValue);
      w.font_color = clBlack;
    }
    for (std::string_view name : kClockValues) view[name].text = std::string(kUnknownValue);
    return;
  }

  const std::int32_t waiting = link.RecordsWaiting[i];
  view["LabelEEKpCnt"].text = std::to_string(waiting);
  view["LabelEEKpCntPnt"].text =
      platform::FixedPointText(static_cast<double>(waiting) * 100.0 / kMemoryCapacityRecords, 1, kPrecision);
  view["ProgressBarEEKp"].position = DownloadProgress(waiting, link.RecordsWaitingMax[i]);
  if (lang != platform::UiLanguage::None) {
    for (const MemoryFlag& f : kMemoryFlags) {
      const bool set = link.StatusFlags[i][static_cast<std::size_t>(f.flag)] != 0;
      ControlWrite& w = view[f.label];
      w.text = std::string(set ? f.set(lang) : f.clear(lang));
      w.font_color = set ? clRed : clGreen;
    }
  }

  view["Label_DTime"].text = std::to_string(link.FrameTimestamp[i]);
  const double period = link.MeanFrameInterval[i];
  // Seconds to milliseconds: a mean of 0.25 s shows "250.0".
  if (period < kLongestFramePeriod) view["LabelPntTmStp"].text = platform::FixedPointText(period * 1000.0, 1, kPrecision);
  view["Label_OPERTime"].text = platform::FixedPointText(link.OperatingHours[i], 1, kPrecision);
}

}  // namespace station
