// The result viewer without a window: the checks of RAW and CLK result
// files, the names of a run's cycle files, opening, paging and clearing over
// a folder of cycle files held in memory (every read and listing counted),
// and the files of a recorded run read from disk.
#include "charts/result_viewer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "result_lines.h"
#include "run/result_files.h"

namespace {

using namespace station;
using chart_test::RawMemo;
using chart_test::RawValues;
using chart_test::Summary;
using Lines = std::vector<std::string>;

// The RAW and CLK column headings in the seconds format; tests splice them into hand-built line
// lists, so a list has, or lacks, the heading that the checks search for.
const std::string kRawHeading = ColumnHeading(ResultFileKind::Raw, TimeFormat::Seconds);
const std::string kClkHeading = ColumnHeading(ResultFileKind::Clk, TimeFormat::Seconds);

// A RAW file of one cycle as the recorder writes it: header, heading, an
// empty line before the stage, three result lines.
Lines RawFile(int cycle) {
  // RawMemo with no values gives the two header lines and the heading. The empty line pushed next
  // stands for the blank the recorder writes before a stage, so every check must step over it.
  Lines lines = RawMemo(cycle, {});
  lines.emplace_back();
  // Three lines of the same cycle at 10, 20 and 30 s with voltages 3.51, 3.52 and 3.53; a
  // temperature of 25 keeps each field a number, below the 136 at which RawLine writes a question
  // mark.
  for (int k = 1; k <= 3; ++k) lines.push_back(chart_test::RawLine(cycle, {10.0 * k, 3.5 + 0.01 * k, -1, 25}));
  return lines;
}

// A folder of result files in memory.
class MemoryFiles final : public IResultFileReader {
 public:
  // Every call counts as a load and records its path, even one that then fails, so tests can
  // assert both how many and which files the viewer tried, in order.
  bool LoadLines(const std::string& path, platform::LineList& lines) override {
    ++loads;
    loaded.push_back(path);
    const auto it = files.find(path);
    // A missing path and a path marked unreadable fail alike, so the viewer sees the same false
    // result for a file that is absent and one it cannot open.
    if (it == files.end() || unreadable.contains(path)) return false;
    std::string text;
    // The lines are joined with newlines and handed to SetText, so the LineList is rebuilt by the
    // same text splitting that a read of real text goes through.
    for (const std::string& line : it->second) text += line + "\n";
    lines.SetText(text);
    return true;
  }
  // The listing is counted before the listable check, so a refused listing still shows in
  // listings.
  bool ListFolder(const std::string& folder, std::vector<std::string>& names) override {
    ++listings;
    // With listable false the viewer must fall back to trying names one by one; names is left as
    // it was.
    if (!listable) return false;
    names.clear();
    for (const auto& [path, lines] : files) {
      // Keeps only paths whose directory is exactly the folder and strips the folder and its
      // separator: "/results/cell-00000005.txt" listed under "/results" gives "cell-00000005.txt".
      if (platform::DirectoryOf(path) == folder) names.push_back(path.substr(folder.size() + 1));
    }
    return true;
  }

  // Keyed by full path; std::map keeps the keys sorted, so a listing comes out in path order, not
  // in the order the test added the files.
  std::map<std::string, Lines> files;
  std::set<std::string> unreadable;
  bool listable = true;
  // View resets these two counters and loaded after opening a file, so later checks count only the
  // calls of the step under test.
  int loads = 0;
  int listings = 0;
  std::vector<std::string> loaded;
};

// The same files read as the disk's are, two at once from two threads.
class TwoAtOnceFiles final : public IResultFileReader {
 public:
  // Holds a reference: the wrapped MemoryFiles must outlive this reader, and its files, counters
  // and loaded list are the ones the test sets up and inspects.
  explicit TwoAtOnceFiles(MemoryFiles& files) : files_(files) {}
  bool LoadLines(const std::string& path, platform::LineList& lines) override {
    // One mutex serializes both calls, because MemoryFiles updates its counters and loaded list
    // with no guard of its own.
    const std::lock_guard lock(mutex_);
    return files_.LoadLines(path, lines);
  }
  bool ListFolder(const std::string& folder, std::vector<std::string>& names) override {
    const std::lock_guard lock(mutex_);
    return files_.ListFolder(folder, names);
  }
  // Reporting true says this reader may be called from two threads at once; the test using it
  // expects the same memos as a single-threaded read would give.
  bool ReadsTwoAtOnce() const override { return true; }

 private:
  MemoryFiles& files_;
  std::mutex mutex_;
};

// The English text of a message; "" for none.
std::string_view English(const std::optional<platform::Bilingual>& message) { return message ? message->en : ""; }

// Every fixture cycle file lies in /results under the base name cell, so MemoryFiles lists them as
// one folder and RunCyclesAmong can find them.
std::string Cell(std::int64_t cycle) { return CycleFileName("/results/cell", cycle); }

class ResultViewerTest : public ::testing::Test {
 protected:
  // A viewer is built anew for each operation over the fixture's run, charts and files, so all the
  // state an operation changes lives in those members and carries over to the next call.
  ResultViewer Viewer() { return {run, charts, files}; }
  void AddCycles(const std::vector<int>& cycles) {
    for (const int c : cycles) files.files[Cell(c)] = RawFile(c);
  }
  // Opens the file of a cycle and forgets the reads it took.
  void View(int cycle) {
    // A failed ASSERT in this helper returns only from the helper; the calling test goes on, with
    // the later checks then failing on a viewer that shows nothing.
    ResultViewer v = Viewer();
    const ViewerOutcome out = OpenRawResultFile(v, Cell(cycle));
    ASSERT_FALSE(out.message) << out.message->en;
    ASSERT_EQ(charts.Viewer.ViewedRawCycle, cycle);
    // The counters are cleared only after the open, so a following page or read is measured alone.
    files.loads = 0;
    files.listings = 0;
    files.loaded.clear();
  }
  ViewerOutcome Step(std::int32_t step) {
    ResultViewer v = Viewer();
    return StepRawViewCycle(v, step);
  }
  // The lines of a cycle's file (as they were, when it has gone since).
  Lines Stored(int cycle) const {
    const auto it = files.files.find(Cell(cycle));
    // A cycle whose file a test has since removed falls back to a fresh RawFile, so ExpectShown
    // still works after files.files is cleared.
    return it == files.files.end() ? RawFile(cycle) : it->second;
  }
  // The viewer shows cycle c with c - 1 (or nothing, -1) beside it.
  void ExpectShown(int cycle, int previous) {
    // Checks both the viewer's record and the run's memos: the first memo must hold the cycle's
    // stored lines, the second the previous cycle's, or nothing when previous is -1.
    EXPECT_EQ(charts.Viewer.ViewedRawFile, Cell(cycle));
    EXPECT_EQ(charts.Viewer.ViewedRawCycle, cycle);
    EXPECT_EQ(run.RawMemoCycle, cycle);
    EXPECT_EQ(run.MemoRwRz0.Lines(), Stored(cycle));
    EXPECT_EQ(run.PrevRawMemoCycle, previous);
    EXPECT_EQ(run.MemoRwRz1.Lines(), previous == -1 ? Lines{} : Stored(previous));
  }

  RunState run;
  ChartState charts;
  MemoryFiles files;
};

// ---- Checks of result text ---------------------------------------------------------

TEST(RawMemoCheck, TheCycleOfAFileIsItsOnlyCycleUnderAHeading) {
  const Lines file = RawFile(5);
  // Inserts one line at a given index into a copy of the recorded cycle 5, so each variant differs
  // from the valid file by that line alone.
  const auto with = [&](std::size_t at, const std::string& line) {
    Lines l = file;
    l.insert(l.begin() + static_cast<std::ptrdiff_t>(at), line);
    return l;
  };
  const auto twoHeaders = [] {
    Lines l(70, "header");
    // With 70 header lines and the heading at index 68, the heading lies past the first 68 lines
    // searched, so the cycle 5 line after it is never read and the result is -1.
    l[68] = kRawHeading;  // the 69th line: beyond the first 68
    l.push_back(chart_test::RawLine(5, {1, 3.5, -1, 25}));
    return l;
  };
  struct Case {
    const char* what;
    Lines lines;
    std::int32_t detected;
  };
  // The cases read: the cycle is the one all lines under the heading share; cycle -1 lines are
  // skipped; any other cycle, in either order, gives -1; a heading with no cycle lines, no heading
  // or a heading too late gives -1; blank, short and non-ASCII lines are passed over.
  const std::vector<Case> cases = {
      {"a recorded cycle", file, 5},
      {"ended by an empty line and the end-of-test note", with(file.size(), EndOfTestNote("01.02.2024 3:04:05")), 5},
      {"a line of cycle -1 among them", with(5, chart_test::RawLine(-1, {1, 3.5, -1, 25})), 5},
      {"a line of another cycle", with(5, chart_test::RawLine(6, {1, 3.5, -1, 25})), -1},
      {"the other cycle's line first", with(4, chart_test::RawLine(4, {1, 3.5, -1, 25})), -1},
      {"a cycle column alone", with(file.size(), "       5"), 5},
      {"a short cycle text", with(file.size(), "5"), 5},
      {"a cycle column with a blank after it", {"m", "o", kRawHeading, "      5 "}, -1},
      {"the heading alone", RawMemo(5, {}), -1},
      {"no heading", Lines(file.begin() + 3, file.end()), -1},
      {"the heading only in the 69th line", twoHeaders(), -1},
      {"a heading without its time heading", {"m", "o", "   Cycle   Step", chart_test::RawLine(5, {})}, -1},
      {"a number only in line 0", {"       5", "o", kRawHeading}, -1},
      {"ragged lines", {"", "5", "  ", kRawHeading, "       5  1CHCC    1", "\xd0\x9f"}, 5},
      {"nothing", {}, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetectRawMemoCycle(c.lines), c.detected) << c.what;
  }
  // CheckRawMemoCycle passes only when the detected cycle equals the given one; a file of cycle -1
  // fails even against -1, since its lines are skipped as in the third case and -1 is what
  // detection returns when nothing is found.
  EXPECT_TRUE(CheckRawMemoCycle(file, 5));
  EXPECT_FALSE(CheckRawMemoCycle(file, 4));
  EXPECT_FALSE(CheckRawMemoCycle(RawFile(-1), -1));
  // The heading may stand in the 68th line.
  Lines late(67, "header");
  late.push_back(kRawHeading);
  late.push_back(chart_test::RawLine(5, {1, 3.5, -1, 25}));
  EXPECT_EQ(DetectRawMemoCycle(late), 5);
}

TEST(ClkCheck, CountsTheCompleteCycleSummariesUnderAHeading) {
  Summary blankIlk;
  blankIlk.ilk = "";
  Summary complete;
  complete.cycle = "2";
  Summary minusOne;
  minusOne.cycle = "-1";
  Summary notACycle;
  notACycle.cycle = "x";
  Summary badEfe;
  badEfe.efe = "9O.0";
  // A summary line is 117 characters (8 + 7 + 12 + 7 + 7 + 6 + 9 + 8 + 8 + 9 + 9 + 9 + 6 + 6 + 6);
  // cutting it to 110 drops all of Efe and the last character of Efq.
  const std::string cutShort = Summary{}.Line().substr(0, 110);
  const Lines head = {"Analyzer: KVR-M1 IP10.0.0.5", "Object: Cell 7", kClkHeading};
  const auto clk = [&](const std::vector<std::string>& body) {
    Lines l = head;
    l.insert(l.end(), body.begin(), body.end());
    return l;
  };
  struct Case {
    const char* what;
    Lines lines;
    std::int32_t count;
  };
  // Only complete summaries of a real cycle count: a blank Ilk, cycle -1, a non-numeric cycle, a
  // letter O in place of a zero, a short line or a step line each give 0; without a heading the
  // result is -1, not 0.
  const std::vector<Case> cases = {
      {"one summary whose Ilk is blank", clk({blankIlk.Line()}), 0},
      {"and one complete summary", clk({blankIlk.Line(), complete.Line()}), 1},
      {"summaries of cycle -1 or no cycle", clk({minusOne.Line(), notACycle.Line()}), 0},
      {"a field that is no number", clk({badEfe.Line()}), 0},
      {"a summary cut short", clk({cutShort}), 0},
      {"a step line is no summary", clk({"       1  4DCCC     1080.00 3.5000 -3.600  25.0"}), 0},
      {"no heading", {complete.Line()}, -1},
      {"nothing", {}, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValidateClkResults(c.lines), c.count) << c.what;
  }
}

// A list of fewer than two lines gives no name; a second line of eight characters or fewer gives
// an empty name. The Cyrillic case shows the ninth character is counted in characters: the prefix
// has eight of them but more bytes.
TEST(ResultFileName, ObjectNameIsTheSecondLineFromItsNinthCharacter) {
  EXPECT_EQ(ResultFileObjectName(Lines{}), std::nullopt);
  EXPECT_EQ(ResultFileObjectName(Lines{"Analyzer"}), std::nullopt);
  EXPECT_EQ(ResultFileObjectName(Lines{"", "Object: Cell 7"}), "Cell 7");
  EXPECT_EQ(ResultFileObjectName(Lines{"", "Объект: Ячейка №2"}), "Ячейка №2");
  EXPECT_EQ(ResultFileObjectName(Lines{"", "Object: "}), "");
  EXPECT_EQ(ResultFileObjectName(Lines{"", "Obj"}), "");
}

// The last 12 characters, here "00000005.txt", are replaced by the cycle and ".txt"; a cycle wider
// than eight digits widens the name, as 123456789 shows.
TEST(ResultFileName, ACycleFileOfTheSameRunReplacesTheLast12Characters) {
  EXPECT_EQ(RunCycleFileName("/r/cell-00000005.txt", 6), "/r/cell-00000006.txt");
  EXPECT_EQ(RunCycleFileName("/r/cell-00000005.txt", 123456789), "/r/cell-123456789.txt");
  // Characters, not bytes: the name is Cyrillic.
  EXPECT_EQ(RunCycleFileName("/д/Испытание-00000001.txt", 0), "/д/Испытание-00000000.txt");
  // A path of 16 characters is refused, while one of 17 ("/abc-...") is accepted, so the path must
  // be longer than 16 characters.
  EXPECT_EQ(RunCycleFileName("/ab-00000005.txt", 4), std::nullopt);  // 16 characters
  EXPECT_EQ(RunCycleFileName("/abc-00000005.txt", 4), "/abc-00000004.txt");
}

TEST(ResultFileName, TheRunsCyclesAreFoundAmongTheFolderNames) {
  // Names are kept only when they have the run's stem, exactly eight digits or a nine- or
  // ten-digit number without a leading zero, and a lower-case ".txt"; 2147483648 is refused as it
  // passes the int32 range, 2147483647 kept.
  const Lines names = {"cell-00000003.txt", "cell-00000000.txt",  "cell-123456789.txt", "cell-0123456789.txt",
                       "cell-0000001.txt",  "cell-00000002.TXT",  "cell-00000004.txt.tmp", "cell-CLK.txt",
                       "cella00000005.txt", "cell-2147483648.txt", "cell-2147483647.txt", "cell-0000000x.txt",
                       "other-00000007.txt"};
  // The cycles come back in ascending order, not in the order the names were listed.
  EXPECT_EQ(RunCyclesAmong("/r/cell-00000001.txt", names), (std::vector<std::int32_t>{0, 3, 123456789, 2147483647}));
  // A name whose last 12 characters begin inside its folder's name.
  EXPECT_EQ(RunCyclesAmong("/results/00000001.txt", Lines{"00000002.txt", "cell-00000003.txt"}),
            std::vector<std::int32_t>{2});
  EXPECT_TRUE(RunCyclesAmong("/ab-00000005.txt", names).empty());
}

// ---- Opening a RAW file ---------------------------------------------------------------------

TEST_F(ResultViewerTest, OpeningAValidFileShowsItsCycleWithTheOneBeforeAndWaitsForThePeriodicRedraw) {
  AddCycles({4, 5});
  // Cycle 4's object line is changed, so the title check below shows the name comes from the
  // opened file and not from its predecessor.
  files.files[Cell(4)][1] = "Объект: Ячейка 6";
  ResultViewer v = Viewer();
  const std::uint64_t generation = run.MemoRwRz0Generation;
  const ViewerOutcome out = OpenRawResultFile(v, Cell(5));
  EXPECT_TRUE(out.rawMemosChanged);
  // The open alone asks for no redraw; the chart is drawn by the periodic redraw, which the raised
  // generation lets see the new memo.
  EXPECT_FALSE(out.redrawRawChart);
  EXPECT_FALSE(out.message);
  ExpectShown(5, 4);
  // The title names the object of the file shown, not of the one before it.
  EXPECT_EQ(charts.RawChartObjectName, "cell");
  EXPECT_EQ(charts.Viewer.PrevRawFile, Cell(4));
  EXPECT_GT(run.MemoRwRz0Generation, generation);
}

TEST_F(ResultViewerTest, ThePreviousCycleReadBesideTheChosenFileIsTheOneItsCycleNeeds) {
  AddCycles({4, 6});
  TwoAtOnceFiles twoAtOnce(files);
  struct Case {
    const char* what;
    Lines chosen;  // the file named as cycle 5's
    std::int32_t cycle;
    std::int32_t previous;
    std::optional<platform::Bilingual> message;
  };
  // A file whose lines hold cycles 5 and 6, so detection gives -1 and the open reports corruption.
  Lines twoCycles = RawFile(5);
  twoCycles.push_back(chart_test::RawLine(6, {}));
  const std::vector<Case> cases = {
      {"the cycle its name gives", RawFile(5), 5, 4, std::nullopt},
      {"renamed from cycle 7's", RawFile(7), 7, 6, std::nullopt},
      {"corrupted", twoCycles, -1, -1, kRawFileCorrupted},
  };
  // The previous cycle follows the cycle found in the file, not its name: a file named as cycle 5
  // but holding cycle 7 brings in cycle 6. The corrupted file's lines still stand in the first
  // memo, with no previous cycle.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files.files[Cell(5)] = c.chosen;
    ResultViewer v{run, charts, twoAtOnce};
    const ViewerOutcome out = OpenRawResultFile(v, Cell(5));
    EXPECT_EQ(English(out.message), English(c.message));
    EXPECT_EQ(run.RawMemoCycle, c.cycle);
    EXPECT_EQ(run.MemoRwRz0.Lines(), c.chosen);
    EXPECT_EQ(run.PrevRawMemoCycle, c.previous);
    if (c.previous != -1) {
      EXPECT_EQ(run.MemoRwRz1.Lines(), Stored(c.previous));
      EXPECT_EQ(charts.Viewer.PrevRawFile, Cell(c.previous));
    }
  }
  // A page reads the previous cycle of the cycle it found beside it too.
  files.files[Cell(5)] = RawFile(5);
  ResultViewer v{run, charts, twoAtOnce};
  ASSERT_FALSE(OpenRawResultFile(v, Cell(5)).message);
  ASSERT_FALSE(StepRawViewCycle(v, 1).message);
  ExpectShown(6, 5);
}

TEST_F(ResultViewerTest, OpenOutcomes) {
  AddCycles({0, 1, 3, 7});
  files.files["/results/two-00000001.txt"] = RawFile(1);
  files.files["/results/two-00000001.txt"].push_back(chart_test::RawLine(2, {}));
  files.unreadable.insert(Cell(7));
  struct Case {
    const char* what;
    std::optional<std::string> chosen;
    std::optional<platform::Bilingual> message;
    bool redraw;
    Lines memo0;  // afterwards
  };
  // Each failure, and a cancelled dialog, empties the viewer and the memos and asks for a redraw;
  // a corrupted file alone leaves its lines in the first memo.
  const std::vector<Case> cases = {
      {"cancelled", std::nullopt, std::nullopt, true, {}},
      {"cannot be read", Cell(7), kRawFileNotOpened, true, {}},
      {"two cycles", "/results/two-00000001.txt", kRawFileCorrupted, true, files.files["/results/two-00000001.txt"]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    View(3);
    charts.RawChartObjectName = "cell";
    ResultViewer v = Viewer();
    const ViewerOutcome out = OpenRawResultFile(v, c.chosen);
    EXPECT_EQ(English(out.message), English(c.message));
    EXPECT_EQ(out.redrawRawChart, c.redraw);
    EXPECT_TRUE(out.rawMemosChanged);
    // Nothing is viewed, and nothing of cycle 3 is left to be drawn.
    EXPECT_EQ(charts.Viewer, ResultViewerState{});
    EXPECT_EQ(charts.RawChartObjectName, "");
    EXPECT_EQ(run.RawMemoCycle, -1);
    EXPECT_EQ(run.PrevRawMemoCycle, -1);
    EXPECT_EQ(run.MemoRwRz0.Lines(), c.memo0);
  }
  // A name left empty changes nothing.
  View(3);
  ResultViewer v = Viewer();
  const ViewerOutcome out = OpenRawResultFile(v, std::string());
  EXPECT_FALSE(out.rawMemosChanged || out.redrawRawChart || out.message);
  ExpectShown(3, -1);
}

TEST_F(ResultViewerTest, NothingOpensOrPagesWhileAResultFileIsChosen) {
  AddCycles({1, 2, 3});
  View(2);
  // A result file chosen for recording blocks every open, page and CLK open: no flag, no read, and
  // the viewer as before.
  run.Files.RawFileName = "/results/run-00000001.txt";
  ResultViewer v = Viewer();
  const ResultViewerState before = charts.Viewer;
  for (const ViewerOutcome& out : {OpenRawResultFile(v, Cell(3)), OpenRawResultFile(v, std::nullopt), Step(1),
                                   OpenClkResultFile(v, std::nullopt)}) {
    EXPECT_FALSE(out.rawMemosChanged || out.clkMemoChanged || out.redrawRawChart || out.redrawAnalysisChart ||
                 out.message);
  }
  EXPECT_EQ(charts.Viewer, before);
  ExpectShown(2, 1);
  EXPECT_EQ(files.loads, 0);
}

// ---- Paging ------------------------------------------------------------------------------

TEST_F(ResultViewerTest, PagesSkipMissingCyclesAndWalkBack) {
  struct Case {
    const char* what;
    std::vector<int> cycles;  // with files
    int from;
    std::int32_t step;
    int shown, previous;
  };
  // Far steps past the last cycle walk back toward it, and steps before cycle 0 stop at the first
  // cycle present. The search goes at most 10,000 names past its target: from cycle 1 a step of
  // 1000 aims at 1001, reaches 9011, but not 11002, which is 10,001 past, so the viewer stays on
  // cycle 1.
  const std::vector<Case> cases = {
      {"> from 5 of 0-9", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 5, 1, 6, 5},
      {"< from 5 of 0-9", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 5, -1, 4, 3},
      {">>>> from 5 of 0-9: nothing on, back to 9", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 5, 1000, 9, 8},
      {">>> from 5 of 0-9", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 5, 100, 9, 8},
      {"<< from 5 to cycle 0", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 5, -10, 0, -1},
      {"<<<< from 3 with cycle 0", {0, 1, 3}, 3, -1000, 0, -1},
      {"<<<< from 3 without cycle 0: back up to 1", {1, 2, 3}, 3, -1000, 1, -1},
      {"> over an unrecorded cycle", {0, 1, 3, 4}, 1, 1, 3, -1},
      {"< over an unrecorded cycle", {0, 1, 3, 4}, 3, -1, 1, 0},
      {"> from the Completion, the last cycle, stays", {0, 1, 3, 4}, 4, 1, 4, 3},
      {">> from 1: on to 12, 11 missing", {1, 12, 13}, 1, 10, 12, -1},
      {">>>> finds a cycle 9,000 on", {1, 9011}, 1, 1000, 9011, -1},
      {">>>> misses a cycle 10,001 past its target", {1, 11002}, 1, 1000, 1, -1},
      {"< from 10,000 finds 1,000", {1000, 10000}, 10000, -1, 1000, -1},
  };
  // Each case runs once with a listing and once with names tried one by one; both must show the
  // same cycles.
  for (const bool listable : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (listable ? "" : ", the folder not listable"));
      files.files.clear();
      files.listable = listable;
      AddCycles(c.cycles);
      View(c.from);
      const ViewerOutcome out = Step(c.step);
      EXPECT_TRUE(out.loaded);
      EXPECT_TRUE(out.redrawRawChart);
      EXPECT_TRUE(out.rawMemosChanged);
      EXPECT_FALSE(out.message);
      ExpectShown(c.shown, c.previous);
      // The folder is listed at most once; with a listing only the files
      // that exist are read besides the target (and the shown cycle's
      // predecessor).
      EXPECT_LE(files.listings, 1);
      if (listable) {
        // With a listing, reads are limited to the target, the cycle found, its predecessor and at
        // most one more, whatever the step.
        EXPECT_LE(files.loads, 4);
      }
    }
  }
}

TEST_F(ResultViewerTest, AtTheLastCycleAPageReadsNoMoreThanAFewFiles) {
  AddCycles({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  View(5);
  Step(1000);
  // Cycle 1005, one listing, then 9 and its predecessor 8.
  EXPECT_EQ(files.listings, 1);
  EXPECT_EQ(files.loaded, (Lines{Cell(1005), Cell(9), Cell(8)}));

  // Without a listing every name is tried, as far as the search goes: 1005,
  // 1006 to 11005, then 1004 down to 9 (and 8 beside it).
  files.listable = false;
  View(5);
  Step(1000);
  // 1005, then 10,000 names from 1006 to 11005, then 996 names from 1004 down to 9, then 8 beside
  // it: 10,998 reads.
  EXPECT_EQ(files.loads, 1 + 10000 + 996 + 1);
  ExpectShown(9, 8);
}

// Corruption is found both in the cycle right after 5 and in cycle 8, reached over the missing 6
// and 7; either way the view and generation stay unchanged.
TEST_F(ResultViewerTest, ACorruptedPageLeavesTheViewerOnTheCycleItShowed) {
  for (const int corrupt : {6, 8}) {
    SCOPED_TRACE(corrupt);
    files.files.clear();
    AddCycles({4, 5, corrupt});
    files.files[Cell(corrupt)].push_back(chart_test::RawLine(corrupt + 1, {}));
    View(5);
    const std::uint64_t generation = run.MemoRwRz0Generation;
    const ViewerOutcome out = Step(1);  // 6, or over the missing 6 and 7 to 8
    ASSERT_TRUE(out.message);
    EXPECT_EQ(out.message->en, kPagedRawFileCorrupted.en);
    EXPECT_EQ(out.message->ru, kPagedRawFileCorrupted.ru);
    EXPECT_FALSE(out.loaded || out.redrawRawChart || out.rawMemosChanged);
    ExpectShown(5, 4);
    EXPECT_EQ(charts.Viewer.PrevRawFile, Cell(4));
    EXPECT_EQ(run.MemoRwRz0Generation, generation);
  }
}

TEST_F(ResultViewerTest, APageThatFindsNothingLeavesTheViewerOnTheCycleItShowed) {
  AddCycles({2, 3});
  View(3);
  // The run's files have gone meanwhile: a page back walks up to cycle
  // 1,000 and finds nothing; the viewer still names cycle 3, whose lines
  // it shows.
  files.files.clear();
  // With no file left, the walk from the target finds nothing, and no flag or message is returned.
  const ViewerOutcome out = Step(-1000);
  EXPECT_FALSE(out.loaded || out.redrawRawChart || out.message);
  ExpectShown(3, 2);
}

TEST_F(ResultViewerTest, PagingDoesNothingWithoutACycleOrWithAShortPath) {
  AddCycles({1, 2, 3});
  View(2);
  // A step of 0 reads nothing and changes nothing.
  EXPECT_FALSE(Step(0).loaded);
  ExpectShown(2, 1);

  // Clear with the group linked and idle keeps the viewer's name, but no
  // cycle is shown to page from.
  ResultViewer v = Viewer();
  // Clearing with a linked idle group empties the memos but keeps the viewer's file name; with the
  // shown cycle at -1, a page has nothing to start from.
  const ViewerOutcome cleared = ClearRawChart(v, true);
  EXPECT_TRUE(cleared.redrawRawChart && cleared.rawMemosChanged);
  EXPECT_EQ(charts.Viewer.ViewedRawFile, Cell(2));
  EXPECT_EQ(run.RawMemoCycle, -1);
  EXPECT_EQ(run.PrevRawMemoCycle, -1);
  EXPECT_TRUE(run.MemoRwRz0.Empty() && run.MemoRwRz1.Empty());
  EXPECT_FALSE(Step(1).loaded);
  EXPECT_EQ(files.loads, 0);

  // A path of 16 characters: no page, no previous cycle.
  files.files["/ab-00000005.txt"] = RawFile(5);
  files.files["/ab-00000004.txt"] = RawFile(4);
  files.files["/ab-00000006.txt"] = RawFile(6);
  // The path is 16 characters, so no cycle file of the run can be named from it: the open succeeds
  // but reads no previous cycle, and a page reads nothing.
  ASSERT_EQ(OpenRawResultFile(v, std::string("/ab-00000005.txt")).message, std::nullopt);
  EXPECT_EQ(run.RawMemoCycle, 5);
  EXPECT_TRUE(run.MemoRwRz1.Empty());
  EXPECT_EQ(run.PrevRawMemoCycle, -1);
  EXPECT_FALSE(Step(1).loaded);
  EXPECT_EQ(charts.Viewer.ViewedRawCycle, 5);
}

TEST_F(ResultViewerTest, ClearEmptiesTheViewerOnlyWhenNoGroupIsLinkedAndIdle) {
  struct Case {
    const char* what;
    bool viewing;
    bool linkedIdle;
    bool memosCleared;
    bool viewerEmptied;
  };
  // With a linked idle group the memos are cleared and the viewer kept; without one the viewer is
  // emptied only when it was viewing, and otherwise the last run's lines stay.
  for (const Case& c : {Case{"linked and idle, viewing", true, true, true, false},
                        Case{"linked and idle, the last run's lines", false, true, true, false},
                        Case{"not idle, viewing", true, false, true, true},
                        Case{"not idle, the last run's lines", false, false, false, false}}) {
    SCOPED_TRACE(c.what);
    files.files.clear();
    charts = ChartState{};
    AddCycles({1, 2});
    View(2);
    if (!c.viewing) charts.Viewer = ResultViewerState{};
    const ResultViewerState before = charts.Viewer;
    ResultViewer v = Viewer();
    const ViewerOutcome out = ClearRawChart(v, c.linkedIdle);
    EXPECT_EQ(out.redrawRawChart, c.memosCleared);
    EXPECT_EQ(run.MemoRwRz0.Empty() && run.MemoRwRz1.Empty(), c.memosCleared);
    EXPECT_EQ(run.RawMemoCycle, c.memosCleared ? -1 : 2);
    EXPECT_EQ(charts.Viewer, c.viewerEmptied ? ResultViewerState{} : before);
  }
}

TEST_F(ResultViewerTest, ThePreviousCycleOfTheRecordedFileAtStartUp) {
  AddCycles({2, 3});
  // As at start-up: the recorded file is named and its lines are loaded into the first memo with
  // their detected cycle, before the previous cycle is looked up.
  run.Files.RawFileName = Cell(3);
  run.MemoRwRz0.SetText("");
  for (const std::string& line : RawFile(3)) run.MemoRwRz0.Append(line);
  run.RawMemoCycle = DetectRawMemoCycle(run.MemoRwRz0.Lines());
  ResultViewer v = Viewer();
  EXPECT_TRUE(LoadPreviousRawCycle(v, false));
  EXPECT_EQ(run.PrevRawMemoCycle, 2);
  EXPECT_EQ(run.MemoRwRz1.Lines(), RawFile(2));
  EXPECT_EQ(charts.Viewer.PrevRawFile, Cell(2));

  // A previous file that holds another cycle is not kept.
  files.files[Cell(2)] = RawFile(1);
  EXPECT_FALSE(LoadPreviousRawCycle(v, false));
  EXPECT_TRUE(run.MemoRwRz1.Empty());
  EXPECT_EQ(run.PrevRawMemoCycle, -1);
  EXPECT_EQ(charts.Viewer.PrevRawFile, Cell(2));
}

// ---- Opening a CLK file -------------------------------------------------------------------

TEST_F(ResultViewerTest, ClkOpenOutcomes) {
  Summary blankIlk;
  blankIlk.ilk = "";
  const Lines valid = {"Analyzer: KVR-M1 IP10.0.0.5", "Object: Cell 7", kClkHeading, Summary{}.Line()};
  files.files["/results/valid-CLK.txt"] = valid;
  files.files["/results/blank-CLK.txt"] = {"", "Object: Cell 8", kClkHeading, blankIlk.Line()};
  files.files["/results/locked-CLK.txt"] = valid;
  files.unreadable.insert("/results/locked-CLK.txt");
  struct Case {
    const char* what;
    std::optional<std::string> chosen;
    std::optional<platform::Bilingual> message;
    bool changed;  // the memo and the chart
    Lines memo;
    std::string object;
  };
  // A file that cannot be read leaves the memo, name and generation untouched. A file with no
  // complete summary, a cancelled choice and an empty name each clear them and ask for a redraw.
  const std::vector<Case> cases = {
      {"valid", "/results/valid-CLK.txt", std::nullopt, true, valid, "Cell 7"},
      {"no complete summary", "/results/blank-CLK.txt", kClkFileCorrupted, true, {}, ""},
      {"cannot be read", "/results/locked-CLK.txt", kClkFileNotOpened, false, {"before"}, "before"},
      {"cancelled", std::nullopt, std::nullopt, true, {}, ""},
      {"an empty name", std::string(), std::nullopt, true, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run.Memo_Ch1ClkRz.SetText("before");
    charts.AnalysisObjectName = "before";
    const std::uint64_t generation = run.ClkMemoGeneration;
    ResultViewer v = Viewer();
    const ViewerOutcome out = OpenClkResultFile(v, c.chosen);
    EXPECT_EQ(English(out.message), English(c.message));
    EXPECT_EQ(out.redrawAnalysisChart, c.changed);
    EXPECT_EQ(out.clkMemoChanged, c.changed);
    EXPECT_EQ(run.ClkMemoGeneration != generation, c.changed);
    EXPECT_EQ(run.Memo_Ch1ClkRz.Lines(), c.memo);
    EXPECT_EQ(charts.AnalysisObjectName, c.object);
  }
  // The same file with one more, complete summary is accepted.
  files.files["/results/blank-CLK.txt"].push_back(Summary{}.Line());
  ResultViewer v = Viewer();
  EXPECT_FALSE(OpenClkResultFile(v, std::string("/results/blank-CLK.txt")).message);
  EXPECT_EQ(charts.AnalysisObjectName, "Cell 8");
}

// ---- Reads apart from their commits ------------------------------------------------------------

// The lines of each list.
std::vector<Lines> LinesOf(const std::vector<platform::LineList>& lists) {
  // Copies each LineList's lines so released lists can be compared by value.
  std::vector<Lines> lines;
  for (const platform::LineList& l : lists) lines.push_back(l.Lines());
  return lines;
}

TEST_F(ResultViewerTest, AReadChangesNothingAndItsCommitHandsBackTheLinesItReplaced) {
  AddCycles({3, 4, 5});
  View(5);
  // A read loads the chosen file and then its previous cycle, but changes nothing shown until it
  // is committed.
  RawOpenRead read = ReadRawResultFile(files, Cell(4));
  EXPECT_EQ(files.loaded, (Lines{Cell(4), Cell(3)}));
  ExpectShown(5, 4);
  ResultViewer v = Viewer();
  const ViewerOutcome out = CommitRawResultFile(v, read);
  ExpectShown(4, 3);
  // The commit hands back the memos it replaced, current first then previous, and reads nothing
  // more.
  EXPECT_EQ(LinesOf(out.released), (std::vector<Lines>{Stored(5), Stored(4)}));
  EXPECT_EQ(files.loads, 2);  // the commit read nothing

  // A page and the Clear button hand theirs back too.
  const std::optional<RawPageStart> from = RawViewPageStart(v, 1);
  ASSERT_TRUE(from);
  RawPageRead page = ReadRawViewPage(files, *from);
  EXPECT_EQ(LinesOf(CommitRawViewPage(v, page).released), (std::vector<Lines>{Stored(4), Stored(3)}));
  ExpectShown(5, 4);
  EXPECT_EQ(LinesOf(ClearRawChart(v, false).released), (std::vector<Lines>{Stored(5), Stored(4)}));
}

TEST_F(ResultViewerTest, AReadTakenInAfterTheViewerMovedOnChangesNothing) {
  AddCycles({0, 1, 2, 3, 4, 5});
  const Lines clk = {"Analyzer: KVR-M1 IP10.0.0.5", "Object: Cell 7", kClkHeading, Summary{}.Line()};
  files.files["/results/cell-CLK.txt"] = clk;
  View(3);
  ResultViewer v = Viewer();
  // A page read from cycle 3, taken in after another operation showed cycle 1.
  RawPageRead page = ReadRawViewPage(files, *RawViewPageStart(v, 1));
  ASSERT_TRUE(page.shown);
  OpenRawResultFile(v, Cell(1));
  ViewerOutcome out = CommitRawViewPage(v, page);
  EXPECT_FALSE(out.rawMemosChanged || out.redrawRawChart || out.loaded || out.message || !out.released.empty());
  ExpectShown(1, 0);

  // Reads taken in after a result file was chosen for recording.
  RawOpenRead open = ReadRawResultFile(files, Cell(5));
  ClkOpenRead clkOpen = ReadClkResultFile(files, std::string("/results/cell-CLK.txt"));
  page = ReadRawViewPage(files, *RawViewPageStart(v, 1));
  // A file chosen for recording after the reads makes every commit do nothing, the CLK one
  // included.
  run.Files.RawFileName = "/results/run-00000001.txt";
  for (const ViewerOutcome& o : {CommitRawResultFile(v, open), CommitClkResultFile(v, clkOpen), CommitRawViewPage(v, page)}) {
    EXPECT_FALSE(o.rawMemosChanged || o.clkMemoChanged || o.redrawRawChart || o.redrawAnalysisChart || o.message);
  }
  ExpectShown(1, 0);
  EXPECT_TRUE(run.Memo_Ch1ClkRz.Empty());
}

// ---- A recorded run on disk ---------------------------------------------------------------------

// The files of a run as the recorder writes them (tests/run/golden, compared
// byte for byte with the recorder's own files by the run tests): cycles 0,
// 1, 3 and the Completion 4, cycle 2 not recorded, the CLK file.
class RecordedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name carries the process id, so runs of the test in parallel processes do not
    // share files; TearDown removes it.
    folder = std::filesystem::temp_directory_path() / ("viewer-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Copies the recorded files of cycles 0, 1, 3 and 4 from the directory VIEWER_GOLDEN_DIR
    // names, leaving cycle 2 absent.
    for (const char* cycle : {"00000000", "00000001", "00000003", "00000004"}) {
      std::filesystem::copy_file(std::string(VIEWER_GOLDEN_DIR) + "/run_raw_" + cycle + ".txt",
                                 folder / (std::string("cell-") + cycle + ".txt"),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::copy_file(std::string(VIEWER_GOLDEN_DIR) + "/run_clk_every_step.txt", folder / "cell-CLK.txt",
                               std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string File(std::int64_t cycle) const { return CycleFileName((folder / "cell").string(), cycle); }

  std::filesystem::path folder;
  RunState run;
  ChartState charts;
  DiskResultFiles disk;
};

TEST_F(RecordedRunTest, TheRunsFilesOpenAndPageFromDisk) {
  ResultViewer v{run, charts, disk};
  ASSERT_FALSE(OpenRawResultFile(v, File(1)).message);
  EXPECT_EQ(run.RawMemoCycle, 1);
  EXPECT_EQ(run.PrevRawMemoCycle, 0);
  EXPECT_EQ(charts.RawChartObjectName, "Cell 7");
  // The second memo holds cycle 0's file as read from disk, compared line for line with the
  // recorder's text.
  EXPECT_EQ(run.MemoRwRz1.Line(14), "       0  1CHCC      360.00 3.6000 3.6000  25.0 0.050000 0.36000 1.29600");

  // From cycle 1 a step of 1 passes the missing cycle 2 to 3, whose predecessor is absent, so no
  // previous cycle is shown.
  EXPECT_TRUE(StepRawViewCycle(v, 1).loaded);  // over the unrecorded cycle 2
  EXPECT_EQ(charts.Viewer.ViewedRawFile, File(3));
  EXPECT_EQ(run.PrevRawMemoCycle, -1);
  EXPECT_TRUE(StepRawViewCycle(v, 1000).loaded);  // the Completion, ended by the end-of-test note
  EXPECT_EQ(charts.Viewer.ViewedRawCycle, 4);
  EXPECT_EQ(run.PrevRawMemoCycle, 3);
  EXPECT_TRUE(StepRawViewCycle(v, -1000).loaded);
  EXPECT_EQ(charts.Viewer.ViewedRawCycle, 0);

  // A line end of a lone CR reads as one.
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(File(3), bytes));
  // Each CRLF becomes a lone CR by erasing the LF after it; the next search starts at the kept CR,
  // which is no longer followed by LF, so it moves on.
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at)) bytes.erase(at + 1, 1);
  std::ofstream(File(3), std::ios::binary) << bytes;
  // From cycle 0 a step of 3 reaches the rewritten cycle 3, which must read as before.
  EXPECT_TRUE(StepRawViewCycle(v, 3).loaded);
  EXPECT_EQ(charts.Viewer.ViewedRawCycle, 3);

  ASSERT_FALSE(OpenClkResultFile(v, (folder / "cell-CLK.txt").string()).message);
  // The recorded CLK file holds four complete summaries.
  EXPECT_EQ(ValidateClkResults(run.Memo_Ch1ClkRz.Lines()), 4);
  EXPECT_EQ(charts.AnalysisObjectName, "Cell 7");
}

TEST(FolderListing, NamesTheEntriesOfAFolder) {
  const auto folder = std::filesystem::temp_directory_path() / ("viewer-list-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "sub");
  std::ofstream(folder / "a-00000001.txt") << "x";
  // A successful listing replaces the stale entry and names both the file and the subfolder.
  std::vector<std::string> names = {"stale"};
  ASSERT_TRUE(platform::ListFolder(folder.string(), names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Lines{"a-00000001.txt", "sub"}));
  names = {"kept"};
  // A failed listing leaves names as it was.
  EXPECT_FALSE(platform::ListFolder((folder / "none").string(), names));
  EXPECT_EQ(names, Lines{"kept"});
  std::filesystem::remove_all(folder);
}

}  // namespace
