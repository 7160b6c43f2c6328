/*
 * Turns a result memo's RAW lines of one cycle into the scan's kept values by reading fixed
 * character columns of each line. While the memo only grew, UpdateRawMemoScan reads on from
 * linesRead, at most budget lines per call. It starts over and bumps reads when the generation,
 * cycle or time heading changed or the last line read no longer stands at its place.
 */
#include "charts/raw_scan.h"

#include <algorithm>

#include "charts/line_fields.h"
#include "charts/time_column.h"
#include "platform/numbers.h"
#include "run/result_files.h"

namespace station {

namespace {

constexpr std::size_t kHeadingSearchLines = 68;

// The values of one line of the cycle; none for a line whose cycle is
// another (or not a number) or whose time cannot be read.
std::optional<RawLineValues> ReadRawLine(const std::string& line, std::int32_t cycle,
                                         std::optional<TimeFormat> format) {
  LineFields field(line);
  const auto lineCycle = platform::ParseInteger(field(1, 8));
  if (!lineCycle || *lineCycle != cycle) return std::nullopt;
  RawLineValues v;
  if (format) {
    const auto t = ReadTimeColumn(field(16, 27), format);
    if (!t) return std::nullopt;
    v.time = *t;
  }
  const auto u = platform::ParseReal(field(28, 34));
  const auto i = platform::ParseReal(field(35, 41));
  const std::string_view tText = field(42, 47);
  const auto temperature = tText == "     ?" ? std::optional<double>(0.0) : platform::ParseReal(tText);
  const auto esr = platform::ParseReal(field(48, 56));
  const auto q = platform::ParseReal(field(57, 64));
  const auto e = platform::ParseReal(field(65, 72));
  v.plottable = u && i && temperature && esr && q && e;
  if (v.plottable) {
    v.u = *u;
    v.i = *i;
    v.temperature = *temperature;
    v.esr = *esr;
    v.q = *q;
    v.e = *e;
  }
  return v;
}

}  // namespace

std::optional<std::size_t> ColumnHeadingIndex(std::span<const std::string> lines) {
  std::optional<std::size_t> found;
  const std::size_t n = std::min(lines.size(), kHeadingSearchLines);
  for (std::size_t i = 0; i < n; ++i) {
    // There is no break, so a later heading line replaces an earlier one and the last match within
    // the first 68 lines wins.
    if (lines[i].starts_with("   Cycle")) found = i;
  }
  return found;
}

bool UpdateRawMemoScan(RawMemoScan& scan, std::span<const std::string> lines, std::int32_t cycle,
                       std::uint64_t generation, std::size_t budget) {
  std::optional<std::string> heading;
  if (const auto at = ColumnHeadingIndex(lines)) heading = LineColumns(lines[*at], 16, 27);

  // The lines only grew when there are at least as many as were read and the last line read is
  // unchanged; a count of zero needs no such check.
  const bool same = scan.generation == generation && scan.cycle == cycle && scan.timeHeading == heading &&
                    lines.size() >= scan.linesRead &&
                    (scan.linesRead == 0 || lines[scan.linesRead - 1] == scan.lastLineRead);
  if (!same) {
    scan.values.clear();
    scan.linesRead = 0;
    ++scan.reads;
  }
  scan.generation = generation;
  scan.cycle = cycle;
  scan.timeHeading = heading;

  // With nothing to read (cycle -1, no heading or an empty heading), every line counts as read, so
  // the call returns true with no values.
  std::size_t end = lines.size();
  if (cycle != -1 && heading && !heading->empty()) {
    const auto format = TimeFormatOfHeading(*heading);
    // Taking the min with the lines left keeps a SIZE_MAX budget from overflowing: linesRead 100,
    // 1000 lines and budget 300 give end 400 and a false return.
    end = scan.linesRead + std::min(budget, lines.size() - scan.linesRead);
    for (std::size_t k = scan.linesRead; k < end; ++k) {
      if (auto v = ReadRawLine(lines[k], cycle, format)) scan.values.push_back(*v);
    }
  }
  scan.linesRead = end;
  scan.lastLineRead = end == 0 ? std::string() : lines[end - 1];
  return end == lines.size();
}

}  // namespace station
