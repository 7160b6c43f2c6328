// Poll, mode and configuration commands, against hand-worked bytes.

#include <gtest/gtest.h>

#include "link/analyzers.h"
#include "link_test_support.h"

namespace {

using namespace station;
using Bytes = std::vector<std::uint8_t>;

ModelParameterTable Table(std::uint8_t model, int n) {
  ModelParameterTable t = InitialModelParameters();
  ModelParameterColumn(model, n, t);
  return t;
}

template <std::size_t N>
Bytes Slice(const std::array<std::uint8_t, N>& a, int from, int count) {
  return Bytes(a.begin() + from, a.begin() + from + count);
}

// Word k = k + 1 + the sum of every byte before it, computed here by hand.
bool ConfigWordsValid(const std::array<std::uint8_t, 512>& c) {
  for (int k = 0; k < 4; ++k) {
    unsigned sum = 0;
    for (int i = 0; i < 504 + 2 * k; ++i) sum += c[i];
    const unsigned word = (k + 1 + sum) & 0xFFFF;
    if (c[504 + 2 * k] != (word & 0xFF) || c[505 + 2 * k] != (word >> 8)) return false;
  }
  return true;
}

TEST(PollCommand, WorkedExampleAndValueKinds) {
  const ModelParameterTable m1 = Table(KvrM1, 1);
  PollArgs args;
  args.AckedBlock = 0x1234;
  EXPECT_EQ(BuildPollCommand(m1, 1, args, 0, 0),
            (std::array<std::uint8_t, 8>{0x03, 0x34, 0x12, 0x00, 0x00, 0x00, 0x4A, 0x00}));

  struct Case {
    bool i, p, r;
    std::uint8_t vr, cr;
    double value;
    std::uint16_t code;
    std::uint8_t kind;
  };
  for (auto c : {Case{true, false, false, 0, 0, 20.0, 2000, 1},
                 Case{false, true, false, 16, 1, 12.0, 1875, 2},   // ranges the analyzer reported
                 Case{false, true, false, 0, 0, 12.0, 100, 2},
                 Case{true, true, false, 16, 1, 12.0, 1875, 2},    // the later table wins
                 Case{true, true, true, 0, 0, 1.0, 26214, 4},
                 Case{true, false, false, 0, 0, 0.0, 0, 1},        // a table runs, value 0
                 Case{false, false, false, 0, 0, 50.0, 0, 0}}) {
    PollArgs a;
    a.AckedBlock = 7;
    a.CurrentTableRunning = c.i;
    a.PowerTableRunning = c.p;
    a.ResistanceTableRunning = c.r;
    a.Value = c.value;
    const auto cmd = BuildPollCommand(m1, 1, a, c.vr, c.cr);
    EXPECT_EQ(cmd[0], 0x03);
    EXPECT_EQ(cmd[1] | (cmd[2] << 8), 7);
    EXPECT_EQ(cmd[3] | (cmd[4] << 8), c.code) << c.value;
    EXPECT_EQ(cmd[5], c.kind);
    unsigned sum = 1;
    for (int i = 0; i < 6; ++i) sum += cmd[i];
    EXPECT_EQ(cmd[6] | (cmd[7] << 8), sum & 0xFFFF);
  }
}

TEST(ModeCommand, SetValueByModeGroup) {
  const ModelParameterTable m1 = Table(KvrM1, 1);
  // Mode 73 (Charge CV) with 12.5 V: 05 49 10 27 00 00, checksum 0x86.
  EXPECT_EQ(BuildModeCommand(m1, 1, 0, 73, 12.5),
            (std::array<std::uint8_t, 8>{0x05, 73, 0x10, 0x27, 0x00, 0x00, 0x86, 0x00}));
  EXPECT_EQ(Slice(BuildModeCommand(m1, 1, 0, 78, 99.0), 2, 2), (Bytes{0, 0}));  // rest: no value

  struct Case {
    std::uint8_t mode;
    double setpoint;
    std::uint8_t stepVoltageRange;
    std::uint16_t code;
  };
  for (std::uint8_t mode : {71, 74, 81, 82, 86, 87, 91, 92}) {
    EXPECT_EQ(ModeSetValueCode(m1, 1, 0, mode, 20.0), 2000) << int(mode);
  }
  for (std::uint8_t mode : {72, 75, 83, 84, 88, 89, 93, 94}) {
    // The start command's voltage range and always the coarse current LSB.
    EXPECT_EQ(ModeSetValueCode(m1, 1, 16, mode, 12.0), 500) << int(mode);
    EXPECT_EQ(ModeSetValueCode(m1, 1, 0, mode, 12.0), 100) << int(mode);
  }
  for (std::uint8_t mode : {76, 85, 90, 95}) EXPECT_EQ(ModeSetValueCode(m1, 1, 0, mode, 1.0), 26214);
  for (std::uint8_t mode : {73, 77, 79, 80}) EXPECT_EQ(ModeSetValueCode(m1, 1, 0, mode, 12.5), 10000);
  for (std::uint8_t mode : {0, 1, 70, 78, 96, 130, 200, 255}) {
    EXPECT_EQ(ModeSetValueCode(m1, 1, 16, mode, 12.0), 0) << int(mode);
  }
  // Currents are group values: each of two analyzers gets half.
  EXPECT_EQ(ModeSetValueCode(Table(KvrM1, 2), 2, 0, 71, 20.0), 1000);
  EXPECT_EQ(static_cast<std::int16_t>(ModeSetValueCode(m1, 1, 0, 74, -20.0)), -2000);
}

struct ConfigBench {
  StepRecordProgram program;
  ModelParameterTable mp = Table(KvrM1, 1);
  int n = 1;
  RangeState ranges;
  double runUMin = LimitNotSet, runUMax = LimitNotSet;

  std::array<std::uint8_t, 512> Build(const ConfigArgs& args) {
    const StepRecordSources src{program, runUMin, runUMax};
    return BuildConfigCommand(args, src, mp, n, ranges);
  }
};

ConfigArgs StartArgs() {
  ConfigArgs a;
  a.Action = ActionStart;
  a.Cycles = 20000000;
  a.LogCode = 5;
  a.UMin = 2.0;
  a.UMax = 4.0;
  a.ICHMax = 20.0;
  a.IDCHMax = 30.0;
  a.TMin = -150;
  a.TMax = 150;
  a.DeltaU = 0.01;
  return a;
}

TEST(ConfigCommand, HeaderAndLimitsToTheMaster) {
  ConfigBench s;
  const auto c = s.Build(StartArgs());
  EXPECT_EQ(Slice(c, 0, 24), (Bytes{0x07, 0x01, 0x02, 0xFE, 0xFF, 0xFF, 0x05, 0, 0, 0, 0, 0,  //
                                    0x00, 0x05,   // UMin 2 V: 1280 coarse LSBs
                                    0x00, 0x0A,   // UMax 4 V: 2560
                                    0x55, 0x08,   // ICHMax 20 A: 2133
                                    0x80, 0x0C,   // IDCHMax 30 A: 3200
                                    0x9C, 0x7E,   // TMin -150 -> -100, TMax 150 -> 126
                                    0x08, 0x00}));  // dU 10 mV: 8 units of 4 fine LSBs
  EXPECT_TRUE(ConfigWordsValid(c));
  EXPECT_EQ(s.ranges.ProgramVoltageRange, 16);
  EXPECT_EQ(s.ranges.ProgramCurrentRange, 1);

  // The fine current range needs both current limits set and inside it.
  struct Ranges {
    double uMax, ich, idch;
    std::uint8_t voltage, current;
  };
  const double NS = LimitNotSet;
  for (auto r : {Ranges{5.0, 40.0, 40.0, 16, 1}, Ranges{5.001, 20, 50, 0, 0}, Ranges{NS, 50, 20, 0, 0},
                 Ranges{-3, NS, 20, 16, 0}, Ranges{4, 20, NS, 16, 0}}) {
    ConfigArgs a = StartArgs();
    a.UMax = r.uMax;
    a.ICHMax = r.ich;
    a.IDCHMax = r.idch;
    s.Build(a);
    EXPECT_EQ(s.ranges.ProgramVoltageRange, r.voltage) << r.uMax;
    EXPECT_EQ(s.ranges.ProgramCurrentRange, r.current) << r.ich << " " << r.idch;
  }
}

TEST(ConfigCommand, SlavesAndParallelWorkGetNoLimitsTheyCannotUse) {
  ConfigBench s;
  ConfigArgs a = StartArgs();
  a.Analyzer = 1;
  auto c = s.Build(a);
  EXPECT_EQ(Slice(c, 12, 8), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x55, 0x08, 0x80, 0x0C}));

  s.mp = Table(KvrM1, 2);
  s.n = 2;
  s.program.StepType[3] = 1;  // not sent in parallel work
  s.program.StepSetpoint[3] = 30;
  a.Analyzer = 0;
  c = s.Build(a);
  EXPECT_EQ(Slice(c, 12, 8), (Bytes{0x00, 0x05, 0x00, 0x0A, 0xFF, 0xFF, 0xFF, 0xFF}));
  // The parallel marker with the program's voltage range, nothing else.
  EXPECT_EQ(c[24], 0x7F);
  EXPECT_EQ(c[25], 0x10);
  EXPECT_TRUE(std::all_of(c.begin() + 26, c.begin() + 504, [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(s.ranges.StepVoltageRange, 16);  // what the mode commands' power codes use
  EXPECT_TRUE(ConfigWordsValid(c));
}

TEST(ConfigCommand, CyclesAndTemperatureLimits) {
  struct Cycles {
    std::uint32_t in;
    Bytes bytes;
  };
  for (const auto& c : {Cycles{5, {5, 0, 0}}, Cycles{0xFFFFFE, {0xFE, 0xFF, 0xFF}},
                        Cycles{0xFFFFFF, {0xFE, 0xFF, 0xFF}}, Cycles{0xFFFFFFFF, {0xFE, 0xFF, 0xFF}}}) {
    ConfigBench s;
    ConfigArgs a;
    a.Cycles = c.in;
    EXPECT_EQ(Slice(s.Build(a), 3, 3), c.bytes) << c.in;
  }
  struct Temperature {
    double celsius;
    std::uint8_t byte;
  };
  for (auto t : {Temperature{LimitNotSet, 0xFF}, Temperature{150, 0x7E}, Temperature{-150, 0x9C},
                 Temperature{25.4, 25}, Temperature{-0.4, 0x00}, Temperature{126.4, 0x7E},
                 Temperature{-100.6, 0x9C}, Temperature{-40, 0xD8},
                 // -1 degree has the byte of "not set": the wire cannot carry it;
                 // the run parameter check refuses such a limit.
                 Temperature{-1, 0xFF}, Temperature{-0.6, 0xFF}}) {
    ConfigBench s;
    ConfigArgs a;
    a.TMin = t.celsius;
    a.TMax = t.celsius;
    const auto c = s.Build(a);
    EXPECT_EQ(c[20], t.byte) << t.celsius;
    EXPECT_EQ(c[21], t.byte) << t.celsius;
  }
}

TEST(ConfigCommand, StopAndCalibrationWithZeroLimits) {
  ConfigBench s;
  s.program.StepType[3] = 3;  // Charge CV: ranges unchanged, so byte 1 shows them
  s.program.StepSetpoint[3] = 4.2;
  s.program.StepEndValue[3] = LimitNotSet;
  s.program.StepDuration[3] = 1;
  ConfigArgs a;  // every limit 0: a set limit, not "not set"
  a.Action = ActionCalibrate;
  a.CalibPoint = 130;
  a.CalibValue = 320;
  a.UMin = a.UMax = a.ICHMax = a.IDCHMax = a.TMin = a.TMax = a.DeltaU = 0.0;
  const auto c = s.Build(a);
  EXPECT_EQ(Slice(c, 0, 12), (Bytes{0x07, 0x01, 0x80, 0, 0, 0, 0, 0, 0, 0x82, 0x40, 0x01}));
  EXPECT_TRUE(std::all_of(c.begin() + 12, c.begin() + 24, [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(s.ranges.ProgramVoltageRange, 16);
  EXPECT_EQ(s.ranges.ProgramCurrentRange, 1);
  // The step area still carries the compiled program.
  EXPECT_EQ(Slice(c, 54, 10), (Bytes{0x03, 0x11, 0x20, 0x0D, 0xFF, 0xFF, 0x99, 0, 0, 0}));
  EXPECT_TRUE(ConfigWordsValid(c));
}

TEST(ConfigCommand, ProgramStepsRestartFromTheProgramRanges) {
  ConfigBench s;
  // Step 0 Rest, step 2 Charge CC into the fine ranges, step 3 Charge CV.
  s.program.StepType[0] = 8;
  s.program.StepSetpoint[0] = 1;
  s.program.StepType[2] = 1;
  s.program.StepSetpoint[2] = 30;
  s.program.StepEndValue[2] = 4.2;
  s.program.StepType[3] = 3;
  s.program.StepType[4] = 3;
  ConfigArgs a;  // limits not set: program ranges coarse
  a.Action = ActionStart;
  const auto c = s.Build(a);
  EXPECT_EQ(c[25], 0x00);  // step 0 from the program ranges
  EXPECT_EQ(c[45], 0x11);  // step 2 chose fine
  EXPECT_EQ(c[55], 0x00);  // step 3 starts again from the program ranges
  EXPECT_EQ(c[65], 0x00);
  // Empty slots are all zero.
  EXPECT_TRUE(std::all_of(c.begin() + 34, c.begin() + 44, [](std::uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(c.begin() + 74, c.begin() + 504, [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(s.ranges.StepVoltageRange, 0);  // as the last encoded step left it
}

TEST(ConfigCommand, ImpulseStepsAndTheirSecondSlot) {
  ConfigBench s;
  s.program.StepType[4] = 14;  // Impulses P on rows 5 and 6
  s.program.StepSetpoint[4] = 12;
  s.program.StepEndValue[4] = -12;
  s.program.StepPulse2Duration[4] = 2;
  s.program.StepExtraValue[4] = 3.0;
  s.program.StepTotalDuration[4] = 100;
  s.program.StepType[6] = 8;
  s.program.StepSetpoint[6] = 10;
  ConfigArgs a;
  const auto c = s.Build(a);
  // The second slot (step 5) keeps the impulse's second half.
  EXPECT_EQ(Slice(c, 74, 10), (Bytes{0x00, 0x31, 0x01, 0x00, 0x60, 0x09, 0x9B, 0x3B, 0x00, 0x00}));
  EXPECT_EQ(c[84], 8);
  EXPECT_EQ(c[85], 0x01);  // the running ranges carried on
}

TEST(ConfigCommand, AnImpulseOnTheLastRowCannotReachTheCheckWords) {
  ConfigBench s;
  s.program.StepType[47] = 13;
  s.program.StepSetpoint[47] = 10;
  s.program.StepPulse2Duration[47] = 1e6;
  s.program.StepTotalDuration[47] = 1e6;
  const auto c = s.Build(ConfigArgs{});
  EXPECT_EQ(c[494], 13);
  EXPECT_TRUE(ConfigWordsValid(c));
}

TEST(ConfigCommand, SendGoesToTheAnalyzerAndMovesTheLinkRanges) {
  LinkState link;
  linktest::RecordingSender sender;
  StepRecordProgram program;
  const StepRecordSources src{program};
  ConfigArgs a = StartArgs();
  a.Analyzer = 3;
  const auto c = SendConfigCommand(link, a, src, sender);
  ASSERT_EQ(sender.sent.size(), 1u);
  EXPECT_EQ(sender.sent[0].n, 3);
  EXPECT_EQ(sender.sent[0].bytes, Bytes(c.begin(), c.end()));
  EXPECT_EQ(link.Ranges.ProgramVoltageRange, 16);

  a.Analyzer = 20;
  SendConfigCommand(link, a, src, sender);
  EXPECT_EQ(sender.sent.size(), 1u);
}

}  // namespace
