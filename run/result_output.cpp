#include "run/result_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/text.h"

namespace station {

namespace {

std::int64_t DescriptorSize(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

}  // namespace

ResultFileOutput::~ResultFileOutput() { CloseDescriptor(); }

void ResultLines::Create(const std::string& path) {
  queue_.push_back(OutputSegment{path, 0, {}});
  openPath_ = path;
}

void ResultLines::AppendLine(const std::string& path, std::string_view utf8Line) {
  if (queue_.empty() || queue_.back().path != path) queue_.push_back(OutputSegment{path, -1, {}});
  queue_.back().bytes += platform::Utf8ToCp1251(utf8Line);
  queue_.back().bytes += "\r\n";
  openPath_ = path;
}

OutputSegments ResultLines::Take() {
  OutputSegments taken;
  taken.swap(queue_);
  if (!taken.empty()) handedOver_ = true;
  return taken;
}

void ResultLines::Enqueue(OutputSegments segments) {
  for (OutputSegment& s : segments) {
    // Bytes continuing the file of the last segment join it.
    if (!queue_.empty() && queue_.back().path == s.path && s.cutTo < 0) {
      queue_.back().bytes += s.bytes;
    } else {
      queue_.push_back(std::move(s));
    }
  }
}

void ResultFileOutput::CloseDescriptor() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  fdPath_.clear();
  syncedSize_ = 0;
  unsyncedBytes_.clear();
  changed_ = false;
}

bool ResultFileOutput::SyncDescriptor() {
  if (fd_ < 0) return true;
  if (changed_) {
    if (!sync_(fd_)) {
      // Nothing since the last good sync is known to be on disk: the file
      // goes back to the size it had then and those bytes are written again
      // by the next write, ahead of whatever waits for the same file.
      OutputSegment again{fdPath_, syncedSize_, std::move(unsyncedBytes_)};
      CloseDescriptor();
      if (!queue_.empty() && queue_.front().path == again.path && queue_.front().cutTo < 0) {
        again.bytes += queue_.front().bytes;
        queue_.pop_front();
      }
      queue_.push_front(std::move(again));
      return false;
    }
    syncedSize_ = DescriptorSize(fd_);
    unsyncedBytes_.clear();
    changed_ = false;
  }
  if (!folderToSync_.empty()) {
    platform::SyncDirectory(folderToSync_);
    folderToSync_.clear();
  }
  return true;
}

OutputFailure ResultFileOutput::Write(bool sync) {
  while (!queue_.empty()) {
    OutputSegment& s = queue_.front();
    if (fd_ >= 0 && (fdPath_ != s.path || s.cutTo >= 0)) {
      // Leaving a file for another: what went into it is synced first, so
      // the files reach the disk in the order they were written. A file
      // about to be cut needs no sync of what will be cut away.
      if (fdPath_ != s.path && !SyncDescriptor()) return OutputFailure::Write;
      CloseDescriptor();
    }
    if (fd_ < 0) {
      const bool existed = FileSize(s.path) >= 0;
      const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (s.cutTo == 0 ? O_TRUNC : 0);
      const int fd = s.path.empty() ? -1 : ::open(s.path.c_str(), flags, 0666);
      if (fd < 0) return s.cutTo == 0 ? OutputFailure::Create : OutputFailure::Open;
      if (s.cutTo > 0 && DescriptorSize(fd) > s.cutTo && ::ftruncate(fd, static_cast<off_t>(s.cutTo)) != 0) {
        ::close(fd);
        return OutputFailure::Write;
      }
      const std::int64_t size = DescriptorSize(fd);
      if (size < 0) {
        ::close(fd);
        return OutputFailure::Open;
      }
      fd_ = fd;
      fdPath_ = s.path;
      // A failed sync takes the file back to the size it has now (for a file
      // just made or cut, to that size too: the cut is then made again).
      syncedSize_ = size;
      changed_ = !existed || s.cutTo >= 0;
      if (!existed || s.cutTo == 0) folderToSync_ = platform::DirectoryOf(s.path);
      s.cutTo = -1;
    }
    std::size_t written = 0;
    const bool ok = platform::WriteAll(fd_, s.bytes, written);
    unsyncedBytes_.append(s.bytes, 0, written);
    if (written > 0) changed_ = true;
    s.bytes.erase(0, written);
    if (!ok) return OutputFailure::Write;
    queue_.pop_front();
  }
  if (sync && !SyncDescriptor()) return OutputFailure::Write;
  return OutputFailure::None;
}

OutputFailure ResultFileOutput::Release() {
  const OutputFailure failure = Write(true);
  Discard();
  return failure;
}

void ResultFileOutput::Discard() {
  queue_.clear();
  CloseDescriptor();
  openPath_.clear();
  folderToSync_.clear();
}

std::int64_t FileSize(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool TruncateFileTo(const std::string& path, std::int64_t size) {
  const std::int64_t now = FileSize(path);
  if (now < 0 || size < 0) return false;
  if (now <= size) return true;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0 && platform::SyncData(fd);
  ::close(fd);
  return ok;
}

}  // namespace station
