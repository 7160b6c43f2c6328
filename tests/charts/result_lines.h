#pragma once
// RAW and CLK result lines for the chart tests, written the way the
// recorder writes them.

#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"
#include "run/formatting.h"
#include "run/logger.h"
#include "run/result_files.h"

namespace chart_test {

struct RawValues {
  double t = 0;  // s since the step began
  double u = 0;
  double i = 0;
  double temperature = 25;  // 136 and above: "     ?"
  double esr = 0;
  double q = 0;
  double e = 0;
};

inline std::string RawLine(int cycle, const RawValues& v, station::TimeFormat format = station::TimeFormat::Seconds) {
  return station::RawLineHead(cycle, 0, 4, v.t, v.u, v.i, v.temperature, v.esr, format) +
         station::FormatFixed8(v.q) + station::FormatFixed8(v.e);
}

// A RAW memo of one cycle: two header lines, the column heading, the lines.
inline std::vector<std::string> RawMemo(int cycle, const std::vector<RawValues>& values,
                                        station::TimeFormat format = station::TimeFormat::Seconds) {
  std::vector<std::string> lines = {"Model: test", "Object: cell",
                                    station::ColumnHeading(station::ResultFileKind::Raw, format)};
  for (const RawValues& v : values) lines.push_back(RawLine(cycle, v, format));
  return lines;
}

// The same line with characters first..last (1-based) replaced by text,
// padded on the left to the field's width.
inline std::string WithField(std::string line, int first, int last, const std::string& text) {
  line.replace(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1),
               platform::PadLeft(text, last - first + 1));
  return line;
}

}  // namespace chart_test
