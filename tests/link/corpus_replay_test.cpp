// Replays the crafted fuzz corpus through the fuzz bodies, so every test run
// (also the one under the sanitizers) checks them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_targets.h"

namespace {

namespace fs = std::filesystem;

// Lists the regular files under LINK_CORPUS_DIR/target and sorts them, so failures always come in
// the same order. directory_iterator throws if the directory is missing.
std::vector<fs::path> CorpusFiles(const char* target) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(LINK_CORPUS_DIR) / target)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Reads the whole file as raw bytes.
std::vector<std::uint8_t> Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FuzzCorpus, ParseReplies) {
  const auto files = CorpusFiles("parse");
  // A minimum count keeps an empty or misplaced corpus from passing with nothing checked. An empty
  // string from a check means no finding.
  ASSERT_GE(files.size(), 10u);
  for (const auto& f : files) {
    const auto bytes = Read(f);
    EXPECT_EQ(linkfuzz::CheckParseReplies(bytes.data(), bytes.size()), "") << f.filename();
  }
}

TEST(FuzzCorpus, LogRecords) {
  const auto files = CorpusFiles("record");
  ASSERT_GE(files.size(), 3u);
  for (const auto& f : files) {
    const auto bytes = Read(f);
    EXPECT_EQ(linkfuzz::CheckLogRecord(bytes.data(), bytes.size()), "") << f.filename();
  }
}

}  // namespace
