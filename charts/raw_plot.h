#pragma once
// What the raw chart keeps between redraws besides the lines it has read
// (charts/raw_scan.h): the sums that measure each memo's cycle and the
// drawing in progress, so that a redraw during a run measures and draws
// only the lines added since the previous redraw, and a long cycle can be
// drawn a part at a time. Everything here is derived from the scans and the
// chart's settings and is started over whenever they change otherwise.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "charts/point_reduction.h"
#include "charts/raw_scan.h"

namespace station {

// The running sums of a cycle: elapsed time S over the steps, and for
// drawing the charge and energy joined over the steps.
struct CycleRun {
  double elapsed = 0;
  double prevTime = 0;
  double charge = 0, energy = 0;
  double prevCharge = 0, prevEnergy = 0;

  // A time that went back starts a new step: its own time counts from 0
  // and its charge and energy from the step's start. False (the sums
  // untouched) when the new elapsed time would not be a finite number.
  bool Advance(const RawLineValues& v, bool drawing);

  friend bool operator==(const CycleRun&, const CycleRun&) = default;
};

inline constexpr std::uint64_t kNoScanRead = std::numeric_limits<std::uint64_t>::max();

// A memo's cycle measured over its first `upTo` values (of the read
// `reads` of its scan): duration and number of lines.
struct RawMeasure {
  std::uint64_t reads = kNoScanRead;
  std::size_t upTo = 0;
  CycleRun run;
  std::int64_t count = 0;
  friend bool operator==(const RawMeasure&, const RawMeasure&) = default;
};

// What a drawing depends on besides the lines: when any of it changes the
// drawing starts over.
struct RawPlotKey {
  int pair = 0;
  int mode = 0;
  double divisor = 1;
  bool thinning = false;
  std::array<std::int32_t, 2> stride{};
  bool markers = false;
  std::optional<PixelGrid> leftGrid;   // the L series' cells; none: every point kept
  std::optional<PixelGrid> rightGrid;  // the R series'
  std::array<std::uint64_t, 2> reads{};  // of the scans drawn
  std::size_t previousValues = 0;        // the previous cycle's lines, drawn before the current one
  friend bool operator==(const RawPlotKey&, const RawPlotKey&) = default;
};

// One memo drawn onto a series set: how far, with its sums and its offset
// on the time axis.
struct RawPlotPass {
  std::size_t consumed = 0;
  CycleRun run;
  double offset = 0;
  friend bool operator==(const RawPlotPass&, const RawPlotPass&) = default;
};

struct RawPlotState {
  std::optional<RawPlotKey> key;
  std::array<RawPlotPass, 2> passes{};  // in the order the cycle mode draws
  std::array<std::int32_t, 2> countdown{};  // thinning, per series set
  std::array<PointReducer, 4> series{};     // L0, R0, L1, R1
  friend bool operator==(const RawPlotState&, const RawPlotState&) = default;
};

}  // namespace station
