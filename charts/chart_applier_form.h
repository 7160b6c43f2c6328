#pragma once
// Puts chart models (charts/chart_model.h) on Qt Charts, for both charts
// and for the refresh pass that dresses the analysis chart every 200 ms:
// each axis gets one range call and a label step anchored at its minimum,
// each series its points in one call, reduced to what the plot's pixels
// show. Each setter writes only what differs and returns the number of
// properties it changed, so that a steady refresh pass changes nothing.

#include <optional>
#include <span>
#include <string>

#include "charts/chart_model.h"
#include "charts/point_reduction.h"
#include "charts/raw_chart.h"
#include "platform/colors.h"

class QChart;
class QChartView;
class QValueAxis;
class QXYSeries;

namespace chartform {

// Marker circles are this many pixels across.
inline constexpr int kMarkerPixels = 5;

// The range, label step (anchored at the minimum), minor ticks, title and
// label visibility of an axis; a field the model leaves empty stays. A
// label step that is not above 0, or that would give more than 1000
// labels, becomes a twelfth of the range.
int ApplyAxis(QValueAxis* axis, const station::ChartAxis& model);
// Whether ApplyAxis would change anything on the axis.
bool AxisDiffers(const QValueAxis* axis, const station::ChartAxis& model);

// An axis's title alone.
int ApplyAxisTitle(QValueAxis* axis, const std::optional<std::string>& title);

// The chart's title (its one line).
int ApplyTitle(QChart* chart, const std::optional<std::string>& title);

// The plot's background (the field, under the grid and the series) and the
// grid and minor-grid lines of the given axes, all of them, with the axes'
// own lines and ticks, one pixel wide.
int ApplyFieldAndGrid(QChart* chart, std::span<QValueAxis* const> axes, platform::Color field, platform::Color grid);

// The colour of a series' line (one pixel wide).
int ApplySeriesColor(QXYSeries* series, platform::Color color);

// The series' markers: hollow circles outlined in its line colour and filled
// with the field colour, or none.
int ApplyMarkers(QXYSeries* series, bool visible, platform::Color field);

// The cells a chart view's plot is cut into for drawing: one per pixel of
// the view each way (the plot is smaller than the view, so no cell is
// larger than a pixel of the plot), so that a series reduced to them draws
// the picture of the whole series.
station::PlotResolution PlotResolutionOf(const QChartView* view);
// Those cells over the ranges of a series' axes.
station::PixelGrid PlotGrid(const QChartView* view, const QValueAxis* x, const QValueAxis* y);

// The series holds exactly these points.
bool ShowsPoints(const QXYSeries* series, std::span<const station::ChartPoint> points);
// Replaces the series' points with the given ones in one call (none when
// it holds them already).
void ReplacePoints(QXYSeries* series, std::span<const station::ChartPoint> points);
// The same, reduced to the grid first (with its markers kept when they are
// shown).
void ApplyPoints(QXYSeries* series, std::span<const station::ChartPoint> points, const station::PixelGrid& grid);

}  // namespace chartform
