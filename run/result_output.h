#pragma once
// Result lines on their way to disk.
//
// The logger gathers the lines it writes to a result file (ResultLines, on
// the link cycle's thread). At the end of the cycle they are handed to the
// result writer (run/result_writer.h), whose own thread keeps the file
// descriptors (ResultFileOutput): it hands the lines to the operating
// system, one write per file, and syncs them; only then are the analyzer's
// records they carry acknowledged, so the analyzer never deletes a record
// that is not safe on disk. A file that cannot be created, opened or written
// keeps its lines waiting, in order, and the next write tries again.
//
// Lines are UTF-8 here and Windows-1251 with CR LF on disk.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files.h"

namespace station {

// What stopped a write, for the message the operator gets.
enum class OutputFailure {
  None,
  Create,  // a file to be started anew could not be created or emptied
  Open,    // a file to be continued could not be opened
  Write,   // a write or a sync failed
};

// A run of bytes for one file, in the order they were written.
struct OutputSegment {
  std::string path;
  // Before the bytes go in, the file is cut to this size (0: it is created
  // or emptied); -1: it is continued as it is.
  std::int64_t cutTo = -1;
  std::string bytes;  // Windows-1251, CR LF
};
using OutputSegments = std::deque<OutputSegment>;

// The lines of one result file kind (the RAW files of the cycles, or the CLK
// file) in the order they were written, and the file lines go to now.
class ResultLines {
 public:
  // Starts the file anew: it is created, or emptied when it exists, before
  // the lines that follow are written into it. The file is then open.
  void Create(const std::string& path);
  // Adds a line to the file, which is created when missing and otherwise
  // continued. The file is then open.
  void AppendLine(const std::string& path, std::string_view utf8Line);
  // The file is open for lines again, continued where it ends.
  void Continue(const std::string& path) { openPath_ = path; }
  // The file is no longer open: the next line reopens it for appending.
  // What waits for it is still written.
  void Close() { openPath_.clear(); }
  // The file lines go to now; "" when none is open.
  const std::string& OpenPath() const { return openPath_; }
  bool IsOpen() const { return !openPath_.empty(); }

  bool HasWaiting() const { return !queue_.empty(); }

  // Takes every waiting segment out, in order (the file stays open).
  OutputSegments Take();
  // Lines were taken out since the last call: whoever took them may still
  // hold the file open.
  bool TakeHandedOver() { return std::exchange(handedOver_, false); }
  // Puts segments taken from another ResultLines behind the waiting ones.
  void Enqueue(OutputSegments segments);

 protected:
  OutputSegments queue_;
  std::string openPath_;
  bool handedOver_ = false;
};

// One result file kind's lines and the one file descriptor kept open
// between writes: the writer's side.
class ResultFileOutput : public ResultLines {
 public:
  explicit ResultFileOutput(platform::DataSync sync = platform::SyncData) : sync_(std::move(sync)) {}
  ~ResultFileOutput();
  ResultFileOutput(const ResultFileOutput&) = delete;
  ResultFileOutput& operator=(const ResultFileOutput&) = delete;

  void SetDataSync(platform::DataSync sync) { sync_ = std::move(sync); }

  // Hands every waiting byte to the operating system, file by file in the
  // order of writing; a file left for another is synced first, and with
  // `sync` the last one too (and the folder of a file made here, so the
  // file itself is not lost). Stops at the first failure; what is not
  // written keeps waiting. A failed sync counts as a failed write of
  // everything since the last sync, which is therefore written again.
  OutputFailure Write(bool sync);

  // Writes and syncs what waits, then closes the descriptor; what could not
  // be written is dropped. The file is then closed.
  OutputFailure Release();

  // Drops what waits and closes the descriptor (an abandoned start).
  void Discard();

  // Bytes were written through the descriptor since its last good sync.
  bool HasUnsynced() const { return fd_ >= 0 && changed_; }

 private:
  bool SyncDescriptor();
  void CloseDescriptor();

  platform::DataSync sync_;
  int fd_ = -1;
  std::string fdPath_;
  // The size the file had at its last good sync (or when it was opened) and
  // what was written through fd_ since, to be written again when the sync
  // fails; and whether anything changed since.
  std::int64_t syncedSize_ = 0;
  std::string unsyncedBytes_;
  bool changed_ = false;
  std::string folderToSync_;  // the folder of a file made since the last sync
};

// The size of a file in bytes; -1 when it does not exist or cannot be read.
std::int64_t FileSize(const std::string& path);

// Cuts a file to `size` bytes when it is longer; never makes it longer.
// False when it could not be cut.
bool TruncateFileTo(const std::string& path, std::int64_t size);

}  // namespace station
