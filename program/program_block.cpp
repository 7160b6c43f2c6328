/*
 * Maps the 537 block lines to named editor controls through one table built from eleven row
 * columns and nine single lines, and moves the block between controls, lines and files. Gather
 * reads the controls into text lines. Parse converts lines into a plan without touching a control,
 * and Apply writes a plan into the controls, so Load changes nothing until every line has
 * converted. Save and Load pass the block through MemoPrg. A save goes to the link-resolved path
 * after a read-only check.
 */
#include "program/program_block.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/files.h"
#include "platform/settings_codec.h"
#include "platform/text.h"
#include "platform/text_files.h"
#include "program/step_texts.h"

namespace station {

namespace {

using Enc = ProgramLineEncoding;

std::array<ProgramBlockEntry, kProgramBlockLineCount> BuildLayout() {
  struct Column {
    const char* prefix;
    Enc encoding;
    std::string designValue;
  };
  const std::string edit(kDesignEditText);
  // In ProgramBlockColumn order.
  const std::array<Column, kProgramBlockColumnCount> columns = {{
      {"ComboBMdStp", Enc::Index, "0"},  // Nop
      {"EditPrm1Stp", Enc::Text, edit},
      {"ComboBPrm1Stp", Enc::Index, "0"},
      {"EditPrm2Stp", Enc::Text, edit},
      {"ComboBPrm2Stp", Enc::Index, "0"},
      {"EditPrm3Stp", Enc::Text, edit},
      {"ComboBPrm3Stp", Enc::Index, "0"},
      {"CheckBdUStp", Enc::Flag, "0"},
      {"ComboBIRngStp", Enc::Index, "0"},  // high current range
      {"ComboBESRStp", Enc::Index, std::to_string(kDesignEsrPeriodIndex)},
      {"ComboBESRMdStp", Enc::Index, std::to_string(kDesignEsrPulseIndex)},
  }};
  std::array<ProgramBlockEntry, kProgramBlockLineCount> layout;
  std::size_t k = 0;
  for (const Column& c : columns) {
    for (int row = 1; row <= kProgramBlockRowCount; ++row) {
      layout[k++] = ProgramBlockEntry{c.encoding, c.prefix + platform::PadLeftZeros(std::to_string(row), 2), c.designValue};
    }
  }
  // k is 528 here: Edit_ClkSt, then the six limits and EditdU at 529-535, and ComboBdU at 536,
  // filling all 537 entries.
  layout[k++] = ProgramBlockEntry{Enc::Text, "Edit_ClkSt", "10"};
  for (const char* name : {"EditUObjMn", "EditUObjMx", "EditICHMx", "EditIDCHMx", "EditTObjMn", "EditTObjMx", "EditdU"}) {
    layout[k++] = ProgramBlockEntry{Enc::Text, name, ""};
  }
  layout[k++] = ProgramBlockEntry{Enc::Index, "ComboBdU", "1"};  // mV
  return layout;
}

constexpr platform::Bilingual kSaveFailed = {"  Test program file could not be saved!",
                                   "  Файл программы тестирования сохранить не удалось!"};
constexpr platform::Bilingual kOpenFailed = {"  Test program file could not be opened!",
                                   "  Файл программы тестирования не удалось открыть!"};

// The message in the language the selector shows (none when it shows
// neither).
void ShowMessage(const platform::INamedControls& controls, platform::IMessages& messages, const platform::Bilingual& message) {
  platform::ShowInLanguage(messages, platform::SelectedUiLanguage(controls), message.en, message.ru);
}

// An existing file that nobody may write, or that this process may not.
bool IsReadOnly(const std::string& path) {
  struct stat st;
  // A path stat cannot reach, such as a file not yet created, does not count as read-only, so a
  // new file may be written.
  if (::stat(path.c_str(), &st) != 0) return false;
  // No write bit for anyone counts as read-only even for a process that access() would let
  // through.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return ::access(path.c_str(), W_OK) != 0;
}

}  // namespace

const std::array<ProgramBlockEntry, kProgramBlockLineCount>& ProgramBlockLayout() {
  // Built once; a constant table, not state.
  static const std::array<ProgramBlockEntry, kProgramBlockLineCount> layout = BuildLayout();
  return layout;
}

ProgramBlock DesignProgramBlock() {
  ProgramBlock block;
  for (std::size_t k = 0; k < block.size(); ++k) block[k] = ProgramBlockLayout()[k].designValue;
  return block;
}

int StepTypeItemIndex(int row, StepTypeCode code) {
  // Searches the row's list item by item; the first item whose code matches wins.
  for (int index = 0; index < TypeItemCount(row); ++index) {
    if (TypeCodeOfItem(row, index) == code) return index;
  }
  return -1;
}

ProgramBlock GatherProgramBlock(const platform::INamedControls& controls) {
  ProgramBlock block;
  for (std::size_t k = 0; k < block.size(); ++k) {
    const ProgramBlockEntry& e = ProgramBlockLayout()[k];
    switch (e.encoding) {
      case Enc::Index: block[k] = platform::FormatSettingsInteger(controls.ItemIndex(e.control)); break;
      case Enc::Flag: block[k] = platform::FormatSettingsFlag(controls.Checked(e.control)); break;
      case Enc::Text: block[k] = platform::SettingsTextLine(controls.EditText(e.control)); break;
    }
  }
  return block;
}

ProgramBlockParse ParseProgramBlock(const std::vector<std::string>& lines) {
  ProgramBlockParse result;
  // A missing line reads as this empty string, which a text line keeps as empty text and an index
  // or flag line rejects.
  const std::string noLine;
  for (int k = 0; k < kProgramBlockLineCount; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    const std::string& line = i < lines.size() ? lines[i] : noLine;
    // Text lines never fail, so only index and flag lines can stop the parse.
    if (ProgramBlockLayout()[i].encoding == Enc::Text) {
      result.plan.text[i] = line;
      continue;
    }
    const std::optional<std::int32_t> n = platform::ParseSettingsInteger(line);
    // Stops at the first failing line and leaves the plan partly filled. A 100-line file stops at
    // k = 100, an index line (column 2, row 5), unless an earlier line failed.
    if (!n) {
      result.failedLine = k;
      return result;
    }
    result.plan.number[i] = *n;
  }
  return result;
}

void ApplyProgramBlock(const ProgramBlockPlan& plan, platform::INamedControls& controls) {
  // Every control is set, including those a row currently hides.
  for (std::size_t k = 0; k < kProgramBlockLineCount; ++k) {
    const ProgramBlockEntry& e = ProgramBlockLayout()[k];
    switch (e.encoding) {
      case Enc::Index: controls.SetItemIndex(e.control, plan.number[k]); break;
      case Enc::Flag: controls.SetChecked(e.control, plan.number[k] != 0); break;
      case Enc::Text: controls.SetEditText(e.control, plan.text[k]); break;
    }
  }
}

bool WriteProgramFile(const std::string& path, const std::string& bytes) {
  // An empty path writes nothing and reports failure.
  if (path.empty()) return false;
  std::string target = path;
  // Through a link the file it names is replaced, not the link.
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    target = real;
    // realpath with a null buffer returns memory from malloc, so it is released with free.
    std::free(real);
  }
  if (IsReadOnly(target)) return false;
  return platform::ReplaceFileWhole(target, bytes);
}

ProgramFileResult SaveProgramFile(ProgramFileState& state, const std::optional<std::string>& chosen,
                                  const platform::INamedControls& controls, platform::IMessages& messages) {
  // Set before any check, so a cancelled dialog clears the previous path.
  state.ProgramFilePath = chosen.value_or("");
  if (state.ProgramFilePath.empty()) return {ProgramFileOutcome::Cancelled};
  const ProgramBlock block = GatherProgramBlock(controls);
  // MemoPrg is rebuilt before writing, so it holds the gathered lines even when the write fails.
  state.MemoPrg.Clear();
  // Append stores a CR or LF inside a text value as a blank, so an edit holding a line break still
  // yields exactly 537 file lines.
  for (const std::string& line : block) state.MemoPrg.Append(line);
  if (!WriteProgramFile(state.ProgramFilePath, platform::LinesToFileBytes(state.MemoPrg.Lines()))) {
    ShowMessage(controls, messages, kSaveFailed);
    return {ProgramFileOutcome::WriteFailed};
  }
  return {ProgramFileOutcome::Done};
}

ProgramFileResult LoadProgramFile(ProgramFileState& state, const std::optional<std::string>& chosen,
                                  platform::INamedControls& controls, platform::IMessages& messages) {
  state.ProgramFilePath = chosen.value_or("");
  if (state.ProgramFilePath.empty()) return {ProgramFileOutcome::Cancelled};
  if (!state.MemoPrg.LoadFile(state.ProgramFilePath)) {
    ShowMessage(controls, messages, kOpenFailed);
    return {ProgramFileOutcome::OpenFailed};
  }
  // All or nothing: a damaged or cut file must not leave a mix of the old
  // and the new program that looks loaded.
  const ProgramBlockParse parse = ParseProgramBlock(state.MemoPrg.Lines());
  // Here MemoPrg already holds the new file's lines while the controls keep the old program.
  if (parse.failedLine) {
    ShowMessage(controls, messages, kOpenFailed);
    return {ProgramFileOutcome::LineFailed, *parse.failedLine};
  }
  ApplyProgramBlock(parse.plan, controls);
  return {ProgramFileOutcome::Done};
}

}  // namespace station
