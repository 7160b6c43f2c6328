/*
 * Reads the computer's clocks. Now splits the system time into whole seconds and a millisecond
 * remainder, then breaks the seconds into local calendar parts. MonotonicSeconds gives the steady
 * clock as fractional seconds.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace platform {

LocalDateTime SystemClock::Now() const {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const auto since_epoch = now.time_since_epoch();
  // floor, unlike a truncating cast, keeps the remainder in 0..999 ms even for times before the
  // epoch.
  const auto whole = floor<std::chrono::seconds>(since_epoch);
  const std::time_t seconds = static_cast<std::time_t>(whole.count());
  const auto ms = duration_cast<milliseconds>(since_epoch - whole).count();
  std::tm tm{};
  LocalDateTime t;
  // If local conversion fails, the struct's default values are returned.
  if (localtime_r(&seconds, &tm) == nullptr) return t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  t.millisecond = static_cast<int>(ms);
  return t;
}

double SystemClock::MonotonicSeconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
