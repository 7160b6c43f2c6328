// The scan of one receive: where frames and blocks are looked for, which
// blocks are accepted, what reaches the logger and what the one reply says.

#include <gtest/gtest.h>

#include "link/analyzers.h"
#include "link_test_support.h"

namespace {

using namespace station;
using linktest::B;
using linktest::Block;
using linktest::Bytes;
using linktest::Frame;
using linktest::LinkBench;
using linktest::MakeBlock;
using linktest::MakeFrame;
using linktest::Put16;
using linktest::Resent;
using linktest::Seal;
using linktest::SealedFrame;

// A block with count records, record j carrying step j and cycle 1.
Block RecordBlock(std::uint16_t number, std::uint8_t count, std::uint8_t repeat = 0) {
  Block b = MakeBlock(KvrM1, number, count, repeat);
  for (int j = 0; j < 33; ++j) {
    std::uint8_t* r = &b[2 + 15 * j];
    r[0] = 10;                   // mode
    r[1] = static_cast<std::uint8_t>(j);  // step
    r[8] = 1;                    // cycle 1
    r[9] = 0xC0;
    r[10] = 0x10;                // 0.005 V on KVR-M1
  }
  return Seal(b);
}

// A frame in mode 10 whose last check word byte is 0x05.
Frame FrameEndingIn05(std::int64_t clock) {
  Frame f = MakeFrame(KvrM1, clock, 10);
  f[102] = 0xFF;
  f[103] = 0xFF;
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      f[100] = static_cast<std::uint8_t>(a);
      f[101] = static_cast<std::uint8_t>(b);
      Seal(f);
      if (f[127] == 0x05) return f;
    }
  }
  ADD_FAILURE() << "no frame ends in 0x05";
  return f;
}

std::uint16_t AckOf(const LinkBench& bench, std::size_t i) {
  const Bytes& c = bench.sender.sent.at(i).bytes;
  EXPECT_EQ(c.at(0), 0x03);
  return static_cast<std::uint16_t>(c.at(1) | (c.at(2) << 8));
}

class Scan : public ::testing::Test {
 protected:
  Scan() { bench.KnowModel(); }
  LinkBench bench;
  LinkState& link = bench.link;
  std::vector<linktest::RecordingSender::Sent>& sent = bench.sender.sent;
};

TEST_F(Scan, FewerThan128BytesAreIgnored) {
  for (int count : {127, 0, -1}) {
    bench.ReceiveAndParse(0, {{0, B(SealedFrame(KvrM1, 5, 1))}}, count);
    EXPECT_EQ(link.AnalyzerLinked[0], 0) << count;
    EXPECT_TRUE(sent.empty()) << count;
  }
  bench.ReceiveAndParse(0, {{0, B(SealedFrame(KvrM1, 5, 1))}}, 128);
  EXPECT_EQ(link.AnalyzerLinked[0], 1);
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(Scan, AFrameAndABlockInOneReceiveGetOneReply) {
  bench.ReceiveAndParse(0, {{0, B(SealedFrame(KvrM1, 5, 10))}, {128, B(RecordBlock(9, 3))}});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].n, 0);
  EXPECT_EQ(link.AnalyzerMode[0], 10);
  EXPECT_EQ(link.LastLogBlockNumber[0], 9);
  EXPECT_EQ(bench.hooks.tableRuns, 1);
  EXPECT_EQ(link.LastLogBlockCopy, RecordBlock(9, 3));

  // Many frames in one receive: every one decoded, still one reply.
  std::vector<LinkBench::Piece> pieces;
  for (int i = 0; i < 20; ++i) pieces.push_back({128 * i, B(SealedFrame(KvrM1, 10 + i, 10 + i))});
  bench.ReceiveAndParse(0, pieces);
  EXPECT_EQ(sent.size(), 2u);
  EXPECT_EQ(link.AnalyzerMode[0], 29);
}

TEST_F(Scan, ABlockTestIsMadeAtTheLastByteOfAFrame) {
  // A frame whose last byte is 0x05 shares that byte with a block behind it.
  const Frame f = FrameEndingIn05(5);
  const Block block = RecordBlock(4, 1);
  bench.ReceiveAndParse(0, {{127, B(block)}, {0, B(f)}});
  EXPECT_EQ(link.AnalyzerMode[0], 10);
  EXPECT_EQ(link.LastLogBlockNumber[0], 4);
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(Scan, BlocksAreLookedForBelowPosition7679Only) {
  bench.ReceiveAndParse(1, {{7678, B(RecordBlock(21, 1))}}, 8192);
  EXPECT_EQ(link.LastLogBlockNumber[1], 21);
  EXPECT_EQ(link.AnalyzerLinked[1], 1);

  bench.ReceiveAndParse(2, {{7679, B(RecordBlock(22, 1))}}, 8192);
  EXPECT_EQ(link.LastLogBlockNumber[2], 0);
  EXPECT_EQ(link.AnalyzerLinked[2], 0);
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(Scan, ItemsRightBehindWouldBeItemsAreFound) {
  // Candidates with type and model bytes whose check words fail, just before
  // a real frame and a real block: the real items' check sums are carried on
  // from the failed candidates' sums.
  for (int gap : {1, 2, 5, 117, 118, 119, 300, 498, 500, 501, 502, 503}) {
    LinkBench b;
    b.KnowModel();
    Bytes wouldBeFrame(static_cast<std::size_t>(gap), 0x33);
    wouldBeFrame[0] = 0x01;
    if (gap > 1) wouldBeFrame[1] = KvrM1;
    const int frameAt = gap;
    const int wouldBeBlockAt = frameAt + 128;
    const int blockAt = wouldBeBlockAt + gap;
    Bytes wouldBeBlock(static_cast<std::size_t>(gap), 0x44);
    wouldBeBlock[0] = 0x05;
    Block real = RecordBlock(0x0103, 1);  // no zero byte right before the check words
    // The would-be block's model byte lies in the real block or in itself.
    if (gap < 499) real[static_cast<std::size_t>(499 - gap)] = KvrM1;
    if (gap > 499) wouldBeBlock[499] = KvrM1;
    Seal(real);
    Frame f = MakeFrame(KvrM1, 40 + gap, 10);
    f[117] = 0x5A;  // no zero byte right before the check words
    Seal(f);
    b.ReceiveAndParse(0, {{0, wouldBeFrame}, {frameAt, B(f)}, {wouldBeBlockAt, wouldBeBlock}, {blockAt, B(real)}});
    EXPECT_EQ(b.link.PrevFrameTimestamp[0], 40 + gap) << gap;
    EXPECT_EQ(b.link.LastLogBlockNumber[0], 0x0103) << gap;
  }
}

TEST_F(Scan, AFrameNearTheEndFollowedByNoiseStaysInsideTheBuffer) {
  Bytes noise(8192 - 7806);
  std::uint32_t x = 12345;
  for (auto& b : noise) {
    x = x * 1103515245 + 12345;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  // The frame ends in 0x05, so a block test runs at 7805 and looks 499 bytes
  // past it, beyond the 8192 bytes a receive can fill.
  for (int count : {8192, 100000, 7679}) {
    bench.ReceiveAndParse(0, {{7678, B(FrameEndingIn05(100 + count))}, {7806, noise}}, count);
    EXPECT_EQ(link.PrevFrameTimestamp[0], 100 + count);
  }
  EXPECT_EQ(sent.size(), 3u);
}

TEST_F(Scan, AMasterBlockIsTakenOnlyWhenItArrivesAgainWithNewRepeatBytes) {
  const Block first = RecordBlock(5, 2);
  bench.ReceiveAndParse(0, {{0, B(first)}});
  EXPECT_TRUE(bench.hooks.records.empty());
  EXPECT_EQ(AckOf(bench, 0), 0);  // the old acknowledgement
  EXPECT_EQ(link.LastLogBlockNumber[0], 5);

  // Identical in every byte: not taken.
  bench.ReceiveAndParse(0, {{0, B(first)}});
  EXPECT_TRUE(bench.hooks.records.empty());

  // Byte 499 differs, 497..498 equal: not taken (499 is not compared).
  Block otherModel = first;
  otherModel[499] = KvrM2;
  bench.ReceiveAndParse(0, {{0, B(Seal(otherModel))}});
  EXPECT_TRUE(bench.hooks.records.empty());

  // Only byte 498 differs: taken; the logger acknowledges block 5.
  Block again = first;
  again[498] = 1;
  bench.ReceiveAndParse(0, {{0, B(Seal(again))}});
  ASSERT_EQ(bench.hooks.records.size(), 2u);
  EXPECT_EQ(bench.hooks.records[1].step, 1);
  EXPECT_EQ(bench.hooks.records[1].cycle, 1);
  EXPECT_DOUBLE_EQ(bench.hooks.records[1].voltage, 0.005);
  EXPECT_EQ(bench.hooks.records[1].fromDevice, 1);
  EXPECT_EQ(AckOf(bench, 3), 5);
  EXPECT_EQ(bench.hooks.tableRuns, 4);

  // A third arrival with new repeat bytes is handed on again.
  bench.ReceiveAndParse(0, {{0, B(Resent(first, 9))}});
  EXPECT_EQ(bench.hooks.records.size(), 4u);
}

TEST_F(Scan, BothCopiesInOneReceive) {
  const Block b = RecordBlock(6, 40);  // a count above 33 counts as 33
  bench.ReceiveAndParse(0, {{0, B(b)}, {512, B(Resent(b, 1))}});
  EXPECT_EQ(bench.hooks.records.size(), 33u);
  EXPECT_EQ(bench.hooks.records.back().step, 32);
  // The reply went out at the first copy, before the records were logged;
  // they are acknowledged with block 6, by the next reply.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(AckOf(bench, 0), 0);
  EXPECT_EQ(bench.hooks.recordBlocks, std::vector<std::int16_t>(33, 6));
  bench.ReceiveAndParse(0, {{0, B(SealedFrame(KvrM1, 50, 10))}});
  EXPECT_EQ(AckOf(bench, 1), 6);
  EXPECT_EQ(link.AckedLogBlock[0], 6);
}

TEST_F(Scan, AnAckBehindAFrameGoesOutWithTheNextReply) {
  const Block b = RecordBlock(8, 1);
  bench.ReceiveAndParse(0, {{0, B(b)}});
  bench.ReceiveAndParse(0, {{0, B(SealedFrame(KvrM1, 50, 10))}, {128, B(Resent(b, 1))}});
  EXPECT_EQ(bench.hooks.records.size(), 1u);
  EXPECT_EQ(AckOf(bench, 1), 0);  // built at the frame
  bench.ReceiveAndParse(0, {{0, B(SealedFrame(KvrM1, 51, 10))}});
  EXPECT_EQ(AckOf(bench, 2), 8);
}

TEST_F(Scan, AnEmptyAcceptedBlockIsNotAcknowledged) {
  link.AckedLogBlock[0] = 3;
  const Block b = RecordBlock(4, 0);
  bench.ReceiveAndParse(0, {{0, B(b)}, {512, B(Resent(b, 1))}});
  EXPECT_TRUE(bench.hooks.records.empty());
  EXPECT_EQ(link.AckedLogBlock[0], 3);
}

TEST_F(Scan, SlavesAreAcknowledgedOneBlockBehindAndNeverLogged) {
  for (int slave : {1, 19}) {
    const Block b = RecordBlock(static_cast<std::uint16_t>(7 + slave), 5);
    bench.ReceiveAndParse(slave, {{0, B(b)}});
    EXPECT_EQ(AckOf(bench, sent.size() - 1), 0);
    bench.ReceiveAndParse(slave, {{0, B(Resent(b, 1))}});
    EXPECT_EQ(AckOf(bench, sent.size() - 1), 7 + slave);
    EXPECT_EQ(sent.back().n, slave);
    // Both copies in one receive: still nothing logged.
    bench.ReceiveAndParse(slave, {{0, B(Resent(b, 2))}, {512, B(Resent(b, 3))}});
  }
  EXPECT_TRUE(bench.hooks.records.empty());
  EXPECT_EQ(link.AckedLogBlock[0], 0);
}

TEST_F(Scan, AnotherAnalyzersBlockBetweenTwoCopiesDelaysTheMastersBlock) {
  // The last block copy is shared by every analyzer.
  const Block master = RecordBlock(5, 2);
  const Block slave = RecordBlock(40, 2);
  bench.ReceiveAndParse(0, {{0, B(master)}});
  bench.ReceiveAndParse(1, {{0, B(slave)}});
  bench.ReceiveAndParse(0, {{0, B(Resent(master, 1))}});
  EXPECT_TRUE(bench.hooks.records.empty());  // not lost, only delayed
  bench.ReceiveAndParse(0, {{0, B(Resent(master, 2))}});
  EXPECT_EQ(bench.hooks.records.size(), 2u);
}

TEST_F(Scan, NoBlockCountsBeforeAMasterModelIsKnown) {
  LinkBench fresh;
  const Block b = RecordBlock(5, 2);
  fresh.ReceiveAndParse(0, {{0, B(b)}, {512, B(Resent(b, 1))}});
  EXPECT_EQ(fresh.link.AnalyzerLinked[0], 0);
  EXPECT_TRUE(fresh.sender.sent.empty());
  EXPECT_EQ(fresh.link.LastLogBlockCopy, Block{});
  EXPECT_EQ(fresh.hooks.tableRuns, 0);
}

TEST_F(Scan, TheReplyCarriesTheRunningTableValueForTheAnalyzersMode) {
  bench.hooks.tables.TableI = {true, 20.0};
  bench.hooks.tables.TableP = {false, 12.0};
  bench.hooks.tables.TableR = {false, 1.0};
  struct Case {
    std::uint8_t mode;
    bool pRuns, rRuns;
    std::uint16_t code;
    std::uint8_t kind;
  };
  std::int64_t clock = 1;
  for (auto c : {Case{30, false, false, 2000, 1}, Case{31, false, false, 2000, 1},
                 Case{10, false, false, 0, 1},  // a table runs, but not in this mode
                 Case{32, true, false, 1875, 2}, Case{34, true, true, 26214, 4}}) {
    bench.hooks.tables.TableP.Running = c.pRuns;
    bench.hooks.tables.TableR.Running = c.rRuns;
    Frame f = MakeFrame(KvrM1, clock++, c.mode);
    Put16(&f[30], 0x4000);  // potential input in the fine range
    Put16(&f[32], 0x4000);  // output current in the fine range
    bench.ReceiveAndParse(4, {{0, B(Seal(f))}});
    const Bytes& cmd = sent.back().bytes;
    EXPECT_EQ(cmd[3] | (cmd[4] << 8), c.code) << int(c.mode);
    EXPECT_EQ(cmd[5], c.kind) << int(c.mode);
  }
}

TEST_F(Scan, DuringAPcDrivenRunTheReplyIsAModeCommand) {
  link.Ranges.StepVoltageRange = 16;
  bench.hooks.run = {true, 72, 12.0};  // Charge CP
  link.AckedLogBlock[3] = 9;
  bench.ReceiveAndParse(3, {{0, B(SealedFrame(KvrM1, 1, 70))}});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].bytes, (Bytes{0x05, 72, 0xF4, 0x01, 0, 0, 0x43, 0x01}));
}

TEST_F(Scan, AnIndexOutsideTheTwentyAnalyzersIsIgnored) {
  bench.Receive({{0, B(SealedFrame(KvrM1, 1, 1))}});
  ParseAnalyzerReplies(link, 20, bench.ports);
  ParseAnalyzerReplies(link, -1, bench.ports);
  EXPECT_TRUE(sent.empty());
}

}  // namespace
