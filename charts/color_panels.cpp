/*
 * Stores a chosen colour by panel index: indexes below kRawChartColorCount go to the raw chart
 * colours, later ones to the analysis colours after them; other indexes change nothing.
 */
#include "charts/color_panels.h"

#include <cstddef>

namespace station {

ColorPanelEffect SetColorPanelEntry(ChartState& charts, ColorPanel panel, platform::Color color) {
  const int index = static_cast<int>(panel);
  if (index < 0 || index >= kRawChartColorCount + kAnalysisChartColorCount) return {};
  if (index < kRawChartColorCount) {
    charts.RawChartColors[static_cast<std::size_t>(index)] = color;
    return {false, false};
  }
  charts.AnalysisChartColors[static_cast<std::size_t>(index - kRawChartColorCount)] = color;
  return {true, true};
}

}  // namespace station
