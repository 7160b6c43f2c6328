#pragma once
// A gate a test keeps shut to show that some work never waits for what is
// held behind it (a sync of the disk, a name lookup): whoever passes it
// waits while it is shut, until the test opens it or lets those waiting
// through. Should the work the test checks wait for what is held after all
// (the fault such a test is for), the test's own thread is stuck and nobody
// opens the gate: a passer that has waited the generous watchdog::kHang goes
// through by itself, is counted as overdue and leaves the gate open, so
// that the test runs to its end and fails instead of hanging. The watchdog
// is no limit on how long anything takes.

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "tests/support/watchdog.h"

namespace gatetest {

class Gate {
 public:
  explicit Gate(bool shut = false) : shut_(shut) {}

  // Waits while the gate is shut.
  void Pass() {
    std::unique_lock<std::mutex> lock(mutex_);
    const std::uint64_t round = round_;
    ++waiting_;
    changed_.notify_all();
    const bool through = changed_.wait_for(lock, watchdog::kHang, [&] { return !shut_ || round_ != round; });
    --waiting_;
    ++passed_;
    if (!through) {
      ++overdue_;
      shut_ = false;
    }
    changed_.notify_all();
  }

  void Shut() {
    std::lock_guard<std::mutex> lock(mutex_);
    shut_ = true;
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    shut_ = false;
    changed_.notify_all();
  }
  // Lets those waiting now through; later ones wait again.
  void LetWaitingThrough() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++round_;
    changed_.notify_all();
  }
  // Waits until someone waits at the gate; false after watchdog::kHang, or at
  // once when the watchdog has let someone through (the gate is open now).
  bool AwaitWaiting() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, watchdog::kHang, [&] { return waiting_ > 0 || overdue_ > 0; });
    return waiting_ > 0;
  }

  int Waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_;
  }
  int Passed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return passed_;
  }
  // Those that went through by the watchdog: something waited for them.
  int Overdue() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return overdue_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool shut_;
  std::uint64_t round_ = 0;
  int waiting_ = 0;
  int passed_ = 0;
  int overdue_ = 0;
};

}  // namespace gatetest
