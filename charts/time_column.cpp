/*
 * Maps the time heading of a RAW file to the form the recorder writes under it, then reads the
 * time field in that form. The five candidate headings come from the recorder's own column heading
 * for each form, so any change to those headings is picked up here.
 */
#include "charts/time_column.h"

#include <array>
#include <string>

#include "run/result_files.h"

namespace station {

namespace {

// The five time headings, taken from the column heading the recorder writes
// for each form.
const std::array<std::string, 5>& TimeHeadings() {
  // Built once, on the first call, and shared by every later lookup.
  static const std::array<std::string, 5> headings = [] {
    std::array<std::string, 5> h;
    for (int f = 0; f < 5; ++f) {
      h[static_cast<std::size_t>(f)] = LineColumns(ColumnHeading(ResultFileKind::Raw, TimeFormatFromIndex(f)), 16, 27);
    }
    return h;
  }();
  return headings;
}

}  // namespace

std::optional<TimeFormat> TimeFormatOfHeading(std::string_view timeHeading) {
  const auto& headings = TimeHeadings();
  for (int f = 0; f < 5; ++f) {
    if (timeHeading == headings[static_cast<std::size_t>(f)]) return TimeFormatFromIndex(f);
  }
  return std::nullopt;
}

std::optional<double> ParseTimeColumnByHeading(std::string_view text, std::string_view timeHeading) {
  const auto format = TimeFormatOfHeading(timeHeading);
  // An unknown heading gives 0.0 here, not none, so every line of such a file still gives a point.
  if (!format) return 0.0;
  return ReadTimeColumn(text, format);
}

}  // namespace station
