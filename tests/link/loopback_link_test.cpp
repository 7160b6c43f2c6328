// The link cycle and the connections on the station's real sockets against
// scripted analyzers on port 5003 of loopback addresses of the test's own:
// connecting, one reply per cycle
// that heard an analyzer, the reply time-out, reconnection and give-up,
// Disconnect, the slave boxes, and link faults that must break neither the
// link nor the process.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/link/link_cycle_support.h"
#include "tests/support/loopback_peer.h"

namespace linkcycletest {
namespace {

using station::KvrM1;
using State = platform::ClientSocket::State;

struct LoopbackLink : ::testing::Test {
  station::LinkState link;
  station::AnalyzerClientSockets real;
  CountingSockets sockets{real};
  linkhooks::RecordingLinkHooks hooks;
  station::LinkControls controls;
  station::LinkCycleRunner runner;
  FakeRows rows{link};
  platform::MessageRecorder messages;
  std::array<std::int64_t, kAnalyzerCount> clock{};

  void Cycle() { runner.Run(link, controls, station::LinkCycleIo{sockets, hooks}); }
  void Cycles(int count) {
    for (int i = 0; i < count; ++i) Cycle();
  }
  // Runs one cycle; the number of replies it sent to analyzer n.
  int CycleReplies(int n) {
    const int before = sockets.sends[static_cast<std::size_t>(n)];
    Cycle();
    return sockets.sends[static_cast<std::size_t>(n)] - before;
  }
  void Tick() { station::ReconnectionTick(link, sockets, rows, platform::UiLanguage::English, messages); }
  // Analyzer n's next frame, with a clock above the last one.
  Bytes Frame(int n, std::uint8_t mode = station::ModeIdle) {
    return FrameBytes(KvrM1, ++clock[static_cast<std::size_t>(n)], mode);
  }
  void Connect(int n, LoopbackPeer& peer) {
    station::ConnectAnalyzer(link, sockets, n, peer.address());
    ASSERT_TRUE(peer.Accept()) << peer.address();
  }
  // Polls the station's socket of n until it is closed.
  bool SocketCloses(int n) {
    for (int i = 0; i < 2000; ++i) {
      if (real.Socket(n).GetState() == State::Closed) return true;
      Cycle();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
};

Bytes Garbage(std::size_t size) {
  Bytes g(size);
  std::uint32_t x = 12345;
  for (auto& b : g) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 16);
  }
  return g;
}

TEST_F(LoopbackLink, MasterIsHeardAnsweredOncePerCycleAndTimedOutWithItsSocketLeftOpen) {
  LoopbackPeer peer(loopback::OwnAddress());
  LISTEN_OR_FAIL(peer);
  Connect(0, peer);
  EXPECT_EQ(CycleReplies(0), 0) << "the station never speaks first";

  ASSERT_TRUE(peer.Write(Frame(0)));
  EXPECT_EQ(CycleReplies(0), 1);
  EXPECT_EQ(link.AnalyzerLinked[0], 1);
  EXPECT_EQ(link.AnalyzerModel[0], KvrM1);
  const Bytes reply = peer.Read(8);
  ASSERT_EQ(reply.size(), 8u);
  EXPECT_EQ(reply[0], 0x03) << "a poll";

  for (int i = 0; i < 5; ++i) EXPECT_EQ(CycleReplies(0), 0);

  // Many frames in one receive: one reply; the last frame's mode stands.
  Bytes many;
  for (int i = 0; i < 30; ++i) {
    const Bytes f = Frame(0, static_cast<std::uint8_t>(i == 29 ? 17 : 1));
    many.insert(many.end(), f.begin(), f.end());
  }
  ASSERT_TRUE(peer.Write(many));
  EXPECT_EQ(CycleReplies(0), 1);
  EXPECT_EQ(link.AnalyzerMode[0], 17);
  EXPECT_EQ(peer.Read(8).size(), 8u);

  // Silent from here: linked for 249 more cycles, unlinked in the 250th.
  Cycles(249);
  EXPECT_EQ(link.AnalyzerLinked[0], 1);
  Cycle();
  EXPECT_EQ(link.AnalyzerLinked[0], 0);
  EXPECT_EQ(link.AnalyzerModel[0], station::ModelNone);
  EXPECT_EQ(sockets.sends[0], 2);
  EXPECT_FALSE(peer.StationClosed(50)) << "the time-out leaves the socket open";
  EXPECT_TRUE(peer.ReadWaiting().empty()) << "no reply beyond the two";

  // Frames on the same connection link the analyzer again.
  ASSERT_TRUE(peer.Write(Frame(0)));
  EXPECT_EQ(CycleReplies(0), 1);
  EXPECT_EQ(link.AnalyzerLinked[0], 1);
}

TEST_F(LoopbackLink, AutoReconnectsEverySecondUntilLinked) {
  LoopbackPeer peer(loopback::OwnAddress());
  LISTEN_OR_FAIL(peer);
  rows.autoBox[0] = true;
  rows.address[0] = peer.address();
  Tick();
  ASSERT_TRUE(peer.Accept());
  for (int attempt = 2; attempt <= 4; ++attempt) {
    Cycles(100);
    Tick();  // the analyzer never spoke: closed and opened again
    EXPECT_TRUE(peer.StationClosed());
    ASSERT_TRUE(peer.Accept());
    EXPECT_EQ(peer.accepted(), attempt);
    EXPECT_EQ(link.ReconnectAttempts[0], attempt);
  }
  ASSERT_TRUE(peer.Write(Frame(0)));
  Cycle();
  EXPECT_EQ(link.AnalyzerLinked[0], 1);
  EXPECT_EQ(link.ReconnectAttempts[0], 0);
  Tick();
  EXPECT_FALSE(peer.ConnectionWaiting(100)) << "a linked analyzer is left alone";
  EXPECT_FALSE(peer.StationClosed(50));
}

TEST_F(LoopbackLink, AutoGivesUpOnAnAnalyzerThatIsNotThere) {
  rows.autoBox[0] = true;
  const loopback::AddressBlock absent(1);
  rows.address[0] = absent[0];  // nothing listens: every open is refused
  for (int tick = 0; tick < 302; ++tick) {
    Tick();
    Cycle();
  }
  EXPECT_FALSE(rows.autoBox[0]);
  EXPECT_EQ(link.ReconnectAttempts[0], 0);
  EXPECT_EQ(messages.Texts(),
            std::vector<std::string>{"  It was not possible to establish connection with the Analyzer!"});
  EXPECT_EQ(link.AnalyzerLinked[0], 0);
}

TEST_F(LoopbackLink, DisconnectClosesTheConnectionAndUnlinks) {
  LoopbackPeer peer(loopback::OwnAddress());
  LISTEN_OR_FAIL(peer);
  Connect(0, peer);
  ASSERT_TRUE(peer.Write(Frame(0)));
  Cycle();
  ASSERT_EQ(link.AnalyzerLinked[0], 1);
  EXPECT_TRUE(station::DisconnectAnalyzer(link, sockets, 0, false, platform::UiLanguage::English, messages));
  EXPECT_TRUE(peer.StationClosed());
  EXPECT_EQ(link.AnalyzerLinked[0], 0);
  EXPECT_EQ(real.Socket(0).GetState(), State::Closed);
  // Connect again: a new connection, and the analyzer links from its frames.
  Connect(0, peer);
  ASSERT_TRUE(peer.Write(Frame(0)));
  EXPECT_EQ(CycleReplies(0), 1);
  EXPECT_EQ(link.AnalyzerLinked[0], 1);
}

TEST_F(LoopbackLink, UntickingASlaveOrParallelWorkClosesTheSlavesOnly) {
  LoopbackPeer master(loopback::OwnAddress()), slave1(loopback::OwnAddress()), slave2(loopback::OwnAddress());
  LISTEN_OR_FAIL(master);
  LISTEN_OR_FAIL(slave1);
  LISTEN_OR_FAIL(slave2);
  controls.CheckB_Prll = controls.CheckB_IP[1] = controls.CheckB_IP[2] = true;
  Connect(0, master);
  Connect(1, slave1);
  Connect(2, slave2);
  ASSERT_TRUE(master.Write(Frame(0)));
  ASSERT_TRUE(slave1.Write(Frame(1)));
  ASSERT_TRUE(slave2.Write(Frame(2)));
  Cycle();
  EXPECT_EQ(link.GroupLinked, 1);
  EXPECT_EQ(link.ParallelCount, 3);
  EXPECT_EQ(sockets.sends, (std::array<int, kAnalyzerCount>{1, 1, 1}));

  controls.CheckB_IP[1] = false;
  station::SlaveBoxChanged(link, sockets, 1, false);
  EXPECT_TRUE(slave1.StationClosed());
  EXPECT_EQ(link.AnalyzerLinked[1], 0);
  ASSERT_TRUE(master.Write(Frame(0)));
  ASSERT_TRUE(slave2.Write(Frame(2)));
  Cycle();
  EXPECT_EQ(link.GroupLinked, 1);
  EXPECT_EQ(link.ParallelCount, 2);

  controls.CheckB_Prll = false;
  station::ParallelBoxChanged(link, sockets, false);
  EXPECT_TRUE(slave2.StationClosed());
  EXPECT_FALSE(master.StationClosed(50));
  EXPECT_EQ(link.AnalyzerLinked[0], 1);
  EXPECT_EQ(link.AnalyzerLinked[2], 0);
}

TEST_F(LoopbackLink, GarbageAndSplitFramesAreLostWithoutHarm) {
  LoopbackPeer peer(loopback::OwnAddress());
  LISTEN_OR_FAIL(peer);
  Connect(0, peer);
  ASSERT_TRUE(peer.Write(Garbage(5000)));
  EXPECT_EQ(CycleReplies(0), 0);
  EXPECT_EQ(link.AnalyzerLinked[0], 0);
  ASSERT_TRUE(peer.Write(Cat({Garbage(1000), Frame(0), Garbage(300)})));
  EXPECT_EQ(CycleReplies(0), 1);
  EXPECT_EQ(link.AnalyzerLinked[0], 1);

  // A frame split over two receives is lost: no reassembly.
  const Bytes split = Frame(0, 13);
  ASSERT_TRUE(peer.Write(Bytes(split.begin(), split.begin() + 64)));
  EXPECT_EQ(CycleReplies(0), 0);
  ASSERT_TRUE(peer.Write(Bytes(split.begin() + 64, split.end())));
  EXPECT_EQ(CycleReplies(0), 0);
  EXPECT_EQ(link.AnalyzerMode[0], 1);
  // The next whole frame is taken.
  ASSERT_TRUE(peer.Write(Frame(0, 13)));
  EXPECT_EQ(CycleReplies(0), 1);
  EXPECT_EQ(link.AnalyzerMode[0], 13);
  EXPECT_EQ(peer.Read(16).size(), 16u);
}

TEST_F(LoopbackLink, APeerThatClosesMidFrameResetsOrStallsIsReconnected) {
  LoopbackPeer peer(loopback::OwnAddress());
  LISTEN_OR_FAIL(peer);
  rows.autoBox[0] = true;
  rows.address[0] = peer.address();

  // Closes in the middle of a frame.
  Tick();
  ASSERT_TRUE(peer.Accept());
  const Bytes frame = Frame(0);
  ASSERT_TRUE(peer.Write(Bytes(frame.begin(), frame.begin() + 60)));
  peer.CloseConnection();
  EXPECT_TRUE(SocketCloses(0));
  EXPECT_EQ(link.AnalyzerLinked[0], 0);
  EXPECT_EQ(sockets.sends[0], 0);

  // Reconnected; linked; then the connection is reset.
  Tick();
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(peer.Write(Frame(0)));
  Cycle();
  ASSERT_EQ(link.AnalyzerLinked[0], 1);
  peer.ResetConnection();
  EXPECT_TRUE(SocketCloses(0));
  Cycles(250);  // silent: timed out
  EXPECT_EQ(link.AnalyzerLinked[0], 0);

  // Reconnected; linked; then it stalls without closing: neither sends nor
  // reads. The time-out unlinks it, and the next tick reconnects.
  Tick();
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(peer.Write(Frame(0)));
  Cycle();
  ASSERT_EQ(link.AnalyzerLinked[0], 1);
  Cycles(249);
  EXPECT_EQ(link.AnalyzerLinked[0], 1);
  Cycle();
  EXPECT_EQ(link.AnalyzerLinked[0], 0);
  EXPECT_FALSE(peer.StationClosed(50));
  Tick();
  EXPECT_TRUE(peer.StationClosed());
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(peer.Write(Frame(0)));
  EXPECT_EQ(CycleReplies(0), 1);
  EXPECT_EQ(link.AnalyzerLinked[0], 1);
  EXPECT_EQ(peer.accepted(), 4);
}

}  // namespace
}  // namespace linkcycletest
