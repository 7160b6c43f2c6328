#pragma once
// Reading the RAW result lines of one cycle from a result memo, for the raw
// chart. The lines read are kept between redraws, so that a redraw during a
// run reads only the lines added since the previous one.

#include <cstddef>
#include <deque>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace station {

// Index of the column heading among the first 68 lines: the last line whose
// characters 1 to 8 are "   Cycle"; none when there is no such line.
std::optional<std::size_t> ColumnHeadingIndex(std::span<const std::string> lines);

// One RAW result line of the cycle whose cycle number and time read.
struct RawLineValues {
  double time = 0;  // s since its step began (0 under an unknown time heading)
  // U, I, T, ESR, Q and E all read ("     ?" in the T column reads as 0);
  // a line that is not is counted into the cycle's duration but not drawn.
  bool plottable = false;
  double u = 0;
  double i = 0;
  double temperature = 0;
  double esr = 0;
  double q = 0;  // Ah since its step began
  double e = 0;  // Wh since its step began
  friend bool operator==(const RawLineValues&, const RawLineValues&) = default;
};

// What a memo held the last time it was read.
struct RawMemoScan {
  // Which lines these are: the owner's generation of the lines (changed
  // whenever they are cleared or replaced), the cycle read, and the time
  // heading they were read under.
  std::uint64_t generation = 0;
  std::int32_t cycle = -1;
  // Counted up each time the values are started over (the lines read anew),
  // so that what is derived from them knows whether they only grew.
  std::uint64_t reads = 0;
  std::optional<std::string> timeHeading;  // none: no column heading in the first 68 lines
  // How many lines were read, and the last of them, which must still stand
  // at its place for the lines read to be kept.
  std::size_t linesRead = 0;
  std::string lastLineRead;
  // The lines of the cycle, in memo order; in blocks, so that a run's
  // growing cycle never has to be moved whole to a larger place.
  std::deque<RawLineValues> values;
  friend bool operator==(const RawMemoScan&, const RawMemoScan&) = default;
};

// Brings the scan up to date with the memo's lines: when the lines are the
// ones read before with lines added, only the added lines are read;
// otherwise all of them. A line counts when characters 1 to 8 read as the
// cycle and its time (characters 16 to 27) reads under the time heading;
// cycle -1, a memo without a column heading in its first 68 lines and an
// empty time heading give no values.
//
// At most `budget` lines are read in one call, so that a long memo can be
// read a part at a time between other work; true when the scan has read
// every line, false when lines are left for the next call.
bool UpdateRawMemoScan(RawMemoScan& scan, std::span<const std::string> lines, std::int32_t cycle,
                       std::uint64_t generation, std::size_t budget = SIZE_MAX);

}  // namespace station
