// The computer's own address for the Settings page: the rules from the host
// name, and the lookups behind the caption, which run on threads of their
// own so that a slow name service never holds up the caller.

#include "platform/computer_address.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "tests/support/gate.h"
#include "tests/support/watchdog.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(ComputerAddressText, FromTheHostName) {
  const auto resolve = [](const std::string& name) -> std::optional<std::string> {
    if (name == "station-pc") return "192.168.7.21";
    return std::nullopt;
  };
  const struct {
    std::optional<std::string> name;
    const char* address;
  } cases[] = {
      {std::nullopt, "0.0.0.0"},
      {"", "0.0.0.0"},
      {"station-pc", "192.168.7.21"},
      {"unknown-pc", ""},
      // A name that begins with a digit is never looked up.
      {"10.0.0.5", "10.0.0.5"},
      {"1station", ""},
      {"192.168.1", ""},
      {"192.168.1.256", ""},
      {"192.168.1.5 ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ComputerAddressText(c.name, resolve), c.address) << c.name.value_or("<none>");
}

// The calls of a lookup, counted; what it shares with the test outlives
// both, since a lookup thread is never waited for.
struct Lookups {
  std::atomic<int> started{0};
  std::atomic<int> finished{0};
};

// A lookup that finds `address` at once.
ComputerAddress::Lookup Quick(std::shared_ptr<Lookups> counts, std::string address) {
  return [counts, address] {
    ++counts->started;
    ++counts->finished;
    return address;
  };
}

// A lookup held at a gate until the test opens it.
ComputerAddress::Lookup Held(std::shared_ptr<gatetest::Gate> gate, std::shared_ptr<Lookups> counts,
                             std::string address) {
  return [gate, counts, address] {
    ++counts->started;
    gate->Pass();
    ++counts->finished;
    return address;
  };
}

void Pause() { std::this_thread::sleep_for(2ms); }

// Calls Current() until it gives `address`.
bool Reaches(ComputerAddress& cache, const std::string& address) {
  return watchdog::Until([&] { return cache.Current() == address; }, Pause);
}

void WaitFinished(const Lookups& counts, int n) {
  watchdog::Until([&] { return counts.finished >= n; }, Pause);
}

TEST(ComputerAddress, NeverWaitsForASlowLookup) {
  auto counts = std::make_shared<Lookups>();
  auto gate = std::make_shared<gatetest::Gate>(true);
  ComputerAddress cache(Held(gate, counts, "10.1.2.3"), 1h);
  // The lookup is held until the calls are over: none of them waits for
  // it, so it has not finished inside them.
  EXPECT_EQ(cache.Current(), "");
  for (int i = 0; i < 50; ++i) EXPECT_EQ(cache.Current(), "");
  EXPECT_EQ(counts->finished, 0) << "a call waited for the lookup";
  EXPECT_EQ(gate->Overdue(), 0);
  gate->Open();
  EXPECT_TRUE(Reaches(cache, "10.1.2.3"));
  // One lookup for all those calls: none starts while one runs, and the
  // next waits for the interval.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(cache.Current(), "10.1.2.3");
  EXPECT_EQ(counts->started, 1);
}

TEST(ComputerAddress, LooksUpAgainOnceTheIntervalHasPassed) {
  auto counts = std::make_shared<Lookups>();
  ComputerAddress cache(Quick(counts, "10.1.2.3"), 0s);
  EXPECT_TRUE(Reaches(cache, "10.1.2.3"));
  WaitFinished(*counts, 1);
  cache.Current();
  WaitFinished(*counts, 2);
  EXPECT_GE(counts->started, 2);
}

TEST(ComputerAddress, AnotherLookupDropsWhatTheOldOneStillFinds) {
  auto old = std::make_shared<Lookups>();
  auto now = std::make_shared<Lookups>();
  // The old lookup finishes only after the new one has been shown.
  auto gate = std::make_shared<gatetest::Gate>(true);
  ComputerAddress cache(Held(gate, old, "10.0.0.1"), 1h);
  cache.Current();
  cache.SetLookup(Quick(now, "10.0.0.2"));
  EXPECT_TRUE(Reaches(cache, "10.0.0.2"));
  gate->Open();
  WaitFinished(*old, 1);
  EXPECT_EQ(old->finished, 1);
  EXPECT_EQ(cache.Current(), "10.0.0.2");
}

TEST(ComputerAddress, ALookupThatFailsKeepsTheLastAddress) {
  auto counts = std::make_shared<Lookups>();
  ComputerAddress cache(Quick(counts, "10.0.0.9"), 0s);
  EXPECT_TRUE(Reaches(cache, "10.0.0.9"));
  auto failures = std::make_shared<std::atomic<int>>(0);
  cache.SetLookup([failures]() -> std::string {
    ++*failures;
    throw std::runtime_error("name service gone");
  });
  watchdog::Until([&] { return *failures >= 3; },
                  [&] {
                    EXPECT_EQ(cache.Current(), "10.0.0.9");
                    std::this_thread::sleep_for(1ms);
                  });
  EXPECT_GE(*failures, 3);
}

}  // namespace
}  // namespace platform
