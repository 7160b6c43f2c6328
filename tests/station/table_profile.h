#pragma once
// A profile table's points as a test expects them played back: the value
// at a time since the table started, and the values a span of time covers.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace stationtest {

// A profile's value at time t (s from its first point), linear between its
// points; the first value before the first point.
struct Profile {
  std::vector<double> times, values;
  double At(double t) const {
    if (t <= times.front()) return values.front();
    for (std::size_t i = 1; i < times.size(); ++i) {
      if (t <= times[i]) {
        return values[i - 1] + (values[i] - values[i - 1]) * (t - times[i - 1]) / (times[i] - times[i - 1]);
      }
    }
    return values.back();
  }
  // The smallest and largest value over [a, b].
  std::pair<double, double> Range(double a, double b) const {
    double lo = std::min(At(a), At(b));
    double hi = std::max(At(a), At(b));
    for (std::size_t i = 0; i < times.size(); ++i) {
      if (times[i] > a && times[i] < b) {
        lo = std::min(lo, values[i]);
        hi = std::max(hi, values[i]);
      }
    }
    return {lo, hi};
  }
};

}  // namespace stationtest
