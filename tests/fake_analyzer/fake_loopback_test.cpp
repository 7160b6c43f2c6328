// Twenty fake analyzers on port 5003 of twenty consecutive loopback
// addresses of the test's own, as the station will meet them, driven by
// tiny raw TCP clients in place of the station's link and pumped with a
// fake clock in 10 ms cycles.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "tests/fake_analyzer/fake_commands.h"
#include "tests/fake_analyzer/fake_server.h"
#include "tests/fake_analyzer/fake_test_client.h"
#include "tests/support/watchdog.h"

namespace fake {
namespace {

constexpr int kAnalyzers = 20;

// Counts the valid frames in one receive and returns the mode of the last.
int ScanFrames(const std::vector<std::uint8_t>& rx, std::uint8_t* last_mode) {
  int frames = 0;
  for (std::size_t p = 0; p + kStatusFrameSize <= rx.size(); ++p) {
    if (IsValidStatusFrame(&rx[p])) {
      ++frames;
      *last_mode = rx[p + 7];
      p += kStatusFrameSize - 1;
    }
  }
  return frames;
}

TEST(FakeLoopback, TwentyAnalyzersOnPort5003SpeakTakePollsAndStartTheirPrograms) {
  loopback::AddressBlock addresses(kAnalyzers);
  FakeAnalyzerServer server(kAnalyzerPort);
  for (int i = 0; i < kAnalyzers; ++i) server.Add(addresses.Take(i));
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;

  // A second fake on an address already served is refused with a clear
  // message instead of hanging.
  FakeAnalyzerServer clash(kAnalyzerPort);
  clash.Add(addresses[6]);
  EXPECT_FALSE(clash.Start(&error));
  EXPECT_EQ(error, "cannot listen on " + addresses[6] + ":5003: Address already in use");

  std::array<std::unique_ptr<RawClient>, kAnalyzers> clients;
  for (int i = 0; i < kAnalyzers; ++i) {
    clients[i] = std::make_unique<RawClient>();
    ASSERT_EQ(clients[i]->Connect(addresses[i], kAnalyzerPort), 0) << addresses[i];
  }

  // Link cycles: read every analyzer once, answer each one heard once.
  double now = 0;
  std::array<int, kAnalyzers> frames{};
  std::array<int, kAnalyzers> polls_sent{};
  std::array<std::uint8_t, kAnalyzers> mode{};
  auto cycle = [&] {
    now += 0.01;
    server.Pump(now);
    for (int i = 0; i < kAnalyzers; ++i) {
      const auto rx = clients[i]->Read(0);
      const int heard = ScanFrames(rx, &mode[i]);
      frames[i] += heard;
      if (heard > 0) {
        ASSERT_TRUE(clients[i]->Send(BuildPollCommand(0)));
        ++polls_sent[i];
      }
    }
  };
  for (int c = 0; c < 100; ++c) cycle();  // one second of the fake clock
  for (int i = 0; i < kAnalyzers; ++i) {
    EXPECT_TRUE(server.connected(i)) << addresses[i];
    EXPECT_GE(frames[i], 5) << addresses[i];
    EXPECT_EQ(mode[i], station::ModeIdle) << addresses[i];
  }

  // Every analyzer gets a start with a program of its own and runs it.
  std::array<ConfigCommandBytes, kAnalyzers> starts;
  for (int i = 0; i < kAnalyzers; ++i) {
    ConfigValues values;
    values.cycles = static_cast<std::uint32_t>(i + 1);
    values.steps[0] = ChargeCC(1.0 + 0.1 * i, 4.1, 3600);
    starts[i] = BuildConfigCommand(values);
    ASSERT_TRUE(clients[i]->Send(starts[i]));
  }
  for (int c = 0; c < 50; ++c) cycle();
  // Loopback delivery is not part of send(): let what is in flight arrive.
  auto all_started = [&] {
    for (int i = 0; i < kAnalyzers; ++i) {
      if (server.device(i).counters().config_commands == 0) return false;
    }
    return true;
  };
  watchdog::Until(all_started, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    cycle();
  });
  for (int i = 0; i < kAnalyzers; ++i) {
    SCOPED_TRACE(addresses[i]);
    const FakeAnalyzer& d = server.device(i);
    ASSERT_EQ(d.counters().config_commands, 1u);
    const auto config = std::find_if(d.received().begin(), d.received().end(),
                                     [](const ReceivedCommand& c) { return c.kind == CommandKind::Config; });
    ASSERT_NE(config, d.received().end());
    EXPECT_TRUE(config->checksum_ok);
    EXPECT_EQ(config->bytes, std::vector<std::uint8_t>(starts[i].begin(), starts[i].end()));
    EXPECT_EQ(d.mode(), 10);
    EXPECT_EQ(mode[i], 10) << "its frames report the charge";
    EXPECT_NEAR(d.cell().Current(), 1.0 + 0.1 * i, 1e-9);
  }

  // Every poll sent arrives, checked and counted: one per cycle that heard
  // a frame. (The last ones may still be on their way.)
  auto all_polls_in = [&] {
    for (int i = 0; i < kAnalyzers; ++i) {
      if (server.device(i).counters().polls != static_cast<std::uint64_t>(polls_sent[i])) return false;
    }
    return true;
  };
  watchdog::Until(all_polls_in, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server.Pump(now);
  });
  for (int i = 0; i < kAnalyzers; ++i) {
    const FakeAnalyzer& d = server.device(i);
    EXPECT_EQ(d.counters().polls, static_cast<std::uint64_t>(polls_sent[i])) << addresses[i];
    EXPECT_EQ(d.counters().rejected_commands, 0u);
    EXPECT_GE(d.counters().frames_sent, static_cast<std::uint64_t>(frames[i]));
  }
}

}  // namespace
}  // namespace fake
