#pragma once
// The program block: the test program in the step editor as 537 lines of
// text, taken from the editor's controls in one fixed order. It is the whole
// content of a program file (*.prg) and, unchanged, lines 2 to 538 of
// Settings.bin, whose line map takes these lines from the table here.
//
// The block holds what the controls hold, not the compiled program:
//   index  a list's selected item, "0", "1", ..., "-1" when none is selected
//   flag   a check box, "1" or "0" (read: any integer other than 0 sets it)
//   text   an edit's text unchanged
// Lines 0-527 are eleven columns of 48 step rows, column after column (row r
// of column c at line 48 c + r - 1); lines 528-536 the cycle count, the six
// Object limits, the -dU threshold and its unit.
//
// A program file is these 537 lines, each ended by CR LF, in Windows-1251,
// with nothing before or after them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "platform/named_controls.h"
#include "program/compiled_program.h"
#include "program/program_file_state.h"

namespace station {

inline constexpr int kProgramBlockLineCount = 537;
inline constexpr int kProgramBlockRowCount = kStepRowCount;
inline constexpr int kProgramBlockColumnCount = 11;

// The eleven row columns in block order.
enum ProgramBlockColumn : int {
  ColumnStepType,   // ComboBMdStp: the row's type item (see StepTypeItemIndex)
  ColumnPrm1,       // EditPrm1Stp
  ColumnPrm1Unit,   // ComboBPrm1Stp
  ColumnPrm2,       // EditPrm2Stp
  ColumnPrm2Unit,   // ComboBPrm2Stp
  ColumnPrm3,       // EditPrm3Stp
  ColumnPrm3Unit,   // ComboBPrm3Stp
  ColumnDU,         // CheckBdUStp
  ColumnIRange,     // ComboBIRngStp
  ColumnEsrPeriod,  // ComboBESRStp (EsrPeriodCode)
  ColumnEsrPulse,   // ComboBESRMdStp (EsrPulseCode)
};

// Block line of row 1..48 in a column.
constexpr int ProgramBlockLine(int column, int row) { return kProgramBlockRowCount * column + row - 1; }

// The single lines after the rows.
inline constexpr int kProgramLineClkSt = 528;  // Edit_ClkSt, then the limits 529-534
inline constexpr int kProgramLineDU = 535;     // EditdU
inline constexpr int kProgramLineDUUnit = 536; // ComboBdU

enum class ProgramLineEncoding : std::uint8_t { Index, Flag, Text };

struct ProgramBlockEntry {
  ProgramLineEncoding encoding;
  std::string control;      // object name of the control
  std::string designValue;  // the line of an editor nobody has touched
};

// The 537 lines in block order (element k describes line k).
const std::array<ProgramBlockEntry, kProgramBlockLineCount>& ProgramBlockLayout();

using ProgramBlock = std::array<std::string, kProgramBlockLineCount>;

// The block of the untouched editor.
ProgramBlock DesignProgramBlock();

// The step type list of a row stores its item index: the StepTypeCode in
// rows that offer impulse steps; in rows 3, 45 and 48 (17 items, no
// impulses) 13 to 16 are Table I, Table P, Table R and Logger U.
// The item of a type in a row's list, -1 when the row does not offer it.
int StepTypeItemIndex(int row, StepTypeCode code);

// The block as the controls hold it now. Nothing is checked: invalid and
// hidden values are taken as they stand.
ProgramBlock GatherProgramBlock(const platform::INamedControls& controls);

// Values of a block read from lines, ready to be applied: per line the
// converted integer (index and flag lines) or the text (text lines).
struct ProgramBlockPlan {
  std::array<std::int32_t, kProgramBlockLineCount> number{};
  ProgramBlock text;
};

struct ProgramBlockParse {
  ProgramBlockPlan plan;
  // The first index or flag line that does not convert; none when every
  // line converted.
  std::optional<int> failedLine;
};

// Reads lines 0 to 536; a line beyond the end of `lines` reads as "" (which
// no index or flag line takes) and lines from 537 on are not looked at.
// Index and flag lines go through the files' integer conversion (leading
// blanks and hexadecimal accepted, a trailing blank not); text lines are
// taken whole.
ProgramBlockParse ParseProgramBlock(const std::vector<std::string>& lines);

// Puts every line into its control in block order: an index as the list's
// selected item (one outside the items selects nothing), a flag sets the box
// when not 0, a text becomes the edit's text whole, beyond its typing limit.
void ApplyProgramBlock(const ProgramBlockPlan& plan, platform::INamedControls& controls);

// ---- The program file operations, after the dialog has closed -------------
// `chosen` is the path confirmed in the dialog, none when it was cancelled.
// Messages are shown in the language the selector ComboBLang shows.

enum class ProgramFileOutcome {
  Cancelled,     // no path: ProgramFilePath is "", nothing else changed
  Done,          // saved, or loaded and applied
  WriteFailed,   // save: the message was shown; a previous file is intact
  OpenFailed,    // load: the message was shown; MemoPrg and the controls unchanged
  LineFailed,    // load: a line did not convert; the message was shown and no
                 // control changed
};

struct ProgramFileResult {
  ProgramFileOutcome outcome = ProgramFileOutcome::Cancelled;
  int failedLine = -1;  // LineFailed: the block line that did not convert
};

// Writes the bytes to path as a whole: into a temporary file beside it,
// flushed to the disk, then renamed over it, so that a failed write leaves
// the previous file as it was. An existing file that may not be written
// (read-only) is not replaced. False on any failure.
bool WriteProgramFile(const std::string& path, const std::string& bytes);

// The Save button after SaveDialogPrg: ProgramFilePath := the path ("" after
// a cancel); MemoPrg := the block gathered from the controls; the file is
// written, or "  Test program file could not be saved!" is shown.
ProgramFileResult SaveProgramFile(ProgramFileState& state, const std::optional<std::string>& chosen,
                                  const platform::INamedControls& controls, platform::IMessages& messages);

// The Load button after OpenDialogPrg: ProgramFilePath := the path ("" after
// a cancel); the file's whole text goes into MemoPrg (CR LF, LF or CR line
// ends); the block is applied only when all 537 lines convert. A file that
// cannot be read, or whose block does not convert, shows
// "  Test program file could not be opened!" and changes no control.
ProgramFileResult LoadProgramFile(ProgramFileState& state, const std::optional<std::string>& chosen,
                                  platform::INamedControls& controls, platform::IMessages& messages);

}  // namespace station
