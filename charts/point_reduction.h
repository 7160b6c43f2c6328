#pragma once
// The points of a series reduced to what the chart's pixels can show. A
// cycle read with "All points" holds hundreds of thousands of lines, far
// more than a chart some 700 pixels wide can tell apart; handing them all
// to the chart costs more than the picture gains. The reduction keeps the
// picture: the same line through the same cells and, with markers shown, a
// marker in every cell that had one.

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

// Reduces a series point by point, in its order. Runs of consecutive
// points that fall in one column keep their first and last point and their
// lowest and highest (the line covers the same cells of the column); with
// markers, each run also keeps its first point in every cell it touches;
// without, a point in the middle of a level stretch is dropped (the line
// from its neighbour to the next covers the same cells).
// Points outside the ranges are cut into cells of the same size, so that
// lines leaving the plot keep their direction. A grid without a range or
// without cells keeps every point.
class PointReducer {
 public:
  PointReducer() = default;
  PointReducer(const PixelGrid& grid, bool markers);

  void Add(const ChartPoint& p);
  // The points kept so far, in their order (the run in hand included).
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

  bool reduce_ = false;
  bool markers_ = false;
  double xMin_ = 0, xPerUnit_ = 0, yMin_ = 0, yPerUnit_ = 0;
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

}  // namespace station
