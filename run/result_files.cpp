/*
 * Derives the result file names, decides which cycles are recorded, spells dates from pattern
 * strings and builds the header lines of the RAW and CLK files. Every name comes from one base:
 * the chosen name less its last four characters, or the base recovered from a restored RAW name. A
 * cycle's RAW name appends "-", eight digits and ".txt", and BaseOfCycleFileName and
 * CycleOfFileName parse that shape back. CycleLoggingRule combines fixed cycles, multiples of the
 * save interval and a logarithmic ladder. Result lines are read back by 1-based character columns.
 */
#include "run/result_files.h"

#include <algorithm>

#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace station {

namespace {

bool IsRussian(platform::UiLanguage language) { return language == platform::UiLanguage::Russian; }

// The alarm names of modes 200 to 226, in order.
constexpr std::array<std::string_view, 27> kAlarmMnemonics = {
    "OJAL", "OUOT", "OUBT", "OUPS", "OTLD", "OTIV", "OTCR", "OUBC", "OICH", "OIDC", "RUBT", "RUBC", "FMPS", "FINV",
    "FFAN", "OLIV", "OVPW", "UJMN", "UJMX", "ICMX", "IDMX", "TJMN", "TJMX", "PGAL", "TBAL", "PCAL", "MDAL"};

// The step modes an analyzer runs by itself, 10 to 35.
constexpr std::array<std::string_view, 26> kDeviceStepMnemonics = {
    "CHCC", "CHCP", "CHCV", "DCCC", "DCCP", "DCCR", "DCCV", "RLAX", "SCNU", "SCNU", "SCNI", "SCNI", "SCNP",
    "SCNP", "SCNR", "IMPI", "IMPI", "IMPP", "IMPP", "IMPR", "TBLI", "TBLI", "TBLP", "TBLP", "TBLR", "LOGU"};

constexpr std::string_view kCycleFileSuffix = ".txt";
// kCycleFileTail below is 1 + kCycleDigits + the four characters of kCycleFileSuffix, and
// RawFileNameOfCycle and CycleOfFileName use 12 (digits plus suffix), so these numbers must change
// together.
constexpr int kCycleDigits = 8;
// "-" + 8 digits + ".txt"
constexpr int kCycleFileTail = 13;

// An empty string is not all digits, and only ASCII '0' to '9' count.
bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The range is inclusive and 0-based: indices 0-2 are rows 1-3 (Preparation), 3-44 the Program,
// 45-47 the Completion.
bool AnyDescription(const StepDescriptions& d, int first, int last) {
  for (int i = first; i <= last; ++i) {
    if (!d[static_cast<std::size_t>(i)].empty()) return true;
  }
  return false;
}

void AddDescriptions(std::vector<std::string>& lines, const StepDescriptions& d, int first, int last) {
  for (int i = first; i <= last; ++i) {
    if (!d[static_cast<std::size_t>(i)].empty()) lines.push_back(d[static_cast<std::size_t>(i)]);
  }
}

// The degree sign followed by the Cyrillic capital Es: the unit of the
// temperature limits, in both languages.
constexpr std::string_view kDegreesLimit = "\u00B0\u0421";
// The column headings write the degree sign followed by the Latin C.
constexpr std::string_view kDegreesHeading = "\u00B0C";

// Only models 26 to 29 get a line, numbered from 1. Model 27 with ParallelCount 2 gives "Analyzer:
// KVR-M2x2 IP" followed by the MasterAddress text. Any other model gives "", which the header
// still keeps as an empty line.
std::string ModelLine(const ResultHeaderInputs& in) {
  if (in.Model < 26 || in.Model > 29) return "";
  const bool russian = IsRussian(in.UiLanguage);
  // The Russian model name is written in Cyrillic letters.
  std::string line = russian ? "Прибор: \u041A\u0412\u0420-\u041C" : "Analyzer: KVR-M";
  line += std::to_string(in.Model - 25);
  if (in.ParallelCount > 1) line += "x" + std::to_string(in.ParallelCount);
  line += " IP" + in.MasterAddress;
  return line;
}

// The parts follow the HeaderLimit order, so part i reads LimitTexts[i]. An empty text writes "not
// set" without a unit. The Tmax unit carries the closing full stop, so the line ends with "." only
// when Tmax is set.
std::string LimitationLine(ResultFileKind kind, const ResultHeaderInputs& in) {
  const bool russian = IsRussian(in.UiLanguage);
  struct LimitPart {
    std::string_view english, russian, unitEnglish, unitRussian;
  };
  const std::string degreesEnd = std::string(kDegreesLimit) + ".";
  const std::array<LimitPart, 6> parts = {{
      {" Umin: ", " Uмин: ", "V", "В"},
      {"; Umax: ", "; Uмакс: ", "V", "В"},
      {kind == ResultFileKind::Clk ? "; ICHnax: " : "; ICHmax: ", "; ICHмакс: ", "A", "А"},
      {"; IDCHmax: ", "; IDCHмакс: ", "A", "А"},
      {"; Tmin: ", "; Tмин: ", kDegreesLimit, kDegreesLimit},
      {"; Tmax: ", "; Tмакс: ", degreesEnd, degreesEnd},
  }};
  std::string line = russian ? "Ограничение" : "Limitation";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const LimitPart& p = parts[i];
    line += russian ? p.russian : p.english;
    const std::string& text = in.LimitTexts[i];
    if (text.empty()) {
      line += russian ? "не задано" : "not set";
    } else {
      line += text;
      line += russian ? p.unitRussian : p.unitEnglish;
    }
  }
  return line;
}

std::string TwoDigits(int v) { return platform::PadLeftZeros(std::to_string(v), 2); }

}  // namespace

// Explicit codes are checked first, then the ranges, which do not overlap them.
std::string_view StateMnemonic(std::uint8_t mode) {
  switch (mode) {
    case 0: return "INIT";
    case 1: return "IDLE";
    case 2: return "TEND";
    case 5: return "MESR";
    case 70: return "OJCT";
    case 254: return "DVAL";
    case 255: return "ALRM";
    default: break;
  }
  if (mode >= 10 && mode <= 35) return kDeviceStepMnemonics[static_cast<std::size_t>(mode - 10)];
  // The step modes of a PC-driven run, 71 to 95, are named as 10 to 34.
  if (mode >= 71 && mode <= 95) return kDeviceStepMnemonics[static_cast<std::size_t>(mode - 71)];
  if (mode >= 130 && mode <= 172) return "CLBR";
  if (mode >= 200 && mode <= 226) return kAlarmMnemonics[static_cast<std::size_t>(mode - 200)];
  return "????";
}

// ---- File names -------------------------------------------------------------

std::string ResultFileBase(std::string_view chosenName) {
  // CharLength and CharLeft count characters rather than bytes, so a name with Cyrillic letters
  // still loses exactly four characters.
  const std::int64_t n = platform::CharLength(chosenName);
  return platform::CharLeft(chosenName, n - 4);
}

std::string CycleFileName(std::string_view base, std::int64_t cycle) {
  return std::string(base) + "-" + platform::PadLeftZeros(std::to_string(cycle), kCycleDigits) + std::string(kCycleFileSuffix);
}

std::string ClkFileNameOfBase(std::string_view base) { return std::string(base) + "-CLK.txt"; }

// Nothing checks the shape here. "run-00000005.txt" with cycle 12 gives "run-00000012.txt",
// because the "-" stays in the kept part.
std::string RawFileNameOfCycle(std::string_view rawFileName, std::int64_t cycle) {
  const std::int64_t n = platform::CharLength(rawFileName);
  return platform::CharLeft(rawFileName, n - 12) + platform::PadLeftZeros(std::to_string(cycle), kCycleDigits) +
         std::string(kCycleFileSuffix);
}

// "test-00000001.txt" has the tail "-00000001.txt" and gives the base "test". A name of exactly 13
// characters of that shape gives the base "".
std::optional<std::string> BaseOfCycleFileName(std::string_view rawFileName) {
  const std::int64_t n = platform::CharLength(rawFileName);
  if (n < kCycleFileTail) return std::nullopt;
  const std::string tail = platform::CharRight(rawFileName, kCycleFileTail);
  if (tail[0] != '-' || !AllDigits(std::string_view(tail).substr(1, kCycleDigits)) ||
      std::string_view(tail).substr(1 + kCycleDigits) != kCycleFileSuffix) {
    return std::nullopt;
  }
  return platform::CharLeft(rawFileName, n - kCycleFileTail);
}

std::optional<std::int64_t> CycleOfFileName(std::string_view rawFileName) {
  if (!BaseOfCycleFileName(rawFileName)) return std::nullopt;
  // Once the shape is confirmed, the last 12 characters begin with the eight digits, so
  // "-00000123.txt" yields 123.
  const std::string tail = platform::CharRight(rawFileName, 12);
  std::int64_t cycle = 0;
  for (int i = 0; i < kCycleDigits; ++i) cycle = cycle * 10 + (tail[static_cast<std::size_t>(i)] - '0');
  return cycle;
}

// For example, with presetCycles 100 and only Completion rows filled, the first RAW file is that
// of cycle 101.
std::int64_t FirstRecordedCycle(const StepDescriptions& descriptions, std::uint32_t presetCycles) {
  if (AnyDescription(descriptions, 0, 2)) return 0;
  if (AnyDescription(descriptions, 3, 44)) return 1;
  return static_cast<std::int64_t>(presetCycles) + 1;
}

std::optional<ResultFileNames> MakeResultFileNames(std::string_view chosenName, std::string_view restoredRawFileName,
                                                   bool clkChosen, const StepDescriptions& descriptions,
                                                   std::uint32_t presetCycles) {
  std::string base;
  // A chosen name always wins. The restored name counts only if it has the cycle-file shape.
  if (!chosenName.empty()) {
    base = ResultFileBase(chosenName);
  } else if (const auto restored = BaseOfCycleFileName(restoredRawFileName)) {
    base = *restored;
  } else {
    return std::nullopt;
  }
  ResultFileNames names;
  names.ClkFileName = clkChosen ? ClkFileNameOfBase(base) : "";
  names.RawFileName = CycleFileName(base, FirstRecordedCycle(descriptions, presetCycles));
  return names;
}

// ---- Recorded cycles ------------------------------------------------------------

std::int32_t SaveIntervalOfIndex(int index) {
  // Any index outside the list, including -1 for no selection, gives the interval 1.
  if (index < 0 || index >= static_cast<int>(kSaveIntervals.size())) return 1;
  return kSaveIntervals[static_cast<std::size_t>(index)];
}

namespace {

// A row acts only when the interval N is greater than its gate. It then records first..last in
// steps of step, and refuses its excluded values.
struct LadderRow {
  std::int32_t gate;
  std::uint32_t first, last, step;
  std::uint32_t excluded1, excluded2;  // 0: none (0 never reaches the ladder)
};

constexpr std::array<LadderRow, 12> kLadder = {{
    {1, 2, 10, 1, 0, 0},
    {2, 12, 30, 2, 0, 0},
    {5, 35, 80, 5, 0, 0},
    {10, 90, 180, 10, 0, 0},
    {20, 200, 400, 20, 250, 350},
    {50, 450, 900, 50, 0, 0},
    {100, 1000, 2000, 100, 0, 0},
    {200, 2200, 4000, 200, 2500, 3500},
    {500, 4500, 9000, 500, 0, 0},
    {1000, 10000, 20000, 1000, 0, 0},
    {2000, 22000, 40000, 2000, 25000, 35000},
    {5000, 45000, 90000, 5000, 0, 0},
}};

}  // namespace

// P 0 makes every cycle recorded, because any c above 0 exceeds it. Rows are scanned in order, and
// the first excluded match or range match decides. With N 50, c 250 is refused by the gate-20 row
// although 50 divides it. With N 100, c 35 is recorded by the gate-5 row.
bool CycleLoggingRule(std::uint32_t c, std::uint32_t P, std::int32_t N, bool logarithmic) {
  if (c == 0 || c == 1 || c == P || c > P) return true;
  // Only the modulo uses the clamped n. The ladder compares the raw N, so an N below 1 opens no
  // row.
  const std::uint32_t n = N < 1 ? 1u : static_cast<std::uint32_t>(N);
  if (logarithmic) {
    for (const LadderRow& row : kLadder) {
      if (N <= row.gate) continue;
      // While its gate is open a row's excluded values are not recorded,
      // multiples of N or not.
      if (c == row.excluded1 || c == row.excluded2) return false;
      if (c >= row.first && c <= row.last && (c - row.first) % row.step == 0) return true;
    }
  }
  return c % n == 0;
}

bool IsCycleLogged(const CycleLoggingInputs& inputs, std::uint32_t& presetCycles, std::uint32_t cycle) {
  // The preset count is updated before the rule runs, so the rule sees the newly parsed value.
  if (const auto v = platform::ParseInteger(inputs.ClkStText)) presetCycles = static_cast<std::uint32_t>(*v);
  return CycleLoggingRule(cycle, presetCycles, SaveIntervalOfIndex(inputs.HdClkIndex), inputs.Logarithmic);
}

// ---- Dates and times ----------------------------------------------------------------

namespace {

// 0 Monday .. 6 Sunday, of a date of the Gregorian calendar.
int DayOfWeek(int year, int month, int day) {
  static constexpr int kMonthOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // A month outside 1-12 yields 0, that is Monday. The sum is Sunday-based, and the +6 shift turns
  // Sunday 0 into 6 and Monday 1 into 0.
  if (month < 1 || month > 12) return 0;
  const int y = month < 3 ? year - 1 : year;
  const int sundayFirst = (y + y / 4 - y / 100 + y / 400 + kMonthOffsets[month - 1] + day) % 7;
  return (sundayFirst + 6) % 7;
}

}  // namespace

// The pattern is consumed in runs of one repeated character, and the run length picks the form:
// "d" is 5, "dd" is 05, "ddd" gives a short day name.
std::string FormatDateTimePattern(const platform::LocalDateTime& when, std::string_view pattern,
                                  const DateTimeNames& names) {
  std::string out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '\'') {
      const std::size_t end = pattern.find('\'', i + 1);
      // Two adjacent quotes write one quote. An unterminated quote takes the rest of the pattern
      // as literal text.
      if (end == i + 1) {
        out.push_back('\'');
      } else {
        out.append(pattern.substr(i + 1, (end == std::string_view::npos ? pattern.size() : end) - i - 1));
      }
      i = end == std::string_view::npos ? pattern.size() : end + 1;
      continue;
    }
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    // The 12-hour choice looks at the whole pattern. "h" turns 12-hour only if an A or a appears
    // anywhere in it, while "H" stays 24-hour. In "h:mm AP", hour 0 writes 12 and hour 13 writes
    // 1.
    const bool twelveHour = pattern.find_first_of("Aa") != std::string_view::npos;
    switch (c) {
      case 'd':
        if (run >= 3) {
          const int weekday = DayOfWeek(when.year, when.month, when.day);
          out += (run >= 4 ? names.LongDays : names.ShortDays)[static_cast<std::size_t>(weekday)];
        } else {
          out += run == 2 ? TwoDigits(when.day) : std::to_string(when.day);
        }
        break;
      case 'M':
        // MMM or MMMM with a month outside 1-12 falls back to digits rather than indexing out of
        // the name arrays.
        if (run >= 3 && when.month >= 1 && when.month <= 12) {
          out += (run >= 4 ? names.LongMonths : names.ShortMonths)[static_cast<std::size_t>(when.month - 1)];
        } else {
          out += run >= 2 ? TwoDigits(when.month) : std::to_string(when.month);
        }
        break;
      // Any run shorter than four, including "yyy", writes the last two digits of the year.
      case 'y': out += run >= 4 ? platform::PadLeftZeros(std::to_string(when.year), 4) : TwoDigits(when.year % 100); break;
      case 'H':
      case 'h': {
        int hour = when.hour;
        if (c == 'h' && twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
        out += run >= 2 ? TwoDigits(hour) : std::to_string(hour);
        break;
      }
      case 'm': out += run >= 2 ? TwoDigits(when.minute) : std::to_string(when.minute); break;
      case 's': out += run >= 2 ? TwoDigits(when.second) : std::to_string(when.second); break;
      case 'A':
      case 'a': {
        const bool pm = when.hour >= 12;
        out += c == 'A' ? (pm ? "PM" : "AM") : (pm ? "pm" : "am");
        // A following P or p is swallowed, so "AP" writes one marker. A lone "A" writes one too.
        if (i + run < pattern.size() && (pattern[i + run] == 'P' || pattern[i + run] == 'p')) ++run;
        break;
      }
      case 't':
        // The time zone is not part of the system's time texts; a blank
        // before it goes with it.
        if (!out.empty() && out.back() == ' ') out.pop_back();
        break;
      // Unknown characters, such as separators, are copied as many times as they repeat.
      default: out.append(run, c); break;
    }
    i += run;
  }
  return out;
}

std::string ResultDateTimeText(const platform::LocalDateTime& when, const DateTimePatterns& patterns) {
  return FormatDateTimePattern(when, patterns.ShortDate, patterns.Names) + " " +
         FormatDateTimePattern(when, patterns.LongTime, patterns.Names);
}

std::string ClkStartLine(std::string_view dateTimeText) {
  return "Начало тестирования: " + std::string(dateTimeText) + ".";
}

std::string EndOfTestNote(std::string_view dateTimeText) {
  return "Прервано пользователем: " + std::string(dateTimeText);
}

// ---- Headers ----------------------------------------------------------------------

std::string ColumnHeading(ResultFileKind kind, std::optional<TimeFormat> format) {
  // TimeFormat's value indexes these five entries, so the enum's order must match them.
  static constexpr std::array<std::string_view, 5> kRawTime = {"Time,s", "Time,m", "Time,h", "Time,d", "Time"};
  static constexpr std::array<std::string_view, 5> kClkTime = {"Drt,s", "Drt,m", "Drt,h", "Drt,d", "Drt"};
  const bool clk = kind == ResultFileKind::Clk;
  // Without a time format the time heading stays blank.
  const std::string_view time = format ? (clk ? kClkTime : kRawTime)[static_cast<std::size_t>(*format)] : "";
  // The fixed part is 8 + 7 + 12 = 27 characters. RAW adds 45 (total 72) and CLK adds 90 (total
  // 117). The degree sign counts as one character in PadLeft.
  std::string line = platform::PadLeft("Cycle", 8) + platform::PadLeft("Step", 7) + platform::PadLeft(time, 12);
  if (!clk) {
    line += platform::PadLeft("U,V", 7) + platform::PadLeft("I,A", 7) + platform::PadLeft(std::string("T,").append(kDegreesHeading), 6) +
            platform::PadLeft("ESR,Ohm", 9) + platform::PadLeft("Q,Ah", 8) + platform::PadLeft("E,Wh", 8);
    return line;
  }
  line += platform::PadLeft("Ue,V", 7) + platform::PadLeft("Ie,A", 7) + platform::PadLeft(std::string("Ta,").append(kDegreesHeading), 6) +
          platform::PadLeft("ESRa,Ohm", 9) + platform::PadLeft("Q,Ah", 8) + platform::PadLeft("E,Wh", 8) + platform::PadLeft("C,F", 9) +
          platform::PadLeft("ESRc,Ohm", 9) + platform::PadLeft("ESRd,Ohm", 9) + platform::PadLeft("Ilk,A", 6) + platform::PadLeft("EFq,%", 6) +
          platform::PadLeft("EFe,%", 6);
  return line;
}

// The largest header is 1 + 1 + 4 + 44 + 4 + 2 = 56 lines before the heading (57 with the CLK
// start line).
std::vector<std::string> ComposeResultFileHeader(ResultFileKind kind, const ResultHeaderInputs& in) {
  const bool russian = IsRussian(in.UiLanguage);
  const StepDescriptions& d = in.Descriptions;
  std::vector<std::string> lines;
  lines.push_back(ModelLine(in));
  lines.push_back((russian ? "Объект: " : "Object: ") + in.ObjectName);
  if (AnyDescription(d, 0, 2)) {
    lines.emplace_back(russian ? "Подготовка:" : "Preparation:");
    AddDescriptions(lines, d, 0, 2);
  }
  if (AnyDescription(d, 3, 44)) {
    lines.emplace_back(russian ? "Программа:" : "Program:");
    AddDescriptions(lines, d, 3, 44);
    // The preset cycle count is written only when the Program group is.
    lines.push_back((russian ? "Заданное количество циклов: " : "Preset number of cycles: ") + in.CycleCountText + ".");
  }
  if (AnyDescription(d, 45, 47)) {
    lines.emplace_back(russian ? "Завершение:" : "Completion:");
    AddDescriptions(lines, d, 45, 47);
  }
  lines.push_back(LimitationLine(kind, in));
  lines.push_back((russian ? "Период записи данных: " : "Data recording period: ") + in.PeriodText + ".");
  if (kind == ResultFileKind::Clk) lines.push_back(ClkStartLine(in.StartDateTime));
  lines.push_back(ColumnHeading(kind, in.Format));
  return lines;
}

// ---- Reading result lines back --------------------------------------------------

std::string LineColumns(std::string_view line, int first, int last) { return platform::CharColumns(line, first, last); }

std::optional<double> ColumnNumber(std::string_view line, int first, int last) {
  return platform::ParseReal(LineColumns(line, first, last));
}

// The length test requires the line to reach column 15, the end of the Step column. A header line
// fails already at the integer parse of its first eight characters.
std::optional<std::int64_t> ResultLineCycle(std::string_view line) {
  const auto cycle = platform::ParseInteger(LineColumns(line, 1, 8));
  if (!cycle || platform::CharLength(line) < 15) return std::nullopt;
  return *cycle;
}

}  // namespace station
