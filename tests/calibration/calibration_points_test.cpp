// The calibration points as data: the step codes, the reference entries
// against their bounds and codes per model, the readings and the set values.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "calibration/calibration_points.h"
#include "link/analyzers.h"

namespace {

using namespace station;
using P = CalibPoint;

// Builds the parameter table that entries, readings and set values are checked against: the
// initial table with the model's column written in. Each call builds a fresh table, so no case
// sees another case's model.
ModelParameterTable Table(std::uint8_t model) {
  ModelParameterTable t = InitialModelParameters();
  ModelParameterColumn(model, 1, t);
  return t;
}

// The four models, in the order the setter texts below are indexed: index 0 is KvrM1 and index 3
// is KvrM4.
constexpr std::uint8_t kModels[] = {KvrM1, KvrM2, KvrM3, KvrM4};

// ---- Step codes ---------------------------------------------------------------

TEST(CalibrationSteps, CodesRunPointByPointWithTheirKindsAndLabels) {
  // One expected step: its code, the point it belongs to, its kind, and the objectName of the
  // label that is current while the step runs.
  struct Case {
    std::uint8_t code;
    P point;
    CalibStepKind kind;
    std::string_view label;
  };
  // The Prepare and Measure steps of a point share the point's own label. A Setter step (146, 155,
  // 164, 167) has a label of its own with St in the name: 146 gives LabelClICHStLL, while 144 and
  // 145 give LabelClICHLL.
  const Case cases[] = {
      {130, P::UBNCLL, CalibStepKind::Prepare, "LabelClUBNCLL"},
      {131, P::UBNCLL, CalibStepKind::Measure, "LabelClUBNCLL"},
      {137, P::UBNCHH, CalibStepKind::Measure, "LabelClUBNCHH"},
      {138, P::UV, CalibStepKind::Prepare, "LabelClUV"},
      {143, P::UBATH, CalibStepKind::Measure, "LabelClUBATH"},
      {144, P::ICHLL, CalibStepKind::Prepare, "LabelClICHLL"},
      {145, P::ICHLL, CalibStepKind::Measure, "LabelClICHLL"},
      {146, P::ICHLL, CalibStepKind::Setter, "LabelClICHStLL"},
      {155, P::ICHHH, CalibStepKind::Setter, "LabelClICHStHH"},
      {156, P::IDCHLL, CalibStepKind::Prepare, "LabelClIDCHLL"},
      {164, P::IDCHHL, CalibStepKind::Setter, "LabelClIDCHStHL"},
      {167, P::IDCHHH, CalibStepKind::Setter, "LabelClIDCHStHH"},
      {168, P::TOBJL, CalibStepKind::Prepare, "LabelClTOBJL"},
      {171, P::TOBJH, CalibStepKind::Measure, "LabelClTOBJH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The step must exist before it is dereferenced, so ASSERT stops this case at once instead of
    // reading through an empty optional.
    const auto step = CalibStepOf(c.code);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->point, c.point);
    EXPECT_EQ(step->kind, c.kind);
    EXPECT_EQ(CalibLabel(step->currentLabel).objectName, c.label);
  }
  // 172 is the End step and has no current label (-1). 129, 173 and 0 lie outside 130..172 and
  // give no step at all.
  EXPECT_EQ(CalibStepOf(172)->kind, CalibStepKind::End);
  EXPECT_EQ(CalibStepOf(172)->currentLabel, -1);
  EXPECT_FALSE(CalibStepOf(129));
  EXPECT_FALSE(CalibStepOf(173));
  EXPECT_FALSE(CalibStepOf(0));
}

TEST(CalibrationSteps, EveryCodeFrom130To171BelongsToExactlyOnePointInOrder) {
  // The loop walks every code in order. Each Prepare step must open the point one past the last
  // opened, and every other step must stay on the last opened point. So points come in enum order,
  // each on a contiguous run of codes, with none skipped.
  int previousPoint = -1;
  int setters = 0;
  for (int code = 130; code <= 171; ++code) {
    const auto step = CalibStepOf(static_cast<std::uint8_t>(code));
    ASSERT_TRUE(step) << code;
    const int point = static_cast<int>(step->point);
    if (step->kind == CalibStepKind::Prepare) {
      EXPECT_EQ(point, previousPoint + 1) << code;
      // CalibPrepareCode must map the point back to this very code, and the Prepare step's label
      // must be the point's own label.
      EXPECT_EQ(CalibPrepareCode(step->point), code);
      EXPECT_EQ(CalibPointData(step->point).label, step->currentLabel);
      previousPoint = point;
    } else {
      EXPECT_EQ(point, previousPoint) << code;
    }
    if (step->kind == CalibStepKind::Setter) ++setters;
  }
  // The last Prepare step seen belongs to the last point, so all kCalibPointCount points start
  // within 130..171.
  EXPECT_EQ(previousPoint, kCalibPointCount - 1);
  // There are eight Setter steps, one for each of the eight current points. Current points take
  // three codes each (144..167), while voltage and temperature points take two.
  EXPECT_EQ(setters, 8);
}

// ---- Reference entries -----------------------------------------------------------

struct EntryCase {
  P point;
  std::uint8_t model;
  bool fine;  // the sub-range the master reports (voltage points: potential input; current points: output current)
  const char* entry;
  // accepted and code are what CheckCalibEntry must return. A refused voltage or current entry
  // comes back with code 0, and a refused temperature entry with 2732.
  bool accepted;
  std::uint16_t code;
};

// Runs each case through CheckCalibEntry with the point's own data and a fresh table for the
// case's model. The trace names the point, model, sub-range and entry, so a failing row can be
// found.
void CheckEntries(std::span<const EntryCase> cases) {
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "point " << static_cast<int>(c.point) << " model " << int{c.model}
                                      << (c.fine ? " fine" : " coarse") << " entry \"" << c.entry << "\"");
    CalibMasterReadings r;
    // Both range fields get the same flag, so one table form serves both voltage and current
    // points. Every other reading keeps its default.
    r.PotentialInputRange = c.fine ? 1 : 0;
    r.OutputCurrentRange = c.fine ? 1 : 0;
    const CalibEntryCheck check = CheckCalibEntry(CalibPointData(c.point), c.entry, c.model, Table(c.model), r);
    EXPECT_EQ(check.accepted, c.accepted);
    EXPECT_EQ(check.code, c.code);
  }
}

TEST(CalibrationEntries, PotentialInputPointsAtTheirBoundsAndCodes) {
  // On KvrM1 the coarse sub-range gives 640 per volt (0.1 → 64, 1.0 → 640) and the fine one 3200
  // per volt (0.5 → 1600). Codes are rounded to nearest: on KvrM2, UBNCHL and UBNCHH give 70 V →
  // 18667, which is 266.67 per volt, so 0.5 V gives 133.3 → 133. On KvrM3 fine, 20.479 V gives
  // 65533, just within 16 bits, so it is accepted.
  const EntryCase cases[] = {
      {P::UBNCLL, KvrM1, false, "0.1", true, 64},
      {P::UBNCLL, KvrM1, false, "1.0", true, 640},
      {P::UBNCLL, KvrM1, false, "0.0999", false, 0},
      {P::UBNCLL, KvrM1, false, "1.0001", false, 0},
      {P::UBNCLL, KvrM4, false, "1.0001", false, 0},
      // The reported sub-range chooses the divisor: 0.5 V on KVR-M1.
      {P::UBNCLL, KvrM1, false, "0.5", true, 320},
      {P::UBNCLL, KvrM1, true, "0.5", true, 1600},
      {P::UBNCLH, KvrM3, false, "5.1", true, 3264},
      {P::UBNCLH, KvrM3, false, "5.2", false, 0},
      {P::UBNCLH, KvrM4, false, "5.1", false, 0},
      {P::UBNCLH, KvrM2, true, "12", true, 16000},
      {P::UBNCLH, KvrM2, true, "9.99", false, 0},
      {P::UBNCHL, KvrM2, false, "0.5", true, 133},
      {P::UBNCHL, KvrM2, false, "3.01", false, 0},
      {P::UBNCHH, KvrM1, false, "25", true, 16000},
      {P::UBNCHH, KvrM1, false, "25.6", false, 0},
      {P::UBNCHH, KvrM1, false, "19.99", false, 0},
      {P::UBNCHH, KvrM2, false, "70", true, 18667},
      // A sub-range that does not suit the point: the code would not fit 16
      // bits (81600, 93333) and is refused rather than cut.
      {P::UBNCHH, KvrM1, true, "25.5", false, 0},
      {P::UBNCHH, KvrM2, true, "70", false, 0},
      {P::UBNCHH, KvrM3, true, "20.479", true, 65533},
  };
  CheckEntries(cases);
}

TEST(CalibrationEntries, BusAndBatteryPointsAtTheirBoundsAndCodes) {
  // The windows differ per model. On KvrM2, UV takes 50..70 V (50 → 3086, 70 → 4321), while 50 V
  // is refused on KvrM1. Battery codes scale by model: 1 V gives 148 on KvrM1 and KvrM3, 62 on
  // KvrM2 and 74 on KvrM4. So 0.3 V on KvrM1 gives 44 (from 44.4), and 1.5 V on KvrM4 gives 111.
  const EntryCase cases[] = {
      // 25 V on KVR-M1, 60 V on KVR-M2 and 50 V on KVR-M4 all give 3704.
      {P::UV, KvrM1, false, "25", true, 3704},
      {P::UV, KvrM3, false, "25", true, 3704},
      {P::UV, KvrM2, false, "60", true, 3704},
      {P::UV, KvrM4, false, "50", true, 3704},
      {P::UV, KvrM2, false, "50", true, 3086},
      {P::UV, KvrM2, false, "70", true, 4321},
      {P::UV, KvrM2, false, "49.99", false, 0},
      {P::UV, KvrM2, false, "70.01", false, 0},
      {P::UV, KvrM1, false, "50", false, 0},
      {P::UBATL, KvrM2, false, "1", true, 62},
      {P::UBATL, KvrM1, false, "1", true, 148},
      {P::UBATL, KvrM3, false, "1", true, 148},
      {P::UBATL, KvrM4, false, "1", true, 74},
      {P::UBATL, KvrM1, false, "0.3", true, 44},
      {P::UBATL, KvrM4, false, "1.5", true, 111},
      {P::UBATL, KvrM2, false, "0.29", false, 0},
      {P::UBATL, KvrM3, false, "1.51", false, 0},
      {P::UBATL, KvrM1, false, "-1", false, 0},
      {P::UBATH, KvrM3, false, "23", true, 3407},
      {P::UBATH, KvrM3, false, "27", true, 4000},
      {P::UBATH, KvrM3, false, "22.99", false, 0},
      {P::UBATH, KvrM3, false, "27.01", false, 0},
      {P::UBATH, KvrM4, false, "70", true, 5185},  // the largest code of these points
  };
  CheckEntries(cases);
}

TEST(CalibrationEntries, CurrentPointBoundsHoldOnEveryModel) {
  // A charge point and a discharge point that share one entry window, the window's inclusive ends,
  // and a value just outside each end.
  struct Bounds {
    P charge;
    P discharge;
    const char* low;
    const char* high;
    const char* below;
    const char* above;
  };
  // Each current point keeps the same window on all four models, charge and discharge alike. Both
  // ends are accepted. Just outside either end, zero, a negative value and an empty entry are all
  // refused with code 0.
  const Bounds bounds[] = {
      {P::ICHLL, P::IDCHLL, "0.5", "10", "0.49", "10.01"},
      {P::ICHLH, P::IDCHLH, "10", "50", "9.99", "50.01"},
      {P::ICHHL, P::IDCHHL, "1", "20", "0.99", "20.01"},
      {P::ICHHH, P::IDCHHH, "20", "200", "19.99", "200.01"},
  };
  CalibMasterReadings coarse;  // the coarse sub-range keeps every accepted code within 16 bits
  for (const Bounds& b : bounds) {
    for (const P point : {b.charge, b.discharge}) {
      for (const std::uint8_t model : kModels) {
        SCOPED_TRACE(::testing::Message() << "point " << static_cast<int>(point) << " model " << int{model});
        const CalibPointInfo& info = CalibPointData(point);
        const ModelParameterTable mp = Table(model);
        EXPECT_TRUE(CheckCalibEntry(info, b.low, model, mp, coarse).accepted);
        EXPECT_TRUE(CheckCalibEntry(info, b.high, model, mp, coarse).accepted);
        for (const char* refused : {b.below, b.above, "0", "-5", ""}) {
          const CalibEntryCheck check = CheckCalibEntry(info, refused, model, mp, coarse);
          EXPECT_FALSE(check.accepted) << refused;
          EXPECT_EQ(check.code, 0) << refused;
        }
      }
    }
  }
}

TEST(CalibrationEntries, CurrentPointCodesFollowTheReportedSubRange) {
  // On KvrM1 the fine current sub-range gives 400 per ampere (5 A → 2000) and the coarse one about
  // 106.67 (5 A → 533, 10 A → 1067, 150 A → 16000), for charge and discharge points alike.
  // 163.8375 A fine is exactly 65535, the top of 16 bits, while 163.84 A would be 65536 and is
  // refused.
  const EntryCase cases[] = {
      {P::ICHLL, KvrM1, true, "5", true, 2000},
      {P::ICHLL, KvrM1, false, "5", true, 533},
      {P::ICHHL, KvrM1, false, "10", true, 1067},
      {P::IDCHHL, KvrM1, false, "10", true, 1067},
      {P::ICHHH, KvrM1, false, "150", true, 16000},
      // 5 / 0.00166666667 lies just below 3000.
      {P::ICHLL, KvrM3, true, "5", true, 3000},
      {P::ICHHH, KvrM4, false, "200", true, 64000},
      {P::ICHHH, KvrM2, false, "200", true, 42667},
      {P::ICHLH, KvrM4, true, "50", true, 60002},
      // The fine sub-range at the coarse high point: 80000 and 240010 do not
      // fit 16 bits and are refused, not cut.
      {P::ICHHH, KvrM1, true, "200", false, 0},
      {P::IDCHHH, KvrM4, true, "200", false, 0},
      {P::IDCHHH, KvrM1, true, "163.8375", true, 65535},
      {P::IDCHHH, KvrM1, true, "163.84", false, 0},
  };
  CheckEntries(cases);
}

TEST(CalibrationEntries, TemperaturePointsSendTenthsOfAKelvinAndRefuseAsZeroCelsius) {
  // A temperature code counts tenths of a kelvin up from 2732 at 0 °C: −50 gives 2732 − 500 =
  // 2232, and 120 gives 3932. Each model has its own window; at TOBJL, −10 is accepted on KvrM3
  // but −9.99 is refused on KvrM4. A refused entry still returns 2732, never 0.
  const EntryCase cases[] = {
      {P::TOBJL, KvrM1, false, "-50", true, 2232},
      {P::TOBJL, KvrM2, false, "-40", true, 2332},
      {P::TOBJL, KvrM3, false, "-10", true, 2632},
      {P::TOBJH, KvrM4, false, "70", true, 3432},
      {P::TOBJH, KvrM1, false, "100", true, 3732},
      {P::TOBJH, KvrM2, false, "120", true, 3932},
      {P::TOBJL, KvrM1, false, "-50.01", false, 2732},
      {P::TOBJL, KvrM4, false, "-9.99", false, 2732},
      {P::TOBJL, KvrM1, false, "5", false, 2732},
      {P::TOBJH, KvrM3, false, "69.99", false, 2732},
      {P::TOBJH, KvrM1, false, "120.01", false, 2732},
      {P::TOBJH, KvrM1, false, "0", false, 2732},
  };
  CheckEntries(cases);
}

TEST(CalibrationEntries, TextsThatAreNotPlainNumbersAreRefused) {
  // A pasted text passes no key filter: none of these may reach the
  // analyzer, whatever the parser of the day would make of them.
  for (const char* text : {"", "-", ".", "1.2.3", "nan", "NaN", "inf", "-inf", "5e-1", " 0.5", "0.5 ", "0,5",
                           "0x1", "+", "1e400"}) {
    SCOPED_TRACE(text);
    // Each text is tried on both a voltage point and a temperature point, so both refusal codes
    // are checked: 0 and 2732.
    const CalibEntryCheck voltage = CheckCalibEntry(CalibPointData(P::UBNCLL), text, KvrM1, Table(KvrM1), {});
    EXPECT_FALSE(voltage.accepted);
    EXPECT_EQ(voltage.code, 0);
    const CalibEntryCheck temperature = CheckCalibEntry(CalibPointData(P::TOBJH), text, KvrM1, Table(KvrM1), {});
    EXPECT_FALSE(temperature.accepted);
    EXPECT_EQ(temperature.code, 2732);
  }
  // Plain decimal forms are numbers.
  EXPECT_EQ(CheckCalibEntry(CalibPointData(P::UBNCLL), ".5", KvrM1, Table(KvrM1), {}).code, 320);
  EXPECT_EQ(CheckCalibEntry(CalibPointData(P::UBNCLL), "+0.5", KvrM1, Table(KvrM1), {}).code, 320);
  EXPECT_EQ(CheckCalibEntry(CalibPointData(P::TOBJL), "-40.", KvrM1, Table(KvrM1), {}).code, 2332);
}

TEST(CalibrationEntries, AnUnknownModelRefusesEveryEntry) {
  // The table passed is a valid KvrM1 table, so ModelNone alone makes 25 V, which KvrM1 accepts,
  // refused with code 0.
  const CalibEntryCheck check = CheckCalibEntry(CalibPointData(P::UV), "25", ModelNone, Table(KvrM1), {});
  EXPECT_FALSE(check.accepted);
  EXPECT_EQ(check.code, 0);
}

// ---- Readings -------------------------------------------------------------------

TEST(CalibrationReadings, DecimalsValidityAndSignPerPoint) {
  // One reading case: the point, the model, the master's readings and the text expected on the
  // label.
  struct Case {
    P point;
    std::uint8_t model;
    CalibMasterReadings r;
    const char* text;
  };
  // Readings for a potential-input point: the average, the fine flag and the relay flag. With the
  // relay flag clear, the label shows ?.
  auto potential = [](double v, std::uint8_t fine, std::uint8_t relay) {
    CalibMasterReadings r;
    r.PotentialInputVoltageAvg = v;
    r.PotentialInputRange = fine;
    r.FlagRelayPotential = relay;
    return r;
  };
  // Readings for a current point: the average, the fine flag and the object-connected flag. With
  // that flag clear, the text becomes ?.
  auto current = [](double a, std::uint8_t fine, std::uint8_t connected) {
    CalibMasterReadings r;
    r.OutputCurrentAvg = a;
    r.OutputCurrentRange = fine;
    r.FlagObjectConnected = connected;
    return r;
  };
  CalibMasterReadings uv;
  uv.RawUv = 3704;  // no flag set: the bus voltage is always shown
  // Battery readings are raw 75 with the Ubat relay flag set. ubatOpen clears the flag, and
  // ubatHigh takes raw 3704, so 3704 × 0.00675 = 25.002 shows as 25.00.
  CalibMasterReadings ubat;
  ubat.RawUbat = 75;
  ubat.FlagRelayUbat = 1;
  CalibMasterReadings ubatOpen = ubat;
  ubatOpen.FlagRelayUbat = 0;
  CalibMasterReadings ubatHigh = ubat;
  ubatHigh.RawUbat = 3704;
  // Temperature readings: a raw count and the no-sensor flag. The text is (raw − 2732) / 10, so
  // 2332 shows −40.0 and 3732 shows 100.0.
  auto tobj = [](std::uint32_t raw, std::uint8_t missing) {
    CalibMasterReadings r;
    r.RawTobj = raw;
    r.FlagNoObjectSensor = missing;
    return r;
  };
  // Decimals follow the point, model and sub-range. The potential input shows four decimals when
  // fine on KvrM1 and KvrM3, but three on KvrM2, and three when coarse. Currents show three fine
  // and two coarse. Charge points keep the sign (−2.50), while discharge points show the magnitude
  // (2.500).
  const Case cases[] = {
      {P::UBNCLL, KvrM3, potential(0.2498765, 1, 1), "0.2499"},
      {P::UBNCLL, KvrM3, potential(0.2498765, 0, 1), "0.250"},
      {P::UBNCLL, KvrM3, potential(0.2498765, 1, 0), "?"},
      {P::UBNCLL, KvrM1, potential(0.2498765, 1, 1), "0.2499"},
      {P::UBNCLL, KvrM2, potential(0.2498765, 1, 1), "0.250"},
      {P::UBNCHH, KvrM4, potential(60.0004, 1, 1), "60.000"},
      {P::UV, KvrM1, uv, "25.00"},
      {P::UBATL, KvrM1, ubat, "0.506"},  // 75 x 0.00675 = 0.50625 in decimal, just below it in binary
      {P::UBATL, KvrM1, ubatOpen, "?"},
      {P::UBATH, KvrM1, ubatHigh, "25.00"},
      {P::ICHLL, KvrM1, current(2.4996, 1, 1), "2.500"},
      {P::ICHLL, KvrM1, current(2.4996, 0, 1), "2.50"},
      {P::ICHHH, KvrM1, current(-2.4996, 0, 1), "-2.50"},
      {P::ICHLH, KvrM1, current(2.4996, 1, 0), "?"},
      {P::IDCHLL, KvrM2, current(-2.4996, 1, 1), "2.500"},
      {P::IDCHHH, KvrM2, current(-2.4996, 0, 1), "2.50"},
      {P::IDCHHL, KvrM2, current(-2.4996, 0, 0), "?"},
      {P::TOBJL, KvrM1, tobj(2332, 0), "-40.0"},
      {P::TOBJH, KvrM4, tobj(3732, 0), "100.0"},
      {P::TOBJH, KvrM4, tobj(3732, 1), "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "point " << static_cast<int>(c.point) << " model " << int{c.model});
    // CalibReadingText returns an optional: a value is the text the label gets, and nullopt leaves
    // the label as it was.
    EXPECT_EQ(CalibReadingText(CalibPointData(c.point), c.model, Table(c.model), c.r), std::optional<std::string>(c.text));
  }
  // The potential-input decimals depend on the model; without one the label
  // keeps what it showed.
  EXPECT_FALSE(CalibReadingText(CalibPointData(P::UBNCLL), ModelNone, Table(KvrM1), potential(0.25, 1, 1)));
}

TEST(CalibrationSetters, SetValuesPerModelWithTheirDecimals) {
  // A charge point and its discharge point share one set value per model. KvrM2 shows half of
  // KvrM1, KvrM3 two thirds and KvrM4 one third (1.00, 0.50, 0.67, 0.33). Sub-range L points show
  // two decimals and sub-range H points one.
  struct Case {
    P charge;
    P discharge;
    std::array<const char*, 4> texts;  // KVR-M1 .. KVR-M4
  };
  const Case cases[] = {
      {P::ICHLL, P::IDCHLL, {"1.00", "0.50", "0.67", "0.33"}},
      {P::ICHLH, P::IDCHLH, {"40.00", "20.00", "26.67", "13.33"}},
      // 3.75, 1.875 and 1.25: halves go away from zero.
      {P::ICHHL, P::IDCHHL, {"3.8", "1.9", "2.5", "1.3"}},
      {P::ICHHH, P::IDCHHH, {"150.0", "75.0", "100.0", "50.0"}},
  };
  for (const Case& c : cases) {
    for (int m = 0; m < 4; ++m) {
      SCOPED_TRACE(::testing::Message() << "point " << static_cast<int>(c.charge) << " model " << int{kModels[m]});
      EXPECT_EQ(CalibSetterText(CalibPointData(c.charge), Table(kModels[m])), c.texts[static_cast<std::size_t>(m)]);
      EXPECT_EQ(CalibSetterText(CalibPointData(c.discharge), Table(kModels[m])), c.texts[static_cast<std::size_t>(m)]);
    }
  }
}

}  // namespace
