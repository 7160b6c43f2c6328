/*
 * Checks that SetColorPanelEntry changes only the RawChartColors or AnalysisChartColors entry
 * matching each listed panel, by comparing the whole ChartState with ==. It also checks that the
 * returned effect asks for an analysis redraw and a settings save for the four analysis panels
 * alone. Out-of-range casts must leave the state unchanged.
 */
#include "charts/color_panels.h"

#include <gtest/gtest.h>

namespace {

using namespace station;

TEST(ColorPanels, EachPanelSetsItsOwnEntryAndOnlyAnalysisColoursAreSavedAtOnce) {
  struct Case {
    ColorPanel panel;
    bool analysis;
    int entry;
  };
  for (const Case& c : {
           Case{ColorPanel::U, false, RawColorU}, Case{ColorPanel::Esr, false, RawColorEsr},
           Case{ColorPanel::Field, false, RawColorField}, Case{ColorPanel::Grid, false, RawColorGrid},
           Case{ColorPanel::AnalysisLeft, true, AnalysisColorLeftSeries},
           Case{ColorPanel::AnalysisRight, true, AnalysisColorRightSeries},
           Case{ColorPanel::AnalysisField, true, AnalysisColorField},
           Case{ColorPanel::AnalysisGrid, true, AnalysisColorGrid},
       }) {
    // Each case starts from a fresh default state, so an entry left changed by an earlier case
    // cannot mask a later one.
    ChartState charts;
    const ChartState before = charts;
    const platform::Color chosen = platform::Color::Rgb(1, 2, 3);
    const ColorPanelEffect effect = SetColorPanelEntry(charts, c.panel, chosen);
    EXPECT_EQ(effect.analysisChart, c.analysis);
    EXPECT_EQ(effect.saveSettings, c.analysis);
    ChartState expected = before;
    if (c.analysis) {
      expected.AnalysisChartColors[static_cast<std::size_t>(c.entry)] = chosen;
    } else {
      expected.RawChartColors[static_cast<std::size_t>(c.entry)] = chosen;
    }
    EXPECT_TRUE(charts == expected) << static_cast<int>(c.panel);
  }
  ChartState charts;
  const ChartState before = charts;
  // Raw casts 14 and -1 are values none of the cases use; writing red through them must change
  // nothing.
  SetColorPanelEntry(charts, static_cast<ColorPanel>(14), platform::clRed);
  SetColorPanelEntry(charts, static_cast<ColorPanel>(-1), platform::clRed);
  EXPECT_TRUE(charts == before);
}

}  // namespace
