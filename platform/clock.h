#pragma once
// The clocks the core reads: the local wall clock (dates and times written
// into result files) and a monotonic seconds clock (step and table times,
// which must not jump when the wall clock is set). Core code takes an
// IClock& so that tests can fix the time.

#include <cstdint>

namespace platform {

// A local date and time broken into its parts.
struct LocalDateTime {
  int year = 2000;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

class IClock {
 public:
  virtual ~IClock() = default;
  // The local date and time now.
  virtual LocalDateTime Now() const = 0;
  // Seconds since an arbitrary fixed origin; never goes backwards.
  virtual double MonotonicSeconds() const = 0;
};

// The computer's clocks.
class SystemClock : public IClock {
 public:
  LocalDateTime Now() const override;
  double MonotonicSeconds() const override;
};

// A clock that stands still until a test moves it.
class FixedClock : public IClock {
 public:
  LocalDateTime Now() const override { return now; }
  double MonotonicSeconds() const override { return monotonic; }
  void Advance(double seconds) { monotonic += seconds; }

  LocalDateTime now;
  double monotonic = 0;
};

}  // namespace platform
