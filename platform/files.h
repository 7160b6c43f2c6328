#pragma once
// Whole-file access and durable writes: the few operating-system file calls
// the station's own files need (settings, programs, result files and the
// logger's state file).

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Reads the whole file into `bytes`. False, with `bytes` unchanged, when the
// file cannot be opened or read (a folder included) or holds more than
// maxBytes bytes.
bool ReadWholeFile(const std::string& path, std::string& bytes,
                   std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// Reads the file a part of at most partBytes bytes at a time, handing each
// part to `take` as it comes, so that a long file never needs a buffer of
// its size. False when the file cannot be opened or read (a folder
// included); the parts handed over until then stand.
bool ReadFileInParts(const std::string& path, std::size_t partBytes, const std::function<void(std::string_view)>& take);

// The names of the entries of a folder ("." and ".." left out), in no
// particular order; false, with `names` unchanged, when the folder cannot be
// read.
bool ListFolder(const std::string& folder, std::vector<std::string>& names);

// Writes every byte to the descriptor, retrying after interruptions. False
// on failure, with `written` telling how many bytes went.
bool WriteAll(int fd, std::string_view bytes, std::size_t& written);
bool WriteAll(int fd, std::string_view bytes);

// Makes what was written to the descriptor durable (its data; the
// operating system's fdatasync). False when the disk reported a failure.
bool SyncData(int fd);

// The sync that durable writers use. They take it as a value, so that a test
// can put a slow or failing disk in place of the real one.
using DataSync = std::function<bool(int fd)>;

// The folder part of a path: "." for a bare name, "/" for a file in the root.
std::string DirectoryOf(const std::string& path);

// Makes a new or renamed entry of the folder durable. Best effort: some file
// systems refuse to sync a folder, which loses nothing but that.
void SyncDirectory(const std::string& directory);

// Replaces the file whole or leaves it untouched: the bytes go to
// "<path>.tmp" beside it, are synced, and the temporary file is renamed over
// the target (then the folder is synced). A full disk or a crash never
// leaves a truncated file. False when the file could not be replaced.
bool ReplaceFileWhole(const std::string& path, std::string_view bytes);

}  // namespace platform
