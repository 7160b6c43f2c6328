// Series reduced to what the plot's pixels show: the same picture, cell by
// cell, from far fewer points.
#include "charts/point_reduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

using namespace station;

// What a line through the points draws at the grid's resolution: the
// cells each segment passes through, column by column (the part of the
// segment inside a column covers the rows between its ends there); with
// markers also the cell of every point.
struct Picture {
  std::map<long long, std::set<long long>> line;
  std::set<std::pair<long long, long long>> marks;
  bool operator==(const Picture&) const = default;
};

long long Cell(double v, double min, double max, int cells) {
  return static_cast<long long>(std::floor((v - min) * cells / (max - min)));
}

Picture PictureOf(const std::vector<ChartPoint>& points, const PixelGrid& g, bool markers) {
  Picture pic;
  const double width = (g.xMax - g.xMin) / g.columns;
  const auto cover = [&](long long column, double y0, double y1) {
    const long long r0 = Cell(std::min(y0, y1), g.yMin, g.yMax, g.rows);
    const long long r1 = Cell(std::max(y0, y1), g.yMin, g.yMax, g.rows);
    for (long long r = r0; r <= r1; ++r) pic.line[column].insert(r);
  };
  for (std::size_t k = 0; k < points.size(); ++k) {
    const ChartPoint& p = points[k];
    if (markers) pic.marks.insert({Cell(p.x, g.xMin, g.xMax, g.columns), Cell(p.y, g.yMin, g.yMax, g.rows)});
    cover(Cell(p.x, g.xMin, g.xMax, g.columns), p.y, p.y);
    if (k == 0) continue;
    // The segment from the point before, clipped to each column it crosses.
    ChartPoint a = points[k - 1], b = p;
    if (a.x > b.x) std::swap(a, b);
    const long long c0 = Cell(a.x, g.xMin, g.xMax, g.columns);
    const long long c1 = Cell(b.x, g.xMin, g.xMax, g.columns);
    for (long long c = c0; c <= c1; ++c) {
      if (c0 == c1) {
        cover(c, a.y, b.y);
        continue;
      }
      const double left = std::max(a.x, g.xMin + c * width);
      const double right = std::min(b.x, g.xMin + (c + 1) * width);
      const auto yAt = [&](double x) { return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x); };
      cover(c, c == c0 ? a.y : yAt(left), c == c1 ? b.y : yAt(right));
    }
  }
  return pic;
}

// A measured curve: a slow ramp with a ripple and a step back in time.
std::vector<ChartPoint> Curve(int n) {
  std::vector<ChartPoint> points;
  for (int k = 0; k < n; ++k) {
    const double t = k < n / 2 ? k * 0.1 : (k - n / 2) * 0.1 + 3.0;  // a second step starts over
    points.push_back({t, 3.0 + 0.2 * std::sin(k * 0.05) + 0.01 * ((k * 7919) % 13)});
  }
  return points;
}

TEST(PointReduction, ALongSeriesKeepsItsPictureWithAFewPointsPerColumn) {
  const std::vector<ChartPoint> points = Curve(60000);
  const PixelGrid grid{0, 3600, 700, 2.5, 3.5, 450};
  for (bool markers : {false, true}) {
    SCOPED_TRACE(markers ? "markers" : "line only");
    const std::vector<ChartPoint> reduced = ReduceToPixels(points, grid, markers);
    EXPECT_EQ(PictureOf(reduced, grid, markers), PictureOf(points, grid, markers));
    // Two passes over the columns (the second step runs over the first).
    if (markers) {
      // A ripple of about a hundred cells per column: one marker each.
      EXPECT_LT(reduced.size(), points.size());
    } else {
      // At most four points per run; the second step runs over the first.
      EXPECT_LE(reduced.size(), 2u * 4u * 700u + 8u);
    }
  }
}

TEST(PointReduction, CurvesThatGoBackAndForthAndLeaveThePlotKeepTheirPicture) {
  // U over Q: charge and discharge draw a loop; a part runs beyond the
  // axis ranges on both sides.
  std::vector<ChartPoint> points;
  for (int k = 0; k < 40000; ++k) {
    const double a = k * 0.0005;
    points.push_back({30 * std::cos(a), 3 + 2 * std::sin(3 * a)});
  }
  const PixelGrid grid{-20, 20, 800, 2, 4, 600};
  for (bool markers : {false, true}) {
    const std::vector<ChartPoint> reduced = ReduceToPixels(points, grid, markers);
    EXPECT_EQ(PictureOf(reduced, grid, markers), PictureOf(points, grid, markers)) << markers;
    EXPECT_LT(reduced.size(), points.size());
  }
}

TEST(PointReduction, ARunKeepsItsEndsItsExtremesAndWithMarkersOnePointPerCell) {
  // One column of ten (x 0 to 1 of 0 to 10); rows of one unit (y 0 to 10).
  const std::vector<ChartPoint> run = {{0.0, 1.2}, {0.1, 5.5}, {0.2, 5.1}, {0.3, -3}, {0.4, 2.5}, {0.5, 2.7}, {0.6, 0.4}};
  const PixelGrid grid{0, 10, 10, 0, 10, 10};
  const std::vector<ChartPoint> line = ReduceToPixels(run, grid, false);
  EXPECT_EQ(line, (std::vector<ChartPoint>{{0.0, 1.2}, {0.1, 5.5}, {0.3, -3}, {0.6, 0.4}}));
  // 5.1 shares the row of 5.5 and 2.7 that of 2.5.
  const std::vector<ChartPoint> marked = ReduceToPixels(run, grid, true);
  EXPECT_EQ(marked, (std::vector<ChartPoint>{{0.0, 1.2}, {0.1, 5.5}, {0.3, -3}, {0.4, 2.5}, {0.6, 0.4}}));
}

TEST(PointReduction, ALevelStretchKeepsItsEndsUnlessMarkersAreShown) {
  // A constant current over many columns, a step, and back.
  std::vector<ChartPoint> points;
  for (int k = 0; k < 1000; ++k) points.push_back({k * 0.01, k < 600 ? -1.5 : 2.0});
  const PixelGrid grid{0, 10, 100, -3, 3, 60};
  EXPECT_EQ(ReduceToPixels(points, grid, false),
            (std::vector<ChartPoint>{{0, -1.5}, {5.99, -1.5}, {6.0, 2.0}, {9.99, 2.0}}));
  const std::vector<ChartPoint> marked = ReduceToPixels(points, grid, true);
  EXPECT_EQ(PictureOf(marked, grid, true), PictureOf(points, grid, true));
  EXPECT_GE(marked.size(), 100u);  // a marker in each column
}

TEST(PointReduction, AtMostTheMostPointsThePictureOfCoarserCells) {
  // A ripple over time with markers: a marker in every cell it touches
  // leaves more points than the chart is to get.
  // (Ranges and cells in powers of two: a cell's border is the same number
  // however its size is worked out.)
  std::vector<ChartPoint> points;
  for (int k = 0; k < 200000; ++k) {
    points.push_back({0.02048 * k, 3.0 + 0.3 * std::sin(k * 1e-4) + 0.01 * ((k * 7919) % 13)});
  }
  const PixelGrid grid{0, 4096, 1024, 2, 4, 512};
  constexpr std::size_t kMost = 2000;
  ASSERT_GT(ReduceToPixels(points, grid, true).size(), kMost);
  for (bool markers : {false, true}) {
    SCOPED_TRACE(markers ? "markers" : "line only");
    const std::vector<ChartPoint> most = ReduceToAtMost(points, grid, markers, kMost);
    EXPECT_LE(most.size(), kMost);
    EXPECT_EQ(most.front(), points.front());
    EXPECT_EQ(most.back(), points.back());
    // The picture of cells two, four or eight times as large each way.
    bool coarserPicture = false;
    for (int factor : {1, 2, 4, 8}) {
      const PixelGrid coarser{grid.xMin, grid.xMax, grid.columns / factor, grid.yMin, grid.yMax, grid.rows / factor};
      coarserPicture = coarserPicture || PictureOf(most, coarser, markers) == PictureOf(points, coarser, markers);
    }
    EXPECT_TRUE(coarserPicture);
  }
  // Few enough on the pixels: the pixels' reduction.
  const std::vector<ChartPoint> curve = Curve(3000);
  const PixelGrid small{0, 300, 100, 2.5, 3.5, 100};
  ASSERT_LE(ReduceToPixels(curve, small, false).size(), kMost);
  EXPECT_EQ(ReduceToAtMost(curve, small, false, kMost), ReduceToPixels(curve, small, false));
}

TEST(PointReduction, TheSeriesOfAChartShareItsPointsAndMarkersCountTwice) {
  struct Case {
    int series;
    bool markers;
    std::size_t most;
  };
  for (const Case& c : {Case{1, false, kMostPlotPoints}, Case{2, false, kMostPlotPoints / 2},
                        Case{2, true, kMostPlotPoints / 4}, Case{4, true, kMostPlotPoints / 8},
                        Case{0, false, kMostPlotPoints}}) {
    EXPECT_EQ(MostPointsPerSeries(c.series, c.markers), c.most) << c.series << " " << c.markers;
  }
}

TEST(PointReduction, WhatNoCellCanGatherIsThinnedEvenly) {
  // A noisy current as X: back and forth across the border of a column at
  // every size of cell.
  std::vector<ChartPoint> noisy;
  for (int k = 0; k < 200000; ++k) {
    noisy.push_back({-1.5 + 0.1 * std::sin(k * 1e-3) + 0.002 * ((k * 31) % 11), 3.0 + 0.3 * std::sin(k * 1e-4)});
  }
  // Far outside the ranges, one apart each; and a grid without a range.
  std::vector<ChartPoint> spread;
  for (int k = 0; k < 10000; ++k) spread.push_back({1000.0 * k, static_cast<double>(k % 7)});
  struct Case {
    const std::vector<ChartPoint>* points;
    PixelGrid grid;
  };
  for (const Case& c : {Case{&noisy, {-2, -1, 760, 2, 4, 470}}, Case{&spread, {0, 1, 760, 0, 1, 470}},
                        Case{&spread, {0, 0, 760, 0, 1, 470}}}) {
    const std::vector<ChartPoint>& points = *c.points;
    const std::vector<ChartPoint> most = ReduceToAtMost(points, c.grid, false, 100);
    ASSERT_EQ(most.size(), 100u);
    EXPECT_EQ(most.front(), points.front());
    EXPECT_EQ(most.back(), points.back());
  }
  EXPECT_EQ(ThinEvenly(spread, 100)[50], spread[50 * 9999 / 99]);
  EXPECT_EQ(ThinEvenly(spread, 20000), spread);
}

TEST(PointReduction, AGridWithoutRangeOrCellsLeavesThePoints) {
  const std::vector<ChartPoint> points = {{1, 1}, {1, 1}, {1, 2}, {1, 1}};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const PixelGrid& grid : {PixelGrid{0, 0, 10, 0, 1, 10}, PixelGrid{0, 10, 0, 0, 1, 10},
                                PixelGrid{0, 10, 10, 5, 5, 10}, PixelGrid{nan, 10, 10, 0, 1, 10},
                                PixelGrid{0, 1e-320, 10, 0, 1, 10}}) {
    EXPECT_EQ(ReduceToPixels(points, grid, false), points);
  }
  EXPECT_TRUE(ReduceToPixels({}, PixelGrid{}, true).empty());
}

}  // namespace
