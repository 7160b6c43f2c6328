/*
 * Parses an operator's step-row number by checking every character by hand first, so only a sign,
 * digits and at most one point reach std::from_chars, then rejecting any partial or non-finite
 * result.
 */
#include "program/step_number.h"

#include <charconv>
#include <cmath>

namespace station {

std::optional<double> ParseStepRowNumber(std::string_view text) {
  std::string_view body = text;
  bool negative = false;
  // The sign is stripped here and applied at the end, so from_chars only ever sees an unsigned
  // body.
  if (!body.empty() && (body.front() == '-' || body.front() == '+')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  int digits = 0;
  int points = 0;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return std::nullopt;
    }
  }
  // A lone sign or point, such as "-" or ".", has no digit and fails here.
  if (digits == 0 || points > 1) return std::nullopt;

  double value = 0.0;
  const char* first = body.data();
  const char* last = body.data() + body.size();
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
  if (ec != std::errc() || ptr != last || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace station
