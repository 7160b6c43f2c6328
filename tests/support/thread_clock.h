#pragma once
// The CPU time the calling thread has used, in milliseconds: what the
// window's work costs, whatever else the computer runs meanwhile.

#include <time.h>

namespace threadclock {

inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace threadclock
