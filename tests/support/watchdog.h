#pragma once
// The deadline of a test's wait for something that must happen (another
// thread's result, bytes on their way over loopback): generous, a guard
// against a hang only, never a limit on how long anything may take.

#include <chrono>

namespace watchdog {

inline constexpr std::chrono::seconds kHang{30};

// Runs `step` until `done()`; false when kHang passed first.
template <typename Done, typename Step>
bool Until(const Done& done, const Step& step) {
  const auto end = std::chrono::steady_clock::now() + kHang;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    step();
  }
  return true;
}

}  // namespace watchdog
