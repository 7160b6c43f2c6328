/*
 * Reduces a chart series to the cells of a pixel grid. PointReducer::Add sorts each point into a
 * run of one column, flushes a finished run's kept points into closed_ through Keep, and coarsens
 * closed_ when it outgrows most_. Points adds the run in hand and, if the result is still over
 * most_, coarsens a copy and then thins what remains. ReduceToPixels and ReduceToAtMost drive one
 * reducer over a whole series.
 */
#include "charts/point_reduction.h"

#include <algorithm>
#include <cmath>

namespace station {

namespace {

// Cells per unit of a range; 0 for a range or a cell count that cuts
// nothing.
double PerUnit(double min, double max, int cells) {
  // Example: a range of 0..10 over 700 cells gives 70 cells per unit; an empty, reversed or
  // non-finite range gives 0, which turns reduction off.
  if (cells <= 0 || !std::isfinite(min) || !std::isfinite(max) || !(max > min)) return 0;
  const double perUnit = cells / (max - min);
  return std::isfinite(perUnit) ? perUnit : 0;
}

// The cell index of a value, counted on beyond both ends of the range;
// saturated far outside.
std::int64_t CellOf(double v, double min, double perUnit) {
  double c = std::floor((v - min) * perUnit);
  constexpr double kFar = 1e15;
  // Clamping keeps the cast to int64 defined; a NaN fails the first test and becomes -kFar.
  if (!(c > -kFar)) c = -kFar;
  if (!(c < kFar)) c = kFar;
  return static_cast<std::int64_t>(c);
}

// Adds a point after the kept ones; without markers a point that only
// goes on along a level line (the same Y as the two before it, further the
// same way) takes the place of the one before it, which draws nothing of
// its own.
void Keep(std::vector<ChartPoint>& kept, const ChartPoint& p, bool markers) {
  if (!markers && kept.size() >= 2) {
    const ChartPoint& a = kept[kept.size() - 2];
    ChartPoint& b = kept.back();
    // Example: kept (0,5),(1,5) and p (2,5) leave (0,5),(2,5); with markers nothing is merged.
    const bool level = a.y == b.y && b.y == p.y;
    const bool onward = (a.x <= b.x && b.x <= p.x) || (a.x >= b.x && b.x >= p.x);
    if (level && onward) {
      b = p;
      return;
    }
  }
  kept.push_back(p);
}

}  // namespace

PointReducer::PointReducer(const PixelGrid& grid, bool markers, std::size_t most)
    : markers_(markers),
      most_(most),
      xMin_(grid.xMin),
      xPerUnit_(PerUnit(grid.xMin, grid.xMax, grid.columns)),
      yMin_(grid.yMin),
      yPerUnit_(PerUnit(grid.yMin, grid.yMax, grid.rows)),
      xSpan_(grid.xMax - grid.xMin),
      ySpan_(grid.yMax - grid.yMin) {
  // Without a usable range on both axes, every added point goes straight to closed_ unreduced.
  reduce_ = xPerUnit_ > 0 && yPerUnit_ > 0;
}

std::int64_t PointReducer::Column(double x) const { return CellOf(x, xMin_, xPerUnit_); }
std::int64_t PointReducer::Row(double y) const { return CellOf(y, yMin_, yPerUnit_); }

void PointReducer::Add(const ChartPoint& p) {
  const Kept k{seq_++, p};
  if (!reduce_) {
    closed_.push_back(p);
    return;
  }
  const std::int64_t column = Column(p.x);
  // A new column closes the run: its points join closed_, then any coarsening happens before the
  // new run starts, so column_ is recomputed on the larger cells.
  if (!inRun_ || column != column_) {
    if (inRun_) {
      for (const ChartPoint& kept : RunPoints()) Keep(closed_, kept, markers_);
    }
    inRun_ = true;
    column_ = column;
    if (closed_.size() > most_) {
      CoarsenWhileOverMost();
      column_ = Column(p.x);
    }
    first_ = lowest_ = highest_ = k;
    marked_.clear();
    rows_.clear();
  } else {
    if (p.y < lowest_.point.y) lowest_ = k;
    if (p.y > highest_.point.y) highest_ = k;
  }
  last_ = k;
  if (!markers_) return;
  // Neighbouring points mostly share a row: only a new one is looked up.
  const std::int64_t row = Row(p.y);
  // The first point of a run is always looked up, so every run marks its first point; rows_ stays
  // sorted for the binary search.
  if (k.seq != first_.seq && row == lastRow_) return;
  lastRow_ = row;
  const auto at = std::lower_bound(rows_.begin(), rows_.end(), row);
  if (at != rows_.end() && *at == row) return;
  rows_.insert(at, row);
  marked_.push_back(k);
}

bool PointReducer::CanCoarsen() const {
  // xPerUnit_ * xSpan_ is the cell count across the X range; growth stops after three halvings or
  // once both ranges fit in one cell.
  return reduce_ && coarsened_ < kMostCoarsenings && (xPerUnit_ * xSpan_ > 1 || yPerUnit_ * ySpan_ > 1);
}

void PointReducer::Coarsen() {
  xPerUnit_ /= 2;
  yPerUnit_ /= 2;
  ++coarsened_;
}

std::vector<ChartPoint> PointReducer::ReducedAgain(const std::vector<ChartPoint>& points) const {
  // The copy has no most and no spans, so it reduces once on the given cells and never coarsens
  // itself.
  PointReducer again;
  again.reduce_ = true;
  again.markers_ = markers_;
  again.xMin_ = xMin_;
  again.xPerUnit_ = xPerUnit_;
  again.yMin_ = yMin_;
  again.yPerUnit_ = yPerUnit_;
  for (const ChartPoint& p : points) again.Add(p);
  return again.Points();
}

void PointReducer::CoarsenWhileOverMost() {
  while (closed_.size() > most_ && CanCoarsen()) {
    Coarsen();
    closed_ = ReducedAgain(closed_);
  }
}

std::vector<ChartPoint> PointReducer::RunPoints() const {
  std::vector<Kept> kept = marked_;
  kept.push_back(first_);
  kept.push_back(lowest_);
  kept.push_back(highest_);
  kept.push_back(last_);
  // first_, lowest_, highest_ and last_ may be the same point, and first_ is also in marked_;
  // sorting by seq puts duplicates together for the check below.
  std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.seq < b.seq; });
  std::vector<ChartPoint> points;
  points.reserve(kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i == 0 || kept[i].seq != kept[i - 1].seq) points.push_back(kept[i].point);
  }
  return points;
}

std::vector<ChartPoint> PointReducer::Points() const {
  std::vector<ChartPoint> points = closed_;
  if (inRun_) {
    for (const ChartPoint& kept : RunPoints()) Keep(points, kept, markers_);
  }
  if (points.size() <= most_) return points;
  // The run in hand went beyond: the whole again on coarser cells.
  PointReducer coarser = *this;
  while (points.size() > most_ && coarser.CanCoarsen()) {
    coarser.Coarsen();
    points = coarser.ReducedAgain(points);
  }
  return ThinEvenly(std::move(points), most_);
}

std::vector<ChartPoint> ReduceToPixels(std::span<const ChartPoint> points, const PixelGrid& grid, bool markers) {
  PointReducer reducer(grid, markers);
  for (const ChartPoint& p : points) reducer.Add(p);
  return reducer.Points();
}

std::size_t MostPointsPerSeries(int series, bool markers) {
  // Example: 2 series with markers give 4 shares, so 4000 / 4 = 1000 points each; zero series
  // count as one.
  const std::size_t shares = static_cast<std::size_t>(std::max(series, 1)) * (markers ? 2 : 1);
  return std::max<std::size_t>(kMostPlotPoints / shares, 2);
}

std::vector<ChartPoint> ReduceToAtMost(std::span<const ChartPoint> points, const PixelGrid& grid, bool markers,
                                       std::size_t most) {
  PointReducer reducer(grid, markers, std::max<std::size_t>(most, 2));
  for (const ChartPoint& p : points) reducer.Add(p);
  return reducer.Points();
}

std::vector<ChartPoint> ThinEvenly(std::vector<ChartPoint> points, std::size_t most) {
  most = std::max<std::size_t>(most, 2);
  if (points.size() <= most) return points;
  std::vector<ChartPoint> thinned;
  thinned.reserve(most);
  const std::size_t last = points.size() - 1;
  // Example: 10 points with most 4: last is 9, and the indices taken are 0, 3, 6, 9.
  for (std::size_t k = 0; k < most; ++k) thinned.push_back(points[k * last / (most - 1)]);
  return thinned;
}

}  // namespace station
