#pragma once
// What the program file tests share: the untouched editor's file written out
// by hand, a program that uses every step type, and file helpers.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/text.h"
#include "program/program_block.h"

namespace program_files_test {

using Lines = std::vector<std::string>;

// An editor nobody has touched: 48 "0" (types), 48 "1", 48 "0", 48 "1",
// 48 "0", 48 "1", 48 "0" (values and units), 48 "0" (-dU), 48 "0" (current
// range), 48 "3" (ESR period 5 s), 48 "0" (ESR pulse 5 ms), "10", seven
// empty lines, "1" (mV).
inline Lines UntouchedEditorLines() {
  Lines lines;
  for (const char* value : {"0", "1", "0", "1", "0", "1", "0", "0", "0", "3", "0"}) {
    lines.insert(lines.end(), 48, value);
  }
  lines.push_back("10");
  lines.insert(lines.end(), 7, "");
  lines.push_back("1");
  return lines;
}

// Lines as a program file holds them: Windows-1251, each ended by CR LF.
inline std::string FileBytes(const Lines& utf8Lines, const char* lineEnd = "\r\n") {
  std::string bytes;
  for (const std::string& line : utf8Lines) bytes += platform::Utf8ToCp1251(line) + lineEnd;
  return bytes;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline Lines FirstLines(const Lines& lines, std::size_t count) {
  return Lines(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(count, lines.size())));
}

// A program in which every step type appears, with a value of every kind in
// every column: impulse steps take their row and the next, a list without a
// selection, a 7-character value, Cyrillic texts, every ESR code.
inline station::ProgramBlock EveryStepTypeBlock() {
  using namespace station;
  ProgramBlock b = DesignProgramBlock();
  std::vector<std::pair<int, StepTypeCode>> steps = {{1, StepChargeCC}, {2, StepChargeCV}, {3, StepTableI}};
  int row = 4;
  for (int code = 1; code < kStepTypeCount; ++code) {
    steps.push_back({row, static_cast<StepTypeCode>(code)});
    const bool impulse = code >= StepImpulsesI && code <= StepImpulsesR;
    row += impulse ? 2 : 1;
  }
  steps.push_back({45, StepLoggerU});
  steps.push_back({46, StepRest});
  steps.push_back({47, StepImpulsesR});  // continues in row 48
  for (const auto& [r, code] : steps) {
    b[static_cast<std::size_t>(ProgramBlockLine(ColumnStepType, r))] = std::to_string(StepTypeItemIndex(r, code));
  }
  const Lines values = {"1.5", "-2", "", "12345", "0.001", "1234567", "абв", "3,5", "x"};
  for (int r = 1; r <= kProgramBlockRowCount; ++r) {
    auto at = [&](int column) -> std::string& { return b[static_cast<std::size_t>(ProgramBlockLine(column, r))]; };
    at(ColumnPrm1) = values[static_cast<std::size_t>(r % 9)];
    at(ColumnPrm2) = values[static_cast<std::size_t>((r + 3) % 9)];
    at(ColumnPrm3) = std::to_string(r);
    at(ColumnPrm1Unit) = std::to_string(r % 4);
    at(ColumnPrm2Unit) = r == 10 ? "-1" : std::to_string((r + 1) % 4);
    at(ColumnPrm3Unit) = std::to_string((r + 2) % 4);
    at(ColumnDU) = r % 3 == 0 ? "1" : "0";
    at(ColumnIRange) = std::to_string(r % 2);
    at(ColumnEsrPeriod) = std::to_string(r % 16);
    at(ColumnEsrPulse) = std::to_string((r * 7) % 16);
  }
  const Lines singles = {"250", "2.5", "4.2", "10", "20", "-5", "45", "5", "0"};
  for (std::size_t i = 0; i < singles.size(); ++i) b[kProgramLineClkSt + i] = singles[i];
  return b;
}

inline Lines ToLines(const station::ProgramBlock& block) { return Lines(block.begin(), block.end()); }

}  // namespace program_files_test
