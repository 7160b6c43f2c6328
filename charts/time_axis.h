#pragma once
// The time axis of the raw chart: the unit (seconds, minutes, hours or days)
// chosen by the span of the drawn cycles, its title in both languages, and
// the axis end, label step and minor ticks from a fixed ladder.

#include <span>

#include "charts/chart_model.h"
#include "program/step_texts.h"

namespace station {

// The unit of the time axis: seconds below 600 s, minutes below 36000 s
// (10 h), hours below 2160000 s (25 days), days from there on.
struct RawTimeUnit {
  double divisor = 1;  // seconds per unit
  platform::Bilingual title;     // "Time, s" / "Время, с" ...
};
RawTimeUnit RawTimeUnitOfSpan(double spanSeconds);

// The 63 rows of the time ladder, thresholds 10 to 600.
std::span<const AxisLadderRow> TimeAxisLadder();

// The bottom axis for a scaled span x (in the unit's measure): from 0 to the
// first ladder threshold above x, with that row's label step and minor
// ticks. A span beyond the ladder (600 days and more) ends at the next
// multiple of 100 above x, labelled every 100 units (every 200, 300, ... on
// spans so long that this would give more than twelve labels), with 4 minor
// ticks. The title is left to the caller.
ChartAxis ScaleRawChartTimeAxis(double x);

}  // namespace station
