/*
 * Tests the settings file at two levels. First, the line list: BuildSettingsLines builds it from
 * the fake controls and data, and ApplySettingsLines or ApplySettingsLine applies it back. Second,
 * Settings.bin itself: LoadSettingsFileIn reads it and SaveSettingsFile writes it, in a temporary
 * folder per test. Each Station pairs a FakeControls and a FakeData with a message recorder and a
 * SettingsFileAccess over them, so one station can save and a fresh one can load. The file tests
 * check what a missing, empty, cut, overlong or unreadable file and a failed save leave on disk,
 * which messages appear, and which handlers and table reloads ran.
 */
#include "settings/settings_file.h"
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/settings_codec.h"
#include "settings/settings_layout.h"
#include "fake_controls.h"
#include "settings_file_texts.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/text_files.h"

namespace {

namespace fs = std::filesystem;
using namespace station;
using settings_test::FakeControls;
using settings_test::FakeData;
using settings_test::FileBytesOf;
using settings_test::FirstStartLines;
using settings_test::kOpenEnglish;
using settings_test::kReadEnglish;
using settings_test::kReadRussian;
using settings_test::kWriteEnglish;
using settings_test::kWriteRussian;
using settings_test::ReadBytes;
using settings_test::WriteBytes;
using Lines = std::vector<std::string>;

// at() throws for an index past the layout.
const SettingsLine& Layout(int k) { return SettingsFileLayout().at(static_cast<std::size_t>(k)); }

// A state in which every line differs from its first-start value, written
// as the save writes it.
Lines NonDefaultLines() {
  // A fixed seed makes the generated reals and integers the same on every run, so byte-for-byte
  // comparisons stay repeatable.
  std::mt19937_64 random(4711);
  std::uniform_real_distribution<double> exponent(-7.0, 9.0);
  // One button is turned on in each radio group; every other radio line is written as 0.
  const std::set<std::string> radiosOn = {"RadioBAnLEFq", "RadioBAnRC", "RadioBAnBTa", "RadioB_ClkRzPreview"};
  Lines lines;
  for (int k = 0; k < kSettingsLineCount; ++k) {
    const SettingsLine& d = Layout(k);
    const std::string n = std::to_string(k);
    switch (d.slot) {
      // Leading and trailing spaces and a Cyrillic letter check that edit texts are kept exactly
      // and survive the code page conversion.
      case SettingsSlot::Edit: lines.push_back(" e" + n + " Ю "); break;
      case SettingsSlot::CheckBox: lines.push_back(*d.firstStart == "1" ? "0" : "1"); break;
      case SettingsSlot::RadioButton: lines.push_back(radiosOn.count(d.name) ? "1" : "0"); break;
      case SettingsSlot::List: {
        // Lists with a layout maximum have maximum+1 items; the others use the fake's item count.
        // If the shifted value equals the first-start value, the next line uses +1 instead. For
        // example, first start 0, k=5 and count 2 give (0+1+5)%2 = 0, so 1 is written.
        const int count = d.maximum ? *d.maximum + 1 : FakeControls::ItemCount(d.name);
        lines.push_back(std::to_string((std::stoi(*d.firstStart) + 1 + k) % count));
        if (lines.back() == *d.firstStart) lines.back() = std::to_string((std::stoi(*d.firstStart) + 1) % count);
        break;
      }
      case SettingsSlot::ActivePage: lines.push_back("5"); break;
      case SettingsSlot::WindowHeight: lines.push_back("700"); break;
      case SettingsSlot::WindowWidth: lines.push_back("1000"); break;
      case SettingsSlot::Unused: lines.push_back(""); break;
      default:
        if (d.encoding == SettingsEncoding::Text) {
          lines.push_back("d" + n + " Ж");
        } else if (d.encoding == SettingsEncoding::Real) {
          // Magnitudes run from 1e-7 to 1e9 with a random sign. They are formatted the way the
          // save formats reals, so the expected text matches the written one.
          double x = std::pow(10.0, exponent(random));
          if (random() & 1) x = -x;
          lines.push_back(platform::FormatSettingsReal(x));
        } else if (d.maximum) {
          // Writes a value in 1..maximum, or 0 when that value equals the first-start value. For
          // example, maximum 3 and k=7 give (7%3)+1 = 2.
          lines.push_back(std::to_string((k % *d.maximum) + 1 == std::stoi(*d.firstStart) ? 0 : (k % *d.maximum) + 1));
        } else if (d.slot == SettingsSlot::RecentRecordField) {
          const int field = d.index % kSettingsRecordFieldCount;
          // Step and mode fields are single bytes, so they get 1..255; the other record fields
          // take a full random 32-bit value.
          const bool byte = field == RecordStep || field == RecordMode;
          lines.push_back(std::to_string(byte ? 1 + k % 255 : static_cast<std::int32_t>(random())));
        } else {
          // OR with 1 makes the value odd, so it is never 0.
          lines.push_back(std::to_string(static_cast<std::int32_t>(random() | 1)));
        }
    }
  }
  return lines;
}

// Converts code page 1251 to UTF-8 before splitting, because the file stores each Cyrillic letter
// as a single byte.
Lines LinesOfBytes(const std::string& bytes) { return platform::SplitLines(platform::Cp1251ToUtf8(bytes)); }

// One station's settings: the fake window, its data and its messages.
struct Station {
  FakeControls controls;
  FakeData data;
  platform::MessageRecorder messages;
  std::string settingsDir;
  // Members are built in declaration order, so access is built after the members it refers to.
  // settingsDir starts empty; LoadSettingsFileIn fills it in, or the test sets it.
  SettingsFileAccess access{controls, data.View(), messages, settingsDir};

  // Returns the lines a save would write for the current state, without touching any file.
  Lines Build() const { return BuildSettingsLines(controls, access.Data); }
};

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder name carries the process id and the test name, so parallel runs and separate
    // tests never share a file. Leftovers from an earlier run are removed first.
    dir_ = fs::temp_directory_path() / ("station-settings-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path File() const { return dir_ / "Settings.bin"; }
  std::string Dir() const { return dir_.string(); }

  fs::path dir_;
};

// ---- The state written and read back, without files ----

TEST(SettingsLines, DesignStateGivesTheFirstStartColumn) {
  Station s;
  EXPECT_EQ(s.Build(), FirstStartLines());
}

// Checks that every line survives a round trip through the controls and the data.
TEST(SettingsLines, EveryValueSurvivesAWriteAndARead) {
  const Lines wanted = NonDefaultLines();
  const Lines firstStart = FirstStartLines();
  // Every line differs from its first-start value, but for the radio
  // buttons, of which one per group is on.
  for (int k = 0; k < kSettingsLineCount; ++k) {
    // The unused line and the radios are skipped: radios are set per group, so some of them keep
    // their design value.
    if (k == kSettingsUnusedLine || Layout(k).slot == SettingsSlot::RadioButton) continue;
    EXPECT_NE(wanted[k], firstStart[k]) << "line " << k;
  }
  Station a;
  // std::nullopt is the success result of applying the whole list.
  ASSERT_EQ(ApplySettingsLines(wanted, a.controls, a.access.Data), std::nullopt);
  EXPECT_EQ(a.Build(), wanted);

  // A fresh station fed a's rebuilt lines has to end with the same lines and, below, the same data
  // members.
  Station b;
  ASSERT_EQ(ApplySettingsLines(a.Build(), b.controls, b.access.Data), std::nullopt);
  EXPECT_EQ(b.Build(), wanted);
  EXPECT_TRUE(a.data.Logger == b.data.Logger);
  EXPECT_TRUE(a.data.Charts == b.data.Charts);
  EXPECT_TRUE(a.data.Tables == b.data.Tables);
  EXPECT_TRUE(a.data.ResultFiles == b.data.ResultFiles);
  EXPECT_EQ(b.data.StepESRPeriod, a.data.StepESRPeriod);
  EXPECT_EQ(b.data.SavedFormTop, a.data.SavedFormTop);
  EXPECT_EQ(b.controls.edits.at("Edit_ObjName"), " e539 Ю ");
  EXPECT_EQ(b.data.ProgramFile.ProgramFilePath, "d546 Ж");
  EXPECT_EQ(b.controls.page, 5);
}

TEST(SettingsLines, TextsKeepTheirLineAndRealsAreAlwaysReadable) {
  Station s;
  // A line break inside a text would split the file line, so each \r and each \n becomes a space:
  // "\r\n" gives two spaces.
  s.controls.edits.at("Edit_ObjName") = "two\r\nlines";
  s.data.ResultFiles.RawFileName = "/data/a\nb.txt";
  // NaN and infinities are written as zero, so a later read never fails on them.
  s.data.Logger.PrevRecordTime = std::numeric_limits<double>::quiet_NaN();
  s.data.Logger.Totals.Qch = -std::numeric_limits<double>::infinity();
  const Lines lines = s.Build();
  ASSERT_EQ(lines.size(), 5048u);
  EXPECT_EQ(lines[539], "two  lines");
  EXPECT_EQ(lines[547], "/data/a b.txt");
  EXPECT_EQ(lines[4986], "0.000000000000000000");
  EXPECT_EQ(lines[641], "0.000000000000000000");
  // The file made from these lines splits into the same 5048 lines.
  EXPECT_EQ(LinesOfBytes(FileBytesOf(lines)), lines);
}

// Checks how narrow fields and indexes take out-of-range values.
TEST(SettingsLines, NarrowFieldsKeepTheirLowBitsAndIndexesAreClamped) {
  struct Case {
    int line;
    const char* text;
    std::function<int(const Station&)> value;
    int expected;
  };
  // The cases show a value cut to its field's low bits and then held at the maximum. 65537 in 16
  // bits gives 1, while 600 and -1 (65535 in 16 bits) both give 527. A step of 300 keeps its low
  // byte, 44. The ESR codes and period give 15 for 300, -1 and 20. The page, language and
  // time-format indexes are clamped to their ranges.
  const std::vector<Case> cases = {
      {664, "65537", [](const Station& s) { return s.data.Logger.RecentRecordsPos; }, 1},
      {664, "600", [](const Station& s) { return s.data.Logger.RecentRecordsPos; }, 527},
      {664, "-1", [](const Station& s) { return s.data.Logger.RecentRecordsPos; }, 527},
      {667, "300", [](const Station& s) { return s.data.Logger.RecentRecords[0].step; }, 44},
      {4882 + 2, "-1", [](const Station& s) { return s.data.Logger.RecentRecords[527].mode; }, 255},
      {632, "300", [](const Station& s) { return s.data.Logger.StageEsrCodes[0]; }, 15},
      {633, "-1", [](const Station& s) { return s.data.Logger.StageEsrCodes[1]; }, 15},
      {4890, "20", [](const Station& s) { return s.data.StepESRPeriod[0]; }, 15},
      {4985, "7", [](const Station& s) { return s.data.StepESRDuration[47]; }, 7},
      {627, "9", [](const Station& s) { return s.controls.page; }, 6},
      {627, "-3", [](const Station& s) { return s.controls.page; }, 0},
      {5045, "7", [](const Station& s) { return s.controls.lists.at("ComboBLang"); }, 1},
      {5045, "-1", [](const Station& s) { return s.controls.lists.at("ComboBLang"); }, 0},
      {544, "9", [](const Station& s) { return s.controls.lists.at("ComboB_TmFrmt"); }, 4},
      {544, "-1", [](const Station& s) { return s.controls.lists.at("ComboB_TmFrmt"); }, 0},
      // Other lists take the index as read: outside the items, nothing selected.
      {2, "25", [](const Station& s) { return s.controls.lists.at("ComboBMdStp01"); }, -1},
      {434, "-1", [](const Station& s) { return s.controls.lists.at("ComboBESRStp01"); }, -1},
      {551, "-16776961", [](const Station& s) { return s.data.Charts.RawChartColors[0].ToInt(); }, -16776961},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + " " + c.text);
    Station s;
    // ApplySettingsLine returns whether the line accepted the text.
    ASSERT_TRUE(ApplySettingsLine(c.line, c.text, s.controls, s.access.Data));
    EXPECT_EQ(c.value(s), c.expected);
  }
}

// Checks that bad numbers are refused and change nothing, and that the unused line accepts any
// text.
TEST(SettingsLines, BadNumbersChangeNothingAndLine580TakesAnything) {
  Station s;
  // These lines include integer, list, page and language lines; each one must refuse every text
  // listed.
  for (int line : {1, 2, 541, 627, 630, 636, 638, 664, 669, 5045}) {
    for (const char* text : {"", "x", "1.5", "nan", " 1 "}) {
      // "1.5" and " 1 " are skipped on real-valued lines, where the test treats them as
      // acceptable.
      const bool realText = std::string(text) == "1.5" || std::string(text) == " 1 ";
      if (Layout(line).encoding == SettingsEncoding::Real && realText) continue;
      EXPECT_FALSE(ApplySettingsLine(line, text, s.controls, s.access.Data)) << line << " '" << text << "'";
    }
  }
  EXPECT_TRUE(ApplySettingsLine(kSettingsUnusedLine, "garbage", s.controls, s.access.Data));
  // The refused texts left every line at its first-start value.
  EXPECT_EQ(s.Build(), FirstStartLines());
}

// Checks which recent records count as used after a load.
TEST(SettingsLines, RestoredRecentRecordsAreUsedUnlessAllZero) {
  Lines lines = FirstStartLines();
  // Each recent record spans 8 lines starting at 666. Records 3 and 4 get one nonzero field each,
  // so they are the only records expected to be used.
  lines[666 + 8 * 3 + RecordVoltage] = "3.500000000000000000";
  lines[666 + 8 * 4 + RecordMode] = "13";
  Station s;
  s.data.Logger.RecentRecords[5].used = true;  // a slot the file says is empty
  ASSERT_EQ(ApplySettingsLines(lines, s.controls, s.access.Data), std::nullopt);
  for (int i = 0; i < kRecentRecordCount; ++i) {
    EXPECT_EQ(s.data.Logger.RecentRecords[i].used, i == 3 || i == 4) << i;
  }
}

// ---- Handlers while the lines are applied ----

TEST(SettingsLoad, EachLineTakesEffectAtOnceWithTheToolkitsHandlers) {
  Lines lines = FirstStartLines();
  // Finds the layout line by control name; a name missing from the layout fails the test.
  auto set = [&](const std::string& name, const std::string& value) {
    for (int k = 0; k < kSettingsLineCount; ++k) {
      if (Layout(k).name == name) {
        lines[k] = value;
        return;
      }
    }
    FAIL() << name;
  };
  set("Edit_ObjName", "Cell 7");
  set("CheckBAuto_IP01", "1");
  set("CheckB_ChrtPnts", "1");
  set("RadioBAnLQ", "1");
  set("RadioBAnLE", "5");  // a second left series button: the later one wins
  set("CheckB_AnChrtPnts", "1");
  set("Edit_AnESR1", "0.5");
  set("RadioBAnBTa", "1");
  set("RadioB_ClkRzPreview", "1");  // no handler of its own
  set("RadioB_RAWRzPreview", "0");
  set("CheckB_Clk1Hd", "0");  // unchanged: no handler
  set("CheckB_Prll", "1");
  set("CheckB_IP03", "1");
  set("CheckBAuto_IP05", "1");
  set("ComboBLang", "1");
  set("MF.Height", "700");
  set("MF.Width", "500");  // below the minimum: the window keeps 891

  Station s;
  std::vector<std::string> seenByRedraw;
  // Captures the state only from the CheckB_AnChrtPnts handler, which sits between the lines
  // already applied and those still pending.
  s.controls.onHandler = [&](const std::string& name) {
    if (name != "CheckB_AnChrtPnts") return;
    // A full refresh pass inside the handler sees the lines before it
    // applied and the ones after it still at design values.
    seenByRedraw = {s.controls.edits.at("Edit_ObjName"), s.controls.edits.at("Edit_AnESR1"),
                    std::to_string(s.controls.lists.at("ComboBLang"))};
  };
  ASSERT_EQ(ApplySettingsLines(lines, s.controls, s.access.Data), std::nullopt);
  // The expected events follow file order. RadioB_ClkRzPreview has no handler, CheckB_Clk1Hd keeps
  // its value, and edits and lists never fire. The single FormResize comes from the height; the
  // width 500 is raised to 891, which the window already has.
  EXPECT_EQ(s.controls.events, (std::vector<std::string>{
                                   "click CheckBAuto_IP01", "click CheckB_ChrtPnts", "click RadioBAnLQ",
                                   "click RadioBAnLE", "click CheckB_AnChrtPnts", "click RadioBAnBTa", "FormResize",
                                   "click CheckB_Prll", "click CheckB_IP03", "click CheckBAuto_IP05"}));
  // Edit_AnESR1 and ComboBLang still hold their design values when the handler runs.
  EXPECT_EQ(seenByRedraw, (std::vector<std::string>{"Cell 7", "", "0"}));
  // Turning on RadioBAnLE cleared RadioBAnLQ, which is in the same group.
  EXPECT_FALSE(s.controls.checks.at("RadioBAnLQ"));
  EXPECT_TRUE(s.controls.checks.at("RadioBAnLE"));
  EXPECT_TRUE(s.controls.checks.at("RadioB_ClkRzPreview"));
  EXPECT_FALSE(s.controls.checks.at("RadioB_RAWRzPreview"));
  EXPECT_EQ(s.controls.height, 700);
  EXPECT_EQ(s.controls.width, 891);
}

// ---- Settings.bin on disk ----

TEST_F(SettingsFileTest, FirstStartWritesTheFirstStartValuesAndTheNextStartReadsThem) {
  Station first;
  // With no file yet, the load reports OpenFailed and shows the English open message. It also
  // records the folder, writes the first-start file and runs no handler.
  const SettingsLoadResult r = LoadSettingsFileIn(first.access, Dir());
  EXPECT_EQ(r.outcome, SettingsLoadOutcome::OpenFailed);
  EXPECT_EQ(first.messages.Texts(), std::vector<std::string>{kOpenEnglish});
  EXPECT_EQ(first.settingsDir, Dir());
  const std::string bytes = ReadBytes(File());
  EXPECT_EQ(bytes, FileBytesOf(FirstStartLines()));
  EXPECT_EQ(LinesOfBytes(bytes).size(), 5048u);
  EXPECT_EQ(LinesOfBytes(bytes)[5045], "0");
  EXPECT_EQ(LinesOfBytes(bytes)[636], "0.000000000000000000");
  EXPECT_TRUE(first.controls.events.empty());
  // No .bad copy is made when there was nothing to keep.
  EXPECT_FALSE(fs::exists(dir_ / "Settings.bin.bad"));

  // The file just written reads cleanly, with no message and no handler.
  Station second;
  EXPECT_EQ(LoadSettingsFileIn(second.access, Dir()).outcome, SettingsLoadOutcome::Read);
  EXPECT_TRUE(second.messages.entries.empty());
  EXPECT_TRUE(second.controls.events.empty());
}

TEST_F(SettingsFileTest, EveryValueSurvivesTheFileByteForByte) {
  Station a;
  ASSERT_EQ(ApplySettingsLines(NonDefaultLines(), a.controls, a.access.Data), std::nullopt);
  a.settingsDir = Dir();
  // a never loaded, so its folder is set by hand.
  ASSERT_TRUE(SaveSettingsFile(a.access));
  const std::string saved = ReadBytes(File());

  Station b;
  EXPECT_EQ(LoadSettingsFileIn(b.access, Dir()).outcome, SettingsLoadOutcome::Read);
  EXPECT_TRUE(b.messages.entries.empty());
  // Saving b again must reproduce a's bytes exactly, so a load loses and reformats nothing.
  ASSERT_TRUE(SaveSettingsFile(b.access));
  EXPECT_EQ(ReadBytes(File()), saved);
  // Every table named is reloaded once the whole file is read, in this order.
  ASSERT_GE(b.controls.events.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(b.controls.events.end() - 3, b.controls.events.end()),
            (std::vector<std::string>{"LoadCurrentTable", "LoadPowerTable", "LoadResistanceTable"}));
}

TEST_F(SettingsFileTest, CyrillicTextsAreSingleBytesInTheFile) {
  Station a;
  a.settingsDir = Dir();
  a.controls.edits.at("Edit_ObjName") = "Объект №7";
  a.data.ResultFiles.RawFileName = "/данные/Испытание-00000001.txt";
  ASSERT_TRUE(SaveSettingsFile(a.access));
  const Lines raw = platform::SplitLines(ReadBytes(File()));
  // Each Cyrillic letter and the number sign take one byte in the file.
  EXPECT_EQ(raw[539], "\xCE\xE1\xFA\xE5\xEA\xF2 \xB9" "7");
  // The path has 15 Cyrillic letters, two bytes each in UTF-8 and one in the file, hence 15 bytes
  // fewer.
  EXPECT_EQ(raw[547].size(), std::string("/данные/Испытание-00000001.txt").size() - 15);

  Station b;
  EXPECT_EQ(LoadSettingsFileIn(b.access, Dir()).outcome, SettingsLoadOutcome::Read);
  EXPECT_EQ(b.controls.edits.at("Edit_ObjName"), "Объект №7");
  EXPECT_EQ(b.data.ResultFiles.RawFileName, "/данные/Испытание-00000001.txt");
}

TEST_F(SettingsFileTest, TablesAreReloadedOnlyWhenNamedAndOnlyAfterACompleteRead) {
  Lines lines = FirstStartLines();
  // Only two table lines are given a path, so only two reloads are expected, in the fixed order
  // current then resistance.
  lines[661] = "/tables/i.csv";
  lines[663] = "/tables/r.csv";
  lines[575] = "1";  // a handler early in the file
  WriteBytes(File(), FileBytesOf(lines));
  Station s;
  EXPECT_EQ(LoadSettingsFileIn(s.access, Dir()).outcome, SettingsLoadOutcome::Read);
  EXPECT_EQ(s.controls.events,
            (std::vector<std::string>{"click CheckB_ChrtPnts", "LoadCurrentTable", "LoadResistanceTable"}));

  // A bad number near the end fails the read after the early handler has already run; no table is
  // reloaded after that.
  lines[5000] = "x";
  WriteBytes(File(), FileBytesOf(lines));
  Station failed;
  EXPECT_EQ(LoadSettingsFileIn(failed.access, Dir()).outcome, SettingsLoadOutcome::ReadFailed);
  EXPECT_EQ(failed.controls.events, std::vector<std::string>{"click CheckB_ChrtPnts"});
}

TEST_F(SettingsFileTest, AnUnwritableFolderReportsTheOpenAndEveryWrite) {
  // A plain file where the folder should be makes the open fail and then the first-start rewrite
  // fail too.
  const fs::path notADirectory = dir_ / "plain-file";
  WriteBytes(notADirectory, "x");
  Station s;
  EXPECT_EQ(LoadSettingsFileIn(s.access, notADirectory.string()).outcome, SettingsLoadOutcome::OpenFailed);
  EXPECT_EQ(s.messages.Texts(), (std::vector<std::string>{kOpenEnglish, kWriteEnglish}));
  EXPECT_EQ(s.Build(), FirstStartLines());
  // Each failed save adds one write message.
  EXPECT_FALSE(SaveSettingsFile(s.access));
  s.controls.lists.at("ComboBLang") = 1;
  EXPECT_FALSE(SaveSettingsFile(s.access));
  // The message language follows ComboBLang at the moment of the save, so switching it to 1 gives
  // the Russian text.
  EXPECT_EQ(s.messages.Texts(), (std::vector<std::string>{kOpenEnglish, kWriteEnglish, kWriteEnglish, kWriteRussian}));
}

TEST_F(SettingsFileTest, AnEmptyFileFailsOnLine1AndIsKept) {
  // The empty file is kept as Settings.bin.bad and replaced by the first-start file.
  WriteBytes(File(), "");
  Station s;
  const SettingsLoadResult r = LoadSettingsFileIn(s.access, Dir());
  EXPECT_EQ(r.outcome, SettingsLoadOutcome::ReadFailed);
  EXPECT_EQ(r.failedLine, 1);
  EXPECT_EQ(s.messages.Texts(), std::vector<std::string>{kReadEnglish});
  EXPECT_EQ(ReadBytes(File()), FileBytesOf(FirstStartLines()));
  ASSERT_TRUE(fs::exists(dir_ / "Settings.bin.bad"));
  EXPECT_EQ(ReadBytes(dir_ / "Settings.bin.bad"), "");
}

TEST_F(SettingsFileTest, AFileCutAfterLine545KeepsWhatWasReadAndTheRestAtDesign) {
  const Lines full = NonDefaultLines();
  const std::string cut = FileBytesOf(Lines(full.begin(), full.begin() + 546));
  WriteBytes(File(), cut);
  Station s;
  s.data.ProgramFile.ProgramFilePath = "left over";  // line 546 reads as "" past the end
  const SettingsLoadResult r = LoadSettingsFileIn(s.access, Dir());
  EXPECT_EQ(r.outcome, SettingsLoadOutcome::ReadFailed);
  EXPECT_EQ(r.failedLine, 550);
  EXPECT_EQ(s.messages.Texts(), std::vector<std::string>{kReadEnglish});
  EXPECT_EQ(s.data.ProgramFile.ProgramFilePath, "");
  EXPECT_EQ(ReadBytes(dir_ / "Settings.bin.bad"), cut);

  Lines expected = FirstStartLines();
  std::copy(full.begin(), full.begin() + 546, expected.begin());
  const Lines rewritten = LinesOfBytes(ReadBytes(File()));
  EXPECT_EQ(rewritten, expected);
  // No table is reloaded after a failed read.
  for (const auto& e : s.controls.events) EXPECT_EQ(e.rfind("Load", 0), std::string::npos) << e;
}

TEST_F(SettingsFileTest, TheReadFailureSpeaksTheLanguageRestoredSoFar) {
  // Sets the language line to Russian in an otherwise first-start file.
  Lines russian = FirstStartLines();
  russian[5045] = "1";
  struct Case {
    int badLine;
    const char* message;
    const char* languageAfter;
  };
  // A bad line before the language line or on it (5045) leaves the language at 0 and the message
  // in English. A bad line after it (5047) finds Russian already applied.
  for (const Case& c : {Case{300, kReadEnglish, "0"}, Case{5045, kReadEnglish, "0"}, Case{5047, kReadRussian, "1"}}) {
    SCOPED_TRACE(c.badLine);
    Lines lines = russian;
    // "1,5" is refused on each of these lines.
    lines[c.badLine] = "1,5";
    WriteBytes(File(), FileBytesOf(lines));
    Station s;
    const SettingsLoadResult r = LoadSettingsFileIn(s.access, Dir());
    EXPECT_EQ(r.failedLine, c.badLine);
    EXPECT_EQ(s.messages.Texts(), std::vector<std::string>{c.message});
    const Lines rewritten = LinesOfBytes(ReadBytes(File()));
    ASSERT_EQ(rewritten.size(), 5048u);
    EXPECT_EQ(rewritten[5045], c.languageAfter);
    // The rewrite keeps the language reached so far and puts the bad line back to its first-start
    // value.
    EXPECT_EQ(rewritten[c.badLine], FirstStartLines()[c.badLine]);
    EXPECT_EQ(ReadBytes(dir_ / "Settings.bin.bad"), FileBytesOf(lines));
  }
}

TEST_F(SettingsFileTest, LinesBeyondTheLastAreIgnoredAndTheNextSaveWritesExactly5048) {
  Lines lines = FirstStartLines();
  // Any text on the unused line, extra lines and an unterminated tail are all accepted, and the
  // next save drops them.
  lines[kSettingsUnusedLine] = "anything at all";
  lines.push_back("extra");
  lines.push_back("1.5");
  std::string bytes = FileBytesOf(lines);
  bytes += "no line end";
  WriteBytes(File(), bytes);
  Station s;
  EXPECT_EQ(LoadSettingsFileIn(s.access, Dir()).outcome, SettingsLoadOutcome::Read);
  EXPECT_TRUE(s.messages.entries.empty());
  ASSERT_TRUE(SaveSettingsFile(s.access));
  EXPECT_EQ(ReadBytes(File()), FileBytesOf(FirstStartLines()));
}

TEST_F(SettingsFileTest, AnUnreadableFileIsMovedAsideBeforeTheRewrite) {
  // A directory at the file's path cannot be read as the file. It is moved to .bad with its
  // contents, and a first-start file is written in its place.
  fs::create_directory(File());  // something that cannot be read as a file
  WriteBytes(File() / "inside", "kept");
  Station s;
  EXPECT_EQ(LoadSettingsFileIn(s.access, Dir()).outcome, SettingsLoadOutcome::OpenFailed);
  EXPECT_EQ(s.messages.Texts(), std::vector<std::string>{kOpenEnglish});
  EXPECT_EQ(ReadBytes(dir_ / "Settings.bin.bad" / "inside"), "kept");
  EXPECT_EQ(ReadBytes(File()), FileBytesOf(FirstStartLines()));
}

// A save that cannot finish (here: the disk is full after 2000 bytes) leaves
// the previous file exactly as it was and no temporary file behind.
TEST_F(SettingsFileTest, AFailedSaveLeavesThePreviousFileWhole) {
  Station s;
  // Writes the first-start file that the failed save has to leave intact.
  ASSERT_EQ(LoadSettingsFileIn(s.access, Dir()).outcome, SettingsLoadOutcome::OpenFailed);
  const std::string before = ReadBytes(File());
  s.messages.entries.clear();
  s.controls.edits.at("Edit_ObjName") = "changed";

  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 2000;
  // Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; with the signal
  // ignored, the write fails with an error instead.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  // The limit covers only the save and is restored right after, so ReadBytes and the later save
  // run normally.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = SaveSettingsFile(s.access);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(s.messages.Texts(), std::vector<std::string>{kWriteEnglish});
  EXPECT_EQ(ReadBytes(File()), before);
  // The save goes through Settings.bin.tmp, and a failed save leaves none behind.
  EXPECT_FALSE(fs::exists(dir_ / "Settings.bin.tmp"));
  // Once the limit is lifted, the same state saves normally.
  EXPECT_TRUE(SaveSettingsFile(s.access));
  EXPECT_EQ(LinesOfBytes(ReadBytes(File()))[539], "changed");
}

TEST_F(SettingsFileTest, ReplaceFileWholeReplacesOrLeavesUntouched) {
  const fs::path target = dir_ / "f.txt";
  ASSERT_TRUE(platform::ReplaceFileWhole(target.string(), "one"));
  EXPECT_EQ(ReadBytes(target), "one");
  ASSERT_TRUE(platform::ReplaceFileWhole(target.string(), "two"));
  EXPECT_EQ(ReadBytes(target), "two");
  // A target that cannot be replaced (a directory with content).
  const fs::path blocked = dir_ / "blocked";
  // A file cannot replace a non-empty directory, so the call fails and leaves both the directory
  // and no blocked.tmp.
  fs::create_directories(blocked / "x");
  EXPECT_FALSE(platform::ReplaceFileWhole(blocked.string(), "three"));
  EXPECT_TRUE(fs::is_directory(blocked / "x"));
  EXPECT_FALSE(fs::exists(dir_ / "blocked.tmp"));
}

}  // namespace
