// End to end: the station's link (core, no window) on its real sockets
// against twenty simulated analyzers on port 5003 of twenty loopback
// addresses of the test's own, in real time, 10 ms per link cycle.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "link/connections.h"
#include "link/link_cycle.h"
#include "program/compiled_program.h"
#include "tests/fake_analyzer/fake_server.h"
#include "tests/fake_analyzer/fake_wire.h"
#include "tests/support/link_hooks.h"
#include "tests/support/watched_sockets.h"
#include "tests/support/watchdog.h"

namespace {

using station::kAnalyzerCount;

TEST(EndToEnd, TwentyAnalyzersLinkAreAnsweredOncePerCycleAndTheMasterRunsItsProgram) {
  loopback::AddressBlock addresses(kAnalyzerCount);
  fake::FakeAnalyzerServer server(fake::kAnalyzerPort);
  for (int n = 0; n < kAnalyzerCount; ++n) {
    fake::FakeAnalyzerConfig config;
    config.frame_interval_s = 0.02;
    server.Add(addresses.Take(n), config);
  }
  const auto Address = [&](int n) { return addresses[n]; };
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;

  station::LinkState link;
  watched::WatchedSockets sockets;
  // Nothing behind the hooks but a logger whose records are acknowledged
  // in the next reply.
  linkhooks::RecordingLinkHooks hooks;
  station::LinkControls controls;
  station::LinkCycleRunner runner;
  controls.CheckB_Prll = true;
  for (int n = 1; n < kAnalyzerCount; ++n) controls.CheckB_IP[static_cast<std::size_t>(n)] = true;
  for (int n = 0; n < kAnalyzerCount; ++n) station::ConnectAnalyzer(link, sockets, n, Address(n));

  // One link cycle every 10 ms of real time; the simulators run on the same
  // clock. Every analyzer read in a cycle is answered exactly when it was
  // heard in that cycle.
  int cycles = 0;
  int badReplies = 0;
  auto next = std::chrono::steady_clock::now();
  auto cycle = [&] {
    server.Pump(server.Now());
    sockets.StartCycle();
    runner.Run(link, controls, station::LinkCycleIo{sockets, hooks});
    ++cycles;
    badReplies += sockets.BadReplies(controls);
    next += std::chrono::milliseconds(10);
    std::this_thread::sleep_until(next);
  };
  auto allLinked = [&] {
    for (int n = 0; n < kAnalyzerCount; ++n) {
      if (!link.AnalyzerLinked[static_cast<std::size_t>(n)]) return false;
    }
    return true;
  };

  while (cycles < 200 && !allLinked()) cycle();
  ASSERT_TRUE(allLinked()) << "not all linked within 2 s";
  const auto linkedAfter = cycles;
  for (int i = 0; i < 100; ++i) cycle();
  EXPECT_EQ(badReplies, 0);
  EXPECT_EQ(link.ParallelCount, 20);
  EXPECT_EQ(link.GroupLinked, 1);
  EXPECT_EQ(link.GroupMode, station::ModeIdle);
  EXPECT_EQ(link.GroupSameModel, 1);
  EXPECT_EQ(link.ObjectConnected, 1);
  for (int n = 0; n < kAnalyzerCount; ++n) {
    EXPECT_GE(sockets.sentTotal[static_cast<std::size_t>(n)], 100 / 2 - 5) << Address(n) << " answered";
  }

  // The master alone runs a program of its own: parallel work off, then a
  // start with one Charge CC step.
  controls.CheckB_Prll = false;
  station::ParallelBoxChanged(link, sockets, false);
  cycle();
  ASSERT_EQ(link.ParallelCount, 1);
  station::CompiledProgram program;
  program.StepType[0] = station::StepChargeCC;
  program.StepSetpoint[0] = 2.0;
  program.StepEndValue[0] = 4.1;
  program.StepDuration[0] = 3600;
  station::ConfigArgs args;
  args.Analyzer = 0;
  args.Action = station::ActionStart;
  args.Cycles = 1;
  const station::StepRecordSources sources{program};
  const auto sent = station::SendConfigCommand(link, args, sources, sockets);
  for (int i = 0; i < 100 && link.AnalyzerMode[0] != 10; ++i) cycle();
  EXPECT_EQ(link.AnalyzerMode[0], 10) << "the master reports the charge";
  EXPECT_EQ(badReplies, 0);

  const fake::FakeAnalyzer& master = server.device(0);
  ASSERT_EQ(master.counters().config_commands, 1u);
  const auto config = std::find_if(master.received().begin(), master.received().end(),
                                   [](const fake::ReceivedCommand& c) { return c.kind == fake::CommandKind::Config; });
  ASSERT_NE(config, master.received().end());
  EXPECT_TRUE(config->checksum_ok);
  EXPECT_EQ(config->bytes, std::vector<std::uint8_t>(sent.begin(), sent.end()));
  EXPECT_EQ(master.mode(), 10);
  EXPECT_NEAR(master.cell().Current(), 2.0, 1e-9);

  // Every command the station sent has arrived whole and checked.
  auto allArrived = [&] {
    for (int n = 0; n < kAnalyzerCount; ++n) {
      const auto& c = server.device(static_cast<std::size_t>(n)).counters();
      if (c.polls + c.mode_commands + c.config_commands + c.rejected_commands !=
          static_cast<std::uint64_t>(sockets.sentTotal[static_cast<std::size_t>(n)])) {
        return false;
      }
    }
    return true;
  };
  watchdog::Until(allArrived, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    server.Pump(server.Now());
  });
  EXPECT_TRUE(allArrived());
  for (int n = 0; n < kAnalyzerCount; ++n) {
    EXPECT_EQ(server.device(static_cast<std::size_t>(n)).counters().rejected_commands, 0u) << Address(n);
  }
  RecordProperty("cycles_to_link_all", linkedAfter);
}

}  // namespace
