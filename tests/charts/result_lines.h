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

// A cycle summary line (CLK) from the texts of its fields, each
// right-aligned in its columns.
struct Summary {
  std::string cycle = "1";
  std::string ta = "25.0", esra = "0.0100", q = "-1.5000", e = "-4.5000", c = "100.00";
  std::string esrc = "0.0200", esrd = "0.0300", ilk = "0.010", efq = "98.0", efe = "90.0";

  std::string Line() const {
    using platform::PadLeft;
    return PadLeft(cycle, 8) + "   GNRL" + PadLeft("1.50000", 12) + PadLeft("3.500", 7) + PadLeft("-1.000", 7) +
           PadLeft(ta, 6) + PadLeft(esra, 9) + PadLeft(q, 8) + PadLeft(e, 8) + PadLeft(c, 9) + PadLeft(esrc, 9) +
           PadLeft(esrd, 9) + PadLeft(ilk, 6) + PadLeft(efq, 6) + PadLeft(efe, 6);
  }
};

}  // namespace chart_test
