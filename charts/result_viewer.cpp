#include "charts/result_viewer.h"

#include <algorithm>
#include <future>
#include <limits>
#include <utility>

#include "charts/analysis_chart.h"
#include "charts/line_fields.h"
#include "charts/raw_scan.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "run/result_files.h"

namespace station {

namespace {

constexpr std::int64_t kCycleTail = 12;  // 8 digits and ".txt"
constexpr std::string_view kCycleSuffix = ".txt";
constexpr int kCycleDigits = 8;
constexpr std::int64_t kLargestCycle = std::numeric_limits<std::int32_t>::max();
// How far a page looks on in the step's direction for a cycle with a file.
constexpr std::int64_t kOnwardTries = 10000;

// The cycle column of a result line, when it reads as an integer.
std::optional<std::int32_t> LineCycle(const std::string& line) {
  LineFields field(line);
  return platform::ParseInteger(field(1, 8));
}

// The memos' views and the raw chart read both RAW memos anew.
void RawMemosReplaced(RunState& run, ViewerOutcome& out) {
  ++run.MemoRwRz0Generation;
  out.rawMemosChanged = true;
}

// The memo emptied; the lines it held go to `released`.
void Release(platform::LineList& memo, std::vector<platform::LineList>& released) {
  if (memo.Empty()) return;
  released.push_back(std::move(memo));
  memo.Clear();
}

// The memo takes the lines; those it held are left in `lines`.
void Take(platform::LineList& memo, platform::LineList& lines) { std::swap(memo, lines); }

void ClearPreviousCycle(RunState& run, std::vector<platform::LineList>& released) {
  Release(run.MemoRwRz1, released);
  run.PrevRawMemoCycle = -1;
  ++run.MemoRwRz0Generation;
}

// Both RAW memos emptied, their cycles -1, the chart redrawn.
void EmptyRawMemos(RunState& run, ViewerOutcome& out) {
  Release(run.MemoRwRz0, out.released);
  Release(run.MemoRwRz1, out.released);
  run.RawMemoCycle = -1;
  run.PrevRawMemoCycle = -1;
  RawMemosReplaced(run, out);
  out.redrawRawChart = true;
}

// The viewer names no file, no object and no cycle, and the memos hold no
// cycle.
void ForgetViewedFile(ResultViewer& v) {
  ResultViewerState& viewer = v.charts.Viewer;
  viewer.ViewedRawFile.clear();
  viewer.PrevRawFile.clear();
  viewer.ViewedRawCycle = -1;
  v.charts.RawChartObjectName.clear();
  v.run.RawMemoCycle = -1;
  v.run.PrevRawMemoCycle = -1;
}

// Nothing viewed: both memos empty, no names, no cycles.
void EmptyViewer(ResultViewer& v, ViewerOutcome& out) {
  EmptyRawMemos(v.run, out);
  ForgetViewedFile(v);
}

// The previous cycle's file as read goes into MemoRwRz1 (or MemoRwRz1 is
// emptied); true when it holds that cycle.
bool CommitPreviousRawCycle(ResultViewer& v, PreviousCycleRead& read, std::vector<platform::LineList>& released) {
  RunState& run = v.run;
  if (!read.path) {
    ClearPreviousCycle(run, released);
    return false;
  }
  v.charts.Viewer.PrevRawFile = *read.path;
  if (!read.lines) {
    ClearPreviousCycle(run, released);
    return false;
  }
  Take(run.MemoRwRz1, *read.lines);
  Release(*read.lines, released);
  run.PrevRawMemoCycle = read.cycle;
  ++run.MemoRwRz0Generation;
  return true;
}

// The folder of a run's cycle files and the start of their names: the path
// without its last 12 characters, split at its last "/".
struct CycleFilePrefix {
  std::string folder;
  std::string name;
};
CycleFilePrefix PrefixOf(std::string_view path) {
  const std::string prefix = platform::CharLeft(path, platform::CharLength(path) - kCycleTail);
  const std::size_t slash = prefix.find_last_of('/');
  return {platform::DirectoryOf(prefix), slash == std::string::npos ? prefix : prefix.substr(slash + 1)};
}

// The cycle whose file name RunCycleFileName writes as these characters
// (PadLeftZeros to 8 digits: exactly 8 digits, or more without a leading 0).
std::optional<std::int32_t> CycleOfDigits(std::string_view digits) {
  if (digits.size() < static_cast<std::size_t>(kCycleDigits) || digits.size() > 10) return std::nullopt;
  if (digits.size() > static_cast<std::size_t>(kCycleDigits) && digits.front() == '0') return std::nullopt;
  std::int64_t cycle = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    cycle = cycle * 10 + (c - '0');
  }
  if (cycle > kLargestCycle) return std::nullopt;
  return static_cast<std::int32_t>(cycle);
}

// The file of the cycle before `cycle` read on a thread of its own beside
// the caller's reads, where the reader reads two files at once: no wait for
// the second long file after the first. The previous cycle's lines are
// always made on such a thread, the shown cycle's on the caller's, so that
// the memory of the lines a read replaces serves the next read of their
// kind. None where it cannot be, or there is no cycle before. Its result,
// not taken, is waited for when it goes.
std::future<PreviousCycleRead> ReadPreviousRawCycleBeside(IResultFileReader& files, const std::string& base,
                                                          std::int32_t cycle) {
  if (!files.ReadsTwoAtOnce() || cycle <= 0) return {};
  return std::async(std::launch::async, [&files, base, cycle] { return ReadPreviousRawCycle(files, base, cycle); });
}

}  // namespace

bool DiskResultFiles::LoadLines(const std::string& path, platform::LineList& lines) { return lines.LoadFile(path); }

bool DiskResultFiles::ListFolder(const std::string& folder, std::vector<std::string>& names) {
  return platform::ListFolder(folder, names);
}

// ---- Checks of result text ---------------------------------------------------------

bool CheckRawMemoCycle(std::span<const std::string> lines, std::int32_t cycle) {
  if (cycle == -1) return false;
  const auto heading = ColumnHeadingIndex(lines);
  if (!heading) return false;
  {
    LineFields field(lines[*heading]);
    if (field(16, 27).empty()) return false;
  }
  bool found = false;
  for (const std::string& line : lines) {
    const auto c = LineCycle(line);
    if (!c || *c == -1) continue;
    if (*c != cycle) return false;
    found = true;
  }
  return found;
}

std::int32_t DetectRawMemoCycle(std::span<const std::string> lines) {
  for (std::size_t k = lines.size(); k > 1; --k) {
    const auto c = LineCycle(lines[k - 1]);
    if (!c || *c == -1) continue;
    return CheckRawMemoCycle(lines, *c) ? *c : -1;
  }
  return -1;
}

std::int32_t ValidateClkResults(std::span<const std::string> lines) {
  if (!ColumnHeadingIndex(lines)) return -1;
  std::int32_t count = 0;
  for (const std::string& line : lines) {
    if (!IsCycleSummary(line)) continue;
    const auto c = LineCycle(line);
    if (!c || *c == -1) continue;
    bool complete = true;
    for (int p = static_cast<int>(AnalysisParam::Ta); complete && p <= static_cast<int>(AnalysisParam::EFe); ++p) {
      complete = SummaryValue(line, static_cast<AnalysisParam>(p)).has_value();
    }
    if (complete) ++count;
  }
  return count;
}

std::optional<std::string> ResultFileObjectName(std::span<const std::string> lines) {
  if (lines.size() < 2) return std::nullopt;
  const std::string& line = lines[1];
  return platform::CharColumns(line, 9, platform::CharLength(line));
}

// ---- Cycle files of a run -------------------------------------------------------------

std::optional<std::string> RunCycleFileName(std::string_view path, std::int64_t cycle) {
  if (platform::CharLength(path) <= kShortestCyclePath) return std::nullopt;
  return RawFileNameOfCycle(path, cycle);
}

std::vector<std::int32_t> RunCyclesAmong(std::string_view path, std::span<const std::string> folderNames) {
  std::vector<std::int32_t> cycles;
  if (platform::CharLength(path) <= kShortestCyclePath) return cycles;
  const std::string prefix = PrefixOf(path).name;
  for (const std::string& name : folderNames) {
    if (name.size() < prefix.size() + kCycleSuffix.size() || !name.starts_with(prefix) || !name.ends_with(kCycleSuffix)) {
      continue;
    }
    const std::string_view digits =
        std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - kCycleSuffix.size());
    if (const auto c = CycleOfDigits(digits)) cycles.push_back(*c);
  }
  std::sort(cycles.begin(), cycles.end());
  cycles.erase(std::unique(cycles.begin(), cycles.end()), cycles.end());
  return cycles;
}

// ---- Operations ---------------------------------------------------------------------

ViewerOutcome ClearRawChart(ResultViewer& v, bool groupLinkedIdle) {
  ViewerOutcome out;
  if (groupLinkedIdle) {
    EmptyRawMemos(v.run, out);
  } else if (!v.charts.Viewer.ViewedRawFile.empty() && v.charts.Viewer.ViewedRawCycle != -1) {
    EmptyViewer(v, out);
  }
  return out;
}

// ---- Reads and commits ------------------------------------------------------------------

PreviousCycleRead ReadPreviousRawCycle(IResultFileReader& files, std::string_view base, std::int32_t cycle) {
  PreviousCycleRead read;
  read.path = cycle <= 0 ? std::nullopt : RunCycleFileName(base, std::int64_t{cycle} - 1);
  if (!read.path) return read;
  read.cycle = cycle - 1;
  platform::LineList lines;
  if (files.LoadLines(*read.path, lines) && CheckRawMemoCycle(lines.Lines(), read.cycle)) read.lines = std::move(lines);
  return read;
}

RawOpenRead ReadRawResultFile(IResultFileReader& files, const std::optional<std::string>& chosen) {
  RawOpenRead read;
  read.chosen = chosen;
  if (!chosen || chosen->empty()) return read;
  // A cycle file's name tells its cycle, and the file holds it but where it
  // was renamed: the previous cycle's file is read beside the chosen one.
  const std::int32_t named =
      platform::CharLength(*chosen) > kShortestCyclePath
          ? CycleOfDigits(platform::CharLeft(platform::CharRight(*chosen, kCycleTail), kCycleDigits)).value_or(-1)
          : -1;
  std::future<PreviousCycleRead> early = ReadPreviousRawCycleBeside(files, *chosen, named);
  read.loaded = files.LoadLines(*chosen, read.lines);
  if (read.loaded) read.cycle = DetectRawMemoCycle(read.lines.Lines());
  if (read.cycle == -1) return read;  // an early read is waited for and let go of
  read.objectName = ResultFileObjectName(read.lines.Lines());
  read.previous = early.valid() && read.cycle == named ? early.get() : ReadPreviousRawCycle(files, *chosen, read.cycle);
  return read;
}

ViewerOutcome CommitRawResultFile(ResultViewer& v, RawOpenRead& read) {
  ViewerOutcome out;
  if (!v.run.Files.RawFileName.empty()) return out;
  if (!read.chosen) {
    EmptyViewer(v, out);
    return out;
  }
  if (read.chosen->empty()) return out;
  if (!read.loaded) {
    // Nothing of another file is shown under this name.
    EmptyViewer(v, out);
    out.message = kRawFileNotOpened;
    return out;
  }
  RunState& run = v.run;
  ResultViewerState& viewer = v.charts.Viewer;
  Take(run.MemoRwRz0, read.lines);
  Release(read.lines, out.released);
  RawMemosReplaced(run, out);
  if (read.cycle == -1) {
    // The memo shows the file as it is; the chart shows nothing of it.
    ForgetViewedFile(v);
    out.redrawRawChart = true;
    out.message = kRawFileCorrupted;
    return out;
  }
  viewer.ViewedRawFile = *read.chosen;
  viewer.ViewedRawCycle = read.cycle;
  run.RawMemoCycle = read.cycle;
  if (read.objectName) v.charts.RawChartObjectName = std::move(*read.objectName);
  CommitPreviousRawCycle(v, read.previous, out.released);
  // The chart follows at its next periodic redraw.
  return out;
}

std::optional<RawPageStart> RawViewPageStart(const ResultViewer& v, std::int32_t step) {
  const ResultViewerState& viewer = v.charts.Viewer;
  if (!v.run.Files.RawFileName.empty()) return std::nullopt;
  if (step == 0 || v.run.RawMemoCycle == -1 || platform::CharLength(viewer.ViewedRawFile) <= kShortestCyclePath) {
    return std::nullopt;
  }
  return RawPageStart{viewer.ViewedRawFile, viewer.ViewedRawCycle, v.run.RawMemoCycle, step};
}

RawPageRead ReadRawViewPage(IResultFileReader& files, const RawPageStart& from) {
  RawPageRead read;
  read.from = from;
  const std::string& base = from.viewedFile;
  const std::int32_t step = from.step;
  const std::int64_t target = std::max<std::int64_t>(std::int64_t{from.viewedCycle} + step, 0);

  // Tries cycle k: true when the search ends there (found, or read and
  // found corrupted).
  const auto tryCycle = [&](std::int64_t k) {
    if (k > kLargestCycle) return false;
    const std::string path = *RunCycleFileName(base, k);
    platform::LineList lines;
    if (!files.LoadLines(path, lines)) return false;
    const auto cycle = static_cast<std::int32_t>(k);
    std::future<PreviousCycleRead> previous = ReadPreviousRawCycleBeside(files, path, cycle);
    if (!CheckRawMemoCycle(lines.Lines(), cycle)) {
      read.message = kPagedRawFileCorrupted;
      return true;
    }
    RawCycleRead& shown = read.shown.emplace();
    shown.objectName = ResultFileObjectName(lines.Lines());
    shown.path = path;
    shown.cycle = cycle;
    shown.lines = std::move(lines);
    shown.previous = previous.valid() ? previous.get() : ReadPreviousRawCycle(files, path, cycle);
    return true;
  };
  if (tryCycle(target)) return read;

  // The cycles that have a file, from one listing of the folder; when the
  // folder cannot be listed, every cycle of a search is tried by its name.
  std::optional<std::vector<std::int32_t>> existing;
  {
    std::vector<std::string> names;
    if (files.ListFolder(PrefixOf(base).folder, names)) existing = RunCyclesAmong(base, names);
  }
  // Tries the cycles from `first` to `last` (inclusive), ascending or
  // descending; true when the search ended.
  const auto search = [&](std::int64_t first, std::int64_t last) {
    const bool up = first <= last;
    if (!existing) {
      for (std::int64_t k = first; up ? k <= last : k >= last; k += up ? 1 : -1) {
        if (k > kLargestCycle) return false;
        if (tryCycle(k)) return true;
      }
      return false;
    }
    const std::int64_t low = std::min(first, last);
    const std::int64_t high = std::max(first, last);
    const auto from = std::lower_bound(existing->begin(), existing->end(), low);
    const auto to = std::upper_bound(existing->begin(), existing->end(), high);
    if (up) {
      for (auto it = from; it != to; ++it) {
        if (tryCycle(*it)) return true;
      }
    } else {
      for (auto it = to; it != from; --it) {
        if (tryCycle(*(it - 1))) return true;
      }
    }
    return false;
  };

  const std::int64_t size = step > 0 ? std::int64_t{step} : -std::int64_t{step};
  // Onward in the step's direction; going down it ends with cycle 0, and
  // from cycle 0 there is nothing further down.
  if (target != 0) {
    const bool ended = step > 0 ? search(target + 1, target + kOnwardTries)
                                : search(target - 1, std::max<std::int64_t>(target - kOnwardTries, 0));
    if (ended) return read;
  }
  // Back toward the cycle viewed, |step| cycles from the target.
  if (step > 0) {
    search(target - 1, target - size);
  } else {
    search(target + 1, target + size);
  }
  return read;
}

ViewerOutcome CommitRawViewPage(ResultViewer& v, RawPageRead& read) {
  ViewerOutcome out;
  if (RawViewPageStart(v, read.from.step) != read.from) return out;
  out.message = read.message;
  if (!read.shown) return out;
  RunState& run = v.run;
  ResultViewerState& viewer = v.charts.Viewer;
  RawCycleRead& shown = *read.shown;
  Take(run.MemoRwRz0, shown.lines);
  Release(shown.lines, out.released);
  run.RawMemoCycle = shown.cycle;
  viewer.ViewedRawFile = shown.path;
  viewer.ViewedRawCycle = shown.cycle;
  if (shown.objectName) v.charts.RawChartObjectName = std::move(*shown.objectName);
  CommitPreviousRawCycle(v, shown.previous, out.released);
  RawMemosReplaced(run, out);
  out.loaded = true;
  out.redrawRawChart = true;
  return out;
}

ClkOpenRead ReadClkResultFile(IResultFileReader& files, const std::optional<std::string>& chosen) {
  ClkOpenRead read;
  read.chosen = chosen;
  if (!chosen || chosen->empty()) return read;
  read.loaded = files.LoadLines(*chosen, read.lines);
  if (read.loaded) read.summaries = ValidateClkResults(read.lines.Lines());
  return read;
}

ViewerOutcome CommitClkResultFile(ResultViewer& v, ClkOpenRead& read) {
  ViewerOutcome out;
  RunState& run = v.run;
  if (!run.Files.RawFileName.empty()) return out;
  const auto empty = [&] {
    Release(run.Memo_Ch1ClkRz, out.released);
    ++run.ClkMemoGeneration;
    v.charts.AnalysisObjectName.clear();
    out.clkMemoChanged = true;
    out.redrawAnalysisChart = true;
  };
  if (!read.chosen || read.chosen->empty()) {
    empty();
    return out;
  }
  if (!read.loaded) {
    out.message = kClkFileNotOpened;
    return out;
  }
  if (read.summaries < 1) {
    empty();
    out.message = kClkFileCorrupted;
    return out;
  }
  Take(run.Memo_Ch1ClkRz, read.lines);
  Release(read.lines, out.released);
  ++run.ClkMemoGeneration;
  if (auto name = ResultFileObjectName(run.Memo_Ch1ClkRz.Lines())) v.charts.AnalysisObjectName = std::move(*name);
  out.clkMemoChanged = true;
  out.redrawAnalysisChart = true;
  return out;
}

// ---- Operations, read and committed at once ----------------------------------------------

ViewerOutcome OpenRawResultFile(ResultViewer& v, const std::optional<std::string>& chosen) {
  if (!v.run.Files.RawFileName.empty()) return {};
  RawOpenRead read = ReadRawResultFile(v.files, chosen);
  return CommitRawResultFile(v, read);
}

bool LoadPreviousRawCycle(ResultViewer& v, bool fromViewer) {
  const std::string& base = fromViewer ? v.charts.Viewer.ViewedRawFile : v.run.Files.RawFileName;
  PreviousCycleRead read = ReadPreviousRawCycle(v.files, base, v.run.RawMemoCycle);
  std::vector<platform::LineList> released;
  return CommitPreviousRawCycle(v, read, released);
}

ViewerOutcome StepRawViewCycle(ResultViewer& v, std::int32_t step) {
  const std::optional<RawPageStart> from = RawViewPageStart(v, step);
  if (!from) return {};
  RawPageRead read = ReadRawViewPage(v.files, *from);
  return CommitRawViewPage(v, read);
}

ViewerOutcome OpenClkResultFile(ResultViewer& v, const std::optional<std::string>& chosen) {
  if (!v.run.Files.RawFileName.empty()) return {};
  ClkOpenRead read = ReadClkResultFile(v.files, chosen);
  return CommitClkResultFile(v, read);
}

}  // namespace station
