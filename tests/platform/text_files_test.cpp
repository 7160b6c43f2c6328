#include "platform/text_files.h"

#include "platform/files.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::LineList;
using platform::SplitLines;
using Lines = std::vector<std::string>;

// A fresh directory per test, removed afterwards.
class TextFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("station-text-files-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  void WriteBytes(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string ReadBytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
};

TEST(SplitLines, EveryLineEndCountsOnceAndAFinalOneAddsNothing) {
  struct Case {
    std::string text;
    Lines lines;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"\r\n", {""}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\r", {"a", ""}},  // LF then a lone CR: two line ends
      {"a\r\r\n", {"a", ""}},
      {"\n\n", {"", ""}},
      {"a\rb\rc\nd", {"a", "b", "c", "d"}},  // lone CRs before an LF further on
      {"\r\r\r", {"", "", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << testing::PrintToString(c.text);
}

TEST_F(TextFiles, LoadDecodesWindows1251AndAnyLineEnd) {
  // "Объект: °C" in Windows-1251, mixed line ends, final CR LF.
  WriteBytes("in.txt", "\xCE\xE1\xFA\xE5\xEA\xF2: \xB0" "C\r\nLF\nCR\rlast\r\n");
  LineList list;
  ASSERT_TRUE(list.LoadFile(Path("in.txt")));
  EXPECT_EQ(list.Lines(), (Lines{"Объект: °C", "LF", "CR", "last"}));
  EXPECT_EQ(list.Count(), 4);
  // A letter beyond ASCII anywhere in a line, past its first eight bytes too.
  WriteBytes("letters.txt", "12345678\xC0\r1234567890123456\xFF\n\xB9");
  LineList letters;
  ASSERT_TRUE(letters.LoadFile(Path("letters.txt")));
  EXPECT_EQ(letters.Lines(), (Lines{"12345678А", "1234567890123456я", "№"}));
  EXPECT_EQ(list.Line(0), "Объект: °C");
  EXPECT_EQ(list.Line(4), "");  // past the end
  EXPECT_EQ(list.Line(-1), "");
  EXPECT_EQ(list.LastLine(), "last");
}

TEST_F(TextFiles, LinesSplitTheSameWhereverTheLoadsPartsEnd) {
  // Line ends and letters beyond ASCII at and around the end of the first
  // part (a CR there may be the first half of a CR LF), and a line longer
  // than two parts.
  const std::size_t part = platform::kLoadPartBytes;
  const std::string a(part - 1, 'a');
  const std::vector<std::string> files = {
      a + "\r\nb\r\n",  // CR LF across the parts
      a + "\rb\r\n",     // a lone CR closing the part
      a + "\r",          // ... closing the file
      a + "\n\r\nb",     // LF closing the part, CR LF opening the next
      a + "x\r\nb",      // CR LF opening the next part
      a + "\xC0\xFF\r\n\xB9\r",
      std::string(2 * part + 5, 'z') + "\r\n" + a + "\r\n",
      std::string(part, '\n'),
  };
  for (std::size_t k = 0; k < files.size(); ++k) {
    SCOPED_TRACE("file " + std::to_string(k));
    WriteBytes("parts.txt", files[k]);
    LineList list;
    ASSERT_TRUE(list.LoadFile(Path("parts.txt")));
    Lines expected = SplitLines(files[k]);
    for (std::string& line : expected) line = platform::Cp1251ToUtf8(line);
    EXPECT_EQ(list.Lines(), expected);
  }
}

TEST_F(TextFiles, EmptyFileHasNoLinesAndMissingFileKeepsTheOldOnes) {
  WriteBytes("empty.txt", "");
  LineList list;
  list.Append("old");
  ASSERT_TRUE(list.LoadFile(Path("empty.txt")));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.LastLine(), "");

  list.Append("old");
  EXPECT_FALSE(list.LoadFile(Path("missing.txt")));
  EXPECT_FALSE(list.LoadFile(dir_.string()));  // a directory is not a file
  EXPECT_EQ(list.Lines(), Lines{"old"});
}

TEST_F(TextFiles, AWholeFileReadRefusesMoreBytesThanAllowed) {
  // Larger than one read of the loop, so the limit is met between reads.
  const std::string bytes(100000, 'x');
  WriteBytes("big.txt", bytes);
  std::string read = "old";
  EXPECT_FALSE(platform::ReadWholeFile(Path("big.txt"), read, bytes.size() - 1));
  EXPECT_EQ(read, "old");
  ASSERT_TRUE(platform::ReadWholeFile(Path("big.txt"), read, bytes.size()));
  EXPECT_EQ(read, bytes);
  ASSERT_TRUE(platform::ReadWholeFile(Path("big.txt"), read));
  EXPECT_EQ(read.size(), bytes.size());
}

TEST_F(TextFiles, SaveWritesCrLfAfterEveryLineInWindows1251) {
  LineList list;
  list.Append("Объект: ");
  list.Append("");
  list.Append("25 °C 中");
  ASSERT_TRUE(list.SaveFile(Path("out.txt")));
  EXPECT_EQ(ReadBytes("out.txt"), "\xCE\xE1\xFA\xE5\xEA\xF2: \r\n\r\n25 \xB0" "C ?\r\n");

  LineList back;
  ASSERT_TRUE(back.LoadFile(Path("out.txt")));
  EXPECT_EQ(back.Lines(), (Lines{"Объект: ", "", "25 °C ?"}));

  LineList none;
  ASSERT_TRUE(none.SaveFile(Path("none.txt")));
  EXPECT_EQ(ReadBytes("none.txt"), "");
  EXPECT_FALSE(list.SaveFile(Path("no-such-dir/out.txt")));
}

TEST_F(TextFiles, ALineWithABreakStaysOneLine) {
  LineList list;
  list.Append("a\r\nb");
  list.Append("c");
  ASSERT_TRUE(list.SaveFile(Path("out.txt")));
  LineList back;
  ASSERT_TRUE(back.LoadFile(Path("out.txt")));
  EXPECT_EQ(back.Lines(), (Lines{"a  b", "c"}));
}

}  // namespace
