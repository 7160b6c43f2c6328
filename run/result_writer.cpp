/*
 * Carries handed-over result batches to disk on a single background thread. DurableFiles merges
 * each batch into its waiting output and flushes in a fixed order: RAW lines, CLK lines, then the
 * state file. It releases the waiting acknowledgement only when all three succeed. ResultWriter
 * starts its thread on the first Post and runs queued closures in rounds, taken from queue_ under
 * mutex_. queue_, stop_, busy_, durable_, durableAck_ and failures_ are shared under that mutex,
 * while files_ is only touched from the thread.
 */
#include "run/result_writer.h"

#include <chrono>

namespace station {

namespace {

// After a failed flush with nothing new handed over, the writer tries again
// after this pause.
constexpr auto kRetryPause = std::chrono::milliseconds(100);

}  // namespace

// ---- DurableFiles ---------------------------------------------------------------------

DurableFiles::DurableFiles(platform::DataSync sync) : Raw(sync), Clk(sync), Journal(sync) {}

void DurableFiles::SetDataSync(const platform::DataSync& sync) {
  Raw.SetDataSync(sync);
  Clk.SetDataSync(sync);
  Journal.SetDataSync(sync);
}

void DurableFiles::Absorb(ResultBatch batch) {
  Raw.Enqueue(std::move(batch.Raw));
  Clk.Enqueue(std::move(batch.Clk));
  // A batch without a snapshot leaves an older waiting one in place, so the newest snapshot handed
  // over is the one written.
  if (batch.Journal) pendingJournal_ = std::move(batch.Journal);
  if (batch.Ack) pendingAck_ = batch.Ack;
}

bool DurableFiles::HasWork() const {
  // Bytes written but not yet synced count as work, so the loop retries the sync after a failure.
  return Raw.HasWaiting() || Clk.HasWaiting() || Raw.HasUnsynced() || Clk.HasUnsynced() || pendingJournal_ ||
         pendingAck_;
}

bool DurableFiles::FirstInEpisode(ResultFileKind kind) {
  bool& reported = kind == ResultFileKind::Raw ? rawFailureReported_ : clkFailureReported_;
  const bool first = !reported;
  reported = true;
  return first;
}

DurableFiles::FlushResult DurableFiles::Flush() {
  FlushResult result;
  // CLK is written even when RAW failed, so each kind moves on independently; only the state file
  // and the acknowledgement wait for both.
  const OutputFailure raw = Raw.Write(true);
  const OutputFailure clk = Clk.Write(true);
  if (clk != OutputFailure::None) {
    if (FirstInEpisode(ResultFileKind::Clk)) result.Failures.push_back({ResultFileKind::Clk, clk});
  } else {
    clkFailureReported_ = false;
  }
  // A failed state file write is reported under RAW. Example: RAW lines are written but
  // Journal.Write fails, so the report is {Raw, Write}.
  bool rawOk = raw == OutputFailure::None;
  if (rawOk && clk == OutputFailure::None && pendingJournal_) {
    // The state file follows the lines it describes onto the disk, with the
    // lengths they have given the files.
    JournalSnapshot& s = pendingJournal_->Snapshot;
    s.RawFileSize = FileSize(s.RawFileName);
    s.ClkFileSize = FileSize(s.ClkFileName);
    rawOk = Journal.Write(pendingJournal_->Path, s);
    if (rawOk) pendingJournal_.reset();
  }
  if (!rawOk) {
    if (FirstInEpisode(ResultFileKind::Raw)) {
      result.Failures.push_back({ResultFileKind::Raw, raw == OutputFailure::None ? OutputFailure::Write : raw});
    }
    result.Durable = false;
    return result;
  }
  rawFailureReported_ = false;
  // RAW is fine, but CLK failed: pendingAck_ stays for a later flush.
  if (clk != OutputFailure::None) {
    result.Durable = false;
    return result;
  }
  // Reached only when lines of both kinds and any snapshot are on disk.
  result.Acknowledged = pendingAck_;
  pendingAck_.reset();
  return result;
}

// ---- ResultWriter ---------------------------------------------------------------------

ResultWriter::~ResultWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ResultWriter::Post(Item item) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(item));
    // The thread is created under the lock, so concurrent first posts start just one.
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
  }
  wake_.notify_all();
}

void ResultWriter::HandOver(ResultBatch batch) {
  if (batch.Raw.empty() && batch.Clk.empty() && !batch.Journal) {
    std::lock_guard<std::mutex> lock(mutex_);
    // With busy_ set, the thread may be in the middle of a flush whose outcome is not yet
    // published, so the acknowledgement must queue behind it.
    if (durable_ && queue_.empty() && !busy_) {
      // Everything handed over before is on disk: an acknowledgement that
      // comes alone (records already written, sent again) is durable now,
      // and nothing else is a reason to wake the writer.
      if (batch.Ack) durableAck_ = batch.Ack;
      return;
    }
    // While something waits after a failure, every hand-over makes the
    // writer try again.
    if (!batch.Ack && durable_) return;
  }
  // std::function copies what it holds: the batch goes by a shared pointer.
  auto b = std::make_shared<ResultBatch>(std::move(batch));
  // Items run in posting order, so this acknowledgement is absorbed behind every earlier batch.
  // The flush at the end of the round covers it.
  Post(Item{[this, b] { files_.Absorb(std::move(*b)); }, false});
}

void ResultWriter::Schedule(std::function<void(DurableFiles&)> op) {
  Post(Item{[this, o = std::move(op)] { o(files_); }, true});
}

DurableFiles::FlushResult ResultWriter::HandOverAndWait(ResultBatch batch) {
  // The closure is mutable so the batch it owns can be moved into Absorb.
  std::packaged_task<DurableFiles::FlushResult()> task([this, b = std::move(batch)]() mutable {
    files_.Absorb(std::move(b));
    DurableFiles::FlushResult result = files_.Flush();
    // Passing false keeps these failures out of failures_, because the caller receives them in the
    // result.
    Publish(result, false);
    return result;
  });
  std::future<DurableFiles::FlushResult> result = task.get_future();
  // Capturing the task by reference holds because result.get() blocks until the thread has run it.
  Post(Item{[&task] { task(); }, false});
  return result.get();
}

bool ResultWriter::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The value is what the last flush published.
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
  return durable_;
}

std::optional<std::int16_t> ResultWriter::TakeDurableAcknowledgement() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::optional<std::int16_t> ack = durableAck_;
  durableAck_.reset();
  return ack;
}

std::vector<ResultFailure> ResultWriter::TakeFailures() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<ResultFailure> taken;
  taken.swap(failures_);
  return taken;
}

void ResultWriter::SetDataSync(platform::DataSync sync) {
  // This blocks until the thread has switched the sync, so later writes use it.
  Call([s = std::move(sync)](DurableFiles& files) { files.SetDataSync(s); });
}

void ResultWriter::Publish(const DurableFiles::FlushResult& result, bool keepFailures) {
  std::lock_guard<std::mutex> lock(mutex_);
  durable_ = result.Durable;
  if (result.Acknowledged) durableAck_ = result.Acknowledged;
  if (keepFailures) failures_.insert(failures_.end(), result.Failures.begin(), result.Failures.end());
}

void ResultWriter::FlushInBackground() { Publish(files_.Flush(), true); }

void ResultWriter::Loop() {
  for (;;) {
    std::deque<Item> items;
    bool stopping = false;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Clearing busy_ and notifying before the wait lets Drain return once nothing is queued.
      busy_ = false;
      idle_.notify_all();
      const auto ready = [this] { return !queue_.empty() || stop_; };
      // When work is left, the loop wakes after kRetryPause (100 ms) even if nothing new is
      // posted.
      if (files_.HasWork()) {
        // Something failed: try again after a pause unless more comes.
        wake_.wait_for(lock, kRetryPause, ready);
      } else {
        wake_.wait(lock, ready);
      }
      // Items run outside the lock, so Post never waits for the disk.
      items.swap(queue_);
      stopping = stop_;
      busy_ = true;
    }
    for (Item& item : items) {
      // Schedule and Call items see the files only after the waiting lines have been written.
      if (item.flushFirst && files_.HasWork()) FlushInBackground();
      item.run();
    }
    if (files_.HasWork()) FlushInBackground();
    if (stopping) {
      std::lock_guard<std::mutex> lock(mutex_);
      // Items posted during the final round keep the loop going, so nothing handed over before
      // stopping is lost.
      if (queue_.empty()) {
        busy_ = false;
        idle_.notify_all();
        return;
      }
    }
  }
}

}  // namespace station
