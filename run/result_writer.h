#pragma once
// The result writer: the one thread that makes result lines and the
// logger's state file durable, so that the link cycle never waits for the
// disk.
//
// At the end of every link cycle the logger's work is handed over: the lines
// gathered for both result file kinds, the state file snapshot that
// describes them and the acknowledgement they allow (a ResultBatch). The
// writer takes everything handed over so far in one go and, in this order,
// writes and syncs the lines, writes the state file (with the files'
// lengths as they now are) and only then makes the acknowledgement
// available; the next reply to the master takes it. A failed write or sync
// keeps everything waiting, in order; the writer tries again at the next
// hand-over or after a short pause. Nothing is acknowledged while anything
// before it is not on disk, and each failure is reported once per episode
// (until a write of that kind succeeds again).
//
// A batch whose lines carry records always carries the state snapshot taken
// after them (every logged record changes the logger state), so the newest
// snapshot, written after every waiting line, describes all of them.
//
// One queue, one thread. What the thread owns (DurableFiles) is reached only
// through it: operations that need the files themselves (the headers at
// Start, the close, the removal of the state file, the look at it after a
// restart) run on the thread with Call, in order behind what was handed over
// before them. The destructor does everything handed over, tries once more
// what failed, and stops the thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/files.h"
#include "run/logger_journal.h"
#include "run/result_files.h"
#include "run/result_output.h"

namespace station {

// A logger state snapshot for the state file at `Path`; the files' lengths
// in it are taken by the writer once the lines before it are synced.
struct JournalWrite {
  std::string Path;
  JournalSnapshot Snapshot;
};

// What one hand-over makes durable, in this order. The snapshot (the
// logger's ring of recent records is most of it) is made once, on the heap,
// and only its pointer travels on.
struct ResultBatch {
  OutputSegments Raw;
  OutputSegments Clk;
  std::unique_ptr<JournalWrite> Journal;
  // The master's block that may be acknowledged once all of this is on disk.
  std::optional<std::int16_t> Ack;
};

// A write of the result files that failed, as the operator is told.
struct ResultFailure {
  ResultFileKind Kind = ResultFileKind::Raw;
  OutputFailure Failure = OutputFailure::Write;

  friend bool operator==(const ResultFailure&, const ResultFailure&) = default;
};

// What the writer's thread owns: the descriptors of the result files and of
// the state file, and what waits for them.
class DurableFiles {
 public:
  explicit DurableFiles(platform::DataSync sync = platform::SyncData);

  ResultFileOutput Raw;
  ResultFileOutput Clk;
  LoggerJournal Journal;

  void SetDataSync(const platform::DataSync& sync);

  // Puts a batch behind what waits; a newer snapshot and acknowledgement
  // replace older ones that still wait.
  void Absorb(ResultBatch batch);
  // Something waits to be written, synced or acknowledged (bytes written
  // without a sync too).
  bool HasWork() const;

  struct FlushResult {
    std::vector<ResultFailure> Failures;       // to report now (once per episode)
    std::optional<std::int16_t> Acknowledged;  // made durable by this flush
    bool Durable = true;                       // nothing waits any more
  };
  // Writes and syncs the lines of both kinds, then the state file; then the
  // waiting acknowledgement is durable.
  FlushResult Flush();

  // A failure of `kind` found outside a flush (a header at Start): true when
  // it is the first of its episode and is to be reported.
  bool FirstInEpisode(ResultFileKind kind);

  // Drops a waiting snapshot (the run it describes is over).
  void DropJournal() { pendingJournal_.reset(); }

 private:
  std::unique_ptr<JournalWrite> pendingJournal_;
  std::optional<std::int16_t> pendingAck_;
  bool rawFailureReported_ = false;
  bool clkFailureReported_ = false;
};

class ResultWriter {
 public:
  ResultWriter() = default;
  ~ResultWriter();
  ResultWriter(const ResultWriter&) = delete;
  ResultWriter& operator=(const ResultWriter&) = delete;

  // Hands a batch over; never waits. An acknowledgement that comes alone
  // while everything before it is on disk is durable at once. While a
  // failure keeps something waiting, every hand-over (an empty one too)
  // makes the writer try again.
  void HandOver(ResultBatch batch);

  // Hands a batch over and waits until it (and everything before it) is
  // written and synced or has failed; the failures of that flush are
  // returned to be reported at once instead of being kept for
  // TakeFailures. An acknowledgement it makes durable is kept for
  // TakeDurableAcknowledgement.
  DurableFiles::FlushResult HandOverAndWait(ResultBatch batch);

  // Runs op(DurableFiles&) on the writer's thread after everything handed
  // over before it has been written; never waits.
  void Schedule(std::function<void(DurableFiles&)> op);

  // Runs f(DurableFiles&) on the writer's thread after everything handed
  // over before it has been written, and returns its result.
  template <typename F>
  auto Call(F&& f) -> std::invoke_result_t<F&, DurableFiles&>;

  // Waits until everything handed over so far has been done. True when it
  // is all durable; false when a failure keeps something waiting.
  bool Drain();

  // The newest acknowledgement made durable and not taken yet.
  std::optional<std::int16_t> TakeDurableAcknowledgement();
  // The failures found since the last call, in order.
  std::vector<ResultFailure> TakeFailures();

  // The sync of every durable write from now on (tests: a slow disk).
  void SetDataSync(platform::DataSync sync);

 private:
  struct Item {
    std::function<void()> run;
    bool flushFirst = false;  // what waits is written before it runs
  };
  void Post(Item item);
  void Loop();
  // A flush whose failures go to TakeFailures.
  void FlushInBackground();
  void Publish(const DurableFiles::FlushResult& result, bool keepFailures);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Item> queue_;
  bool stop_ = false;
  bool busy_ = false;
  bool durable_ = true;
  std::optional<std::int16_t> durableAck_;
  std::vector<ResultFailure> failures_;
  std::thread thread_;
  DurableFiles files_;  // the writer thread's own
};

template <typename F>
auto ResultWriter::Call(F&& f) -> std::invoke_result_t<F&, DurableFiles&> {
  using Result = std::invoke_result_t<F&, DurableFiles&>;
  std::packaged_task<Result(DurableFiles&)> task(std::forward<F>(f));
  std::future<Result> result = task.get_future();
  // The task lives on this stack until its result is in.
  Post(Item{[this, &task] { task(files_); }, true});
  return result.get();
}

}  // namespace station
