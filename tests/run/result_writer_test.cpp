// The result writer's thread: hand-overs never wait, lines reach their
// files in order, an acknowledgement only after its lines and the state
// file are synced, failures held and reported once, everything written at
// the end.

#include "run/result_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/files.h"
#include "tests/run/recording_fixture.h"
#include "tests/support/watchdog.h"

namespace {

using runtest::GateDisk;
using runtest::ReadBytes;
using runtest::TempFolder;
using station::ResultBatch;
using station::ResultWriter;

// A batch of one line per kind, the state file and an acknowledgement.
ResultBatch Batch(const TempFolder& folder, const std::string& line, std::int16_t ack) {
  station::ResultLines raw;
  station::ResultLines clk;
  raw.AppendLine(folder / "cell-00000001.txt", line);
  clk.AppendLine(folder / "cell-CLK.txt", line);
  ResultBatch b;
  b.Raw = raw.Take();
  b.Clk = clk.Take();
  station::JournalSnapshot s;
  s.RawFileName = folder / "cell-00000001.txt";
  s.ClkFileName = folder / "cell-CLK.txt";
  s.Logger.PrevRecordCycle = ack;
  b.Journal = std::make_unique<station::JournalWrite>(station::JournalWrite{folder / "cell-STATE.dat", s});
  b.Ack = ack;
  return b;
}

TEST(ResultWriter, AHandOverNeverWaitsAndTheAcknowledgementFollowsTheSyncs) {
  TempFolder folder;
  GateDisk disk;
  ResultWriter writer;
  writer.SetDataSync(disk.Sync());
  disk.Hold();
  // Every hand-over returns while the disk holds the writer's sync: none
  // waits for the disk.
  writer.HandOver(Batch(folder, "a", 1));
  ASSERT_EQ(disk.Overdue(), 0) << "the hand-over waited for the disk";
  ASSERT_TRUE(disk.AwaitSync());  // the writer is in the RAW file's sync
  // While the disk holds the writer: more batches go in, nothing is
  // acknowledged.
  writer.HandOver(Batch(folder, "b", 2));
  writer.HandOver(Batch(folder, "c", 3));
  EXPECT_EQ(disk.Overdue(), 0) << "a hand-over waited for the disk";
  EXPECT_FALSE(writer.TakeDurableAcknowledgement());
  disk.Release();
  EXPECT_TRUE(writer.Drain());
  // The lines in the order handed over; the newest acknowledgement and state.
  EXPECT_EQ(ReadBytes(folder / "cell-00000001.txt"), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(ReadBytes(folder / "cell-CLK.txt"), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(writer.TakeDurableAcknowledgement(), 3);
  EXPECT_FALSE(writer.TakeDurableAcknowledgement()) << "taken once";
  station::LoggerJournal journal;
  const auto state = journal.Read(folder / "cell-STATE.dat");
  ASSERT_TRUE(state);
  EXPECT_EQ(state->Logger.PrevRecordCycle, 3);
  EXPECT_EQ(state->RawFileSize, 9) << "the length the lines gave the file";
  // The batches waiting behind the held sync went to disk together: the
  // first flush's three syncs, then one more round, not one per batch.
  EXPECT_LE(disk.Syncs(), 6);
  EXPECT_TRUE(writer.TakeFailures().empty());
}

TEST(ResultWriter, AnAcknowledgementAloneIsDurableAtOnceOnlyWhenNothingWaitsBeforeIt) {
  TempFolder folder;
  GateDisk disk;
  ResultWriter writer;
  writer.SetDataSync(disk.Sync());
  auto ackAlone = [](std::int16_t ack) {
    ResultBatch b;
    b.Ack = ack;
    return b;
  };
  // Nothing waits: the records were written before, the block was sent
  // again.
  writer.Drain();
  writer.HandOver(ackAlone(1));
  EXPECT_EQ(writer.TakeDurableAcknowledgement(), 1);
  // Lines held by the disk: an acknowledgement behind them waits for them.
  disk.Hold();
  writer.HandOver(Batch(folder, "a", 2));
  ASSERT_TRUE(disk.AwaitSync());
  writer.HandOver(ackAlone(3));
  EXPECT_FALSE(writer.TakeDurableAcknowledgement());
  disk.Release();
  EXPECT_TRUE(writer.Drain());
  EXPECT_EQ(writer.TakeDurableAcknowledgement(), 3);
  // Lines written but not synced (a file read back in the middle of a
  // record) count as waiting too.
  disk.Hold();
  writer.Call([&](station::DurableFiles& files) {
    station::ResultLines raw;
    raw.AppendLine(folder / "cell-00000001.txt", "b");
    files.Raw.Enqueue(raw.Take());
    files.Raw.Write(false);
  });
  writer.HandOver(ackAlone(4));
  EXPECT_FALSE(writer.TakeDurableAcknowledgement());
  disk.Release();
  EXPECT_TRUE(writer.Drain());
  EXPECT_EQ(writer.TakeDurableAcknowledgement(), 4);
}

TEST(ResultWriter, AFailureHoldsTheAcknowledgementIsReportedOnceAndIsTriedAgain) {
  TempFolder folder;
  const std::string sub = folder / "results";
  ResultWriter writer;
  // A line for a RAW file in a folder that is not there, and its block.
  auto handOver = [&](const std::string& line, std::int16_t ack) {
    station::ResultLines raw;
    raw.AppendLine(sub + "/cell-00000001.txt", line);
    ResultBatch batch;
    batch.Raw = raw.Take();
    batch.Ack = ack;
    writer.HandOver(std::move(batch));
    return writer.Drain();
  };
  EXPECT_FALSE(handOver("a", 1));
  EXPECT_FALSE(handOver("b", 2));
  EXPECT_FALSE(writer.TakeDurableAcknowledgement());
  EXPECT_EQ(writer.TakeFailures(),
            (std::vector<station::ResultFailure>{{station::ResultFileKind::Raw, station::OutputFailure::Open}}));
  // The folder comes back: the writer tries again by itself.
  ASSERT_EQ(::mkdir(sub.c_str(), 0777), 0);
  std::optional<std::int16_t> ack;
  watchdog::Until([&] { return ack.has_value(); },
                  [&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    ack = writer.TakeDurableAcknowledgement();
                  });
  EXPECT_EQ(ack, 2);
  EXPECT_EQ(ReadBytes(sub + "/cell-00000001.txt"), "a\r\nb\r\n");
  EXPECT_TRUE(writer.TakeFailures().empty());
}

TEST(ResultWriter, EverythingHandedOverIsWrittenWhenTheWriterEnds) {
  TempFolder folder;
  GateDisk disk;
  {
    ResultWriter writer;
    writer.SetDataSync(disk.Sync());
    disk.Hold();
    writer.HandOver(Batch(folder, "a", 1));
    ASSERT_TRUE(disk.AwaitSync());
    writer.HandOver(Batch(folder, "b", 2));
    disk.Release();
  }
  EXPECT_EQ(ReadBytes(folder / "cell-00000001.txt"), "a\r\nb\r\n");
  EXPECT_EQ(ReadBytes(folder / "cell-CLK.txt"), "a\r\nb\r\n");
}

}  // namespace
