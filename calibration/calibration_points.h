#pragma once
// The calibration points of the master analyzer as data: the 17 points in
// their fixed order, the step codes 130..172 with their kind and current
// progress label, the 25 progress labels in display order, and per point the
// instructions, the reading, the accepted range and the conversion of the
// reference entry, per model.
//
// Pure data and pure functions; calibration/calibration.h runs the
// procedure on top of them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/model_parameters.h"

namespace station {

// Step codes: the value of CalibStep, of byte 9 of the calibration step
// command and of the mode the master reports while it is in that step.
inline constexpr std::uint8_t kCalibFirstStep = 130;
inline constexpr std::uint8_t kCalibLastMeasureStep = 171;  // "Откалибровано!" here ends the walk
inline constexpr std::uint8_t kCalibEndStep = 172;

constexpr bool IsCalibrationMode(std::uint8_t mode) { return mode >= kCalibFirstStep && mode <= kCalibEndStep; }

enum class CalibStepKind : std::uint8_t { Prepare, Measure, Setter, End };

// The 17 points in their fixed order.
enum class CalibPoint : std::uint8_t {
  UBNCLL, UBNCLH, UBNCHL, UBNCHH,
  UV, UBATL, UBATH,
  ICHLL, ICHLH, ICHHL, ICHHH,
  IDCHLL, IDCHLH, IDCHHL, IDCHHH,
  TOBJL, TOBJH,
};
inline constexpr int kCalibPointCount = 17;

// The five wiring pictures, all at one place in the group.
enum class CalibPicture : std::uint8_t { UBNC, UV, UBAT, I, TOBJ };
inline constexpr int kCalibPictureCount = 5;

// ---- Progress labels ---------------------------------------------------------

// The 17 point labels and the 8 setter labels of the current points, in
// display order (top to bottom).
inline constexpr int kCalibLabelCount = 25;

struct CalibLabelInfo {
  std::string_view objectName;  // LabelClUBNCLL ...
  std::string_view name;        // the text after the mark
};
const CalibLabelInfo& CalibLabel(int index);  // 0..24

// Marks in front of a label's name: the current label, the labels above it,
// those below it.
inline constexpr std::string_view kMarkCurrent = "> ";
inline constexpr std::string_view kMarkDone = "+ ";
inline constexpr std::string_view kMarkAhead = "-  ";

// ---- Points and steps --------------------------------------------------------

// What the reading of a point's Measure (and Setter) step shows.
enum class CalibReading : std::uint8_t {
  PotentialInput,    // the potential-input voltage mean, decimals by model and reported sub-range
  BusVoltage,        // RawUv x ModelBusVoltageLsb, always valid
  BatteryVoltage,    // RawUbat x ModelBusVoltageLsb, valid while the BAT+ relay is closed
  ChargeCurrent,     // the output current mean with its sign, valid while the Object is connected
  DischargeCurrent,  // its magnitude
  ObjectTemperature, // RawTobj in 0.1 K as degrees Celsius, invalid while the sensor is missing
};

struct AcceptedRange {
  double low = 0;
  double high = 0;
};

// Texts chosen by the master's model: KVR-M1, KVR-M2, KVR-M3, KVR-M4.
using ModelTexts = std::array<std::string_view, 4>;

struct CalibPointInfo {
  CalibPoint point;
  std::uint8_t prepareCode;  // Measure = +1, Setter = +2
  bool hasSetter;
  int label;                 // display index of the point label; the setter label follows it
  CalibPicture picture;
  // Prepare step: "Подайте напряжение от внешнего БП." shown; the supply
  // setpoints (empty: hidden); the instrument to connect; the value to expect.
  bool externalSupply;
  ModelTexts supply;
  std::string_view instrument;
  ModelTexts expected;
  // Measure step: the supply setpoints, or the value to expect, stay in view.
  bool supplyInMeasure;
  bool expectedInMeasure;
  CalibReading reading;
  std::array<AcceptedRange, 4> accepted;  // per model, both ends included
  int readingDecimals;                    // fixed decimals where the reading has no sub-range rule
  int setterDecimals;                     // current points
};

const CalibPointInfo& CalibPointData(CalibPoint point);
constexpr std::uint8_t CalibPrepareCode(CalibPoint point);

struct CalibStepInfo {
  CalibPoint point;  // meaningless for the End step
  CalibStepKind kind;
  int currentLabel;  // -1 for the End step
};
// The step of a code 130..172; none for any other code.
std::optional<CalibStepInfo> CalibStepOf(std::uint8_t code);

// Column 0..3 of a model code 26..29; none for any other code.
std::optional<int> CalibModelColumn(std::uint8_t model);

// ---- Texts of the step screens ------------------------------------------------

inline constexpr std::string_view kCalibExternalSupplyText = "Подайте напряжение от внешнего БП.";
inline constexpr std::string_view kCalibResultCaption = "Результат измерения:";
inline constexpr std::string_view kCalibSetValueCaption = "Заданное значение:";
inline constexpr std::string_view kCalibWaitText = "Дождитесь установления результата измерения!";
inline constexpr std::string_view kCalibDoneText = "Калибровка выполнена!";
inline constexpr std::string_view kCalibConnectedCaption = "Подключено!";
inline constexpr std::string_view kCalibAcceptCaption = "Принять";
inline constexpr std::string_view kCalibCalibratedCaption = "Откалибровано!";
inline constexpr std::string_view kCalibFinishCaption = "Завершить";

// The unit of a point's reading and entry ("В", "А", "°С") and the caption
// of its reference instrument ("Образцовый вольтметр:" ...).
std::string_view CalibReadingUnit(CalibReading reading);
std::string_view CalibInstrumentCaption(CalibReading reading);

// ---- Readings, entries and set values ---------------------------------------------

// The master's data that the readings and the conversions read.
struct CalibMasterReadings {
  double PotentialInputVoltageAvg = 0;  // V
  std::uint8_t PotentialInputRange = 0; // 1 fine, 0 coarse
  double OutputCurrentAvg = 0;          // A, negative while discharging
  std::uint8_t OutputCurrentRange = 0;  // 1 fine, 0 coarse
  std::uint32_t RawUv = 0;              // units of ModelBusVoltageLsb
  std::uint32_t RawUbat = 0;
  std::uint32_t RawTobj = 0;            // 0.1 K
  std::uint8_t FlagObjectConnected = 0;
  std::uint8_t FlagNoObjectSensor = 0;
  std::uint8_t FlagRelayUbat = 0;
  std::uint8_t FlagRelayPotential = 0;
};

// The text of the reading of a point ("?" while the reading is not valid);
// none for a model code other than 26..29 where the decimals depend on it.
std::optional<std::string> CalibReadingText(const CalibPointInfo& point, std::uint8_t model,
                                            const ModelParameterTable& mp, const CalibMasterReadings& r);

// The reference entry of a Measure step, checked and converted.
struct CalibEntryCheck {
  bool accepted = false;    // inside the point's range and convertible to a code
  std::uint16_t code = 0;   // the reference code; the code of 0.0 when refused
};
// The entry text converted with the strict operator-input parser (a text
// that does not convert counts as 0.0), tested against the model's range,
// and converted: RoundHalfUp(value / ReferenceLsb) with the LSB of the
// sub-range the master reports, or for the temperatures
// RoundHalfUp((value + 273.2) x 10). A code that does not fit 16 bits is
// refused like an entry out of range, so no cut value reaches the analyzer.
// An unknown model refuses every entry.
CalibEntryCheck CheckCalibEntry(const CalibPointInfo& point, std::string_view entry, std::uint8_t model,
                                const ModelParameterTable& mp, const CalibMasterReadings& r);

// The set value a Setter step shows, with its decimals.
std::string CalibSetterText(const CalibPointInfo& point, const ModelParameterTable& mp);

// ---- constexpr bodies ------------------------------------------------------------

constexpr std::uint8_t CalibPrepareCode(CalibPoint point) {
  constexpr std::array<std::uint8_t, kCalibPointCount> codes = {
      130, 132, 134, 136, 138, 140, 142, 144, 147, 150, 153, 156, 159, 162, 165, 168, 170};
  return codes[static_cast<std::size_t>(point)];
}

}  // namespace station
