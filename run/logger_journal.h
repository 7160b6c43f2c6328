#pragma once
// The logger's state file: what decides whether a record is a repeat, and
// the rest of the logger's running state, kept on disk beside the result
// files and committed together with the lines it describes.
//
// The settings file keeps the logger state too, but only at its save points
// (Start, Stop, the choice of the result file, the close), so after a crash
// it is stale: a block whose lines reached the disk before the crash would
// not be recognised when the analyzer sends it again. The state file is
// written at every commit, after the lines are synced and before the
// analyzer is acknowledged, and records how long each result file was at
// that moment. After a restart the files are cut back to those lengths (the
// lines beyond were never acknowledged, so the analyzer sends their records
// again) and the logger goes on from exactly the committed state.
//
// The file holds two slots written in turn, each with a sequence number and
// a check sum, so a write cut short by a crash leaves the previous commit
// readable.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "run/logger_state.h"

namespace station {

// Everything one commit records.
struct JournalSnapshot {
  LoggerState Logger;
  double StageCharge = 0;
  double StageEnergy = 0;
  std::uint8_t CycleLogged = 1;
  std::int32_t RawMemoCycle = -1;
  std::int32_t PrevRawMemoCycle = -1;
  std::string RawFileName;
  std::string ClkFileName;
  std::string RunRawFile;         // the newest RAW file the run has started; "" none
  std::int64_t RawFileSize = -1;  // bytes of RawFileName; -1 when it does not exist
  std::int64_t ClkFileSize = -1;

  friend bool operator==(const JournalSnapshot&, const JournalSnapshot&) = default;
};

// The state file of a run: base + "-STATE.dat", beside base-CLK.txt and the
// cycles' RAW files.
std::string JournalFileName(std::string_view base);

std::string EncodeJournalSnapshot(const JournalSnapshot& snapshot);
std::optional<JournalSnapshot> DecodeJournalSnapshot(std::string_view bytes);

class LoggerJournal {
 public:
  explicit LoggerJournal(platform::DataSync sync = platform::SyncData) : sync_(std::move(sync)) {}
  ~LoggerJournal();
  LoggerJournal(const LoggerJournal&) = delete;
  LoggerJournal& operator=(const LoggerJournal&) = delete;

  // Writes the snapshot into the file's older slot and syncs it (the file
  // is made when missing). False when it could not be written and synced.
  bool Write(const std::string& path, const JournalSnapshot& snapshot);

  // The newest intact snapshot in the file; none when there is no file or
  // no intact slot.
  std::optional<JournalSnapshot> Read(const std::string& path);

  // Closes the file and deletes it (the run it belongs to has ended).
  void Remove(const std::string& path);

  void Close();

  void SetDataSync(platform::DataSync sync) { sync_ = std::move(sync); }

 private:
  bool OpenFor(const std::string& path);
  platform::DataSync sync_;
  int fd_ = -1;
  std::string path_;
  std::uint64_t sequence_ = 0;  // of the newest slot in the file
  bool folderSyncDue_ = false;  // the file was made by this open
};

}  // namespace station
