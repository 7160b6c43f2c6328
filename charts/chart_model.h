#pragma once
// What a chart shows, as plain data that the chart form applies: point
// lists, axes and colours. Both charts are computed into this form by their
// redraws (charts/raw_chart.h, charts/analysis_chart.h); the form sets each
// axis with one range call and fills each series with one call.
//
// A field held in std::optional is one the redraw leaves as it is when it
// holds nothing (a title in a language the selector does not show, the
// minor ticks the redraw never sets).

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/colors.h"

namespace station {

struct ChartPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

// One axis, ready to apply: min < max and increment > 0 always hold, so the
// chart never gets a range of zero width (its plot would divide by it) nor a
// label step that gives no ticks.
struct ChartAxis {
  double min = 0;
  double max = 1;
  double increment = 1;               // distance between labelled ticks
  std::optional<int> minorTickCount;  // ticks between two labels
  std::optional<std::string> title;
  bool labelsVisible = true;
  friend bool operator==(const ChartAxis&, const ChartAxis&) = default;
};

// The axis for a range and label step as the charts compute them: a range
// of zero width (both scale edits refused, say) becomes one unit wide around
// its value, labelled at its ends and its middle, so that points on it stay
// in view; bounds given the wrong way round are swapped; a label step that
// is not above 0 becomes a twelfth of the range. Values that are not finite
// count as 0.
ChartAxis MakeChartAxis(double min, double max, double increment);

// One row of an axis ladder: an axis whose data reach below the threshold
// ends at it, with this label step and number of minor ticks.
struct AxisLadderRow {
  double threshold = 0;
  double increment = 0;
  int minorTicks = 0;
};
// The axis from 0 to a ladder row's threshold, with its label step and
// minor ticks.
ChartAxis LadderAxis(const AxisLadderRow& row);

// One line series: its points in the order they are drawn (not sorted by
// X), and the colour of its line, points and marker outlines.
struct ChartSeries {
  std::vector<ChartPoint> points;
  std::optional<platform::Color> color;
  friend bool operator==(const ChartSeries&, const ChartSeries&) = default;
};

}  // namespace station
