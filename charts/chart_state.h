#pragma once
// Chart settings kept between runs: the colours of both charts and the
// previous-cycle RAW file shown in the raw chart.

#include <array>
#include <string>

#include "platform/colors.h"

namespace station {

// Order of RawChartColors.
enum RawChartColor : int {
  RawColorU, RawColorI, RawColorP, RawColorR, RawColorT, RawColorQ, RawColorE, RawColorEsr,
  RawColorField, RawColorGrid,
};
inline constexpr int kRawChartColorCount = 10;

// Order of AnalysisChartColors.
enum AnalysisChartColor : int { AnalysisColorLeftSeries, AnalysisColorRightSeries, AnalysisColorField, AnalysisColorGrid };
inline constexpr int kAnalysisChartColorCount = 4;

struct ChartState {
  // Colour integers, red in the low byte: green, red, dark green, blue,
  // yellow, black, grey, fuchsia, then a black field and a dark grey grid.
  std::array<platform::Color, kRawChartColorCount> RawChartColors = {
      platform::Color{65280}, platform::Color{255},     platform::Color{32768},    platform::Color{16711680},
      platform::Color{65535}, platform::Color{0},       platform::Color{8421504},  platform::Color{16711935},
      platform::Color{0},     platform::Color{4210752}};
  std::array<platform::Color, kAnalysisChartColorCount> AnalysisChartColors = {
      platform::Color{65280}, platform::Color{255}, platform::Color{0}, platform::Color{4210752}};
  std::string PrevRawFile;  // "" when none
  // The object names in the titles of the raw and the analysis chart; not
  // stored.
  std::string RawChartObjectName;
  std::string AnalysisObjectName;

  friend bool operator==(const ChartState&, const ChartState&) = default;
};

}  // namespace station
