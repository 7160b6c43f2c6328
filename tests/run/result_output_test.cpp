// The way of result lines to disk, and the logger's state file.

#include "run/result_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "run/logger_journal.h"
#include "tests/run/recording_fixture.h"

namespace {

using runtest::ReadBytes;
using runtest::TempFolder;

// Create marks a to be emptied at the next write, and AppendLine only queues, so the disk stays
// untouched until Write. Lines for a stay in order even with a line for b in between.
TEST(ResultFileOutput, LinesWaitForTheWriteAndGoInOrder) {
  TempFolder folder;
  const std::string a = folder / "a.txt";
  const std::string b = folder / "b.txt";
  station::ResultFileOutput out;
  out.Create(a);
  out.AppendLine(a, "Объект: 1");
  out.AppendLine(b, "to b");
  out.AppendLine(a, "again a");
  EXPECT_EQ(out.OpenPath(), a);
  EXPECT_FALSE(runtest::Exists(a));  // nothing before the write
  ASSERT_EQ(out.Write(true), station::OutputFailure::None);
  // Each line ends with CR LF, and a's two lines come out in order.
  EXPECT_EQ(ReadBytes(a), "\xCE\xE1\xFA\xE5\xEA\xF2: 1\r\nagain a\r\n");
  EXPECT_EQ(ReadBytes(b), "to b\r\n");
  EXPECT_FALSE(out.HasWaiting());
  // Started anew: emptied, then written.
  out.Create(a);
  out.AppendLine(a, "x");
  ASSERT_EQ(out.Write(false), station::OutputFailure::None);
  EXPECT_EQ(ReadBytes(a), "x\r\n");
  out.Close();
  EXPECT_FALSE(out.IsOpen());
  // After Close, an append to a reopens the file for appending, and Release writes the queued
  // line.
  out.AppendLine(a, "y");  // a closed file is reopened for appending
  EXPECT_EQ(out.Release(), station::OutputFailure::None);
  EXPECT_EQ(ReadBytes(a), "x\r\ny\r\n");
}

// A failed create keeps the queued lines; once the folder exists, both lines are written in order.
TEST(ResultFileOutput, AFileThatCannotBeOpenedKeepsItsLines) {
  TempFolder folder;
  const std::string sub = folder / "sub";
  const std::string path = sub + "/f.txt";
  station::ResultFileOutput out;
  out.Create(path);
  out.AppendLine(path, "1");
  EXPECT_EQ(out.Write(true), station::OutputFailure::Create);
  out.AppendLine(path, "2");
  EXPECT_EQ(out.Write(true), station::OutputFailure::Create);
  ASSERT_EQ(::mkdir(sub.c_str(), 0777), 0);
  EXPECT_EQ(out.Write(true), station::OutputFailure::None);
  EXPECT_EQ(ReadBytes(path), "1\r\n2\r\n");
  // A file to be continued that cannot be opened.
  station::ResultFileOutput other;
  other.AppendLine(folder / "none/g.txt", "z");
  EXPECT_EQ(other.Write(true), station::OutputFailure::Open);
  EXPECT_TRUE(other.HasWaiting());
}

// A target longer than the file leaves it at 3 bytes and still succeeds; a missing file fails, and
// its size reads -1.
TEST(ResultFileOutput, CuttingBackNeverLengthens) {
  TempFolder folder;
  const std::string path = folder / "t.txt";
  station::ResultFileOutput out;
  out.AppendLine(path, "abcdef");
  ASSERT_EQ(out.Release(), station::OutputFailure::None);
  EXPECT_TRUE(station::TruncateFileTo(path, 3));
  EXPECT_EQ(ReadBytes(path), "abc");
  EXPECT_TRUE(station::TruncateFileTo(path, 100));
  EXPECT_EQ(station::FileSize(path), 3);
  EXPECT_FALSE(station::TruncateFileTo(folder / "missing.txt", 0));
  EXPECT_EQ(station::FileSize(folder / "missing.txt"), -1);
}

// k varies the last ESR code and Qch, so each snapshot differs. The repeating fraction, the record
// at the stored position 527 and the used all-zero record at slot 0 test exact round trips.
station::JournalSnapshot Sample(int k) {
  station::JournalSnapshot s;
  s.Logger.StageEsrCodes = {1, 2, 3, static_cast<std::uint8_t>(k)};
  s.Logger.Totals.Qch = 1.5 + k;
  s.Logger.Totals.EsrDCount = 7;
  s.Logger.StageStateCode = "13";
  s.Logger.PrevStageEndVoltage = 3.25;
  s.Logger.PrevStageEndCurrent = -0.0011111111111111111;
  s.Logger.RecentRecordsPos = 527;
  s.Logger.PrevRecordCycle = 42;
  s.Logger.RecentRecords[527] = {42, 3, 13, 0.0196608, 0.0123, 3.7, -2, 25.3, true};
  s.Logger.RecentRecords[0].used = true;  // an all-zero record that was logged
  s.Logger.PrevRecordTime = 125.5;
  s.StageCharge = -0.0697222;
  s.StageEnergy = -0.2615;
  s.CycleLogged = 0;
  s.RawMemoCycle = 42;
  s.PrevRawMemoCycle = 41;
  s.RawFileName = "/r/Ячейка-00000042.txt";
  s.ClkFileName = "/r/Ячейка-CLK.txt";
  s.RawFileSize = 123456;
  s.ClkFileSize = -1;
  return s;
}

// Decoding rejects input one byte short or one byte too long.
TEST(LoggerJournal, KeepsEveryValueExactly) {
  const auto s = Sample(1);
  const std::string bytes = station::EncodeJournalSnapshot(s);
  EXPECT_EQ(station::DecodeJournalSnapshot(bytes), s);
  EXPECT_FALSE(station::DecodeJournalSnapshot(bytes.substr(0, bytes.size() - 1)));
  EXPECT_FALSE(station::DecodeJournalSnapshot(bytes + "x"));
}

// The journal file is the base name with "-STATE.dat" appended, and a Read before any Write fails.
TEST(LoggerJournal, AWriteCutShortLeavesThePreviousCommit) {
  TempFolder folder;
  const std::string path = station::JournalFileName(folder / "cell");
  EXPECT_EQ(path, folder / "cell-STATE.dat");
  {
    station::LoggerJournal j;
    EXPECT_FALSE(j.Read(path));
    ASSERT_TRUE(j.Write(path, Sample(1)));
    ASSERT_TRUE(j.Write(path, Sample(2)));
    ASSERT_TRUE(j.Write(path, Sample(3)));
    EXPECT_EQ(j.Read(path), Sample(3));
  }
  // A new writer goes on with the sequence.
  {
    station::LoggerJournal j;
    ASSERT_TRUE(j.Write(path, Sample(4)));
    EXPECT_EQ(j.Read(path), Sample(4));
  }
  // Damage the newest slot (4 lies in slot 0): the one before is read.
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  // Two 0xFF bytes are written at offset 100, inside the newest slot.
  ASSERT_EQ(::pwrite(fd, "\xFF\xFF", 2, 100), 2);
  ::close(fd);
  station::LoggerJournal j;
  EXPECT_EQ(j.Read(path), Sample(3));
  // Remove deletes the journal file itself.
  j.Remove(path);
  EXPECT_FALSE(runtest::Exists(path));
}

}  // namespace
