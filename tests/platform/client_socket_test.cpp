// The client socket against scripted peers on loopback addresses (ephemeral
// ports): opening in the background, polled receives, whole sends, and
// errors that never surface.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/client_socket.h"
#include "tests/support/loopback_peer.h"

namespace linkcycletest {
namespace {

using platform::ClientSocket;
using State = ClientSocket::State;

void OpenTo(ClientSocket& socket, const LoopbackPeer& peer) {
  socket.SetAddress(peer.address());
  socket.SetPort(peer.port());
  socket.Open();
}

// Polls the socket until it is in `state` (a background open completes or
// fails within this time on loopback).
bool Becomes(ClientSocket& socket, State state) {
  for (int i = 0; i < 2000; ++i) {
    if (socket.GetState() == state) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(ClientSocket, AnAddressThatIsNotANumericIPv4AddressFailsTheOpenQuietly) {
  for (const char* address : {"", "localhost", "127.0.0", "127.0.0.1 ", "300.1.1.1", "::1"}) {
    ClientSocket socket;
    socket.SetAddress(address);
    socket.SetPort(5003);
    socket.Open();
    EXPECT_EQ(socket.GetState(), State::Closed) << '"' << address << '"';
    std::array<std::uint8_t, 16> buf{};
    EXPECT_EQ(socket.Receive(buf), 0);
    socket.Send(buf);  // nothing, no error
  }
}

TEST(ClientSocket, ARefusedOpenEndsClosed) {
  // An address of the test's own that nothing listens on: the open is
  // refused.
  loopback::AddressBlock gone(1);
  ClientSocket socket;
  socket.SetAddress(gone[0]);
  socket.SetPort(gone.port());
  socket.Open();
  EXPECT_TRUE(Becomes(socket, State::Closed));
  std::array<std::uint8_t, 16> buf{};
  EXPECT_EQ(socket.Receive(buf), 0);
}

TEST(ClientSocket, OpensInTheBackgroundReceivesWhatCameAndSendsWholeBuffers) {
  LoopbackPeer peer("127.0.0.62");
  LISTEN_OR_FAIL(peer);
  ClientSocket socket;
  std::array<std::uint8_t, 8192> buf{};
  OpenTo(socket, peer);
  EXPECT_NE(socket.GetState(), State::Closed);
  ASSERT_TRUE(peer.Accept());
  EXPECT_TRUE(Becomes(socket, State::Connected));

  EXPECT_LT(socket.Receive(buf), 0) << "nothing waiting";
  std::vector<std::uint8_t> bytes(300);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  ASSERT_TRUE(peer.Write(bytes));
  // At most the buffer's size per receive; the rest waits.
  EXPECT_EQ(socket.Receive(std::span<std::uint8_t>(buf.data(), 200)), 200);
  EXPECT_EQ(socket.Receive(buf), 100);
  EXPECT_EQ(buf[0], 200);
  EXPECT_EQ(buf[99], 43);  // 299 mod 256

  const std::array<std::uint8_t, 8> poll{3, 1, 2, 3, 4, 5, 6, 7};
  socket.Send(poll);
  EXPECT_EQ(peer.Read(8), std::vector<std::uint8_t>(poll.begin(), poll.end()));

  // Opening again to the same peer does nothing; to another one it moves.
  socket.Open();
  EXPECT_FALSE(peer.ConnectionWaiting(50));
  EXPECT_EQ(socket.GetState(), State::Connected);
  LoopbackPeer other("127.0.0.63");
  LISTEN_OR_FAIL(other);
  OpenTo(socket, other);
  EXPECT_TRUE(peer.StationClosed());
  ASSERT_TRUE(other.Accept());
  EXPECT_TRUE(Becomes(socket, State::Connected));

  socket.Close();
  EXPECT_EQ(socket.GetState(), State::Closed);
  EXPECT_TRUE(other.StationClosed());
  EXPECT_EQ(socket.Receive(buf), 0);
}

TEST(ClientSocket, APeerThatClosesOrResetsLeavesTheSocketClosedWithoutASignal) {
  LoopbackPeer peer("127.0.0.64");
  LISTEN_OR_FAIL(peer);
  std::array<std::uint8_t, 8192> buf{};
  const std::array<std::uint8_t, 8> poll{3, 0, 0, 0, 0, 0, 4, 0};

  // Orderly close: what was sent before it is received first.
  ClientSocket socket;
  OpenTo(socket, peer);
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(peer.Write({1, 2, 3, 4, 5}));
  peer.CloseConnection();
  EXPECT_EQ(socket.Receive(buf), 5);
  int r = -1;
  for (int i = 0; i < 2000 && r < 0; ++i) {
    r = socket.Receive(buf);
    if (r < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(r, 0);
  EXPECT_EQ(socket.GetState(), State::Closed);

  // Reset: receives and sends on the dead connection fail quietly (no
  // SIGPIPE ends this process), and the socket closes.
  OpenTo(socket, peer);
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(Becomes(socket, State::Connected));
  peer.ResetConnection();
  for (int i = 0; i < 2000 && socket.GetState() != State::Closed; ++i) {
    socket.Send(poll);
    socket.Receive(buf);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(socket.GetState(), State::Closed);
  socket.Send(poll);
  EXPECT_EQ(socket.Receive(buf), 0);
}

// Commands numbered in their first two bytes, 512 bytes each.
std::array<std::uint8_t, 512> Command(int k) {
  std::array<std::uint8_t, 512> c{};
  for (std::size_t i = 0; i < c.size(); ++i) c[i] = static_cast<std::uint8_t>(k + i);
  c[0] = static_cast<std::uint8_t>(k & 0xFF);
  c[1] = static_cast<std::uint8_t>(k >> 8);
  return c;
}

// Sends numbered commands to a peer that does not read until the system
// takes only part of one; returns how many were sent.
int FillUntilPending(ClientSocket& socket) {
  for (int k = 0; k < 60000; ++k) {
    socket.Send(Command(k));
    if (socket.PendingBytes() > 0) return k + 1;
  }
  return -1;
}

// The stream as whole numbered commands 0, 1, 2 ...; returns how many whole
// ones it holds and whether they were all in order and intact.
int WholeCommands(const std::vector<std::uint8_t>& stream, bool* intact) {
  *intact = true;
  const int whole = static_cast<int>(stream.size() / 512);
  for (int k = 0; k < whole; ++k) {
    const auto c = Command(k);
    if (!std::equal(c.begin(), c.end(), stream.begin() + 512 * k)) *intact = false;
  }
  return whole;
}

TEST(ClientSocket, APartlyTakenCommandIsFinishedBeforeTheNext) {
  LoopbackPeer peer("127.0.0.65");
  std::string error;
  ASSERT_TRUE(peer.Listen(&error, 4096)) << error;
  ClientSocket socket;
  OpenTo(socket, peer);
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(Becomes(socket, State::Connected));
  const int sent = FillUntilPending(socket);
  ASSERT_GT(sent, 0) << "the buffers never filled";
  // The peer reads again; polled receives finish the command.
  std::vector<std::uint8_t> stream;
  std::array<std::uint8_t, 64> buf{};
  for (int i = 0; i < 5000 && socket.PendingBytes() > 0; ++i) {
    const auto more = peer.Read(SIZE_MAX, 1);
    stream.insert(stream.end(), more.begin(), more.end());
    socket.Receive(buf);
  }
  ASSERT_EQ(socket.PendingBytes(), 0u);
  socket.Send(Command(sent));
  while (stream.size() < 512u * static_cast<unsigned>(sent + 1)) {
    const auto more = peer.Read(512u * static_cast<unsigned>(sent + 1) - stream.size(), 2000);
    if (more.empty()) break;
    stream.insert(stream.end(), more.begin(), more.end());
  }
  bool intact = false;
  EXPECT_EQ(stream.size(), 512u * static_cast<unsigned>(sent + 1));
  EXPECT_EQ(WholeCommands(stream, &intact), sent + 1);
  EXPECT_TRUE(intact);
  EXPECT_EQ(socket.GetState(), State::Connected);
}

TEST(ClientSocket, ACommandThatCannotFollowWholeClosesTheConnectionInstead) {
  LoopbackPeer peer("127.0.0.66");
  std::string error;
  ASSERT_TRUE(peer.Listen(&error, 4096)) << error;
  ClientSocket socket;
  OpenTo(socket, peer);
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(Becomes(socket, State::Connected));
  const int sent = FillUntilPending(socket);
  ASSERT_GT(sent, 0);
  socket.Send(Command(sent));  // the peer still does not read
  EXPECT_EQ(socket.GetState(), State::Closed);
  // On the wire: whole commands in order, at most the start of the one that
  // was cut, then the end of the stream; never a command after a cut one.
  std::vector<std::uint8_t> stream;
  while (true) {
    const auto more = peer.Read(SIZE_MAX, 200);
    if (more.empty()) break;
    stream.insert(stream.end(), more.begin(), more.end());
  }
  bool intact = false;
  const int whole = WholeCommands(stream, &intact);
  EXPECT_TRUE(intact);
  EXPECT_EQ(whole, sent - 1) << "the last command sent was the one cut";
  const auto cut = Command(whole);
  EXPECT_TRUE(std::equal(stream.begin() + 512 * whole, stream.end(), cut.begin()));
  EXPECT_TRUE(peer.StationClosed(0));
}

}  // namespace
}  // namespace linkcycletest
