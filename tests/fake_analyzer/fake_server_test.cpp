// The fake analyzer over real loopback sockets, on ephemeral ports and on
// port 5003 of loopback addresses of the test's own: pumped with a fake
// clock, threaded, and as the fake-analyzer process.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/fake_analyzer/fake_commands.h"
#include "tests/fake_analyzer/fake_server.h"
#include "tests/fake_analyzer/fake_test_client.h"

namespace fake {
namespace {

// Pumps the server in 10 ms steps of its fake clock and collects what the
// client receives, until at least `bytes` have come (or 200 steps).
std::vector<std::uint8_t> PumpAndRead(FakeAnalyzerServer& server, RawClient& client, double& now, std::size_t bytes) {
  std::vector<std::uint8_t> got;
  for (int i = 0; i < 200 && got.size() < bytes && !client.closed(); ++i) {
    now += 0.01;
    server.Pump(now);
    const auto more = client.Read(5);
    got.insert(got.end(), more.begin(), more.end());
  }
  return got;
}

TEST(FakeServer, BindErrorsAreReportedAtOnce) {
  loopback::AddressBlock addresses(2);
  // Kept for the servers made below with an explicit port, whose error text must name that port.
  const std::uint16_t port = addresses.port();
  FakeAnalyzerServer first;
  first.Add(addresses.Take(0));
  std::string error;
  ASSERT_TRUE(first.Start(&error)) << error;
  // A held address keeps the port of its block. Here that port is kAnalyzerPort.
  EXPECT_EQ(first.port(0), kAnalyzerPort);

  FakeAnalyzerServer second;
  second.Add(addresses.Take(1));  // free
  second.Add(addresses[0]);       // taken by `first`
  // The first analyzer listens, then the second fails on the address that `first` holds.
  EXPECT_FALSE(second.Start(&error));
  EXPECT_EQ(error, "cannot listen on " + addresses[0] + ":5003: Address already in use");
  // What `second` had opened listens no more.
  FakeAnalyzerServer third;
  // This can only succeed if the failed Start above closed the listener it had opened on
  // addresses[1].
  third.Add(addresses[1]);
  EXPECT_TRUE(third.Start(&error)) << error;

  FakeAnalyzerServer bad(port);
  // 300 is not a valid octet, so Start fails before any bind and reports a parse error.
  bad.Add("127.0.0.300");
  EXPECT_FALSE(bad.Start(&error));
  EXPECT_EQ(error, "cannot listen on 127.0.0.300:" + std::to_string(port) + ": not a numeric IPv4 address");
  FakeAnalyzerServer foreign(port);
  // Binding an address that is not local fails with an OS message that varies by system, so only
  // the address in the text is checked.
  foreign.Add("192.0.2.1");  // not an address of this machine
  EXPECT_FALSE(foreign.Start(&error));
  EXPECT_NE(error.find("192.0.2.1"), std::string::npos) << error;
}

TEST(FakeServer, SpeaksFirstAndReassemblesCommandsSentInPieces) {
  // Port 0 gives an ephemeral port, so port(0) is read only after Start.
  FakeAnalyzerServer server(0);
  server.Add("127.0.0.1");
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  RawClient client;
  ASSERT_EQ(client.Connect("127.0.0.1", server.port(0)), 0);
  double now = 0;
  // The analyzer speaks first: a status frame arrives before the client sends anything.
  const auto rx = PumpAndRead(server, client, now, kStatusFrameSize);
  ASSERT_GE(rx.size(), kStatusFrameSize);
  EXPECT_TRUE(IsValidStatusFrame(rx.data()));
  EXPECT_TRUE(server.connected(0));

  ConfigValues values;
  values.steps[0] = ChargeCC(1.0, 4.1, 600);
  const ConfigCommandBytes start = BuildConfigCommand(values);
  // Sends the 512-byte command as bytes 0..200, 200..500 and 500..512, pumping after each piece so
  // the server sees a partial command.
  for (std::size_t at : {std::size_t{0}, std::size_t{200}, std::size_t{500}}) {
    const std::size_t end = at == 500 ? 512 : (at == 0 ? 200 : 500);
    ASSERT_TRUE(client.Send(std::vector<std::uint8_t>(start.begin() + at, start.begin() + end)));
    now += 0.01;
    server.Pump(now);
  }
  // Loopback delivery is quick but not part of send(); pump until it came.
  for (int i = 0; i < 100 && server.device(0).counters().config_commands == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    now += 0.01;
    server.Pump(now);
  }
  EXPECT_EQ(server.device(0).counters().config_commands, 1u);
  EXPECT_EQ(server.device(0).mode(), 10);
  // The stored command equals the bytes sent, so the pieces were joined without loss or
  // reordering.
  EXPECT_EQ(server.device(0).received().back().bytes, std::vector<std::uint8_t>(start.begin(), start.end()));
}

TEST(FakeServer, SplitFrameArrivesInTwoReadsAfterItsGap) {
  FakeAnalyzerServer server(0);
  FakeAnalyzerConfig config;
  config.frame_interval_s = 1.0;  // one frame a second keeps the test's reads apart
  server.Add("127.0.0.1", config);
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  RawClient client;
  ASSERT_EQ(client.Connect("127.0.0.1", server.port(0)), 0);
  double now = 0;
  // With one frame a second, PumpAndRead's 10 ms steps stop after exactly one frame.
  ASSERT_EQ(PumpAndRead(server, client, now, kStatusFrameSize).size(), kStatusFrameSize);

  // Splits the next frame after its first 40 bytes, with a 0.05 s gap before the rest.
  server.device(0).SplitNextFrames(1, 40, 0.05);
  now += 1.0;  // the next frame is due
  server.Pump(now);
  EXPECT_EQ(client.ReadAtLeast(40, 500).size(), 40u);
  now += 0.04;
  // Only 0.04 s of the 0.05 s gap have passed, so nothing more may arrive.
  server.Pump(now);  // the gap has not passed
  EXPECT_TRUE(client.Read(20).empty());
  now += 0.02;
  server.Pump(now);
  // 40 + 88 = 128 bytes, the whole frame: 118 field bytes and five check words.
  EXPECT_EQ(client.ReadAtLeast(88, 500).size(), 88u);
}

TEST(FakeServer, RefusedWhileNotListeningAndResetMidFrame) {
  // An address of the test's own, which no one else takes while the
  // analyzer does not listen.
  FakeAnalyzerServer server;
  // Add returns the new index, so address() yields the dotted address held for this test.
  const std::string address = server.address(server.Add(loopback::OwnAddress()));
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  const std::uint16_t port = server.port(0);
  // The hold socket keeps the address bound but not listening, so a connect is refused rather than
  // reaching someone else.
  ASSERT_TRUE(server.SetListening(0, false));
  RawClient client;
  EXPECT_EQ(client.Connect(address, port), ECONNREFUSED);
  ASSERT_TRUE(server.SetListening(0, true, &error)) << error;
  // Reopening keeps the same port.
  EXPECT_EQ(server.port(0), port);
  ASSERT_EQ(client.Connect(address, port), 0);
  double now = 0;
  ASSERT_GE(PumpAndRead(server, client, now, kStatusFrameSize).size(), kStatusFrameSize);

  // The analyzer resets the connection after 60 bytes of a frame.
  server.device(0).ResetMidFrame(60);
  std::vector<std::uint8_t> got;
  for (int i = 0; i < 50 && !client.closed(); ++i) {
    now += 0.01;
    server.Pump(now);
    const auto more = client.Read(10);
    got.insert(got.end(), more.begin(), more.end());
  }
  EXPECT_TRUE(client.closed());
  // Whole frames plus the 60 bytes of the cut frame. The remainder is 60 only if every earlier
  // frame arrived whole.
  EXPECT_EQ(got.size() % kStatusFrameSize, 60u);
  EXPECT_FALSE(server.connected(0));

  // The station reconnects; a second connection replaces the first.
  RawClient again, replacement;
  ASSERT_EQ(again.Connect(address, port), 0);
  ASSERT_GE(PumpAndRead(server, again, now, kStatusFrameSize).size(), kStatusFrameSize);
  ASSERT_EQ(replacement.Connect(address, port), 0);
  ASSERT_GE(PumpAndRead(server, replacement, now, kStatusFrameSize).size(), kStatusFrameSize);
  // The 1 MiB target cannot be met, so this reads until `again` sees the close or 50 ms pass.
  again.ReadAtLeast(1 << 20, 50);
  EXPECT_TRUE(again.closed());
  // Three accepts on this address: the first client, `again` and `replacement`.
  EXPECT_EQ(server.accepted(0), 3u);
}

TEST(FakeServer, StalledAnalyzerNeitherReadsNorSends) {
  FakeAnalyzerServer server(0);
  server.Add("127.0.0.1");
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  RawClient client;
  ASSERT_EQ(client.Connect("127.0.0.1", server.port(0)), 0);
  double now = 0;
  ASSERT_GE(PumpAndRead(server, client, now, kStatusFrameSize).size(), kStatusFrameSize);
  server.device(0).Stall(1.0);
  ASSERT_TRUE(client.Send(BuildPollCommand(0)));
  // 50 steps of 10 ms make 0.5 s, well within the 1 s stall.
  for (int i = 0; i < 50; ++i) {
    now += 0.01;
    server.Pump(now);
  }
  EXPECT_TRUE(client.Read(20).empty());
  EXPECT_EQ(server.device(0).counters().polls, 0u);
  // PumpAndRead moves the clock up to 2 s further, past the stall. The poll still waiting in the
  // socket is then read.
  const auto rx = PumpAndRead(server, client, now, kStatusFrameSize);  // the stall ends
  EXPECT_GE(rx.size(), kStatusFrameSize);
  EXPECT_EQ(server.device(0).counters().polls, 1u);
}

TEST(FakeServer, ThreadedServerServesWhileTheTestScriptsIt) {
  FakeAnalyzerServer server(0);
  server.Add("127.0.0.1");
  server.Add("127.0.0.2");
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  server.StartThread();
  RawClient a, b;
  ASSERT_EQ(a.Connect("127.0.0.1", server.port(0)), 0);
  ASSERT_EQ(b.Connect("127.0.0.2", server.port(1)), 0);
  EXPECT_GE(a.ReadAtLeast(kStatusFrameSize, 5000).size(), kStatusFrameSize);
  EXPECT_GE(b.ReadAtLeast(kStatusFrameSize, 5000).size(), kStatusFrameSize);
  // The thread is pumping, so the analyzer is changed only under the server's lock.
  server.With(1, [](FakeAnalyzer& d) { d.SetModel(station::KvrM4); });
  bool seen = false;
  for (int i = 0; i < 100 && !seen; ++i) {
    const auto rx = b.Read(50);
    // Frames can start at any offset in a read, so every position is tried. Byte 1 of a frame is
    // its model code.
    for (std::size_t p = 0; p + kStatusFrameSize <= rx.size(); ++p) {
      if (IsValidStatusFrame(&rx[p]) && rx[p + 1] == station::KvrM4) seen = true;
    }
  }
  EXPECT_TRUE(seen);
  ASSERT_TRUE(a.Send(BuildPollCommand(0)));
  // Each try reads the poll counter under the lock and sleeps 2 ms, up to about 1 s.
  for (int i = 0; i < 500 && server.With(0, [](FakeAnalyzer& d) { return d.counters().polls; }) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(server.With(0, [](FakeAnalyzer& d) { return d.counters().polls; }), 1u);
  server.StopThread();
}

// --- the executable ------------------------------------------------------------

struct Process {
  pid_t pid = -1;
  FILE* out = nullptr;
};

// Forks and runs FAKE_ANALYZER_EXE, with the child's stdout and stderr sent to one pipe that the
// parent reads as lines.
Process Spawn(const std::vector<std::string>& args) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    dup2(pipe_fds[1], STDERR_FILENO);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    std::vector<char*> argv;
    std::string exe = FAKE_ANALYZER_EXE;
    argv.push_back(exe.data());
    // The strings are copied because execv needs non-const char*. The copies live until execv
    // replaces the process.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    // _exit skips atexit handlers and stdio flushing in the child if execv fails.
    _exit(127);
  }
  // Closing the parent's write end lets fgets see end of file once the child exits.
  close(pipe_fds[1]);
  return Process{pid, fdopen(pipe_fds[0], "r")};
}

// Returns the exit status, or -1 if the child ended by a signal.
int Wait(Process& p) {
  int status = 0;
  waitpid(p.pid, &status, 0);
  if (p.out) fclose(p.out);
  p.out = nullptr;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadLine(Process& p) {
  char line[512] = {};
  // Returns an empty string at end of file. A line longer than 511 bytes comes back in pieces.
  return fgets(line, sizeof line, p.out) ? std::string(line) : std::string();
}

TEST(FakeAnalyzerProcess, ServesAFrameAndStopsOnTerm) {
  Process p = Spawn({"--address", "127.0.0.1-2", "--port", "0", "--model", "KVR-M2", "--speed", "10"});
  ASSERT_GT(p.pid, 0);
  const std::string first = ReadLine(p);
  const std::string second = ReadLine(p);
  ASSERT_EQ(first.rfind("fake-analyzer: KVR-M2 127.0.0.1:", 0), 0u) << first;
  EXPECT_EQ(second.rfind("fake-analyzer: KVR-M2 127.0.0.2:", 0), 0u) << second;
  // The port follows the last colon of the first line.
  const auto colon = first.rfind(':');
  const auto port = static_cast<std::uint16_t>(std::stoul(first.substr(colon + 1)));
  RawClient client;
  ASSERT_EQ(client.Connect("127.0.0.1", port), 0);
  const auto rx = client.ReadAtLeast(kStatusFrameSize, 5000);
  ASSERT_GE(rx.size(), kStatusFrameSize);
  EXPECT_TRUE(IsValidStatusFrame(rx.data()));
  EXPECT_EQ(rx[1], station::KvrM2);
  kill(p.pid, SIGTERM);
  // SIGTERM must lead to a normal exit with status 0.
  EXPECT_EQ(Wait(p), 0);
}

TEST(FakeAnalyzerProcess, ReportsBadArgumentsAndBindErrors) {
  // An address of the test's own, already served on port 5003.
  FakeAnalyzerServer holder;
  // The holder already serves this address on 5003, so the spawned process's bind must fail.
  const std::string address = holder.address(holder.Add(loopback::OwnAddress()));
  std::string error;
  ASSERT_TRUE(holder.Start(&error)) << error;

  Process p = Spawn({"--address", address});
  const std::string line = ReadLine(p);
  EXPECT_EQ(Wait(p), 1);
  EXPECT_EQ(line, "fake-analyzer: cannot listen on " + address + ":5003: Address already in use\n");

  p = Spawn({"--address", "127.0.0.1", "--model", "KVR-M9"});
  EXPECT_EQ(ReadLine(p), "fake-analyzer: unknown model KVR-M9 (KVR-M1 .. KVR-M4)\n");
  EXPECT_EQ(Wait(p), 1);
  p = Spawn({});
  EXPECT_EQ(ReadLine(p), "fake-analyzer: no --address given\n");
  EXPECT_EQ(Wait(p), 1);
}

}  // namespace
}  // namespace fake
