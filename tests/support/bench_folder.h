#pragma once
// A folder for a benchmark's files in the current directory (on the disk
// result files would be on, not in memory), removed with its files at the
// end.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace benchfolder {

class BenchFolder {
 public:
  explicit BenchFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::current_path() / (prefix + "-XXXXXX")).string();
    path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : ".";
  }
  ~BenchFolder() {
    std::error_code ec;
    if (path_ != ".") std::filesystem::remove_all(path_, ec);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace benchfolder
