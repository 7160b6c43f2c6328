#pragma once
// Rounding and double-to-integer conversions used by every encoder.
//
// Every conversion of a double to an integer in this program goes through
// these helpers: a plain static_cast of an out-of-range or non-finite double
// is undefined behaviour in C++, while a measured or operator-entered value
// can be anything.

#include <cstdint>
#include <limits>

namespace platform {

// floor(x + 0.5), kept literally (so 0.49999999999999994 gives 1 and -2.5
// gives -2), as the analyzer codes have always been computed.
double RoundHalfUp(double x);

// Truncation toward zero into int64, saturating at the type's limits;
// NaN gives 0.
std::int64_t TruncToInt64(double x);

// RoundHalfUp, then truncation toward zero, saturating into int64.
std::int64_t RoundHalfUpToInt64(double x);

// Saturating conversion of a wide integer into a narrower integer type.
template <typename T>
constexpr T SaturateTo(std::int64_t v) {
  if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if constexpr (std::numeric_limits<T>::max() < std::numeric_limits<std::int64_t>::max()) {
    if (v > static_cast<std::int64_t>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  }
  return static_cast<T>(v);
}

// Low 16 bits of an integer code, for 16-bit wire fields that keep the low
// bits of a wider code.
constexpr std::uint16_t Low16(std::int64_t v) {
  return static_cast<std::uint16_t>(static_cast<std::uint64_t>(v) & 0xFFFFu);
}

}  // namespace platform
