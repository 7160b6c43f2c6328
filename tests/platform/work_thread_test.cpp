// The work thread: its jobs run one after another in the order they came,
// on a thread of their own, and what they hold is let go of there (or when
// the thread stops).
#include "platform/work_thread.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(WorkThread, RunsItsJobsInOrderBesideTheThreadThatHandsThemOver) {
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  std::promise<void> done;
  auto held = std::make_shared<int>(0);
  {
    platform::WorkThread work;
    for (int k = 0; k < 100; ++k) {
      work.Post([&, k, held] {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(k);
        threads.push_back(std::this_thread::get_id());
      });
    }
    work.Post([&] { done.set_value(); });
    done.get_future().wait();
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(order.size(), 100u);
    for (int k = 0; k < 100; ++k) EXPECT_EQ(order[static_cast<std::size_t>(k)], k);
    for (const std::thread::id id : threads) EXPECT_NE(id, std::this_thread::get_id());
  }
  // Every job and what it held is gone with the thread.
  EXPECT_EQ(held.use_count(), 1);
}

TEST(WorkThread, StoppingWaitsForTheJobInProgress) {
  std::promise<void> started;
  std::promise<void> go;
  bool ended = false;
  auto work = std::make_unique<platform::WorkThread>();
  work->Post([&] {
    started.set_value();
    go.get_future().wait();
    ended = true;
  });
  started.get_future().wait();
  std::thread letGo([&] { go.set_value(); });
  work.reset();
  EXPECT_TRUE(ended);
  letGo.join();
}

TEST(WorkThread, AThreadNeverGivenAJobStopsAtOnce) { platform::WorkThread work; }

}  // namespace
