#pragma once
// The result files of a test: their names (one RAW file per recorded cycle
// and one CLK file), which cycles are recorded, the four-letter names of the
// device modes in the result lines, and the header lines both kinds of file
// begin with. Everything here is a plain function of its arguments.
//
// Texts are UTF-8; the files are written in Windows-1251 by the output layer
// (run/result_output.h). Widths and positions count characters.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/language.h"
#include "run/formatting.h"

namespace station {

enum class ResultFileKind { Raw, Clk };

// The four letters written for a device mode in column 12-15 of a result
// line ("????" for a code without a name).
std::string_view StateMnemonic(std::uint8_t mode);

// ---- File names -----------------------------------------------------------

inline constexpr int kStepDescriptionCount = 48;
using StepDescriptions = std::array<std::string, kStepDescriptionCount>;

// The chosen result file name without its last 4 characters, whatever they
// are ("" for a name of 4 characters or fewer).
std::string ResultFileBase(std::string_view chosenName);

// The RAW file of cycle c: base + "-" + c zero-padded to 8 digits + ".txt".
std::string CycleFileName(std::string_view base, std::int64_t cycle);

// The CLK file: base + "-CLK.txt".
std::string ClkFileNameOfBase(std::string_view base);

// Another cycle's RAW file: the last 12 characters (8 digits and ".txt")
// replaced by those of the cycle.
std::string RawFileNameOfCycle(std::string_view rawFileName, std::int64_t cycle);

// The base of a RAW file name that has the shape CycleFileName gives
// (base + "-" + 8 digits + ".txt"); none for any other name.
std::optional<std::string> BaseOfCycleFileName(std::string_view rawFileName);

// The cycle number in a RAW file name of that shape; none for another name.
std::optional<std::int64_t> CycleOfFileName(std::string_view rawFileName);

// The first cycle the test program records: 0 when one of rows 1-3 holds a
// step (a non-empty description), else 1 when one of rows 4-45 does, else
// presetCycles + 1 (the Completion).
std::int64_t FirstRecordedCycle(const StepDescriptions& descriptions, std::uint32_t presetCycles);

struct ResultFileNames {
  std::string RawFileName;  // the first recorded cycle's RAW file
  std::string ClkFileName;  // "" when the CLK data file is not chosen
};

// The names of a run's result files from the name chosen in the result file
// dialog. When nothing is chosen (the dialog's name is lost with a restart),
// the base comes from the RAW file name restored with the settings, so that
// a Start after a restart never loses its results; none when neither gives a
// base (the caller then has no result file to write).
std::optional<ResultFileNames> MakeResultFileNames(std::string_view chosenName, std::string_view restoredRawFileName,
                                                   bool clkChosen, const StepDescriptions& descriptions,
                                                   std::uint32_t presetCycles);

// ---- Recorded cycles --------------------------------------------------------

// The save intervals of the "Save every ... cycle" list, by item index.
inline constexpr std::array<std::int32_t, 13> kSaveIntervals = {1,   2,   5,    10,   20,   50,   100,
                                                                200, 500, 1000, 2000, 5000, 10000};
// The interval of an item index; 1 when no item (or none of them) is selected.
std::int32_t SaveIntervalOfIndex(int index);

// Whether cycle c is recorded, for the preset cycle count P, the interval N
// (at least 1) and the logarithmic option: cycles 0, 1, P and all above P
// always; otherwise the multiples of N, and with the logarithmic option the
// values of the ladder rows whose gate N exceeds (less 250, 350, 2500, 3500,
// 25000 and 35000 while their row's gate is open).
bool CycleLoggingRule(std::uint32_t c, std::uint32_t P, std::int32_t N, bool logarithmic);

// The three controls the choice of recorded cycles reads.
struct CycleLoggingInputs {
  std::string ClkStText;     // text of Edit_ClkSt, the preset number of cycles
  int HdClkIndex = 12;       // item index of ComboB_HdClk (-1 none)
  bool Logarithmic = false;  // CheckB_RSvLg
};

// Whether the cycle is recorded. As a side effect the preset cycle count
// takes the number in Edit_ClkSt when the text is an integer (no range
// check); otherwise it keeps its value.
bool IsCycleLogged(const CycleLoggingInputs& inputs, std::uint32_t& presetCycles, std::uint32_t cycle);

// ---- Dates and times ----------------------------------------------------------

// The names a date pattern may spell out, in the computer's language:
// months ("MMM", "MMMM") and days of the week ("ddd", "dddd"), Monday first.
struct DateTimeNames {
  std::array<std::string, 12> ShortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonths = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
  std::array<std::string, 7> ShortDays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  std::array<std::string, 7> LongDays = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
};

// The computer's regional date and time forms, in the toolkit's pattern
// notation: d dd ddd dddd M MM MMM MMMM yy yyyy for the date, H HH h hh m
// mm s ss AP ap for the time, text in single quotes and any other character
// as it stands ("t", the time zone, is left out). The result files use the
// short date and the long time.
struct DateTimePatterns {
  std::string ShortDate = "dd.MM.yyyy";
  std::string LongTime = "H:mm:ss";
  DateTimeNames Names;
};

std::string FormatDateTimePattern(const platform::LocalDateTime& when, std::string_view pattern,
                                  const DateTimeNames& names = {});

// Short date, a blank, long time: the date and time of the CLK start line
// and of the end-of-test note.
std::string ResultDateTimeText(const platform::LocalDateTime& when, const DateTimePatterns& patterns);

// "Начало тестирования: " + date and time + "." (Russian in both languages).
std::string ClkStartLine(std::string_view dateTimeText);

// "Прервано пользователем: " + date and time (Russian in both languages, no
// final point).
std::string EndOfTestNote(std::string_view dateTimeText);

// ---- Headers ----------------------------------------------------------------

// The limit edits in header order: EditUObjMn, EditUObjMx, EditICHMx,
// EditIDCHMx, EditTObjMn, EditTObjMx.
enum HeaderLimit : int { LimitUMin, LimitUMax, LimitIchMax, LimitIdchMax, LimitTMin, LimitTMax };

// What the header lines are made of: the texts of the controls as they
// stand (not the parsed run parameters).
struct ResultHeaderInputs {
  std::uint8_t Model = 255;  // AnalyzerModel[0]
  std::int32_t ParallelCount = 1;
  std::string MasterAddress;      // Edit_IP01
  std::string ObjectName;         // Edit_ObjName
  StepDescriptions Descriptions;  // StepDescription, already in the interface language
  std::string CycleCountText;     // Edit_ClkSt
  std::array<std::string, 6> LimitTexts;
  std::string PeriodText;            // ComboB_Ch1RAWPrd
  std::optional<TimeFormat> Format;  // ComboB_TmFrmt
  platform::UiLanguage UiLanguage = platform::UiLanguage::None;  // ComboBLang
  std::string StartDateTime;         // CLK only: ResultDateTimeText of the start
};

// The column heading of each kind (72 and 117 characters), by time format.
std::string ColumnHeading(ResultFileKind kind, std::optional<TimeFormat> format);

// Every header line of a kind, the column heading last: model, object, the
// three groups of step descriptions that hold any (with the preset number
// of cycles after the Program rows), limits, recording period, the CLK
// start line (CLK only) and the heading. At most 56 (RAW) or 57 (CLK) lines
// come before the heading.
std::vector<std::string> ComposeResultFileHeader(ResultFileKind kind, const ResultHeaderInputs& inputs);

// ---- Reading result lines back ------------------------------------------------

// Characters first..last (1-based) of a result line.
std::string LineColumns(std::string_view line, int first, int last);

// The number in a column, read as the result files' reals are read; none
// when it is not a number.
std::optional<double> ColumnNumber(std::string_view line, int first, int last);

// The cycle of a RAW result line (columns 1-8), none for a line that is not
// a result line (a header line, the heading, a separator, a note).
std::optional<std::int64_t> ResultLineCycle(std::string_view line);

}  // namespace station
