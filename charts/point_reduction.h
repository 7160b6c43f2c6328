#pragma once
// The points of a series reduced to what the chart's pixels can show. A
// cycle read with "All points" holds hundreds of thousands of lines, far
// more than a chart some 700 pixels wide can tell apart; handing them all
// to the chart costs more than the picture gains. The reduction keeps the
// picture: the same line through the same cells and, with markers shown, a
// marker in every cell that had one.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "charts/chart_model.h"

namespace station {

// The axis ranges a series is drawn in and the cells they are cut into:
// `columns` across the X range and `rows` across the Y range, each cell no
// larger than a pixel of the plot.
struct PixelGrid {
  double xMin = 0;
  double xMax = 1;
  int columns = 1;
  double yMin = 0;
  double yMax = 1;
  int rows = 1;
  friend bool operator==(const PixelGrid&, const PixelGrid&) = default;
};

// The most points a chart is handed in one redraw, over all its series. What
// the chart component does with a series (its outline at every change of
// the axes or the plot's size, its painting, one line and one marker per
// point) grows with its points, and all of it runs on the window's thread:
// a noisy quantity over another one changes its column at almost every
// point, which the pixels alone do not reduce.
inline constexpr std::size_t kMostPlotPoints = 4000;

// The share of one of `series` series drawn together, halved when their
// markers are shown (a marker costs the painting as much as a line).
std::size_t MostPointsPerSeries(int series, bool markers);

// Reduces a series point by point, in its order. Runs of consecutive
// points that fall in one column keep their first and last point and their
// lowest and highest (the line covers the same cells of the column); with
// markers, each run also keeps its first point in every cell it touches;
// without, a point in the middle of a level stretch is dropped (the line
// from its neighbour to the next covers the same cells).
// Points outside the ranges are cut into cells of the same size, so that
// lines leaving the plot keep their direction. A grid without a range or
// without cells keeps every point.
//
// Given a most, the reducer keeps within it: when its finished runs grow
// beyond it, its cells become twice as large each way and what it kept is
// reduced again on them (the picture at the finest such resolution at which
// the series fits), up to cells of eight pixels each way. A series that
// does not fit even then (a noisy quantity over another one goes back and
// forth across every column's border) is thinned evenly instead: its
// course, not a picture of a few large cells.
class PointReducer {
 public:
  PointReducer() = default;
  PointReducer(const PixelGrid& grid, bool markers, std::size_t most = SIZE_MAX);

  void Add(const ChartPoint& p);
  // The points kept so far, in their order (the run in hand included);
  // given a most, no more than it: when the run in hand goes beyond, all of
  // them are reduced again on coarser cells, and what even that leaves
  // beyond it is thinned evenly.
  std::vector<ChartPoint> Points() const;

  friend bool operator==(const PointReducer&, const PointReducer&) = default;

 private:
  struct Kept {
    std::uint64_t seq = 0;
    ChartPoint point;
    friend bool operator==(const Kept&, const Kept&) = default;
  };
  std::int64_t Column(double x) const;
  std::int64_t Row(double y) const;
  // The run in hand's points in their order, each once.
  std::vector<ChartPoint> RunPoints() const;
  // Cells may grow: not yet eight pixels, nor covering both ranges.
  bool CanCoarsen() const;
  void Coarsen();
  // The points through a reducer of this one's cells (and no most).
  std::vector<ChartPoint> ReducedAgain(const std::vector<ChartPoint>& points) const;
  // Cells twice as large each way while the finished runs hold more than
  // most_ points and they can grow.
  void CoarsenWhileOverMost();

  bool reduce_ = false;
  bool markers_ = false;
  std::size_t most_ = SIZE_MAX;
  static constexpr int kMostCoarsenings = 3;  // cells of up to 8 pixels
  int coarsened_ = 0;
  double xMin_ = 0, xPerUnit_ = 0, yMin_ = 0, yPerUnit_ = 0;
  double xSpan_ = 0, ySpan_ = 0;  // the ranges' widths
  std::vector<ChartPoint> closed_;  // kept from the runs before the one in hand
  // The run in hand.
  std::uint64_t seq_ = 0;  // points added so far
  bool inRun_ = false;
  std::int64_t column_ = 0;
  Kept first_, lowest_, highest_, last_;
  std::vector<Kept> marked_;         // first point in each cell, with markers
  std::vector<std::int64_t> rows_;   // rows of marked_, sorted
  std::int64_t lastRow_ = 0;
};

// A whole series through a PointReducer.
std::vector<ChartPoint> ReduceToPixels(std::span<const ChartPoint> points, const PixelGrid& grid, bool markers);

// A whole series through a PointReducer given a most: at most `most`
// points, the first and the last among them.
std::vector<ChartPoint> ReduceToAtMost(std::span<const ChartPoint> points, const PixelGrid& grid, bool markers,
                                       std::size_t most);

// Every so many points dropped so that at most `most` stay, the first and
// the last among them; unchanged when it holds no more.
std::vector<ChartPoint> ThinEvenly(std::vector<ChartPoint> points, std::size_t most);

}  // namespace station
