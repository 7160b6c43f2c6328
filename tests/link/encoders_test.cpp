// The value encoders and the step records, against hand-worked codes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "link/analyzers.h"

namespace {

using namespace station;

ModelParameterTable Table(std::uint8_t model, int n) {
  ModelParameterTable t = InitialModelParameters();
  ModelParameterColumn(model, n, t);
  return t;
}

TEST(Encoders, VoltageCurrentPowerResistance) {
  const ModelParameterTable m1 = Table(KvrM1, 1);
  const ModelParameterTable m1x2 = Table(KvrM1, 2);
  EXPECT_EQ(EncodeVoltage(m1, 12.5), 10000);
  EXPECT_EQ(EncodeVoltage(m1, -0.000625), 0);  // RoundHalfUp(-0.5)
  EXPECT_EQ(EncodeVoltage(m1, 4.2), 3360);

  EXPECT_EQ(EncodeCurrent(m1, 1, 150.0), 15000);
  EXPECT_EQ(EncodeCurrent(m1x2, 2, 200.0), 10000);  // per analyzer
  EXPECT_EQ(EncodeCurrent(m1, 1, -500.0), -15000);  // clamped to -150.0001
  EXPECT_EQ(EncodeCurrent(m1, 1, 0.0), 0);
  EXPECT_EQ(EncodeCurrent(m1, 0, 30.0), 3000);      // a count below 1 counts as 1

  EXPECT_EQ(EncodePower(m1, 1, 16, 1, 12.0), 1875);
  EXPECT_EQ(EncodePower(m1, 1, 0, 0, 12.0), 100);
  EXPECT_EQ(EncodePower(m1, 1, 0, 0, 10.0), 83);
  EXPECT_EQ(EncodePower(m1, 1, 16, 1, 1750.0), 32767);   // limited to the signed 16-bit range
  EXPECT_EQ(EncodePower(m1, 1, 16, 1, -1750.0), -32768);
  EXPECT_EQ(EncodePower(m1x2, 2, 0, 0, 24.0), 100);      // per analyzer

  EXPECT_EQ(EncodeResistance(m1, 1.0), 26214);
  EXPECT_EQ(EncodeResistance(m1, 2.500001), 65535);
  EXPECT_EQ(EncodeResistance(m1, 1000.0), 65535);
  EXPECT_EQ(EncodeResistance(m1, 0.0), 0);
}

TEST(Encoders, NegativeResistanceIsNotSentAsALargeOne) {
  const ModelParameterTable m1 = Table(KvrM1, 1);
  // Without the clamp -1 ohm would wrap to 39322, about 1.5 ohm.
  EXPECT_EQ(EncodeResistance(m1, -1.0), 0);
  EXPECT_EQ(EncodeResistance(m1, -1e-9), 0);
  EXPECT_EQ(EncodeResistance(m1, NoValue), 0);
}

TEST(Encoders, Time) {
  struct Case {
    double seconds;
    std::uint32_t code;
  };
  for (auto c : {Case{1.0, 153}, Case{10000.0, 1811515}, Case{-5.0, 763}, Case{5.0, 763},
                 Case{20000000.0, 0xCB5E62}, Case{28147497.0, 0xCFFFFF}, Case{1e12, 0xCFFFFF},
                 Case{14073749.0, 0xC80000}, Case{3600.0, 549316}, Case{0.0, 0}}) {
    EXPECT_EQ(EncodeTime(c.seconds), c.code) << c.seconds;
  }
}

TEST(Encoders, NonFiniteAndHugeValuesAreDefined) {
  const ModelParameterTable m1 = Table(KvrM1, 1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(EncodeTime(nan), 0u);
  EXPECT_EQ(EncodeTime(inf), 0xCFFFFFu);
  EXPECT_EQ(EncodeCurrent(m1, 1, nan), 0);
  EXPECT_EQ(EncodeCurrent(m1, 1, inf), 15000);
  EXPECT_EQ(EncodePower(m1, 1, 16, 1, inf), 32767);
  EXPECT_EQ(EncodePower(m1, 1, 16, 1, nan), 0);
  EXPECT_EQ(EncodeResistance(m1, nan), 0);
  EXPECT_EQ(EncodeResistance(m1, inf), 65535);
  // No clamp on voltage: the low 16 bits of the code, which saturates at the
  // 64-bit limits, never undefined.
  EXPECT_EQ(EncodeVoltage(m1, nan), 0);
  EXPECT_EQ(EncodeVoltage(m1, 1e300), -1);  // 2^63 - 1: sixteen ones
  EXPECT_EQ(EncodeVoltage(m1, inf), -1);
  EXPECT_EQ(EncodeVoltage(m1, -inf), 0);    // -2^63: sixteen zeros
  // -7e15 V at 0.0003125 V per 4 codes: -5.6e18, inside the 64-bit range,
  // a multiple of 2^20: sixteen zeros.
  EXPECT_EQ(EncodeVoltage(m1, NoValue * 7), 0);
  // One code above a multiple of 65536 keeps just that one.
  EXPECT_EQ(EncodeVoltage(m1, (65536.0 * 3 + 1) * 0.0003125 / 0.25), 1);
}

TEST(Encoders, CalibrationValueCodeRefusesWhatTheFieldCannotHold) {
  EXPECT_EQ(CalibrationValueCode(0.5 / 0.0015625), 320);
  EXPECT_EQ(CalibrationValueCode(200 / 0.003125), 64000);
  EXPECT_EQ(CalibrationValueCode(65535.4), 65535);
  EXPECT_EQ(CalibrationValueCode(-0.4), 0);
  EXPECT_EQ(CalibrationValueCode(65535.5), std::nullopt);
  EXPECT_EQ(CalibrationValueCode(200 / 0.0025), std::nullopt);  // 80000
  EXPECT_EQ(CalibrationValueCode(-0.6), std::nullopt);
  EXPECT_EQ(CalibrationValueCode(std::nan("")), std::nullopt);
}

// ---- step records -------------------------------------------------------------

struct StepBench {
  StepRecordProgram program;
  ModelParameterTable mp = Table(KvrM1, 1);
  int n = 1;
  RangeState ranges;
  double uMin = LimitNotSet, uMax = LimitNotSet;
  TableExtent tableI, tableP, tableR;

  std::array<std::uint8_t, 20> Encode(int k) {
    std::array<std::uint8_t, 20> w{};
    const StepRecordSources src{program, uMin, uMax, tableI, tableP, tableR};
    EncodeStepRecord(k, w, src, mp, n, ranges);
    return w;
  }
  void Step(int k, int type, double a, double b, double d) {
    program.StepType[k] = static_cast<std::uint8_t>(type);
    program.StepSetpoint[k] = a;
    program.StepEndValue[k] = b;
    program.StepDuration[k] = d;
  }
};

std::vector<std::uint8_t> First(const std::array<std::uint8_t, 20>& w, int count) {
  return std::vector<std::uint8_t>(w.begin(), w.begin() + count);
}
using V = std::vector<std::uint8_t>;

TEST(StepRecords, ChargeCcWorkedRecord) {
  StepBench s;
  s.Step(3, 1, 30.0, 4.2, 3600.0);
  s.program.StepDUFlag[3] = 1;
  s.program.StepESRPeriod[3] = 4;
  s.program.StepESRDuration[3] = 2;
  EXPECT_EQ(First(s.Encode(3), 10), (V{0x81, 0x11, 0xB8, 0x0B, 0x20, 0x0D, 0xC4, 0x61, 0x08, 0x24}));
  EXPECT_EQ(s.ranges.StepVoltageRange, 16);
  EXPECT_EQ(s.ranges.StepCurrentRange, 1);
  s.program.StepDUFlag[3] = 0;
  EXPECT_EQ(s.Encode(3)[0], 0x01);
  s.program.StepType[3] = 2;  // Charge CP with and without -dU
  EXPECT_EQ(s.Encode(3)[0], 0x02);
  s.program.StepDUFlag[3] = 1;
  EXPECT_EQ(s.Encode(3)[0], 0x82);
  s.program.StepType[3] = 1;

  // A Discharge CC after it keeps the fine voltage range, whatever its own
  // end voltage; its current -20 A is fine.
  s.Step(4, 4, -20.0, 20.0, 10.0);
  s.program.StepDUFlag[4] = 1;  // -dU belongs to charge steps only
  EXPECT_EQ(First(s.Encode(4), 10), (V{0x04, 0x11, 0x30, 0xF8, 0x80, 0x3E, 0xF6, 0x05, 0x00, 0x00}));
}

TEST(StepRecords, EmptySlotWritesOnlyItsTypeByte) {
  StepBench s;
  s.ranges = {0, 0, 16, 1};
  std::array<std::uint8_t, 20> w;
  w.fill(0xAA);
  const StepRecordSources src{s.program};
  EncodeStepRecord(5, w, src, s.mp, 1, s.ranges);
  EXPECT_EQ(w[0], 0);
  EXPECT_EQ(w[1], 0xAA);
  EXPECT_EQ(s.ranges.StepVoltageRange, 16);
  EXPECT_EQ(s.ranges.StepCurrentRange, 1);
}

TEST(StepRecords, ImpulseStepFillsTwoSlots) {
  StepBench s;
  s.Step(4, 13, 10.0, -10.0, 1.0);  // Impulses I: levels a, b and t1
  s.program.StepPulse2Duration[4] = 2.0;
  s.program.StepExtraValue[4] = 3.0;  // end voltage
  s.program.StepTotalDuration[4] = 100.0;
  s.program.StepESRPeriod[4] = 3;  // not sent for impulses
  EXPECT_EQ(s.Encode(4), (std::array<std::uint8_t, 20>{13, 0x01, 0xE8, 0x03, 0x18, 0xFC, 0x99, 0x00, 0x00, 0x00,  //
                                                       0x00, 0x31, 0x01, 0x00, 0x60, 0x09, 0x9B, 0x3B, 0x00, 0x00}));
  // End voltage not set.
  s.program.StepExtraValue[4] = LimitNotSet;
  const auto w = s.Encode(4);
  EXPECT_EQ(w[14], 0xFF);
  EXPECT_EQ(w[15], 0xFF);
  // A window of 10 bytes takes the first half only.
  std::array<std::uint8_t, 20> room;
  room.fill(0xAA);
  const StepRecordSources src{s.program};
  EncodeStepRecord(4, std::span<std::uint8_t>(room.data(), 10), src, s.mp, 1, s.ranges);
  EXPECT_EQ(room[0], 13);
  EXPECT_TRUE(std::all_of(room.begin() + 10, room.end(), [](std::uint8_t b) { return b == 0xAA; }));
}

TEST(StepRecords, RangeRules) {
  struct Case {
    const char* what;
    int type;
    double a, b;
    double uMin, uMax;
    std::uint8_t startVoltageRange;  // running range before the step
    std::uint8_t programVoltageRange;
    std::uint8_t wantByte1;
  };
  const double NS = LimitNotSet;
  const Case cases[] = {
      {"CC fine current, fine end voltage", 1, 30, 4.2, NS, NS, 0, 0, 0x11},
      {"CC coarse current, end voltage not set takes the program range", 1, 45, NS, NS, NS, 16, 0, 0x00},
      {"CC end voltage not set, program range fine", 1, 45, NS, NS, NS, 0, 16, 0x10},
      {"CP 30 W over 0.999999 V is fine", 2, 30, 6, NS, NS, 0, 0, 0x01},
      {"CP 45 W over 0.999999 V is coarse", 2, 45, 6, NS, NS, 0, 0, 0x00},
      {"CP 45 W over UMin 2 V is fine", 2, 45, 6, 2.0, NS, 0, 0, 0x01},
      {"CV keeps both", 3, 4.0, 10, NS, NS, 16, 0, 0x10},
      {"DCP end voltage 3 V bounds the current", 5, -60, 3.0, NS, NS, 0, 0, 0x01},
      {"DCP end voltage not set", 5, -60, NS, NS, NS, 0, 0, 0x00},
      {"DCR 1 ohm: 24 V / 1 ohm fine", 6, 1.0, NS, NS, NS, 0, 0, 0x01},
      {"DCR 0.5 ohm: 48 A coarse", 6, 0.5, NS, NS, NS, 0, 0, 0x00},
      {"DCR 0.5 ohm in fine voltage: 5 V / 0.5", 6, 0.5, NS, NS, NS, 16, 0, 0x11},
      {"DCR 0.25 ohm under UMax 12 V", 6, 0.25, NS, NS, 12.0, 0, 0, 0x00},
      {"DCR 0.5 ohm under UMax 12 V", 6, 0.5, NS, NS, 12.0, 0, 0, 0x01},
      {"DCR 0 ohm is coarse", 6, 0.0, NS, NS, NS, 0, 0, 0x00},
      {"Scanning U inside fine voltage", 9, 3, 4, NS, NS, 0, 0, 0x10},
      {"Scanning U above fine voltage", 9, 3, 6, NS, NS, 16, 0, 0x00},
      {"Scanning I both fine", 10, -10, 39, NS, NS, 16, 0, 0x01},
      {"Scanning I one coarse", 10, -10, 41, NS, NS, 16, 16, 0x10},
      {"Scanning R both fine", 12, 1.0, 2.0, NS, NS, 0, 0, 0x01},
      {"Scanning R a zero level", 12, 0.0, 2.0, NS, NS, 0, 0, 0x00},
  };
  for (const Case& c : cases) {
    StepBench s;
    s.Step(10, c.type, c.a, c.b, 60);
    s.uMin = c.uMin;
    s.uMax = c.uMax;
    s.ranges = {c.programVoltageRange, 0, c.startVoltageRange, 0};
    EXPECT_EQ(s.Encode(10)[1], c.wantByte1) << c.what;
  }
}

TEST(StepRecords, ScanningUTakesTheChosenCurrentRange) {
  StepBench s;
  s.Step(10, 9, 3, 4, 60);
  s.program.StepIRange[10] = 1;
  EXPECT_EQ(s.Encode(10)[1], 0x11);
  s.program.StepIRange[10] = 0;
  EXPECT_EQ(s.Encode(10)[1], 0x10);
}

TEST(StepRecords, TableSteps) {
  StepBench s;
  s.tableI = {-30, 30};
  s.tableP = {10, 45};
  s.tableR = {0.5, 2};
  // Table I: A, B the voltage bounds; B not set: FF FF and the program range.
  s.Step(7, 16, 3.0, LimitNotSet, 0);
  s.program.StepExtraValue[7] = 20.0;  // first table value, A
  s.ranges = {16, 0, 0, 0};
  EXPECT_EQ(First(s.Encode(7), 10), (V{16, 0x11, 0x60, 0x09, 0xFF, 0xFF, 0xD0, 0x07, 0x00, 0x00}));
  s.ranges = {0, 0, 16, 0};
  EXPECT_EQ(s.Encode(7)[1], 0x01);

  // Table P: Vlow includes A when set: 45 W / 2 V is fine, / 0.999999 V not.
  s.Step(8, 17, 2.0, 4.0, 0);
  s.program.StepExtraValue[8] = 12.0;
  s.ranges = {0, 0, 0, 0};
  EXPECT_EQ(First(s.Encode(8), 10), (V{17, 0x11, 0x40, 0x06, 0x80, 0x0C, 0x53, 0x07, 0x00, 0x00}));
  s.program.StepSetpoint[8] = LimitNotSet;
  EXPECT_EQ(First(s.Encode(8), 4), (V{17, 0x10, 0xFF, 0xFF}));

  // Table R: A the end voltage, E the first value at 4..5; the range by
  // ExecMin: 24 V / 0.5 ohm is coarse, 5 V / 0.5 ohm fine.
  s.Step(9, 18, 2.0, 0, 0);
  s.program.StepExtraValue[9] = 1.0;
  s.ranges = {0, 0, 0, 0};
  EXPECT_EQ(First(s.Encode(9), 10), (V{18, 0x00, 0x40, 0x06, 0x66, 0x66, 0, 0, 0, 0}));
  s.ranges = {0, 0, 16, 0};
  EXPECT_EQ(s.Encode(9)[1], 0x11);
  s.tableR = {0.0, 2.0};  // a zero minimum never selects the fine range
  EXPECT_EQ(s.Encode(9)[1], 0x10);
}

TEST(StepRecords, RestAndLoggerCarryTheirTimeInTheSetpoint) {
  StepBench s;
  s.ranges = {16, 0, 0, 1};
  s.Step(0, 8, 10.0, 99, 99);
  EXPECT_EQ(First(s.Encode(0), 10), (V{8, 0x01, 0, 0, 0, 0, 0xF6, 0x05, 0x00, 0}));
  s.Step(1, 19, 1.0, 99, 99);
  // Logger U: the program voltage range with the running current range.
  EXPECT_EQ(First(s.Encode(1), 10), (V{19, 0x11, 0, 0, 0, 0, 0x99, 0x00, 0x00, 0}));
  EXPECT_EQ(s.ranges.StepVoltageRange, 0);  // unchanged by the logger
}

TEST(StepRecords, EsrByteAndUnknownTypes) {
  StepBench s;
  s.Step(0, 4, -10, LimitNotSet, 1);
  s.program.StepESRPeriod[0] = 15;
  s.program.StepESRDuration[0] = 15;
  const auto w = s.Encode(0);
  EXPECT_EQ(w[9], 0xFF);
  EXPECT_EQ(w[4], 0xFF);
  EXPECT_EQ(w[5], 0xFF);
  // A type the encoder does not know: type byte and running ranges only.
  s.ranges = {0, 0, 16, 1};
  s.Step(1, 25, 5, 5, 5);
  EXPECT_EQ(First(s.Encode(1), 10), (V{25, 0x11, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
