/*
 * Turns table files into checked ProfileTables. OpenTable or LoadTable obtain the bytes through
 * ReadTableFile, and LoadTableFromBytes decodes them, reads every point through ParseTableLine and
 * records FirstTime, FirstValue, Min, Max and Duration. Every failing path in LoadTableFromBytes
 * returns through Fail, which first closes the table with CloseTable. A failed load therefore
 * leaves no partly loaded lines or statistics behind.
 */
#include "tables/table_files.h"

#include <cmath>

#include "platform/files.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "tables/table_texts.h"

namespace station {

std::optional<TablePoint> ParseTableLine(std::string_view line) {
  // The split is at the last separator, so everything before it must parse as one time. A
  // separator at the very end leaves an empty value part, which fails.
  const std::size_t p = line.find_last_of("\t; ");
  if (p == std::string_view::npos) return std::nullopt;
  const std::optional<double> time = platform::ParseReal(line.substr(0, p));
  if (!time) return std::nullopt;
  const std::optional<double> value = platform::ParseReal(line.substr(p + 1));
  if (!value) return std::nullopt;
  return TablePoint{*time, *value};
}

std::optional<std::string> ReadTableFile(const std::string& path) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes, kMaxTableFileBytes)) return std::nullopt;
  return bytes;
}

std::string LoadProgressText(double loadProgress) { return platform::FixedPointText(loadProgress, 1) + " %"; }

void CloseTable(ProfileTable& table) {
  table.Lines.Clear();
  table.Loaded = 0;
  table.FileName.clear();
  table.ExecProgress = 0;
  table.LoadProgress = 0;
  table.Elapsed = 0;
  table.FirstValue = 0;
  table.Value = 0;
  table.Running = 0;
  table.Min = table.Max = table.Duration = NoValue;
  // NoValue makes the Tables page show "?" for these statistics, and DeriveExecStats turns the
  // scaled statistics into NoValue as well.
  table.Failed = 0;
  table.ArmBlocked = 0;
  table.ResultText = std::string("?");
  table.ResultColor = platform::clBlack;
}

namespace {

// Every failure: the table is closed (and so not loaded) before anything is
// reported.
TableLoadFailure Fail(ProfileTable& table, platform::UiLanguage language, TableMessage message) {
  CloseTable(table);
  // InLanguage gives none for platform::UiLanguage::None, and the label text then becomes "".
  return {std::move(message), platform::InLanguage(language, "ERROR", "ОШИБКА").value_or("")};
}

// A point of the table: readable, and its time measured from the first
// point still a finite number (times of opposite signs near the largest
// double would overflow the difference, and a table's time must stay
// finite through every scaling).
std::optional<TablePoint> ReadPoint(const ProfileTable& table, std::int64_t i, double firstTime) {
  const std::optional<TablePoint> point = ParseTableLine(table.Lines.Line(i));
  // Only the difference is checked here. Each single time is already finite, because
  // ParseTableLine refuses "inf" and numbers beyond a double.
  if (!point || !std::isfinite(point->time - firstTime)) return std::nullopt;
  return point;
}

}  // namespace

std::optional<TableLoadFailure> LoadTableFromBytes(ProfileTable& table, TableKind kind,
                                                   std::optional<std::string_view> fileBytes,
                                                   platform::UiLanguage language,
                                                   const LoadProgressCallback& progress) {
  const bool resistance = kind == TableKind::Resistance;
  if (!fileBytes) return Fail(table, language, OpenFailedMessage(kind));
  table.Lines.SetText(platform::Cp1251ToUtf8(*fileBytes));
  const std::int64_t count = table.Lines.Count();
  if (count < 3) return Fail(table, language, TooFewLinesMessage(kind));

  table.Duration = NoValue;
  table.LoadProgress = 0;
  table.FirstTime = 0;
  // The table counts as loaded from here on. Each later failure undoes this through Fail's
  // CloseTable.
  table.Loaded = 1;
  table.Failed = 0;
  table.ArmBlocked = 0;

  const std::optional<TablePoint> first = ParseTableLine(table.Lines.Line(1));
  if (!first) return Fail(table, language, UnreadableLineMessage(kind, 1));
  table.FirstTime = first->time;
  table.FirstValue = first->value;
  // The negated test refuses zero and negative resistances alike.
  if (resistance && !(first->value > 0)) return Fail(table, language, InvalidResistanceMessage(1));
  table.Min = table.Max = first->value;
  double previous = first->time;

  for (std::int64_t i = 2; i < count; ++i) {
    const std::optional<TablePoint> point = ReadPoint(table, i, table.FirstTime);
    if (!point) return Fail(table, language, UnreadableLineMessage(kind, i));
    if (resistance && !(point->value > 0)) return Fail(table, language, InvalidResistanceMessage(i));
    // With 4 lines (heading plus three points), i = 2 gives 50 and i = 3 gives 75. Because i stays
    // below count, the progress never reaches 100.
    table.LoadProgress = static_cast<double>(i) * 100.0 / static_cast<double>(count);
    if (progress) progress(table.LoadProgress);
    // Progress is reported before the order check, so the callback also sees the line that fails.
    // An equal time fails just like a smaller one.
    if (!(point->time > previous)) return Fail(table, language, TimeOrderMessage(kind, i));
    previous = point->time;
    if (point->value < table.Min) table.Min = point->value;
    if (point->value > table.Max) table.Max = point->value;
  }

  // Times 5, 7 and 12 give a Duration of 12 - 5 = 7.
  table.Duration = previous - table.FirstTime;
  // When InLanguage gives none, ResultText and ResultColor are left as they were.
  if (auto text = platform::InLanguage(language, "COMPLETED", "ВЫПОЛНЕН")) {
    table.ResultText = std::move(*text);
    table.ResultColor = platform::clGreen;
  }
  return std::nullopt;
}

std::optional<TableLoadFailure> LoadTable(ProfileTable& table, TableKind kind, platform::UiLanguage language,
                                          const LoadProgressCallback& progress) {
  const std::optional<std::string> bytes = ReadTableFile(table.FileName);
  // The view refers into bytes, which lives until LoadTableFromBytes returns.
  return LoadTableFromBytes(table, kind, bytes ? std::optional<std::string_view>(*bytes) : std::nullopt, language,
                            progress);
}

std::optional<TableLoadFailure> OpenTable(ProfileTable& table, TableKind kind, std::string chosenPath,
                                          platform::UiLanguage language, const LoadProgressCallback& progress) {
  table.FileName = std::move(chosenPath);
  if (table.FileName.empty()) {
    CloseTable(table);
    // Set after CloseTable so that it overrides CloseTable's black.
    table.ResultColor = platform::clWindowText;
    return std::nullopt;
  }
  return LoadTable(table, kind, language, progress);
}

}  // namespace station
