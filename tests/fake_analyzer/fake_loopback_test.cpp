// Twenty fake analyzers on 127.0.0.1 .. 127.0.0.20, port 5003, as the
// station will meet them, driven by tiny raw TCP clients in place of the
// station's link and pumped with a fake clock in 10 ms cycles.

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

namespace fake {
namespace {

constexpr int kAnalyzers = 20;

std::string Address(int n) { return "127.0.0." + std::to_string(n); }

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

TEST(FakeLoopback, TwentyAnalyzersOnPort5003LinkTakeAPollAndAStart) {
  FakeAnalyzerServer server(kAnalyzerPort);
  for (int n = 1; n <= kAnalyzers; ++n) server.Add(Address(n));
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;

  // A second fake on an address already served is refused with a clear
  // message instead of hanging.
  FakeAnalyzerServer clash(kAnalyzerPort);
  clash.Add(Address(7));
  EXPECT_FALSE(clash.Start(&error));
  EXPECT_EQ(error, "cannot listen on 127.0.0.7:5003: Address already in use");

  std::array<std::unique_ptr<RawClient>, kAnalyzers> clients;
  for (int i = 0; i < kAnalyzers; ++i) {
    clients[i] = std::make_unique<RawClient>();
    ASSERT_EQ(clients[i]->Connect(Address(i + 1), kAnalyzerPort), 0) << Address(i + 1);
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
    EXPECT_TRUE(server.connected(i)) << Address(i + 1);
    EXPECT_GE(frames[i], 5) << Address(i + 1);
    EXPECT_EQ(mode[i], station::ModeIdle) << Address(i + 1);
  }

  // The master (127.0.0.1) gets a program, every slave a stop.
  ConfigSpec spec;
  spec.steps[0] = ChargeCC(1.0, 4.1, 3600);
  const ConfigCommandBytes start = BuildConfigCommand(spec);
  ASSERT_TRUE(clients[0]->Send(start));
  for (int i = 1; i < kAnalyzers; ++i) ASSERT_TRUE(clients[i]->Send(BuildStopCommand()));
  for (int c = 0; c < 50; ++c) cycle();
  // Loopback delivery is not part of send(): let what is in flight arrive.
  for (int c = 0; c < 100 && server.device(0).counters().config_commands == 0; ++c) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    cycle();
  }

  const FakeAnalyzer& master = server.device(0);
  ASSERT_EQ(master.counters().config_commands, 1u);
  const auto config = std::find_if(master.received().begin(), master.received().end(),
                                   [](const ReceivedCommand& c) { return c.kind == CommandKind::Config; });
  ASSERT_NE(config, master.received().end());
  EXPECT_TRUE(config->checksum_ok);
  EXPECT_EQ(config->bytes, std::vector<std::uint8_t>(start.begin(), start.end()));
  EXPECT_EQ(master.mode(), 10);
  EXPECT_EQ(mode[0], 10) << "the master's frames report the charge";
  EXPECT_GT(master.cell().Current(), 0.99);
  for (int i = 1; i < kAnalyzers; ++i) EXPECT_EQ(server.device(i).mode(), station::ModeIdle);

  // Every poll sent arrives, checked and counted: one per cycle that heard
  // a frame. (The last ones may still be on their way.)
  auto all_polls_in = [&] {
    for (int i = 0; i < kAnalyzers; ++i) {
      if (server.device(i).counters().polls != static_cast<std::uint64_t>(polls_sent[i])) return false;
    }
    return true;
  };
  for (int c = 0; c < 1000 && !all_polls_in(); ++c) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server.Pump(now);
  }
  for (int i = 0; i < kAnalyzers; ++i) {
    const FakeAnalyzer& d = server.device(i);
    EXPECT_EQ(d.counters().polls, static_cast<std::uint64_t>(polls_sent[i])) << Address(i + 1);
    EXPECT_EQ(d.counters().rejected_commands, 0u);
    EXPECT_GE(d.counters().frames_sent, static_cast<std::uint64_t>(frames[i]));
  }
}

}  // namespace
}  // namespace fake
