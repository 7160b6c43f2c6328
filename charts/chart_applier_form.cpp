#include "charts/chart_applier_form.h"

#include <QBrush>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QValueAxis>
#include <QXYSeries>
#include <algorithm>
#include <cmath>

#include "app/palette.h"

namespace chartform {

namespace {

constexpr double kMostLabels = 1000;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A hollow circle: outlined in the series colour, filled with the field.
QImage MarkerImage(const QColor& outline, const QColor& fill) {
  QImage image(kMarkerPixels, kMarkerPixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setPen(outline);
  painter.setBrush(fill);
  painter.drawEllipse(0, 0, kMarkerPixels - 1, kMarkerPixels - 1);
  return image;
}

// Grid lines and ticks as hairlines: one pixel wide whatever the scale, as
// a pen of width 1 draws them on the unscaled chart, but the chart
// component finds each line's extent without outlining it (a chart holds
// some hundreds of them, laid out anew at every change of the axes).
template <typename Setter>
int SetHairline(QPen pen, const QColor& color, Setter set) {
  if (pen.color() == color && pen.widthF() == 0 && pen.isCosmetic()) return 0;
  pen.setColor(color);
  pen.setWidthF(0);
  pen.setCosmetic(true);
  set(pen);
  return 1;
}

bool Usable(const station::ChartAxis& model) {
  return std::isfinite(model.min) && std::isfinite(model.max) && model.max > model.min;
}

// The label step an axis gets: the model's, or a twelfth of the range when
// that is not above 0 or would give too many labels.
double StepOf(const station::ChartAxis& model) {
  const double span = model.max - model.min;
  const double step = model.increment;
  return step > 0 && span / step <= kMostLabels ? step : span / 12;
}

// The scale of the axis (range, label step and anchor, minor ticks) is not
// the model's.
bool ScaleDiffers(const QValueAxis* axis, const station::ChartAxis& model) {
  return axis->tickType() != QValueAxis::TicksDynamic || axis->min() != model.min || axis->max() != model.max ||
         axis->tickAnchor() != model.min || axis->tickInterval() != StepOf(model) ||
         (model.minorTickCount && axis->minorTickCount() != *model.minorTickCount);
}

}  // namespace

bool AxisDiffers(const QValueAxis* axis, const station::ChartAxis& model) {
  if (axis == nullptr || !Usable(model)) return false;
  return ScaleDiffers(axis, model) || (model.title && axis->titleText() != Q(*model.title)) ||
         axis->labelsVisible() != model.labelsVisible;
}

int ApplyAxis(QValueAxis* axis, const station::ChartAxis& model) {
  if (axis == nullptr || !Usable(model)) return 0;
  int changes = 0;
  if (ScaleDiffers(axis, model)) {
    // The axis lays its labels out again at every change of its scale;
    // hidden meanwhile, they are laid out once, at the end.
    if (axis->labelsVisible()) axis->setLabelsVisible(false);
    const double step = StepOf(model);
    if (axis->tickType() != QValueAxis::TicksDynamic) {
      axis->setTickType(QValueAxis::TicksDynamic);
      ++changes;
    }
    // A wider label step goes in before the range and a narrower one after
    // it, so that no moment asks for more ticks than the old or the new
    // axis has.
    const auto setStep = [&] {
      if (axis->tickInterval() != step) {
        axis->setTickInterval(step);
        ++changes;
      }
    };
    const bool wider = step >= axis->tickInterval();
    if (wider) setStep();
    if (axis->min() != model.min || axis->max() != model.max) {
      axis->setRange(model.min, model.max);
      ++changes;
    }
    if (axis->tickAnchor() != model.min) {
      axis->setTickAnchor(model.min);
      ++changes;
    }
    if (!wider) setStep();
    if (model.minorTickCount && axis->minorTickCount() != *model.minorTickCount) {
      axis->setMinorTickCount(*model.minorTickCount);
      ++changes;
    }
  }
  changes += ApplyAxisTitle(axis, model.title);
  if (axis->labelsVisible() != model.labelsVisible) {
    axis->setLabelsVisible(model.labelsVisible);
    // Hidden only for the change of scale: no change of its own.
    if (changes == 0) ++changes;
  }
  return changes;
}

int ApplyAxisTitle(QValueAxis* axis, const std::optional<std::string>& title) {
  if (!title || axis->titleText() == Q(*title)) return 0;
  axis->setTitleText(Q(*title));
  return 1;
}

int ApplyTitle(QChart* chart, const std::optional<std::string>& title) {
  if (!title) return 0;
  // The chart component reads its title as markup; the object name in it
  // is shown as the operator wrote it, "<" and "&" included.
  const QString text = Q(*title).toHtmlEscaped();
  if (chart->title() == text) return 0;
  chart->setTitle(text);
  return 1;
}

int ApplyFieldAndGrid(QChart* chart, std::span<QValueAxis* const> axes, platform::Color field, platform::Color grid) {
  int changes = 0;
  const QColor fieldColor = ToQColor(field);
  if (!chart->isPlotAreaBackgroundVisible()) {
    chart->setPlotAreaBackgroundVisible(true);
    ++changes;
  }
  if (chart->plotAreaBackgroundBrush() != QBrush(fieldColor)) {
    chart->setPlotAreaBackgroundBrush(QBrush(fieldColor));
    ++changes;
  }
  const QColor gridColor = ToQColor(grid);
  for (QValueAxis* axis : axes) {
    if (!axis->isMinorGridLineVisible()) {
      axis->setMinorGridLineVisible(true);
      ++changes;
    }
    changes += SetHairline(axis->minorGridLinePen(), gridColor,
                           [axis](const QPen& pen) { axis->setMinorGridLinePen(pen); });
    changes += SetHairline(axis->gridLinePen(), gridColor, [axis](const QPen& pen) { axis->setGridLinePen(pen); });
    // The axis line and its ticks keep their colour.
    changes += SetHairline(axis->linePen(), axis->linePen().color(), [axis](const QPen& pen) { axis->setLinePen(pen); });
  }
  return changes;
}

int ApplySeriesColor(QXYSeries* series, platform::Color color) {
  return SetHairline(series->pen(), ToQColor(color), [series](const QPen& pen) { series->setPen(pen); });
}

int ApplyMarkers(QXYSeries* series, bool visible, platform::Color field) {
  int changes = 0;
  if (series->markerSize() != kMarkerPixels) {
    series->setMarkerSize(kMarkerPixels);
    ++changes;
  }
  const QImage wanted = visible ? MarkerImage(series->pen().color(), ToQColor(field)) : QImage();
  if (series->lightMarker() != wanted) {
    series->setLightMarker(wanted);
    ++changes;
  }
  return changes;
}

station::PlotResolution PlotResolutionOf(const QChartView* view) {
  return {std::max(1, view->width()), std::max(1, view->height())};
}

station::PixelGrid PlotGrid(const QChartView* view, const QValueAxis* x, const QValueAxis* y) {
  const station::PlotResolution cells = PlotResolutionOf(view);
  return {x->min(), x->max(), cells.columns, y->min(), y->max(), cells.rows};
}

namespace {

QList<QPointF> PointList(std::span<const station::ChartPoint> points) {
  QList<QPointF> list;
  list.reserve(static_cast<qsizetype>(points.size()));
  for (const station::ChartPoint& p : points) list.append(QPointF(p.x, p.y));
  return list;
}

}  // namespace

bool ShowsPoints(const QXYSeries* series, std::span<const station::ChartPoint> points) {
  return series->count() == static_cast<qsizetype>(points.size()) && series->points() == PointList(points);
}

void ReplacePoints(QXYSeries* series, std::span<const station::ChartPoint> points) {
  // The same points again (a previous cycle during a run) cost the chart
  // nothing.
  if (ShowsPoints(series, points)) return;
  series->replace(PointList(points));
}

void ApplyPoints(QXYSeries* series, std::span<const station::ChartPoint> points, const station::PixelGrid& grid) {
  const bool markers = !series->lightMarker().isNull() || series->pointsVisible();
  // The analysis chart's two series share its points.
  ReplacePoints(series, station::ReduceToAtMost(points, grid, markers, station::MostPointsPerSeries(2, markers)));
}

}  // namespace chartform
