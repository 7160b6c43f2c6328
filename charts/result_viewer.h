#pragma once
// The result viewer: a RAW result file of an earlier test opened into the
// result memos with the file of the cycle before it, the other cycle files
// of the same run paged through, and a CLK result file opened for the
// analysis chart; the checks a result file passes before it is shown, and
// the Clear button of the raw chart.
//
// Every decision is made here without a window. Files are read through an
// IResultFileReader; what the window does afterwards (a message, a redraw,
// the memo views brought up to their lines) comes back as a ViewerOutcome.
// A file is read whole into a store of its own and checked there: the
// viewer's memos, cycles and names change together, and only for a file
// that passed.
//
// Each operation that reads files comes in two halves as well as whole: a
// read (Read...), which reads and checks the files it needs and touches no
// state, so that it may run on another thread while the window goes on; and
// a commit (Commit...), which takes what was read into the memos and the
// viewer's state at a cost that does not grow with the files: line lists
// are swapped, never copied, and those the memos held go back in the
// outcome, to be let go of where it costs the window nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "charts/chart_state.h"
#include "platform/language.h"
#include "platform/text_files.h"
#include "run/run_state.h"

namespace station {

// Where the viewer reads result files from: the disk, or a test's files.
class IResultFileReader {
 public:
  virtual ~IResultFileReader() = default;
  // Replaces the lines with those of the file (Windows-1251; CR LF, LF or a
  // lone CR end a line); false, with the lines as they were, when the file
  // cannot be read.
  virtual bool LoadLines(const std::string& path, platform::LineList& lines) = 0;
  // The names of a folder's entries; false when the folder cannot be read.
  virtual bool ListFolder(const std::string& folder, std::vector<std::string>& names) = 0;
  // Whether two files may be read at once, from two threads.
  virtual bool ReadsTwoAtOnce() const { return false; }
};

class DiskResultFiles final : public IResultFileReader {
 public:
  bool LoadLines(const std::string& path, platform::LineList& lines) override;
  bool ListFolder(const std::string& folder, std::vector<std::string>& names) override;
  bool ReadsTwoAtOnce() const override { return true; }
};

// ---- Checks of result text ---------------------------------------------------------

// A RAW memo holds cycle n: n is not -1, a column heading stands in its
// first 68 lines with a time heading (characters 16 to 27) that is not
// empty, at least one line's characters 1 to 8 read as n and none reads as
// an integer other than n and -1. Lines whose cycle column is no integer
// (header, empty lines, the end-of-test note) do not count.
bool CheckRawMemoCycle(std::span<const std::string> lines, std::int32_t cycle);

// The cycle a RAW memo holds, or -1: the number of the last line (line 0
// not looked at) whose characters 1 to 8 read as an integer other than -1,
// when the memo holds that cycle.
std::int32_t DetectRawMemoCycle(std::span<const std::string> lines);

// -1 when the CLK lines have no column heading in their first 68 lines;
// otherwise the number of cycle summaries whose cycle reads as an integer
// other than -1 and whose ten fields Ta to EFe all read as numbers.
std::int32_t ValidateClkResults(std::span<const std::string> lines);

// The object name of a result file: its second line from character 9 on
// ("" when that line is shorter); none when it has no second line.
std::optional<std::string> ResultFileObjectName(std::span<const std::string> lines);

// ---- Cycle files of a run -------------------------------------------------------------

// A path of this many characters or fewer names no cycle file.
inline constexpr std::int64_t kShortestCyclePath = 16;

// The RAW file of another cycle of the run `path` belongs to: the path
// without its last 12 characters, the cycle padded with zeros to 8 digits,
// ".txt"; none for a path of 16 characters or fewer.
std::optional<std::string> RunCycleFileName(std::string_view path, std::int64_t cycle);

// The cycles of the run `path` belongs to whose files are among the names
// of its folder, in ascending order: the names that RunCycleFileName gives
// for some cycle from 0 to the largest 32-bit one.
std::vector<std::int32_t> RunCyclesAmong(std::string_view path, std::span<const std::string> folderNames);

// ---- Operations ---------------------------------------------------------------------

// What the viewer works on: the result memos and their cycles (the run's),
// the viewer's state and the raw chart's object name, and the files.
struct ResultViewer {
  RunState& run;
  ChartState& charts;
  IResultFileReader& files;
};

// What the window does after an operation, in this order: the memo views
// follow their lines, the charts are redrawn, the message is shown.
struct ViewerOutcome {
  bool rawMemosChanged = false;  // MemoRwRz0 or MemoRwRz1 replaced or cleared
  bool clkMemoChanged = false;   // Memo_Ch1ClkRz replaced or cleared
  bool redrawRawChart = false;
  bool redrawAnalysisChart = false;
  std::optional<platform::Bilingual> message;
  // A page: a valid cycle file is shown.
  bool loaded = false;
  // The lines the memos held before the operation replaced or cleared them.
  std::vector<platform::LineList> released;
};

inline constexpr platform::Bilingual kRawFileNotOpened = {"  The selected RAW result file could not be opened!",
                                                          "  Выбранный файл RAW-результатов не удалось открыть!"};
inline constexpr platform::Bilingual kRawFileCorrupted = {"  The selected RAW-file is corrupted!",
                                                          "  Выбранный файл RAW-результатов поврежден!"};
inline constexpr platform::Bilingual kPagedRawFileCorrupted = {"  The required RAW result file is corrupted!",
                                                               "  Требуемый файл RAW-результатов поврежден!"};
inline constexpr platform::Bilingual kClkFileCorrupted = {"  The selected CLK-file is corrupted!",
                                                          "  Выбранный файл CLK-результатов поврежден!"};
inline constexpr platform::Bilingual kClkFileNotOpened = {"  The selected CLK-file could not be opened!",
                                                          "  Выбранный файл CLK-результатов не удалось открыть!"};

// The Clear button. With the group linked and idle both RAW memos are
// emptied and their cycles set to -1 (the viewer's file and cycle stay);
// otherwise, while a file is viewed, the viewer is emptied too; otherwise
// nothing happens.
ViewerOutcome ClearRawChart(ResultViewer& v, bool groupLinkedIdle);

// ---- Reads and commits ------------------------------------------------------------------

// The file of the cycle before a shown one, as LoadPreviousRawCycle reads it.
struct PreviousCycleRead {
  std::optional<std::string> path;          // none: no such cycle (cycle 0 or none, or a short path)
  std::int32_t cycle = -1;                  // the cycle it was read for
  std::optional<platform::LineList> lines;  // when the file was read and holds that cycle
};
// Reads the file of the cycle before `cycle` of the run `base` belongs to.
PreviousCycleRead ReadPreviousRawCycle(IResultFileReader& files, std::string_view base, std::int32_t cycle);

// A RAW file read for the open dialog's choice.
struct RawOpenRead {
  std::optional<std::string> chosen;
  bool loaded = false;  // the file could be read
  platform::LineList lines;
  std::int32_t cycle = -1;  // the cycle it holds, -1 none
  std::optional<std::string> objectName;
  PreviousCycleRead previous;
};
// Nothing is read for Cancel or an empty name. Where the reader reads two
// files at once, the file of the cycle before the one the chosen file's
// name gives is read beside it, and used when the file holds that cycle.
RawOpenRead ReadRawResultFile(IResultFileReader& files, const std::optional<std::string>& chosen);
// OpenRawResultFile with the file already read.
ViewerOutcome CommitRawResultFile(ResultViewer& v, RawOpenRead& read);

// Where a page starts from: the viewer's file and cycle and the cycle its
// memo holds, as they stand when the page is asked for.
struct RawPageStart {
  std::string viewedFile;
  std::int32_t viewedCycle = -1;
  std::int32_t memoCycle = -1;
  std::int32_t step = 0;
  friend bool operator==(const RawPageStart&, const RawPageStart&) = default;
};
// None when the viewer does not page (a result file chosen, step 0, no
// cycle in the memo, a short path).
std::optional<RawPageStart> RawViewPageStart(const ResultViewer& v, std::int32_t step);

// A cycle file found by a page, with the file of the cycle before it.
struct RawCycleRead {
  std::string path;
  std::int32_t cycle = -1;
  platform::LineList lines;
  std::optional<std::string> objectName;
  PreviousCycleRead previous;
};
// What a page found: the cycle file to show, or a message for a file that
// ended the search without holding its cycle, or nothing.
struct RawPageRead {
  RawPageStart from;
  std::optional<RawCycleRead> shown;
  std::optional<platform::Bilingual> message;
};
RawPageRead ReadRawViewPage(IResultFileReader& files, const RawPageStart& from);
// StepRawViewCycle with the files already read. A page read from a viewer
// that has moved since (another operation, a result file chosen) changes
// nothing.
ViewerOutcome CommitRawViewPage(ResultViewer& v, RawPageRead& read);

// A CLK file read for its open dialog's choice.
struct ClkOpenRead {
  std::optional<std::string> chosen;
  bool loaded = false;
  platform::LineList lines;
  std::int32_t summaries = -1;  // ValidateClkResults of the lines
};
ClkOpenRead ReadClkResultFile(IResultFileReader& files, const std::optional<std::string>& chosen);
ViewerOutcome CommitClkResultFile(ResultViewer& v, ClkOpenRead& read);

// ---- Operations, read and committed at once ----------------------------------------------

// A RAW file chosen in the open dialog (none: the dialog was cancelled).
// Cancel empties the viewer and redraws; an empty name does nothing; a file
// that cannot be read empties the viewer as Cancel does, with a message. A
// read file goes into MemoRwRz0: with no valid cycle the viewer names
// nothing and the chart is redrawn empty, with a message; otherwise it
// shows the file's cycle with the file of the cycle before it, drawn by the
// next periodic redraw. Nothing happens while a result file is chosen for
// recording (the memos are the logger's).
ViewerOutcome OpenRawResultFile(ResultViewer& v, const std::optional<std::string>& chosen);

// Loads the file of cycle RawMemoCycle - 1 into MemoRwRz1, its path derived
// from ViewedRawFile (fromViewer) or from RawFileName (the start-up), and
// sets PrevRawMemoCycle. True when that file holds that cycle; otherwise
// MemoRwRz1 is emptied and PrevRawMemoCycle is -1. No message.
bool LoadPreviousRawCycle(ResultViewer& v, bool fromViewer);

// Moves the viewer by `step` cycles: to the viewed cycle + step (0 when
// that is below 0); when that cycle has no file, to the nearest cycle with
// a file in the step's direction, at most 10,000 cycles on; when there is
// none, to the nearest one back toward the cycle viewed, at most |step|
// cycles back. The folder is listed once for both searches. `loaded` when a
// valid cycle file is shown; a file that is read but holds no valid cycle
// ends the search with a message. Whatever is not shown leaves the viewer,
// its memos and their cycles as they were. Nothing happens while a result
// file is chosen for recording.
ViewerOutcome StepRawViewCycle(ResultViewer& v, std::int32_t step);

// A CLK file chosen in its open dialog (none: cancelled). Cancel or an empty
// name empties Memo_Ch1ClkRz; a file with no valid cycle summary is refused
// with a message and empties it too; a valid one replaces it and names its
// object. Each redraws the analysis chart. A file that cannot be read
// changes nothing and gives a message. Nothing happens while a result file
// is chosen for recording.
ViewerOutcome OpenClkResultFile(ResultViewer& v, const std::optional<std::string>& chosen);

}  // namespace station
