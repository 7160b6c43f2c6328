/*
 * Computes what the Tables page shows and the scaled statistics behind it. ApplyTableMultipliers
 * parses both multiplier edits, stores the factors on the table and recomputes ExecMin, ExecMax
 * and ExecDuration through DeriveExecStats. StepEditorTableView and SetTableExtents pass those
 * scaled values on to the step editor and the step records, and TableValues formats the raw and
 * scaled values, colouring the scaled ones against the model's bounds. NoValue is carried through
 * as unknown: a NoValue statistic or factor yields NoValue, which is then shown as "?".
 */
#include "tables/table_page.h"

#include <algorithm>

#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/rounding.h"
#include "program/compiled_program.h"
#include "tables/table_texts.h"

namespace station {

namespace {

constexpr double kMultiplierLimit = 9999999;

// NoValue in either factor yields NoValue; otherwise this is a plain product. For example, Min 2
// with factor NoValue gives NoValue, while 2 × -3 gives -6.
double Product(double a, double b) { return a == NoValue || b == NoValue ? NoValue : a * b; }

// Values of the page: 15 significant digits.
std::string Fixed(double v, int decimals, std::string_view unit) { return platform::FixedPointText(v, decimals, 15) + std::string(unit); }

// "?" for NoValue; otherwise the number, red outside [low, high] (NaN
// included), black inside.
TableValueLabel Checked(double v, int decimals, std::string_view unit, double low, double high) {
  if (v == NoValue) return {"?", platform::clBlack};
  const bool inside = v >= low && v <= high;
  return {Fixed(v, decimals, unit), inside ? platform::clBlack : platform::clRed};
}

TableValueLabel Plain(double v, int decimals, std::string_view unit, bool questionForNoValue) {
  if (questionForNoValue && v == NoValue) return {"?", std::nullopt};
  return {Fixed(v, decimals, unit), std::nullopt};
}

}  // namespace

TableMultiplier ParseTableMultiplier(std::string_view text) {
  const std::optional<double> v = platform::ParseNumber(text);
  // The negated range test also rejects NaN. "1e7" parses to 10000000, which is above the limit,
  // so it gives the default: NoValue, not accepted.
  if (!v || !(*v >= -kMultiplierLimit && *v <= kMultiplierLimit)) return {};
  return {*v, true};
}

ExecStats DeriveExecStats(double min, double max, double duration, double valueMultiplier, double timeMultiplier) {
  ExecStats s{Product(min, valueMultiplier), Product(max, valueMultiplier), Product(duration, timeMultiplier)};
  // With Min -1, Max 4 and a value multiplier of -2, the products are 2 and -8, which the swap
  // orders to ExecMin -8 and ExecMax 2.
  if (s.ExecMin > s.ExecMax) std::swap(s.ExecMin, s.ExecMax);
  return s;
}

MultiplierEditColors ApplyTableMultipliers(ProfileTable& table, std::string_view valueText, std::string_view timeText) {
  const TableMultiplier vm = ParseTableMultiplier(valueText);
  const TableMultiplier tm = ParseTableMultiplier(timeText);
  // A rejected edit stores NoValue as its factor, so the scaled statistics that depend on it
  // become NoValue as well.
  table.ValueMultiplier = vm.value;
  table.TimeMultiplier = tm.value;
  const ExecStats s = DeriveExecStats(table.Min, table.Max, table.Duration, vm.value, tm.value);
  table.ExecMin = s.ExecMin;
  table.ExecMax = s.ExecMax;
  table.ExecDuration = s.ExecDuration;
  const auto color = [](const TableMultiplier& m) { return m.accepted ? platform::clWindow : platform::InvalidFieldColor; };
  return {color(vm), color(tm)};
}

ProfileTableView StepEditorTableView(const ProfileTable& t) {
  ProfileTableView v;
  v.Loaded = t.Loaded != 0;
  v.FirstValue = t.FirstValue;
  v.ValueMultiplier = t.ValueMultiplier;
  v.ExecMin = t.ExecMin;
  v.ExecMax = t.ExecMax;
  v.ExecDuration = t.ExecDuration;
  return v;
}

void SetTableExtents(StepRecordSources& sources, const TableState& tables) {
  sources.TableI = {tables.TableI.ExecMin, tables.TableI.ExecMax};
  sources.TableP = {tables.TableP.ExecMin, tables.TableP.ExecMax};
  sources.TableR = {tables.TableR.ExecMin, tables.TableR.ExecMax};
}

int TableProgressPosition(double execProgress) {
  // Truncation comes before the clamp: 1000.9 gives 1000, -0.5 gives 0, and 437.8 gives 437.
  return static_cast<int>(std::clamp<std::int64_t>(platform::TruncToInt64(execProgress), 0, 1000));
}

TableControlsEnabled TableControlsEnabling(bool groupLinked, std::uint8_t groupMode, const ProfileTable& table) {
  // Open and the edits share this one condition. Close additionally needs a FileName.
  const bool idle = groupLinked && groupMode == ModeIdle;
  return {idle, idle && !table.FileName.empty(), idle};
}

std::optional<TableValuesView> TableValues(const ProfileTable& t, TableKind kind, const ModelParameterTable& model,
                                           platform::UiLanguage language) {
  // For None nothing is built, so the refresh leaves the labels as they are.
  if (language == platform::UiLanguage::None) return std::nullopt;
  const bool russian = language == platform::UiLanguage::Russian;
  const int decimals = TableValueDecimals(kind);
  const std::string_view unit = TableUnit(kind, russian);
  // The Russian seconds unit is a blank and the Latin letter c.
  const std::string_view seconds = russian ? " c" : " s";
  double low = 0;
  double high = 0;
  switch (kind) {
    case TableKind::Current:
      low = -model[ModelMaxCurrent];
      high = model[ModelMaxCurrent];
      break;
    case TableKind::Power:
      low = -model[ModelMaxPower];
      high = model[ModelMaxPower];
      break;
    case TableKind::Resistance:
      // For resistance the page bounds scaled values on both sides, by ModelMinResistance and
      // ModelMaxResistance.
      low = model[ModelMinResistance];
      high = model[ModelMaxResistance];
      break;
  }
  TableValuesView v;
  v.min = Plain(t.Min, decimals, unit, true);
  v.max = Plain(t.Max, decimals, unit, true);
  v.duration = Plain(t.Duration, 2, seconds, true);
  v.execMin = Checked(t.ExecMin, decimals, unit, low, high);
  v.execMax = Checked(t.ExecMax, decimals, unit, low, high);
  // The scaled duration is checked against the step duration limits rather than the table kind's
  // bounds.
  v.execDuration = Checked(t.ExecDuration, 2, seconds, model[ModelMinStepDuration], kMaxStepSeconds);
  // Elapsed and Value pass false, so they always show the number and never "?", and they keep the
  // form's colour.
  v.elapsed = Plain(t.Elapsed, 2, seconds, false);
  v.value = Plain(t.Value, decimals, unit, false);
  return v;
}

}  // namespace station
