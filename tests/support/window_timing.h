#pragma once
// Timing the window's thread in a benchmark: an application that times every
// event it hands out on that thread, and a timer of the link cycle's period
// that records how late it comes.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "tests/support/thread_clock.h"

namespace windowtiming {

// The application, timing every event it hands out on the window's
// thread: the longest one, in the thread's own CPU time (what the window's
// work costs, whatever else the computer runs meanwhile).
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (depth_++ != 0) {
      const bool handled = QApplication::notify(receiver, event);
      --depth_;
      return handled;
    }
    const double start = threadclock::ThreadCpuMs();
    const bool handled = QApplication::notify(receiver, event);
    longest_ = std::max(longest_, threadclock::ThreadCpuMs() - start);
    --depth_;
    return handled;
  }
  // The longest event since the last call.
  double TakeLongestMs() { return std::exchange(longest_, 0.0); }

 private:
  int depth_ = 0;
  double longest_ = 0;
};

inline TimedApplication* App() { return static_cast<TimedApplication*>(QCoreApplication::instance()); }

// A timer of the link cycle's period that records how late it comes (in
// wall time: on a busy computer other programs add to it).
class LinkCycleWatch {
 public:
  LinkCycleWatch() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (since_.isValid()) held_ = std::max(held_, since_.nsecsElapsed() / 1e6 - 10.0);
      since_.start();
    });
    timer_.start();
    App()->TakeLongestMs();
  }
  // The longest the timer came late since the last call.
  double TakeLateMs() { return std::max(0.0, std::exchange(held_, 0.0)); }
  void Report(benchmark::State& state) {
    state.counters["link_late_ms"] = std::max(0.0, held_);
    state.counters["longest_event_ms"] = App()->TakeLongestMs();
  }

 private:
  QTimer timer_;
  QElapsedTimer since_;
  double held_ = 0;
};

}  // namespace windowtiming
