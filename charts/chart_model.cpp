#include "charts/chart_model.h"

#include <cmath>
#include <utility>

namespace station {

namespace {

double FiniteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

}  // namespace

ChartAxis MakeChartAxis(double min, double max, double increment) {
  min = FiniteOrZero(min);
  max = FiniteOrZero(max);
  if (min > max) std::swap(min, max);
  ChartAxis axis;
  if (!(max > min)) {
    // Half a unit either side; a value so large that half a unit is lost in
    // its precision gets a millionth of itself.
    double half = 0.5;
    if (!(max + half > min - half)) half = std::fabs(max) * 1e-6;
    axis.min = min - half;
    axis.max = max + half;
    axis.increment = half;
    return axis;
  }
  axis.min = min;
  axis.max = max;
  axis.increment = (increment > 0 && std::isfinite(increment)) ? increment : (max - min) / 12;
  return axis;
}

ChartAxis LadderAxis(const AxisLadderRow& row) {
  ChartAxis axis = MakeChartAxis(0, row.threshold, row.increment);
  axis.minorTickCount = row.minorTicks;
  return axis;
}

}  // namespace station
