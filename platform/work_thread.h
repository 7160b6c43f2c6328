#pragma once
// One thread beside the window's that runs the jobs handed to it, one after
// another in the order they came: work the window must not wait for
// (reading a long file and splitting it into lines, letting go of a long
// line list) is done there. The thread starts with the first job.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

class WorkThread {
 public:
  WorkThread() = default;
  // Lets the job in progress end and stops the thread; jobs not begun are
  // dropped (what they hold is let go of here).
  ~WorkThread();
  WorkThread(const WorkThread&) = delete;
  WorkThread& operator=(const WorkThread&) = delete;

  // Hands a job over; never waits.
  void Post(std::function<void()> job);

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace platform
