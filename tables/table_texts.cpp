/*
 * Builds the English and Russian message pairs, units and decimal counts for the three profile
 * tables. Each kind has one row of text pieces, picked by the kind's numeric value. Every message
 * joins pieces from that row with line numbers or values, so one template serves current, power
 * and resistance alike. The invalid-resistance message is the only one that names its table itself
 * instead of reading the row.
 */
#include "tables/table_texts.h"

#include <string>

#include "platform/numbers.h"

namespace station {

namespace {

// One row of sentence pieces per table kind. The pieces are spliced between other text as they
// stand, so their leading spaces (" A", "  Executable…") and trailing characters ("(") are part of
// the layout.
struct KindTexts {
  std::string_view noun;       // "the current table"
  std::string_view title;      // "Current table file"
  std::string_view ruNoun;     // "таблицы тока" (of the table)
  std::string_view ruInNoun;   // "таблице тока" (in the table)
  std::string_view ruValue;    // "значение тока"
  std::string_view rangeText;  // "Executable current value according to current table ("
  std::string_view unit;
  std::string_view ruUnit;
};

const KindTexts& TextsOf(TableKind kind) {
  // Rows are indexed by TableKind's value, so they must stay in the order Current, Power,
  // Resistance to match the enum's 0, 1, 2.
  static const KindTexts kTexts[3] = {
      {"current", "Current", "таблицы тока", "таблице тока", "значение тока",
       "  Executable current value according to current table (", " A", " А"},
      {"power", "Power", "таблицы мощности", "таблице мощности", "значение мощности",
       "  Executable power value according to the power table (", " W", " Вт"},
      {"resistance", "Resistance", "таблицы сопротивления", "таблице сопротивления", "значение сопротивления",
       "  Executable resistance value according to resistance table (", " Ohm", " Ом"},
  };
  // The kind must be one of the three enumerators; any other value would index past the three
  // rows.
  return kTexts[static_cast<int>(kind)];
}

// Appends the parts in order. Temporaries such as Num's result live until the end of the full call
// expression, so the string_views into them stay valid while they are appended.
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p);
  return out;
}

// No padding or grouping: 7 gives "7" and 1234 gives "1234".
std::string Num(std::int64_t n) { return std::to_string(n); }

// "  Failed to get data from line no.n of the X table!" with the Russian
// word for "data" the caller gives (the executor's texts misspell it).
TableMessage LineMessage(TableKind kind, std::int64_t n, std::string_view ruData) {
  // For Power and n = 5 the English text is "  Failed to get data from line no.5 of the power
  // table!".
  const KindTexts& t = TextsOf(kind);
  return {Cat({"  Failed to get data from line no.", Num(n), " of the ", t.noun, " table!"}),
          Cat({"  Не удалось получить ", ruData, " из строки №", Num(n), " ", t.ruNoun, "!"})};
}

}  // namespace

std::string_view TableUnit(TableKind kind, bool russian) {
  return russian ? TextsOf(kind).ruUnit : TextsOf(kind).unit;
}

// Resistance values get three decimals and current and power values two; ExecutionRangeMessage
// uses the same count.
int TableValueDecimals(TableKind kind) { return kind == TableKind::Resistance ? 3 : 2; }

TableMessage OpenFailedMessage(TableKind kind) {
  const KindTexts& t = TextsOf(kind);
  return {Cat({"  ", t.title, " table file could not be opened!"}),
          Cat({"  Файл ", t.ruNoun, " не удалось открыть!"})};
}

TableMessage TooFewLinesMessage(TableKind kind) {
  const KindTexts& t = TextsOf(kind);
  return {Cat({"  There are not enough lines in the ", t.noun, " table to work!"}),
          Cat({"  В ", t.ruInNoun, " недостаточно строк для работы!"})};
}

TableMessage UnreadableLineMessage(TableKind kind, std::int64_t n) {
  // The power table's first line has always been reported with these two
  // slips in its texts; operators' notes quote them as they are.
  if (kind == TableKind::Power && n == 1) {
    // These texts are returned verbatim, without the template.
    return {"  Failed to get data from line no.1 of the power table",
            "  Не удалось получить данные из строки №1! таблицы мощности"};
  }
  return LineMessage(kind, n, "данные");
}

TableMessage TimeOrderMessage(TableKind kind, std::int64_t n) {
  const KindTexts& t = TextsOf(kind);
  return {Cat({"  The times in the ", t.noun, " table are not incremental! See line no.", Num(n), "!"}),
          Cat({"  Значения времени в ", t.ruInNoun, " не являются возрастающими! См. строку №", Num(n), "!"})};
}

TableMessage InvalidResistanceMessage(std::int64_t n) {
  return {Cat({"  Line no.", Num(n), " of the resistance table contains an invalid resistance value!"}),
          Cat({"  Строка №", Num(n), " таблицы сопротивления содержит недопустимое значение сопротивления!"})};
}

TableMessage ExecutionLineMessage(TableKind kind, std::int64_t n) {
  return LineMessage(kind, n, n == 1 ? "данные" : "данне");
}

TableMessage ExecutionLastLineMessage(TableKind kind) {
  const KindTexts& t = TextsOf(kind);
  return {Cat({"  Failed to get data from the last line of the ", t.noun, " table!"}),
          Cat({"  Не удалось получить данные из последней строки ", t.ruNoun, "!"})};
}

TableMessage ExecutionRangeMessage(TableKind kind, double value, std::int64_t n) {
  const KindTexts& t = TextsOf(kind);
  // The value is formatted once and shared by both languages, so the English and Russian texts
  // show the same digits.
  const std::string v = platform::FixedPointText(value, TableValueDecimals(kind));
  return {Cat({t.rangeText, v, t.unit, ", see. line no.", Num(n),
               ") is outside the operating range of the Analazer!"}),
          Cat({"  Исполняемое ", t.ruValue, " по ", t.ruInNoun, " (", v, t.ruUnit, ", см. строку №", Num(n),
               ") вышло за пределы рабочего диапазона Анализатора!"})};
}

}  // namespace station
