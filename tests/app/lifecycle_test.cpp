/*
 * Tests the main window's close query, the keeping of its position and the reload of a result
 * memo. The close cases feed link state, group mode and the two PC-dependent flags to
 * MayCloseMainWindow and script the operator's answers through a MessageRecorder. They check both
 * the verdict and the exact questions asked. The result-file cases work in a temporary directory
 * of their own per test. They check that a failed reload empties the lines and reports once in the
 * interface language, while a successful one reports nothing.
 */
#include "app/lifecycle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::MessageRecorder;
using Kind = platform::MessageRecorder::Entry::Kind;
using platform::UiLanguage;

// Expected questions are compared whole, so these texts must match the application's character for
// character.
const char* const kTablesEn =
    "Working with tables is impossible without running the application on a PC. Leave the application running?";
const char* const kTablesRu =
    "Работа по таблицам невозможна без работы приложения на ПК. Оставить приложение в работе?";
const char* const kParallelEn =
    "Parallel operation of the Devices is impossible without running the application on the PC. Leave the "
    "application running?";
const char* const kParallelRu =
    "Параллельная работа Приборов невозможна без работы приложения на ПК. Оставить приложение в работе?";

struct CloseCase {
  const char* name;
  // linked, mode, tables and parallel map one-to-one onto GroupLinked, GroupMode,
  // ProgramUsesTables and ParallelRunActive.
  std::uint8_t linked, mode, tables, parallel;
  UiLanguage language;
  // Each answer is given to the next question asked, in order.
  std::vector<bool> answers;           // OK = true, in the order asked
  std::vector<std::string> questions;  // expected, in order
  bool mayClose;
};

TEST(CloseQuery, AsksOnlyWhileTheAnalyzersNeedThePc) {
  // Per these cases, table work only counts while the group is linked and its mode is 2..129, as
  // shown by 2, 10, 71 and 129. Modes 1, 130 and 200 do not count. The table question comes before
  // the parallel one, and OK to either keeps the window open.
  const CloseCase cases[] = {
      {"nothing running", 0, 0, 0, 0, UiLanguage::English, {}, {}, true},
      {"idle group with tables", 1, 1, 1, 0, UiLanguage::English, {}, {}, true},
      {"running group, no table work", 1, 10, 0, 0, UiLanguage::English, {}, {}, true},
      {"table work, group not linked", 0, 10, 1, 0, UiLanguage::English, {}, {}, true},
      {"table work: OK keeps running", 1, 10, 1, 0, UiLanguage::English, {true}, {kTablesEn}, false},
      {"table work: Cancel closes", 1, 10, 1, 0, UiLanguage::English, {false}, {kTablesEn}, true},
      {"test complete counts", 1, 2, 1, 0, UiLanguage::English, {true}, {kTablesEn}, false},
      {"last code below calibration counts", 1, 129, 1, 0, UiLanguage::English, {true}, {kTablesEn}, false},
      {"calibration does not count", 1, 130, 1, 0, UiLanguage::English, {}, {}, true},
      {"alarm code does not count", 1, 200, 1, 0, UiLanguage::English, {}, {}, true},
      {"parallel run: OK keeps running", 0, 0, 0, 1, UiLanguage::English, {true}, {kParallelEn}, false},
      {"parallel run: Cancel closes", 0, 0, 0, 1, UiLanguage::English, {false}, {kParallelEn}, true},
      {"both: OK on the first ends the query", 1, 71, 1, 1, UiLanguage::English, {true}, {kTablesEn}, false},
      {"both: Cancel goes on to the second", 1, 71, 1, 1, UiLanguage::English, {false, true}, {kTablesEn, kParallelEn},
       false},
      {"both: Cancel twice closes", 1, 71, 1, 1, UiLanguage::English, {false, false}, {kTablesEn, kParallelEn}, true},
      {"Russian texts", 1, 71, 1, 1, UiLanguage::Russian, {false, false}, {kTablesRu, kParallelRu}, true},
      {"no language selected asks nothing", 1, 71, 1, 1, UiLanguage::None, {}, {}, true},
  };
  for (const CloseCase& c : cases) {
    station::CloseQueryInputs data;
    data.GroupLinked = c.linked;
    data.GroupMode = c.mode;
    data.ProgramUsesTables = c.tables;
    data.ParallelRunActive = c.parallel;
    MessageRecorder messages;
    messages.answers = c.answers;
    messages.default_answer = false;
    EXPECT_EQ(station::MayCloseMainWindow(data, c.language, messages), c.mayClose) << c.name;
    EXPECT_EQ(messages.Texts(), c.questions) << c.name;
    // Every recorded entry must be a question: a close query never merely shows a message.
    for (const auto& e : messages.entries) EXPECT_EQ(e.kind, Kind::Ask) << c.name;
  }
}

TEST(WindowPosition, KeptOnlyWhenAsked) {
  station::MainWindowState window;
  // Passing false leaves the saved position at its initial 10 and 10 and ignores the given values.
  station::KeepWindowPosition(window, false, 300, 400);
  EXPECT_EQ(window.SavedFormTop, 10);
  EXPECT_EQ(window.SavedFormLeft, 10);
  // Values are stored as given, with no clamping of a negative top or a large left.
  station::KeepWindowPosition(window, true, -20, 2500);
  EXPECT_EQ(window.SavedFormTop, -20);
  EXPECT_EQ(window.SavedFormLeft, 2500);
}

class ResultFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name make the directory unique, so concurrent runs and different
    // tests do not share files.
    dir_ = fs::temp_directory_path() / ("station_lifecycle_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    // Binary mode writes "\r\n" unchanged, so the reload sees exactly these bytes.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  fs::path dir_;
};

TEST_F(ResultFileTest, MissingFileIsReportedOnceInTheInterfaceLanguage) {
  // The file lies in a directory that does not exist, so the open fails.
  const std::string missing = (dir_ / "gone" / "00000007.txt").string();
  const struct {
    station::ResultMemo memo;
    UiLanguage language;
    std::vector<std::string> texts;
  } cases[] = {
      {station::ResultMemo::Raw, UiLanguage::English, {"  Failed to load RAW results file!"}},
      {station::ResultMemo::Raw, UiLanguage::Russian, {"  Не удалось загрузить файл RAW-результатов!"}},
      {station::ResultMemo::Clk, UiLanguage::English, {"  Failed to load CLK results file!"}},
      {station::ResultMemo::Clk, UiLanguage::Russian, {"  Не удалось загрузить файл CLK-результатов!"}},
      {station::ResultMemo::Raw, UiLanguage::None, {}},
  };
  for (const auto& c : cases) {
    MessageRecorder messages;
    platform::LineList lines;
    // A line is put in beforehand to prove that a failed reload clears the memo's lines.
    lines.Append("left over");
    EXPECT_FALSE(station::ReloadResultMemo(c.memo, missing, lines, c.language, messages));
    EXPECT_TRUE(lines.Empty());
    EXPECT_EQ(messages.Texts(), c.texts);
    for (const auto& e : messages.entries) EXPECT_EQ(e.kind, Kind::Show);
  }
}

// A directory path and an empty path each fail with exactly one message, like a missing file.
TEST_F(ResultFileTest, DirectoryAndEmptyNameFailLikeAMissingFile) {
  for (const std::string& path : {dir_.string(), std::string()}) {
    MessageRecorder messages;
    platform::LineList lines;
    EXPECT_FALSE(station::ReloadResultMemo(station::ResultMemo::Clk, path, lines, UiLanguage::English, messages));
    EXPECT_EQ(messages.entries.size(), 1u);
  }
}

TEST_F(ResultFileTest, LoadedFileShowsNoMessage) {
  MessageRecorder messages;
  platform::LineList lines;
  EXPECT_TRUE(station::ReloadResultMemo(station::ResultMemo::Raw, Write("00000003.txt", "h\r\n       3\r\n"), lines,
                                        UiLanguage::English, messages));
  // CRLF line ends are removed and the leading spaces kept, so the file gives exactly two lines.
  EXPECT_EQ(lines.Lines(), (std::vector<std::string>{"h", "       3"}));
  EXPECT_TRUE(messages.entries.empty());
}

}  // namespace
