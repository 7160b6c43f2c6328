/*
 * Wraps the POSIX file calls for whole-file reads, streamed reads, folder listings and durable
 * writes. Reads and listings fill a local buffer and hand it over only on success, so the caller's
 * old data stays on failure. ReplaceFileWhole uses WriteAll, then fsync, rename and a folder sync.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

namespace platform {

bool ReadWholeFile(const std::string& path, std::string& bytes, std::size_t maxBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Read straight into a buffer of the file's size (a file that grows
  // meanwhile is read on to its end).
  struct stat info {};
  std::size_t expected = 0;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    expected = std::min(static_cast<std::size_t>(info.st_size), maxBytes);
  }
  std::string data;
  // One byte past the expected size lets the final read, which returns 0, come without a resize.
  // The 64 KiB floor covers entries whose size fstat does not give. For example, a 100-byte file
  // gets 65536 bytes and a 1 MB file gets 1 MB + 1.
  data.resize(std::max<std::size_t>(expected + 1, 65536));
  std::size_t size = 0;
  bool ok = true;
  for (;;) {
    if (size == data.size()) data.resize(data.size() * 2);
    const ssize_t n = ::read(fd, data.data() + size, data.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    // The check comes before the addition, so size + n cannot overflow. A read that would pass
    // maxBytes fails the whole call.
    if (static_cast<std::size_t>(n) > maxBytes - size) {
      ok = false;
      break;
    }
    size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  data.resize(size);
  if (ok) bytes = std::move(data);
  return ok;
}

bool ReadFileInParts(const std::string& path, std::size_t partBytes, const std::function<void(std::string_view)>& take) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A partBytes of 0 is raised to 1, so read is never handed an empty buffer.
  std::string part(std::max<std::size_t>(partBytes, 1), '\0');
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, part.data(), part.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    take(std::string_view(part.data(), static_cast<std::size_t>(n)));
  }
  ::close(fd);
  return ok;
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  std::vector<std::string> found;
  bool ok = true;
  for (;;) {
    // readdir returns null both at the end and on an error; clearing errno beforehand tells the
    // two apart.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      ok = errno == 0;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") found.emplace_back(name);
  }
  ::closedir(dir);
  if (ok) names = std::move(found);
  return ok;
}

bool WriteAll(int fd, std::string_view bytes, std::size_t& written) {
  written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes 0 bytes counts as a failure, so the loop cannot spin forever.
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t written = 0;
  return WriteAll(fd, bytes, written);
}

bool SyncData(int fd) { return ::fdatasync(fd) == 0; }

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool ReplaceFileWhole(const std::string& path, std::string_view bytes) {
  const std::string temp = path + ".tmp";
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  ok = ok && ::fsync(fd) == 0;
  // close runs even when the write or fsync failed, so the descriptor is always released. A
  // failing close also fails the call.
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The folder sync makes the rename durable. Its result is ignored, because the file has already
  // been replaced.
  SyncDirectory(DirectoryOf(path));
  return true;
}

}  // namespace platform
