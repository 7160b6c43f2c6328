#pragma once
// Fixed columns of result lines, cut fast. Result lines are plain ASCII,
// whose characters are its bytes: their fields are cut without counting
// characters or copying (a redraw cuts several fields from each of up to
// hundreds of thousands of lines). A line with other characters before a
// field's end is cut by characters, as LineColumns cuts.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "run/result_files.h"

namespace station {

class LineFields {
 public:
  explicit LineFields(std::string_view line) : line_(line) {}
  LineFields(const LineFields&) = delete;
  LineFields& operator=(const LineFields&) = delete;

  // Characters first..last (1-based, first >= 1): cut short at the end of
  // the line, empty past it. The view lasts until the next call.
  std::string_view operator()(int first, int last) {
    if (first < 1 || last < first) return {};
    const auto end = std::min(line_.size(), static_cast<std::size_t>(last));
    // Bytes are characters while the line is ASCII up to the field's end;
    // what has been looked at once is not looked at again.
    for (; ascii_ && checked_ < end; ++checked_) {
      if (static_cast<unsigned char>(line_[checked_]) >= 0x80) ascii_ = false;
    }
    if (!ascii_) {
      scratch_ = LineColumns(line_, first, last);
      return scratch_;
    }
    const auto begin = static_cast<std::size_t>(first - 1);
    if (begin >= line_.size()) return {};
    return line_.substr(begin, end - begin);
  }

 private:
  std::string_view line_;
  bool ascii_ = true;
  std::size_t checked_ = 0;
  std::string scratch_;
};

}  // namespace station
