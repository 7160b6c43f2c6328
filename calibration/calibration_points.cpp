/*
 * Holds the calibration tables and the lookups over them. There are twenty-five progress-list rows
 * and seventeen points; each point has a Prepare code, its texts and accepted ranges per model,
 * and the master reading it checks. CalibStepOf turns a step code the master reports into a point,
 * a step kind and a row. CalibReadingText formats the master's live reading. CheckCalibEntry
 * range-checks the operator's reference entry and converts it to the code sent with the step.
 * CalibSetterText gives the current a setter point drives. Every table is indexed by model column
 * (CalibModelColumn) or by CalibPoint order, which a static_assert holds.
 */
#include "calibration/calibration_points.h"

#include <cmath>

#include "link/protocol.h"
#include "platform/numbers.h"
#include "run/formatting.h"

namespace station {

namespace {

// The progress list, top to bottom. The names are Russian in every
// interface language; "V+", "UBAT, UOUT" and the channel names are Latin.
constexpr std::array<CalibLabelInfo, kCalibLabelCount> kLabels = {{
    {"LabelClUBNCLL", "UBNC, поддиапазон L, уровень L"},
    {"LabelClUBNCLH", "UBNC, поддиапазон L, уровень H"},
    {"LabelClUBNCHL", "UBNC, поддиапазон H, уровень L"},
    {"LabelClUBNCHH", "UBNC, поддиапазон H, уровень H"},
    {"LabelClUV", "Напряжение на шине V+"},
    {"LabelClUBATL", "UBAT, UOUT, уровень L"},
    {"LabelClUBATH", "UBAT, UOUT, уровень H"},
    {"LabelClICHLL", "Датчик ICH, поддиапазон L, уровень L"},
    {"LabelClICHStLL", "Задатчик ICH, поддиапазон L, уровень L"},
    {"LabelClICHLH", "Датчик ICH, поддиапазон L, уровень H"},
    {"LabelClICHStLH", "Задатчик ICH, поддиапазон L, уровень H"},
    {"LabelClICHHL", "Датчик ICH, поддиапазон H, уровень L"},
    {"LabelClICHStHL", "Задатчик ICH, поддиапазон H, уровень L"},
    {"LabelClICHHH", "Датчик ICH, поддиапазон H, уровень H"},
    {"LabelClICHStHH", "Задатчик ICH, поддиапазон H, уровень H"},
    {"LabelClIDCHLL", "Датчик IDCH, поддиапазон L, уровень L"},
    {"LabelClIDCHStLL", "Задатчик IDCH, поддиапазон L, уровень L"},
    {"LabelClIDCHLH", "Датчик IDCH, поддиапазон L, уровень H"},
    {"LabelClIDCHStLH", "Задатчик IDCH, поддиапазон L, уровень H"},
    {"LabelClIDCHHL", "Датчик IDCH, поддиапазон H, уровень L"},
    {"LabelClIDCHStHL", "Задатчик IDCH, поддиапазон H, уровень L"},
    {"LabelClIDCHHH", "Датчик IDCH, поддиапазон H, уровень H"},
    {"LabelClIDCHStHH", "Задатчик IDCH, поддиапазон H, уровень H"},
    {"LabelClTOBJL", "Температура Объекта, уровень L"},
    {"LabelClTOBJH", "Температура Объекта, уровень H"},
}};

// Texts of the rows. Every "В" and "А" is Cyrillic, as is the "С" of "°С".
constexpr std::string_view kVoltmeter = "Подключите образцовый вольтметр.";
constexpr std::string_view kAmmeter = "Подключите образцовый амперметр.";
constexpr std::string_view kSensor = "Подключите датчик t°-ры Объекта.";
constexpr std::string_view kBattery = "Подключите аккумулятор U = от 2 до 6В.";

// The models pair up: KVR-M1 and KVR-M3 share the low-voltage texts and
// ranges, KVR-M2 and KVR-M4 the high-voltage ones.
constexpr ModelTexts Pair(std::string_view m13, std::string_view m24) { return {m13, m24, m13, m24}; }
constexpr ModelTexts Same(std::string_view all) { return {all, all, all, all}; }
// Empty texts for the points that need no supply settings (UV and both temperature points).
constexpr ModelTexts kNone{};
constexpr std::array<AcceptedRange, 4> RangePair(AcceptedRange m13, AcceptedRange m24) {
  return {m13, m24, m13, m24};
}
constexpr std::array<AcceptedRange, 4> RangeAll(AcceptedRange all) { return {all, all, all, all}; }

// The current texts differ on all four models, so they break the M1/M3 and M2/M4 pairing and are
// written out column by column.
constexpr ModelTexts kCurrentLL = {"Измеряемое значение тока: 5А", "Измеряемое значение тока: 2.5А",
                                   "Измеряемое значение тока: 5А", "Измеряемое значение тока: 2.5А"};
constexpr ModelTexts kCurrentLH = {"Измеряемое значение тока: 40А", "Измеряемое значение тока: 20А",
                                   "Измеряемое значение тока: 30А", "Измеряемое значение тока: 15А"};
constexpr ModelTexts kCurrentHL = {"Измеряемое значение тока: 20А", "Измеряемое значение тока: 10А",
                                   "Измеряемое значение тока: 15А", "Измеряемое значение тока: 10А"};
constexpr ModelTexts kCurrentHH = {"Измеряемое значение тока: 150А", "Измеряемое значение тока: 75А",
                                   "Измеряемое значение тока: 100А", "Измеряемое значение тока: 50А"};

using P = CalibPoint;
using R = CalibReading;
using Pic = CalibPicture;

// One row per CalibPoint, in enum order. Setter points have Prepare codes three apart instead of
// two, and their label index is the sensor row, with the setter row right after it. Example: ICHLL
// has code 144 and label 7 ("Датчик ICH… L, L"), and row 8 is its setter.
constexpr std::array<CalibPointInfo, kCalibPointCount> kPoints = {{
    // point, prepare, setter, label, picture,
    // external supply, supply, instrument, expected, supply / expected in Measure,
    // reading, accepted ranges, reading decimals, setter decimals
    {P::UBNCLL, 130, false, 0, Pic::UBNC, true, Pair("Уставки БП: 0.25В, 1А.", "Уставки БП: 0.5В, 1А."), kVoltmeter,
     Pair("Измеряемое значение напряжения: 0.25В", "Измеряемое значение напряжения: 0.5В"), true, false,
     R::PotentialInput, RangeAll({0.1, 1.0}), 0, 0},
    {P::UBNCLH, 132, false, 1, Pic::UBNC, true, Pair("Уставки БП: 5В, 1А.", "Уставки БП: 12В, 1А."), kVoltmeter,
     Pair("Измеряемое значение напряжения: 5В", "Измеряемое значение напряжения: 12В"), true, false,
     R::PotentialInput, RangePair({4.0, 5.1}, {10, 14}), 0, 0},
    {P::UBNCHL, 134, false, 2, Pic::UBNC, true, Pair("Уставки БП: 1В, 1А.", "Уставки БП: 2В, 1А."), kVoltmeter,
     Pair("Измеряемое значение напряжения: 1В", "Измеряемое значение напряжения: 2В"), true, false,
     R::PotentialInput, RangeAll({0.5, 3.0}), 0, 0},
    {P::UBNCHH, 136, false, 3, Pic::UBNC, true, Pair("Уставки БП: 25В, 1А.", "Уставки БП: 60В, 1А."), kVoltmeter,
     Pair("Измеряемое значение напряжения: 25В", "Измеряемое значение напряжения: 60В"), true, false,
     R::PotentialInput, RangePair({20, 25.5}, {50, 70}), 0, 0},

    {P::UV, 138, false, 4, Pic::UV, false, kNone, kVoltmeter,
     Pair("Измеряемое значение напряжения: 25В", "Измеряемое значение напряжения: 60В"), false, false,
     R::BusVoltage, RangePair({23, 27}, {50, 70}), 2, 0},
    {P::UBATL, 140, false, 5, Pic::UBAT, true, Pair("Уставки БП: 0.5В, 1А.", "Уставки БП: 1В, 1А."), kVoltmeter,
     Pair("Измеряемое значение напряжения: 0.5В", "Измеряемое значение напряжения: 1В"), true, false,
     R::BatteryVoltage, RangeAll({0.3, 1.5}), 3, 0},
    {P::UBATH, 142, false, 6, Pic::UBAT, true, Pair("Уставки БП: 25В, 1А.", "Уставки БП: 60В, 1А."), kVoltmeter,
     Pair("Измеряемое значение напряжения: 25В", "Измеряемое значение напряжения: 60В"), true, false,
     R::BatteryVoltage, RangePair({23, 27}, {50, 70}), 2, 0},

    {P::ICHLL, 144, true, 7, Pic::I, false, Same(kBattery), kAmmeter, kCurrentLL, false, false, R::ChargeCurrent,
     RangeAll({0.5, 10}), 0, 2},
    {P::ICHLH, 147, true, 9, Pic::I, false, Same(kBattery), kAmmeter, kCurrentLH, false, false, R::ChargeCurrent,
     RangeAll({10, 50}), 0, 2},
    {P::ICHHL, 150, true, 11, Pic::I, false, Same(kBattery), kAmmeter, kCurrentHL, false, false, R::ChargeCurrent,
     RangeAll({1, 20}), 0, 1},
    {P::ICHHH, 153, true, 13, Pic::I, false, Same(kBattery), kAmmeter, kCurrentHH, false, false, R::ChargeCurrent,
     RangeAll({20, 200}), 0, 1},

    // The coarse discharge points draw from an external supply as well.
    {P::IDCHLL, 156, true, 15, Pic::I, false, Same(kBattery), kAmmeter, kCurrentLL, false, false,
     R::DischargeCurrent, RangeAll({0.5, 10}), 0, 2},
    {P::IDCHLH, 159, true, 17, Pic::I, false, Same(kBattery), kAmmeter, kCurrentLH, false, false,
     R::DischargeCurrent, RangeAll({10, 50}), 0, 2},
    {P::IDCHHL, 162, true, 19, Pic::I, true, Same(kBattery), kAmmeter, kCurrentHL, false, false,
     R::DischargeCurrent, RangeAll({1, 20}), 0, 1},
    {P::IDCHHH, 165, true, 21, Pic::I, true, Same(kBattery), kAmmeter, kCurrentHH, false, false,
     R::DischargeCurrent, RangeAll({20, 200}), 0, 1},

    {P::TOBJL, 168, false, 23, Pic::TOBJ, false, kNone, kSensor, Same("Охладите датчик до -40°С (2.332 В)"), false,
     true, R::ObjectTemperature, RangeAll({-50, -10}), 1, 0},
    {P::TOBJH, 170, false, 24, Pic::TOBJ, false, kNone, kSensor, Same("Нагрейте датчик до +100°С (3.732 В)"), false,
     true, R::ObjectTemperature, RangeAll({70, 120}), 1, 0},
}};

// Rejects the build if a row is moved or given a Prepare code that CalibPrepareCode disagrees
// with. CalibPointData relies on this, because it indexes kPoints by the enum value.
constexpr bool PointsInOrder() {
  for (int i = 0; i < kCalibPointCount; ++i) {
    const CalibPointInfo& p = kPoints[static_cast<std::size_t>(i)];
    if (static_cast<int>(p.point) != i || p.prepareCode != CalibPrepareCode(p.point)) return false;
  }
  return true;
}
static_assert(PointsInOrder(), "the point table follows the CalibPoint order and its Prepare codes");

// Degrees Celsius to kelvin, as the temperature references are sent.
constexpr double kKelvinOffset = 273.2;

// The master flag that must hold before a reading means anything; the bus voltage needs none. When
// this is false, CalibReadingText shows "?" instead of a number.
bool ReadingValid(R reading, const CalibMasterReadings& r) {
  switch (reading) {
    case R::PotentialInput: return r.FlagRelayPotential == 1;
    case R::BusVoltage: return true;
    case R::BatteryVoltage: return r.FlagRelayUbat == 1;
    case R::ChargeCurrent:
    case R::DischargeCurrent: return r.FlagObjectConnected == 1;
    case R::ObjectTemperature: return r.FlagNoObjectSensor == 0;
  }
  return false;
}

}  // namespace

// No range check: index must lie in 0..kCalibLabelCount-1, as a point's label or label + 1 does.
const CalibLabelInfo& CalibLabel(int index) { return kLabels[static_cast<std::size_t>(index)]; }

const CalibPointInfo& CalibPointData(CalibPoint point) { return kPoints[static_cast<std::size_t>(point)]; }

// Maps a master step code to a step: the point's Prepare code, the next code for Measure, and for
// setter points the one after that for Setter, whose row is label + 1. Example: 147 gives ICHLH
// Prepare on row 9, 148 its Measure on row 9, and 149 its Setter on row 10. Codes no point claims
// give nullopt.
std::optional<CalibStepInfo> CalibStepOf(std::uint8_t code) {
  // The End step is tied to no point; UBNCLL is a placeholder and row -1 marks no row.
  if (code == kCalibEndStep) return CalibStepInfo{CalibPoint::UBNCLL, CalibStepKind::End, -1};
  for (const CalibPointInfo& p : kPoints) {
    const int offset = code - p.prepareCode;
    if (offset == 0) return CalibStepInfo{p.point, CalibStepKind::Prepare, p.label};
    if (offset == 1) return CalibStepInfo{p.point, CalibStepKind::Measure, p.label};
    if (offset == 2 && p.hasSetter) return CalibStepInfo{p.point, CalibStepKind::Setter, p.label + 1};
  }
  return std::nullopt;
}

// The offset from KvrM1 indexes the four-entry text and range arrays. Any code IsModelCode
// refuses, such as no model, gives nullopt, so readings and entries for it cannot be checked.
std::optional<int> CalibModelColumn(std::uint8_t model) {
  if (!IsModelCode(model)) return std::nullopt;
  return model - KvrM1;
}

// Cyrillic unit letters, matching the row texts; an unlisted reading gets an empty unit.
std::string_view CalibReadingUnit(CalibReading reading) {
  switch (reading) {
    case R::PotentialInput:
    case R::BusVoltage:
    case R::BatteryVoltage: return "В";
    case R::ChargeCurrent:
    case R::DischargeCurrent: return "А";
    case R::ObjectTemperature: return "°С";
  }
  return {};
}

std::string_view CalibInstrumentCaption(CalibReading reading) {
  switch (reading) {
    case R::PotentialInput:
    case R::BusVoltage:
    case R::BatteryVoltage: return "Образцовый вольтметр:";
    case R::ChargeCurrent:
    case R::DischargeCurrent: return "Образцовый амперметр:";
    case R::ObjectTemperature: return "Образцовый термометр:";
  }
  return {};
}

// Three outcomes: "?" when ReadingValid refuses the reading, nullopt when a potential reading
// meets an unknown model, and otherwise the value as fixed-point text. The potential and current
// readings choose their decimals from the master's sub-range flags rather than from
// readingDecimals.
std::optional<std::string> CalibReadingText(const CalibPointInfo& point, std::uint8_t model,
                                            const ModelParameterTable& mp, const CalibMasterReadings& r) {
  if (!ReadingValid(point.reading, r)) return std::string("?");
  switch (point.reading) {
    case R::PotentialInput: {
      // The fine sub-range of the high-voltage models resolves no more than
      // three decimals.
      const auto column = CalibModelColumn(model);
      if (!column) return std::nullopt;
      // Four decimals only on the fine sub-range (range 1) of KVR-M1 and KVR-M3; every other case
      // shows three.
      const bool fine = r.PotentialInputRange == 1;
      const bool fourDecimals = fine && (model == KvrM1 || model == KvrM3);
      return platform::FixedPointText(r.PotentialInputVoltageAvg, fourDecimals ? 4 : 3);
    }
    case R::BusVoltage:
      // The bus and battery voltages both arrive as raw counts, scaled by the same LSB parameter.
      // Their decimals come from the table: 2 for UV and UBATH, 3 for UBATL.
      return platform::FixedPointText(static_cast<double>(r.RawUv) * mp[ModelBusVoltageLsb], point.readingDecimals);
    case R::BatteryVoltage:
      return platform::FixedPointText(static_cast<double>(r.RawUbat) * mp[ModelBusVoltageLsb], point.readingDecimals);
    case R::ChargeCurrent:
      // Range 1 shows three decimals, any other range two.
      return platform::FixedPointText(r.OutputCurrentAvg, r.OutputCurrentRange == 1 ? 3 : 2);
    case R::DischargeCurrent:
      // The discharge current is shown as its magnitude, so the operator compares it with an
      // ammeter reading of either sign.
      return platform::FixedPointText(std::fabs(r.OutputCurrentAvg), r.OutputCurrentRange == 1 ? 3 : 2);
    case R::ObjectTemperature:
      return platform::FixedPointText(CelsiusFromTenthsKelvin(static_cast<double>(r.RawTobj)), point.readingDecimals);
  }
  return std::nullopt;
}

// Refuses any entry outside the model's accepted range, or for an unknown model. A refused entry
// carries the code of zero. An accepted value is divided by the LSB of the sub-range the master
// reports, or for temperature sent as tenths of kelvin. Example: -40 °C gives (-40 + 273.2) × 10 =
// 2332 before CalibrationValueCode.
CalibEntryCheck CheckCalibEntry(const CalibPointInfo& point, std::string_view entry, std::uint8_t model,
                                const ModelParameterTable& mp, const CalibMasterReadings& r) {
  const bool temperature = point.reading == R::ObjectTemperature;
  auto code = [&](double value) -> std::optional<std::uint16_t> {
    switch (point.reading) {
      case R::PotentialInput:
        return CalibrationValueCode(value / (r.PotentialInputRange == 1 ? mp[ModelFineVoltageLsb] : mp[ModelVoltageLsb]));
      case R::BusVoltage:
      case R::BatteryVoltage: return CalibrationValueCode(value / mp[ModelBusVoltageLsb]);
      case R::ChargeCurrent:
      case R::DischargeCurrent:
        return CalibrationValueCode(value / (r.OutputCurrentRange == 1 ? mp[ModelFineCurrentLsb] : mp[ModelCurrentLsb]));
      case R::ObjectTemperature: return CalibrationValueCode((value + kKelvinOffset) * 10);
    }
    return std::nullopt;
  };
  // What a refused entry stands for: 0 V or 0 A, or 0 degrees Celsius.
  const CalibEntryCheck refused{false, temperature ? code(0.0).value_or(0) : std::uint16_t{0}};

  const auto column = CalibModelColumn(model);
  // Without a model column there is no range to check against.
  if (!column) return refused;
  // Text that does not parse counts as 0.0. None of the ranges shown includes 0, so such text, and
  // the starting entry "0", is refused.
  const double value = platform::ParseNumber(entry).value_or(0.0);
  const AcceptedRange range = point.accepted[static_cast<std::size_t>(*column)];
  // Written as a negated conjunction so that a NaN value also fails the check. Both bounds are
  // inclusive: on KVR-M2, UBNCLH accepts 10 and 14.
  if (!(value >= range.low && value <= range.high)) return refused;
  const auto converted = code(value);
  // A value CalibrationValueCode cannot encode is refused like an out-of-range one.
  if (!converted) return refused;
  return CalibEntryCheck{true, *converted};
}

// Example with a full scale of 40: level L shows 40 × 0.025 = 1, level H 40. The L sub-range shows
// two decimals and the H one a single decimal, as setterDecimals gives. Points without a setter
// get an empty text.
std::string CalibSetterText(const CalibPointInfo& point, const ModelParameterTable& mp) {
  // Level H drives the sub-range's full scale, level L 2.5 % of it; the L
  // points use the fine sub-range, the H points the coarse one.
  double value = 0;
  switch (point.point) {
    case P::ICHLL:
    case P::IDCHLL: value = mp[ModelFineCurrentFullScale] * 0.025; break;
    case P::ICHLH:
    case P::IDCHLH: value = mp[ModelFineCurrentFullScale]; break;
    case P::ICHHL:
    case P::IDCHHL: value = mp[ModelCurrentFullScale] * 0.025; break;
    case P::ICHHH:
    case P::IDCHHH: value = mp[ModelCurrentFullScale]; break;
    default: return {};
  }
  return platform::FixedPointText(value, point.setterDecimals);
}

}  // namespace station
