// Saving and loading program files, after the dialog has closed: the bytes on
// disk, the path kept, the messages, a save that never destroys the previous
// file and a load that applies all of a file or nothing.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <tuple>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "program/program_block.h"
#include "program_files_support.h"
#include "tests/settings/fake_controls.h"

namespace {

namespace fs = std::filesystem;
using namespace station;
using namespace program_files_test;
using Outcome = ProgramFileOutcome;

// The messages are compared as whole texts, leading spaces included. Item 0 of ComboBLang gives
// the English text, item 1 the Russian one, and -1 gives none.
const char* const kSaveFailedEnglish = "  Test program file could not be saved!";
const char* const kSaveFailedRussian = "  Файл программы тестирования сохранить не удалось!";
const char* const kOpenFailedEnglish = "  Test program file could not be opened!";
const char* const kOpenFailedRussian = "  Файл программы тестирования не удалось открыть!";

// The fake controls, recording every value put into them.
class RecordingControls : public settings_test::FakeControls {
 public:
  // Each setter records the control's name before passing the value on. Tests can then count the
  // controls a load changed, for example 537 for a whole block, or prove that a failed load
  // changed none.
  void SetEditText(const std::string& name, const std::string& text) override {
    sets.push_back(name);
    FakeControls::SetEditText(name, text);
  }
  void SetChecked(const std::string& name, bool checked) override {
    sets.push_back(name);
    FakeControls::SetChecked(name, checked);
  }
  void SetItemIndex(const std::string& name, int index) override {
    sets.push_back(name);
    FakeControls::SetItemIndex(name, index);
  }
  // Item 1 of the language list is the one the save and load messages read as Russian.
  void SetRussian() { lists.at("ComboBLang") = 1; }
  std::vector<std::string> sets;
};

class ProgramFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name holds the process id and the test name, so concurrent runs and separate
    // tests never share files; it is emptied first in case an earlier run left files behind.
    dir_ = fs::temp_directory_path() /
           ("program_files_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    // Owner rights are given back to the folder before it is removed, and errors are ignored so
    // that TearDown itself never throws.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Both pass the fixture's one state, controls and recorder, so a test can chain calls. A chosen
  // path of nullopt stands for a closed dialog.
  ProgramFileResult Save(const std::optional<std::string>& chosen) {
    return SaveProgramFile(state, chosen, controls, messages);
  }
  ProgramFileResult Load(const std::optional<std::string>& chosen) {
    return LoadProgramFile(state, chosen, controls, messages);
  }
  // The controls hold the block.
  void Put(const ProgramBlock& block) {
    const ProgramBlockParse parse = ParseProgramBlock(ToLines(block));
    ASSERT_FALSE(parse.failedLine);
    ApplyProgramBlock(parse.plan, controls);
    // The log is cleared so that later checks see only what the save or load under test set.
    controls.sets.clear();
  }

  fs::path dir_;
  ProgramFileState state;
  RecordingControls controls;
  platform::MessageRecorder messages;
};

// ---- Saving ----

TEST_F(ProgramFileTest, UntouchedEditorIsSavedByteForByte) {
  ASSERT_EQ(Save(Path("design.prg")).outcome, Outcome::Done);
  EXPECT_EQ(ReadBytes(Path("design.prg")), FileBytes(UntouchedEditorLines()));
  EXPECT_EQ(state.ProgramFilePath, Path("design.prg"));
  EXPECT_EQ(state.MemoPrg.Lines(), UntouchedEditorLines());
  EXPECT_TRUE(messages.entries.empty());
  // No file with the .tmp suffix may remain once a save is done.
  EXPECT_FALSE(fs::exists(Path("design.prg.tmp")));
}

TEST_F(ProgramFileTest, CancelledSaveDropsThePathAndWritesNothing) {
  state.ProgramFilePath = "/earlier/program.prg";
  state.MemoPrg.Append("kept");
  EXPECT_EQ(Save(std::nullopt).outcome, Outcome::Cancelled);
  // A cancel clears the kept path, but the memo keeps its earlier lines.
  EXPECT_EQ(state.ProgramFilePath, "");
  EXPECT_EQ(state.MemoPrg.Lines(), Lines{"kept"});
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(ProgramFileTest, EveryStepTypeRoundTripsAndSavesIdenticallyInBothLanguages) {
  Put(EveryStepTypeBlock());
  ASSERT_EQ(Save(Path("a.prg")).outcome, Outcome::Done);
  const std::string saved = ReadBytes(Path("a.prg"));
  EXPECT_EQ(saved, FileBytes(ToLines(EveryStepTypeBlock())));
  // Cyrillic letters are single bytes of the code page.
  EXPECT_NE(saved.find("\xE0\xE1\xE2"), std::string::npos);  // "абв"

  // Into an untouched editor and out again, in the other language.
  const auto before = std::make_tuple(controls.edits, controls.checks, controls.lists);
  RecordingControls fresh;
  fresh.SetRussian();
  ProgramFileState other;
  ASSERT_EQ(LoadProgramFile(other, Path("a.prg"), fresh, messages).outcome, Outcome::Done);
  // 537 setter calls means each line of the block was put into its control once.
  EXPECT_EQ(fresh.sets.size(), 537u);
  // The language list is set back to English before the comparison, since the saved controls were
  // English. It is then set to Russian again to show that the language does not change the saved
  // bytes.
  fresh.lists.at("ComboBLang") = 0;
  EXPECT_EQ(std::make_tuple(fresh.edits, fresh.checks, fresh.lists), before);
  fresh.SetRussian();
  ASSERT_EQ(SaveProgramFile(other, Path("b.prg"), fresh, messages).outcome, Outcome::Done);
  EXPECT_EQ(ReadBytes(Path("b.prg")), saved);
  // A second save of one state gives the same bytes.
  ASSERT_EQ(Save(Path("a.prg")).outcome, Outcome::Done);
  EXPECT_EQ(ReadBytes(Path("a.prg")), saved);
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(ProgramFileTest, AnExistingFileIsReplacedWhole) {
  // The old file is far longer than a program, so equal bytes afterwards prove it was cut to the
  // new length, not overwritten only in part.
  WriteBytes(Path("old.prg"), std::string(100000, 'x'));
  ASSERT_EQ(Save(Path("old.prg")).outcome, Outcome::Done);
  EXPECT_EQ(ReadBytes(Path("old.prg")), FileBytes(UntouchedEditorLines()));
  // Through a link, the file it names is replaced and the link stays.
  WriteBytes(Path("target.prg"), "old");
  // The link must still be a link after the save, with the new bytes in the file it names.
  fs::create_symlink(Path("target.prg"), Path("link.prg"));
  ASSERT_EQ(Save(Path("link.prg")).outcome, Outcome::Done);
  EXPECT_TRUE(fs::is_symlink(Path("link.prg")));
  EXPECT_EQ(ReadBytes(Path("target.prg")), FileBytes(UntouchedEditorLines()));
}

TEST_F(ProgramFileTest, AnUnwritableLocationShowsTheMessageAndKeepsThePath) {
  WriteBytes(Path("plain-file"), "x");
  const std::string inside = Path("plain-file") + "/p.prg";  // a folder that cannot exist
  EXPECT_EQ(Save(inside).outcome, Outcome::WriteFailed);
  // After a failed save, the chosen path stays kept and the memo holds the lines that were to be
  // written.
  EXPECT_EQ(state.ProgramFilePath, inside);
  EXPECT_EQ(state.MemoPrg.Lines(), UntouchedEditorLines());
  controls.SetRussian();
  EXPECT_EQ(Save(Path("missing/p.prg")).outcome, Outcome::WriteFailed);
  controls.lists.at("ComboBLang") = -1;  // neither language: no message
  EXPECT_EQ(Save(inside).outcome, Outcome::WriteFailed);
  // Only two messages appear: the third failure, with no language chosen, adds none.
  EXPECT_EQ(messages.Texts(), (Lines{kSaveFailedEnglish, kSaveFailedRussian}));

  // A read-only file is not replaced.
  WriteBytes(Path("ro.prg"), "keep");
  // Read rights only, for owner, group and others; the save must fail and the old content must
  // stay.
  fs::permissions(Path("ro.prg"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  controls.lists.at("ComboBLang") = 0;
  EXPECT_EQ(Save(Path("ro.prg")).outcome, Outcome::WriteFailed);
  EXPECT_EQ(ReadBytes(Path("ro.prg")), "keep");
  EXPECT_EQ(messages.Texts().back(), kSaveFailedEnglish);
}

// A write that fails half way (a full disk) leaves the previous file whole.
TEST_F(ProgramFileTest, AFailedWriteLeavesThePreviousFileWhole) {
  WriteBytes(Path("p.prg"), "the previous program");
  Put(EveryStepTypeBlock());
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // With a 1000-byte limit, the roughly 1.5 KB block can only be partly written.
  small.rlim_cur = 1000;  // the file is longer
  // SIGXFSZ is ignored so that exceeding the limit makes the write fail with an error, not end the
  // test process.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const ProgramFileResult r = Save(Path("p.prg"));
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(r.outcome, Outcome::WriteFailed);
  EXPECT_EQ(messages.Texts(), Lines{kSaveFailedEnglish});
  EXPECT_EQ(ReadBytes(Path("p.prg")), "the previous program");
  EXPECT_FALSE(fs::exists(Path("p.prg.tmp")));
}

// ---- Loading ----

TEST_F(ProgramFileTest, CancelledLoadDropsThePathAndChangesNothing) {
  state.ProgramFilePath = "/earlier/program.prg";
  EXPECT_EQ(Load(std::nullopt).outcome, Outcome::Cancelled);
  EXPECT_EQ(state.ProgramFilePath, "");
  EXPECT_TRUE(controls.sets.empty());
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(ProgramFileTest, AMissingFileShowsTheMessageAndChangesNothing) {
  state.MemoPrg.Append("earlier");
  EXPECT_EQ(Load(Path("none.prg")).outcome, Outcome::OpenFailed);
  EXPECT_EQ(state.ProgramFilePath, Path("none.prg"));
  EXPECT_EQ(state.MemoPrg.Lines(), Lines{"earlier"});
  EXPECT_TRUE(controls.sets.empty());
  controls.SetRussian();
  // Opening a folder counts as an open failure, here with the Russian message.
  EXPECT_EQ(Load(dir_.string()).outcome, Outcome::OpenFailed);  // a folder
  EXPECT_EQ(messages.Texts(), (Lines{kOpenFailedEnglish, kOpenFailedRussian}));
}

// A file whose block does not convert in full changes no control: the
// load no longer stops half way with a mix of two programs.
TEST_F(ProgramFileTest, AFileThatDoesNotConvertChangesNoControl) {
  struct Case {
    const char* name;
    std::string bytes;
    int failedLine;
  };
  const Lines full = ToLines(EveryStepTypeBlock());
  Lines trailingBlank = full;
  trailingBlank[300] += " ";
  Lines decimalFlag = full;
  decimalFlag[ProgramBlockLine(ColumnDU, 20)] = "1.0";
  for (const Case& c : {Case{"empty", "", 0}, Case{"cut at 60", FileBytes(FirstLines(full, 60)), 96},
                        Case{"cut at 528", FileBytes(FirstLines(full, 528)), 536},
                        Case{"trailing blank", FileBytes(trailingBlank), 300},
                        Case{"decimal flag", FileBytes(decimalFlag), ProgramBlockLine(ColumnDU, 20)}}) {
    SCOPED_TRACE(c.name);
    messages.entries.clear();
    WriteBytes(Path("bad.prg"), c.bytes);
    const ProgramFileResult r = Load(Path("bad.prg"));
    EXPECT_EQ(r.outcome, Outcome::LineFailed);
    EXPECT_EQ(r.failedLine, c.failedLine);
    // A failed conversion sets no control, yet the path is kept, the memo holds the raw file and
    // the English open message is shown.
    EXPECT_TRUE(controls.sets.empty());
    EXPECT_EQ(ToLines(GatherProgramBlock(controls)), UntouchedEditorLines());
    EXPECT_EQ(messages.Texts(), Lines{kOpenFailedEnglish});
    EXPECT_EQ(state.ProgramFilePath, Path("bad.prg"));
    EXPECT_EQ(FileBytes(state.MemoPrg.Lines()), c.bytes);  // the memo holds the file
  }
}

TEST_F(ProgramFileTest, LineEndsOfEveryKindAndExtraLinesLoadTheSame) {
  const Lines block = ToLines(EveryStepTypeBlock());
  Lines longer = block;
  longer.push_back("a line after the block");
  longer.push_back("x");
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"crlf", FileBytes(block)}, {"lf", FileBytes(block, "\n")}, {"cr", FileBytes(block, "\r")},
           {"longer", FileBytes(longer)}}) {
    SCOPED_TRACE(name);
    RecordingControls fresh;
    ProgramFileState other;
    WriteBytes(Path(name + ".prg"), bytes);
    ASSERT_EQ(LoadProgramFile(other, Path(name + ".prg"), fresh, messages).outcome, Outcome::Done);
    EXPECT_EQ(ToLines(GatherProgramBlock(fresh)), block);
    // The memo keeps every line of the file, so the two extra lines make 539; the block alone is
    // 537.
    EXPECT_EQ(other.MemoPrg.Count(), name == "longer" ? 539 : 537);
  }
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(ProgramFileTest, CyrillicTextsPassVerbatimThroughTheCodePage) {
  Lines lines = UntouchedEditorLines();
  lines[48] = "Ёж";
  lines[529] = "ЩЪЫЬ эюя 1,5";
  const std::string bytes = FileBytes(lines);
  EXPECT_NE(bytes.find("\xA8\xE6\r\n"), std::string::npos);  // "Ёж" in two bytes
  WriteBytes(Path("ru.prg"), bytes);
  ASSERT_EQ(Load(Path("ru.prg")).outcome, Outcome::Done);
  EXPECT_EQ(controls.edits.at("EditPrm1Stp01"), "Ёж");
  EXPECT_EQ(controls.edits.at("EditUObjMn"), "ЩЪЫЬ эюя 1,5");
  ASSERT_EQ(Save(Path("again.prg")).outcome, Outcome::Done);
  // Saving the loaded Cyrillic texts again gives back the very same code page bytes.
  EXPECT_EQ(ReadBytes(Path("again.prg")), bytes);
}

}  // namespace
