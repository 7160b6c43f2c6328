#pragma once
// The fourteen colour panels of the two charts: which colour entry each
// sets, and what follows a colour chosen in it.

#include "charts/chart_state.h"
#include "platform/colors.h"

namespace station {

enum class ColorPanel : int {
  // Raw chart: Panel_ClrU .. Panel_ClrEsr, Panel_ClrGnd, Panel_ClrGrid (the
  // order of RawChartColors).
  U, I, P, R, T, Q, E, Esr, Field, Grid,
  // Analysis chart: Panel_ClrAnLCh1, Panel_ClrAnRCh1, Panel_ClrAnGnd,
  // Panel_ClrAnGrid.
  AnalysisLeft, AnalysisRight, AnalysisField, AnalysisGrid,
};

// What the handler does after storing the colour: a refresh pass and the
// redraw of its chart; an analysis colour is also written to the settings
// file at once, a raw chart colour only with the next save made for another
// reason.
struct ColorPanelEffect {
  bool analysisChart = false;  // redraw the analysis chart (else the raw chart)
  bool saveSettings = false;
};

// Stores a colour chosen (with OK) in a panel's dialog in its entry.
ColorPanelEffect SetColorPanelEntry(ChartState& charts, ColorPanel panel, platform::Color color);

}  // namespace station
