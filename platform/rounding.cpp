#include "platform/rounding.h"

#include <cmath>

namespace platform {

double RoundHalfUp(double x) { return std::floor(x + 0.5); }

std::int64_t TruncToInt64(double x) {
  if (std::isnan(x)) return 0;
  // 2^63 is exactly representable; every double below it converts safely.
  constexpr double kLimit = 9223372036854775808.0;
  if (x >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (x <= -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(x);
}

std::int64_t RoundHalfUpToInt64(double x) { return TruncToInt64(RoundHalfUp(x)); }

}  // namespace platform
