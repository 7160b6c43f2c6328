/*
 * Converts the operator state to and from the lines of Settings.bin by walking SettingsFileLayout,
 * whose entries give each line its slot, encoding, control name, index and optional bounds.
 * BuildSettingsLines asks LineOf for every entry, which reads a named control or, through
 * DataLine, a datum of SettingsData. ApplySettingsLine parses one text by its entry's encoding and
 * hands it to StoreText, StoreInteger or StoreReal, which write a control (running its handlers)
 * or a datum. LoadSettingsFileIn reads the file, applies the lines in order, reloads the named
 * tables after a complete read, and on an open or read failure shows a message, keeps the old file
 * aside and rewrites Settings.bin from the state reached.
 */
#include "settings/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <exception>

#include "platform/files.h"
#include "platform/settings_codec.h"
#include "platform/text.h"
#include "platform/text_files.h"
#include "settings/settings_layout.h"

namespace station {

namespace {

using Slot = SettingsSlot;

// CycleTotals fields in file order: each place names either a real field
// (D line) or a count (I line), the other table holds null there.
double CycleTotals::*const kTotalsReals[kSettingsCycleTotalsFieldCount] = {
    &CycleTotals::Duration, &CycleTotals::TaSum, nullptr,         &CycleTotals::EsrASum, nullptr,
    &CycleTotals::Qch,      &CycleTotals::Qdch,  &CycleTotals::Ech, &CycleTotals::Edch,  &CycleTotals::CSum,
    nullptr,                &CycleTotals::EsrCSum, nullptr,       &CycleTotals::EsrDSum, nullptr};
// Each place is set in one of the two tables: DataLine writes a count where this table has a
// member, else a real, and the stores dereference the chosen member without a check.
std::int32_t CycleTotals::*const kTotalsCounts[kSettingsCycleTotalsFieldCount] = {
    nullptr, nullptr, &CycleTotals::TaCount, nullptr, &CycleTotals::EsrACount, nullptr, nullptr, nullptr,
    nullptr, nullptr, &CycleTotals::CCount,  nullptr, &CycleTotals::EsrCCount, nullptr, &CycleTotals::EsrDCount};

// 0 selects TableI, 1 TableP and any other index TableR.
ProfileTable& TableOf(TableState& tables, int index) {
  return index == 0 ? tables.TableI : index == 1 ? tables.TableP : tables.TableR;
}

// Line texts of the data.

std::string RecordFieldLine(const RecentRecord& r, int field) {
  // Cycle, step and mode are written as integers, the rest as reals; any field number past the
  // named ones falls to the temperature.
  switch (field) {
    case RecordCycle: return platform::FormatSettingsInteger(r.cycle);
    case RecordStep: return platform::FormatSettingsInteger(r.step);
    case RecordMode: return platform::FormatSettingsInteger(r.mode);
    case RecordStepTime: return platform::FormatSettingsReal(r.stepTime);
    case RecordEsr: return platform::FormatSettingsReal(r.esr);
    case RecordVoltage: return platform::FormatSettingsReal(r.voltage);
    case RecordCurrent: return platform::FormatSettingsReal(r.current);
    default: return platform::FormatSettingsReal(r.temperature);
  }
}

// The lines that belong to SettingsData rather than to a control; d.index picks the colour, table,
// stage code, totals field, record field or step within its group.
std::string DataLine(const SettingsLine& d, const SettingsData& data) {
  const LoggerState& logger = data.Logger;
  switch (d.slot) {
    case Slot::SavedFormTop: return platform::FormatSettingsInteger(data.SavedFormTop);
    case Slot::SavedFormLeft: return platform::FormatSettingsInteger(data.SavedFormLeft);
    case Slot::ProgramFilePath: return platform::SettingsTextLine(data.ProgramFile.ProgramFilePath);
    case Slot::RawFileName: return platform::SettingsTextLine(data.ResultFiles.RawFileName);
    case Slot::PrevRawFile: return platform::SettingsTextLine(data.Charts.Viewer.PrevRawFile);
    case Slot::ClkFileName: return platform::SettingsTextLine(data.ResultFiles.ClkFileName);
    case Slot::PendingEndNote: return platform::SettingsTextLine(data.ResultFiles.PendingEndNote);
    case Slot::RawChartColor: return platform::FormatSettingsInteger(data.Charts.RawChartColors[d.index].ToInt());
    case Slot::AnalysisChartColor: return platform::FormatSettingsInteger(data.Charts.AnalysisChartColors[d.index].ToInt());
    case Slot::TableFileName: return platform::SettingsTextLine(TableOf(data.Tables, d.index).FileName);
    case Slot::StageEsrCode: return platform::FormatSettingsInteger(logger.StageEsrCodes[d.index]);
    case Slot::CycleTotalsField:
      if (kTotalsCounts[d.index]) return platform::FormatSettingsInteger(logger.Totals.*kTotalsCounts[d.index]);
      return platform::FormatSettingsReal(logger.Totals.*kTotalsReals[d.index]);
    case Slot::StageStateCode: return platform::SettingsTextLine(logger.StageStateCode);
    case Slot::PrevStageEndVoltage: return platform::FormatSettingsReal(logger.PrevStageEndVoltage);
    case Slot::PrevStageEndCurrent: return platform::FormatSettingsReal(logger.PrevStageEndCurrent);
    case Slot::RecentRecordsPos: return platform::FormatSettingsInteger(logger.RecentRecordsPos);
    case Slot::PrevRecordCycle: return platform::FormatSettingsInteger(logger.PrevRecordCycle);
    case Slot::RecentRecordField:
      // Record fields are numbered consecutively: index / kSettingsRecordFieldCount is the record,
      // the remainder its field; with 8 fields, index 19 is record 2, field 3.
      return RecordFieldLine(logger.RecentRecords[d.index / kSettingsRecordFieldCount],
                             d.index % kSettingsRecordFieldCount);
    case Slot::PrevRecordTime: return platform::FormatSettingsReal(logger.PrevRecordTime);
    case Slot::StepEsrPeriod: return platform::FormatSettingsInteger(data.StepESRPeriod[d.index]);
    case Slot::StepEsrDuration: return platform::FormatSettingsInteger(data.StepESRDuration[d.index]);
    // A slot not handled here gives an empty line.
    default: return "";
  }
}

// Control slots are read through controls, with radio buttons in the same flag form as check
// boxes; every other slot is passed on to DataLine.
std::string LineOf(const SettingsLine& d, const ISettingsControls& controls, const SettingsData& data) {
  switch (d.slot) {
    case Slot::Edit: return platform::SettingsTextLine(controls.EditText(d.name));
    case Slot::CheckBox:
    case Slot::RadioButton: return platform::FormatSettingsFlag(controls.Checked(d.name));
    case Slot::List: return platform::FormatSettingsInteger(controls.ItemIndex(d.name));
    case Slot::ActivePage: return platform::FormatSettingsInteger(controls.ActivePage());
    case Slot::WindowHeight: return platform::FormatSettingsInteger(controls.WindowHeight());
    case Slot::WindowWidth: return platform::FormatSettingsInteger(controls.WindowWidth());
    case Slot::Unused: return "";
    default: return DataLine(d, data);
  }
}

// Storing read values.

// The value as its field holds it: a field narrower than 32 bits keeps the
// low bits.
std::int64_t Narrowed(const SettingsLine& d, std::int32_t value) {
  switch (d.slot) {
    // Keeps the low 16 bits: 70000 becomes 70000 - 65536 = 4464.
    case Slot::RecentRecordsPos: return static_cast<std::uint16_t>(value);
    case Slot::StageEsrCode:
    case Slot::StepEsrPeriod:
    case Slot::StepEsrDuration: return static_cast<std::uint8_t>(value);
    case Slot::RecentRecordField: {
      const int field = d.index % kSettingsRecordFieldCount;
      // Only the byte fields of a record are cut, e.g. 300 becomes 44; cycle keeps the full value.
      if (field == RecordStep || field == RecordMode) return static_cast<std::uint8_t>(value);
      return value;
    }
    default: return value;
  }
}

// Clamping comes after narrowing, so the bounds apply to the value as the field would hold it: 300
// on a byte line with maximum 100 narrows to 44 and stays 44.
std::int32_t Bounded(const SettingsLine& d, std::int64_t value) {
  if (d.minimum) value = std::max<std::int64_t>(value, *d.minimum);
  if (d.maximum) value = std::min<std::int64_t>(value, *d.maximum);
  return static_cast<std::int32_t>(value);
}

void StoreRecordField(RecentRecord& r, int field, std::int32_t integer, double real) {
  switch (field) {
    case RecordCycle: r.cycle = integer; break;
    case RecordStep: r.step = static_cast<std::uint8_t>(integer); break;
    case RecordMode: r.mode = static_cast<std::uint8_t>(integer); break;
    case RecordStepTime: r.stepTime = real; break;
    case RecordEsr: r.esr = real; break;
    case RecordVoltage: r.voltage = real; break;
    case RecordCurrent: r.current = real; break;
    default: r.temperature = real; break;
  }
  // used is recomputed after every field store from the whole record, so a record whose values are
  // all zero reads back as unused.
  r.used = !r.ValuesAreZero();
}

// Text for a slot not listed is accepted and dropped.
void StoreText(const SettingsLine& d, const std::string& text, ISettingsControls& controls, SettingsData& data) {
  switch (d.slot) {
    case Slot::Edit: controls.SetEditText(d.name, text); break;
    case Slot::ProgramFilePath: data.ProgramFile.ProgramFilePath = text; break;
    case Slot::RawFileName: data.ResultFiles.RawFileName = text; break;
    case Slot::PrevRawFile: data.Charts.Viewer.PrevRawFile = text; break;
    case Slot::ClkFileName: data.ResultFiles.ClkFileName = text; break;
    case Slot::PendingEndNote: data.ResultFiles.PendingEndNote = text; break;
    case Slot::TableFileName: TableOf(data.Tables, d.index).FileName = text; break;
    case Slot::StageStateCode: data.Logger.StageStateCode = text; break;
    default: break;
  }
}

void StoreInteger(const SettingsLine& d, std::int32_t v, ISettingsControls& controls, SettingsData& data) {
  LoggerState& logger = data.Logger;
  switch (d.slot) {
    case Slot::List: controls.SetItemIndex(d.name, v); break;
    case Slot::ActivePage: controls.SetActivePage(v); break;
    case Slot::WindowHeight: controls.SetWindowHeight(v); break;
    case Slot::WindowWidth: controls.SetWindowWidth(v); break;
    case Slot::SavedFormTop: data.SavedFormTop = v; break;
    case Slot::SavedFormLeft: data.SavedFormLeft = v; break;
    case Slot::RawChartColor: data.Charts.RawChartColors[d.index] = platform::Color::FromInt(v); break;
    case Slot::AnalysisChartColor: data.Charts.AnalysisChartColors[d.index] = platform::Color::FromInt(v); break;
    case Slot::StageEsrCode: logger.StageEsrCodes[d.index] = static_cast<std::uint8_t>(v); break;
    // An integer totals line reaches only the counts, so the layout must give the count places the
    // Integer encoding and the real places the Real one.
    case Slot::CycleTotalsField: logger.Totals.*kTotalsCounts[d.index] = v; break;
    case Slot::RecentRecordsPos: logger.RecentRecordsPos = static_cast<std::uint16_t>(v); break;
    case Slot::PrevRecordCycle: logger.PrevRecordCycle = v; break;
    case Slot::RecentRecordField:
      // The 0.0 is not used: StoreRecordField takes only the argument its field needs.
      StoreRecordField(logger.RecentRecords[d.index / kSettingsRecordFieldCount], d.index % kSettingsRecordFieldCount,
                       v, 0.0);
      break;
    case Slot::StepEsrPeriod: data.StepESRPeriod[d.index] = static_cast<std::uint8_t>(v); break;
    case Slot::StepEsrDuration: data.StepESRDuration[d.index] = static_cast<std::uint8_t>(v); break;
    default: break;
  }
}

void StoreReal(const SettingsLine& d, double v, SettingsData& data) {
  LoggerState& logger = data.Logger;
  switch (d.slot) {
    case Slot::CycleTotalsField: logger.Totals.*kTotalsReals[d.index] = v; break;
    case Slot::PrevStageEndVoltage: logger.PrevStageEndVoltage = v; break;
    case Slot::PrevStageEndCurrent: logger.PrevStageEndCurrent = v; break;
    case Slot::RecentRecordField:
      // The 0 is not used, as for the integer store above.
      StoreRecordField(logger.RecentRecords[d.index / kSettingsRecordFieldCount], d.index % kSettingsRecordFieldCount, 0,
                       v);
      break;
    case Slot::PrevRecordTime: logger.PrevRecordTime = v; break;
    default: break;
  }
}

// A message in the language the selector shows (none when it shows neither).
void ShowMessage(SettingsFileAccess& access, std::string_view english, std::string_view russian) {
  // Both texts are passed, and the language the controls' selector shows decides which is
  // displayed.
  platform::ShowInLanguage(access.Messages, platform::SelectedUiLanguage(access.Controls), english, russian);
}

// The kept copy sits next to the file, e.g. ./Settings.bin.bad.
std::string BadCopyPath(const std::string& path) { return path + ".bad"; }

// Writes the lines over Settings.bin; reports a failure.
bool WriteSettingsLines(SettingsFileAccess& access, const std::vector<std::string>& lines) {
  const bool written =
      platform::ReplaceFileWhole(SettingsFilePath(access.SettingsDir), platform::LinesToFileBytes(lines));
  if (!written) {
    ShowMessage(access, "  The settings file could not be overwritten!", "  Файл настроек не удалось перезаписать!");
  }
  return written;
}

}  // namespace

// One line per layout entry in layout order, so line k of the file always belongs to entry k.
std::vector<std::string> BuildSettingsLines(const ISettingsControls& controls, const SettingsData& data) {
  const std::vector<SettingsLine>& layout = SettingsFileLayout();
  std::vector<std::string> lines;
  lines.reserve(layout.size());
  for (const SettingsLine& d : layout) lines.push_back(LineOf(d, controls, data));
  return lines;
}

bool ApplySettingsLine(int line, std::string_view text, ISettingsControls& controls, SettingsData& data) {
  const std::vector<SettingsLine>& layout = SettingsFileLayout();
  // A line number outside the layout fails.
  if (line < 0 || line >= static_cast<int>(layout.size())) return false;
  const SettingsLine& d = layout[static_cast<std::size_t>(line)];
  // An unused line accepts any text.
  if (d.slot == Slot::Unused) return true;
  switch (d.encoding) {
    case SettingsEncoding::Text:
      StoreText(d, std::string(text), controls, data);
      return true;
    case SettingsEncoding::Flag: {
      const auto set = platform::ParseSettingsFlag(text);
      if (!set) return false;
      // A flag line always goes to a named button, whose handler may run at once.
      controls.SetChecked(d.name, *set);
      return true;
    }
    case SettingsEncoding::Integer: {
      const auto value = platform::ParseSettingsInteger(text);
      if (!value) return false;
      // The stored value is the clamped value of the narrowed bits.
      StoreInteger(d, Bounded(d, Narrowed(d, *value)), controls, data);
      return true;
    }
    case SettingsEncoding::Real: {
      const auto value = platform::ParseSettingsReal(text);
      if (!value) return false;
      StoreReal(d, *value, data);
      return true;
    }
  }
  // Reached only for an encoding outside the four handled.
  return false;
}

std::optional<int> ApplySettingsLines(const std::vector<std::string>& lines, ISettingsControls& controls,
                                      SettingsData& data) {
  // Lines past the end of the file are applied as empty text, so a short file passes its missing
  // text lines and fails at the first missing number line.
  const std::string noLine;
  // Only the layout's lines are applied; extra lines in the file are ignored.
  for (int k = 0; k < kSettingsLineCount; ++k) {
    const std::string& text = k < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(k)] : noLine;
    // Lines before k have already been stored, so a failure leaves read values mixed with the ones
    // that stood before.
    if (!ApplySettingsLine(k, text, controls, data)) return k;
  }
  return std::nullopt;
}

std::string SettingsFilePath(const std::string& settingsDir) {
  // An empty directory gives "./Settings.bin".
  return (settingsDir.empty() ? std::string(".") : settingsDir) + "/Settings.bin";
}

bool SaveSettingsFile(SettingsFileAccess& access) {
  return WriteSettingsLines(access, BuildSettingsLines(access.Controls, access.Data));
}

SettingsLoadResult LoadSettingsFile(SettingsFileAccess& access) {
  std::string directory = ".";
  std::vector<char> buf(PATH_MAX + 1);
  // When getcwd fails the directory stays ".".
  if (::getcwd(buf.data(), buf.size()) != nullptr) directory = buf.data();
  return LoadSettingsFileIn(access, directory);
}

SettingsLoadResult LoadSettingsFileIn(SettingsFileAccess& access, const std::string& directory) {
  // SettingsDir is set first, so every later save, the rewrites below included, goes to this
  // directory.
  access.SettingsDir = directory;
  const std::string path = SettingsFilePath(directory);
  SettingsLoadResult result;
  std::string bytes;
  std::vector<std::string> lines;
  const bool opened = platform::ReadWholeFile(path, bytes);
  if (opened) {
    // The bytes go through Cp1251ToUtf8 before being split into lines.
    lines = platform::SplitLines(platform::Cp1251ToUtf8(bytes));
  } else {
    result.outcome = SettingsLoadOutcome::OpenFailed;
    ShowMessage(access,
                "  Settings file could not be opened! All parameter values will be set by default!",
                "  Файл настроек не удалось открыть! Значения всех параметров будут установлены по умолчанию!");
    // Something that is there but cannot be read is moved aside, not lost.
    struct stat st;
    // lstat also sees an entry that exists but cannot be read; rename moves it and replaces an
    // earlier .bad copy, its result unchecked.
    if (::lstat(path.c_str(), &st) == 0) ::rename(path.c_str(), BadCopyPath(path).c_str());
    // The lines are built from the present state and written, then applied back below through the
    // same path as a real read.
    lines = BuildSettingsLines(access.Controls, access.Data);
    WriteSettingsLines(access, lines);
  }

  std::optional<int> failed;
  // The try covers the line stores and the table loads, since handlers run during both.
  try {
    failed = ApplySettingsLines(lines, access.Controls, access.Data);
    if (!failed) {
      const TableState& tables = access.Data.Tables;
      // Tables are reloaded only after every line is applied, because their file names come from
      // the lines themselves.
      if (!tables.TableI.FileName.empty()) access.Controls.LoadCurrentTable();
      if (!tables.TableP.FileName.empty()) access.Controls.LoadPowerTable();
      if (!tables.TableR.FileName.empty()) access.Controls.LoadResistanceTable();
    }
  } catch (const std::exception&) {
    // A handler or table loader that gives up counts as a failed read.
    failed = -1;
  }
  // A complete read returns outcome Read.
  if (!failed) return result;

  result.outcome = SettingsLoadOutcome::ReadFailed;
  // failedLine stays -1 when a handler or loader threw rather than a line failing to convert.
  result.failedLine = *failed;
  ShowMessage(access,
              "  Failed to read the settings file! All parameter values will be set by default!",
              "  Не удалось прочитать файл настроек! Значения всех параметров будут установлены по умолчанию!");
  // The kept copy holds the original bytes, not the converted text; when opening failed the file
  // was already renamed above.
  if (opened) platform::ReplaceFileWhole(BadCopyPath(path), bytes);
  // The rewrite holds the lines applied before the failure and the rest as they stood.
  SaveSettingsFile(access);
  return result;
}

}  // namespace station
