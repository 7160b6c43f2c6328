// The simulated analyzer driven directly with a fake clock: what it sends on
// its own, how it takes commands, its program runner on the simulated cell,
// the release of its records and its fault injection.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "link/analyzers.h"
#include "link/protocol.h"
#include "tests/fake_analyzer/fake_analyzer.h"
#include "tests/fake_analyzer/fake_commands.h"
#include "tests/fake_analyzer/fake_test_pc.h"

namespace fake {
namespace {

// Shorthand for the model code that every value conversion here uses; `ConfigValues` also defaults
// to `station::KvrM1`, so codes built with `kM1` match the model the fake decodes a start command
// for.
constexpr std::uint8_t kM1 = station::KvrM1;

// `speed` scales device time against the clock: at 1000, one second of clock runs 1000 s of the
// program. `SpeedFactorMovesTheDeviceClock` checks this with 500 × 2 s ≈ 1000 s.
FakeAnalyzerConfig FastConfig(double speed = 1000) {
  FakeAnalyzerConfig c;
  c.speed = speed;
  return c;
}

// A program with `step` in row 4 (index 3), run once.
ConfigValues OneStep(const StepValues& step, std::uint8_t log_code = 6) {
  // Rows other than index 3 keep the default `StepValues`, whose type is `StepNone`. The test
  // comments tie log code 1 to a record every 0.1 s, 4 to one a second and 9 to one a minute.
  ConfigValues values;
  values.cycles = 1;
  values.log_code = log_code;
  values.steps[3] = step;
  return values;
}

// The records a step logged while it ran (the test-end record on the last
// step left out).
std::vector<LogRecordFields> RecordsOfStep(const FakeAnalyzer& a, std::uint8_t step) {
  // The test-end record carries the last step's number and the same time as that step's final
  // record, so leaving it in would duplicate the last point and add a mode the step itself never
  // reported.
  std::vector<LogRecordFields> out;
  for (const auto& r : a.logged_records()) {
    if (r.step == step && r.mode != station::ModeTestComplete) out.push_back(r);
  }
  return out;
}

// A set compares against a case's expected modes whatever their order or how many records carry
// each.
std::set<int> ModesOf(const std::vector<LogRecordFields>& records) {
  std::set<int> modes;
  for (const auto& r : records) modes.insert(r.mode);
  return modes;
}

// --- what it sends on its own -------------------------------------------------

TEST(FakeAnalyzerLink, SpeaksFirstWithModelModeAndAGrowingClock) {
  // With `reply` off, the simulated PC sends nothing, so every frame counted here came from the
  // analyzer unasked.
  FakeAnalyzer a;
  TestPc pc(a);
  pc.reply = false;
  pc.RunFor(1.0);
  // One second of clock at a frame every 0.1 s gives about ten frames; nine is the floor the test
  // accepts.
  ASSERT_GE(pc.frames.size(), 9u);
  EXPECT_TRUE(a.received().empty());  // nobody spoke to it
  EXPECT_EQ(pc.frames.front().mode, station::ModeInit);
  EXPECT_GT(pc.frames.front().clock, 0u);
  EXPECT_EQ(pc.frames.back().mode, station::ModeIdle);
  for (std::size_t i = 0; i < pc.frames.size(); ++i) {
    EXPECT_EQ(pc.frames[i].model, kM1);
    EXPECT_TRUE(pc.frames[i].flags[FlagObjectConnected]);
    EXPECT_EQ(pc.frames[i].records_waiting, 0u);
    if (i > 0) {
      EXPECT_GT(pc.frames[i].clock, pc.frames[i - 1].clock);
    }
  }
  // 0.1 s of device time between frames at speed 1: about 15 ticks.
  EXPECT_NEAR(static_cast<double>(pc.frames.back().clock - pc.frames.front().clock) / (pc.frames.size() - 1),
              0.1 / kDeviceTick, 1.0);
}

TEST(FakeAnalyzerLink, SpeedFactorMovesTheDeviceClock) {
  // At speed 500, 2 s of clock is about 1000 s of device time, checked to within 1 s.
  FakeAnalyzer a(FastConfig(500));
  TestPc pc(a);
  pc.RunFor(2.0);
  EXPECT_NEAR(a.device_time(), 1000.0, 1.0);
  // A frame every 0.1 s of the clock is 50 s of device time apart.
  const auto& f = pc.frames;
  ASSERT_GE(f.size(), 10u);
  // From the third frame on, each gap between frames must be 0.1 s × 500 = 50 s of device time,
  // give or take two ticks.
  for (std::size_t i = 2; i < f.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(f[i].clock - f[i - 1].clock) * kDeviceTick, 50.0, 2 * kDeviceTick);
  }
}

TEST(FakeAnalyzerLink, CommandWithABadChecksumIsRejected) {
  FakeAnalyzer a;
  TestPc pc(a);
  pc.RunFor(0.5);
  // A complete, well-formed start command for a 60 s rest in row 4, used once corrupted and once
  // restored.
  ConfigCommandBytes start = BuildConfigCommand(OneStep(Rest(60)));
  // Flipping one bit of the check word fails the checksum without touching the program, so
  // flipping it again later gives back a command that must be accepted.
  start[505] ^= 0x01;  // second check word
  pc.Send(start);
  pc.RunFor(0.2);
  // The fake keeps even rejected commands in `received()`, with their bytes and a `checksum_ok`
  // flag, so the test can check that it saw exactly what was sent.
  const auto bad = std::find_if(a.received().begin(), a.received().end(),
                                [](const ReceivedCommand& c) { return c.kind == CommandKind::Config; });
  ASSERT_NE(bad, a.received().end());
  EXPECT_FALSE(bad->checksum_ok);
  EXPECT_EQ(bad->bytes, std::vector<std::uint8_t>(start.begin(), start.end()));
  // A rejected start counts once, leaves the analyzer idle and stores no configuration.
  EXPECT_EQ(a.counters().rejected_commands, 1u);
  EXPECT_EQ(a.mode(), station::ModeIdle);
  EXPECT_FALSE(a.last_config());

  // A poll with a damaged byte must neither count as a poll nor go unnoticed: the rejected count
  // rises from 1 to 2.
  ShortCommandBytes poll = BuildPollCommand(0);
  poll[6] ^= 0xFF;
  const auto polls = a.counters().polls;
  pc.Send(poll);
  EXPECT_EQ(a.counters().polls, polls);
  EXPECT_EQ(a.counters().rejected_commands, 2u);

  // XORing the same bit twice restores the original word, so this is the identical command that
  // now starts the rest step.
  start[505] ^= 0x01;
  pc.Send(start);
  pc.RunFor(0.2);
  EXPECT_EQ(a.mode(), 17);  // rest
  ASSERT_TRUE(a.last_config());
  EXPECT_EQ(a.last_config()->steps[3].type, StepRest);
}

// The 512-byte command arrives as 100 + 300 + 112 bytes with a cycle in between. The mode stays
// idle after 400 bytes and changes only with the last piece, and the pieces count as one config
// command.
TEST(FakeAnalyzerLink, ConfigCommandArrivingInPiecesStartsOnceComplete) {
  FakeAnalyzer a;
  TestPc pc(a);
  pc.RunFor(0.5);
  const ConfigCommandBytes start = BuildConfigCommand(OneStep(Rest(60)));
  a.Receive(start.data(), 100, pc.now);
  pc.Cycle();
  a.Receive(start.data() + 100, 300, pc.now);
  pc.Cycle();
  EXPECT_EQ(a.mode(), station::ModeIdle);
  a.Receive(start.data() + 400, 112, pc.now);
  pc.Cycle();
  EXPECT_EQ(a.mode(), 17);
  EXPECT_EQ(a.counters().config_commands, 1u);
}

// --- log blocks and acknowledgements ---------------------------------------------

// Cycles `n` times without answering and returns the blocks sent.
std::vector<LogBlock> SilentCycles(FakeAnalyzer& a, double& now, int n) {
  // Each cycle moves the fake's clock 10 ms and never acknowledges. A pending block is therefore
  // sent again and again, and every `Block` write is collected as a `LogBlock` so that successive
  // sends can be compared.
  std::vector<LogBlock> out;
  for (int i = 0; i < n; ++i) {
    now += 0.01;
    a.Advance(now);
    for (const OutWrite& w : a.TakeWrites()) {
      if (w.kind != OutWrite::Block) continue;
      LogBlock b{};
      std::copy(w.bytes.begin(), w.bytes.end(), b.begin());
      out.push_back(b);
    }
  }
  return out;
}

// At speed 100 with log code 1, a record falls every 0.1 s of device time, which is every 1 ms of
// clock. Fifty 10 ms cycles therefore run 50 s of device time and pile up about 500 records.
TEST(FakeAnalyzerBlocks, ABlockRepeatsWithOnlyItsRepeatBytesChangedUntilAcknowledged) {
  FakeAnalyzer a(FastConfig(100));
  double now = 0;
  a.OnConnected(now);
  const ConfigCommandBytes start = BuildConfigCommand(OneStep(Rest(3600), 1));  // a record every 0.1 s
  a.Receive(start.data(), start.size(), now);
  const auto blocks = SilentCycles(a, now, 50);
  ASSERT_GE(blocks.size(), 5u);
  // Block numbering begins at 1, not 0.
  const std::uint16_t number = LogBlockNumber(blocks[0].data());
  EXPECT_EQ(number, 1);  // numbered from 1
  // Each repeat of the unacknowledged block keeps bytes 0–496 and 499–501 equal to the send before
  // it. At least one of bytes 497 and 498, the repeat bytes, must differ.
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    const LogBlock& x = blocks[i - 1];
    const LogBlock& y = blocks[i];
    EXPECT_TRUE(IsValidLogBlock(y.data()));
    EXPECT_TRUE(std::equal(x.begin(), x.begin() + 497, y.begin())) << i;
    EXPECT_TRUE(std::equal(x.begin() + 499, x.begin() + 502, y.begin() + 499)) << i;
    EXPECT_TRUE(x[497] != y[497] || x[498] != y[498]) << i;
  }
  // Byte 1 holds the number of records in the block; the matching acknowledgement below releases
  // exactly that many.
  const std::size_t count = blocks[0][1];
  EXPECT_GT(count, 0u);
  // More records are waiting than the block holds, so the block's content was fixed when it was
  // formed even though the memory kept growing.
  EXPECT_GT(a.records_waiting(), count);  // more records came after the block was formed

  // Acknowledgements of other numbers (0 is what the PC sends when it
  // knows of no block) release nothing.
  for (std::uint16_t other : {std::uint16_t{0}, std::uint16_t(number + 1), std::uint16_t{0xFFFF}}) {
    const auto poll = BuildPollCommand(other);
    a.Receive(poll.data(), poll.size(), now);
  }
  EXPECT_EQ(a.pending_block(), number);
  EXPECT_EQ(a.counters().records_released, 0u);

  // Only the acknowledgement matching the pending number releases its records and clears the
  // pending block; the next block formed then takes the following number.
  const auto ack = BuildPollCommand(number);
  a.Receive(ack.data(), ack.size(), now);
  EXPECT_EQ(a.counters().records_released, count);
  EXPECT_FALSE(a.pending_block());
  const auto next = SilentCycles(a, now, 3);
  ASSERT_FALSE(next.empty());
  EXPECT_EQ(LogBlockNumber(next[0].data()), number + 1);
}

// Starting at 0xFFFE, the sequence must run 0xFFFE, 0xFFFF, 1, 2: the wrap passes over 0, which
// the PC uses to mean "no block".
TEST(FakeAnalyzerBlocks, NumbersSkipZeroWhenTheyWrap) {
  FakeAnalyzer a(FastConfig(100));
  TestPc pc(a);
  a.ForceNextBlockNumber(0xFFFE);
  pc.Send(BuildConfigCommand(OneStep(Rest(3600), 1)));
  pc.RunUntil([&] { return pc.accepted_blocks.size() >= 4; }, 10);
  ASSERT_GE(pc.accepted_blocks.size(), 4u);
  EXPECT_EQ(pc.accepted_blocks[0], 0xFFFE);
  EXPECT_EQ(pc.accepted_blocks[1], 0xFFFF);
  EXPECT_EQ(pc.accepted_blocks[2], 1);
  EXPECT_EQ(pc.accepted_blocks[3], 2);
}

// The PC acknowledges block 0 when it starts and after every time-out. The
// fake never numbers a block 0 by itself; forced to, it shows what a device
// that did would suffer: the PC's "nothing yet" releases a block never logged.
TEST(FakeAnalyzerBlocks, APendingBlockZeroIsReleasedByThePcsInitialAcknowledgement) {
  // Forcing 0 makes the first block collide with the PC's "nothing yet" acknowledgement. That
  // acknowledgement releases it, and numbering then continues at 1.
  FakeAnalyzer a(FastConfig(100));
  double now = 0;
  a.OnConnected(now);
  a.ForceNextBlockNumber(0);
  const ConfigCommandBytes start = BuildConfigCommand(OneStep(Rest(3600), 1));
  a.Receive(start.data(), start.size(), now);
  SilentCycles(a, now, 10);
  ASSERT_EQ(a.pending_block(), std::optional<std::uint16_t>(0));
  const auto poll = BuildPollCommand(0);
  a.Receive(poll.data(), poll.size(), now);
  EXPECT_GT(a.counters().records_released, 0u);  // gone, though no PC ever took them
  EXPECT_FALSE(a.pending_block());
  EXPECT_EQ(a.next_block_number(), 1);
}

// A 120 s rest logged once a second runs in about 1.2 s of clock at speed 100; 30 s is only a
// bound. The PC must receive every logged record, in order, and the memory must end empty.
TEST(FakeAnalyzerBlocks, RecordsReachThePcInOrderAndOnlyAcknowledgedOnesLeave) {
  FakeAnalyzer a(FastConfig(100));
  TestPc pc(a);
  ConfigValues values = OneStep(Rest(120), 4);  // a record every second
  pc.Send(BuildConfigCommand(values));
  ASSERT_TRUE(pc.RunUntil([&] { return a.mode() == station::ModeIdle; }, 30));
  EXPECT_EQ(a.records_waiting(), 0u);
  ASSERT_EQ(pc.records.size(), a.logged_records().size());
  EXPECT_EQ(pc.records, a.logged_records());
  EXPECT_EQ(a.counters().records_released, a.logged_records().size());
  // The last delivered record sits at the rest's 120 s end.
  EXPECT_NEAR(RecordSeconds(pc.records.back()), 120.0, 0.1);
  // Accepted block numbers rise by exactly one, so no block was skipped or taken twice.
  for (std::size_t i = 1; i < pc.accepted_blocks.size(); ++i) {
    EXPECT_EQ(pc.accepted_blocks[i], pc.accepted_blocks[i - 1] + 1);
  }
}

// --- the program runner ---------------------------------------------------------

struct StepCase {
  // `check` receives the step's records and the analyzer, for the assertions that are particular
  // to each step type.
  std::string name;
  StepValues step;
  std::set<int> modes;  // the modes the step reports
  std::function<void(const std::vector<LogRecordFields>&, const FakeAnalyzer&)> check;
};

// In the records, discharge currents and powers come out negative even though the builders take
// magnitudes, hence the minus signs in the discharge checks. The 0.002 V margins on end voltages
// allow for the step stopping at the first record past its bound.
TEST(FakeAnalyzerProgram, EachStepTypeRunsToItsEndCondition) {
  // Conversions from record codes to physical units, always for model `kM1`.
  auto volts = [](const LogRecordFields& r) { return RecordVolts(r, kM1); };
  auto amps = [](const LogRecordFields& r) { return RecordAmps(r, kM1); };
  auto secs = [](const LogRecordFields& r) { return RecordSeconds(r); };
  // Scanning U runs linearly from 3.8 V to 3.95 V, so the middle record should read (3.8 + 3.95) /
  // 2 = 3.875 V. Ramps that cross from charge to discharge report two modes.
  const std::vector<StepCase> cases = {
      {"charge CC ends on its voltage", ChargeCC(2.0, 4.0, 7200), {10},
       [&](auto& rs, auto&) {
         EXPECT_GE(volts(rs.back()), 4.0 - 0.002);
         EXPECT_LT(secs(rs.back()), 7000);
         EXPECT_NEAR(amps(rs.front()), 2.0, 0.01);
       }},
      {"charge CP ends on its voltage", ChargeCP(8.0, 4.0, 7200), {11},
       [&](auto& rs, auto&) {
         EXPECT_GE(volts(rs.back()), 4.0 - 0.002);
         EXPECT_NEAR(volts(rs[rs.size() / 2]) * amps(rs[rs.size() / 2]), 8.0, 0.1);
       }},
      {"charge CV ends on its current", ChargeCV(4.0, 0.2, 36000), {12},
       [&](auto& rs, auto&) {
         EXPECT_LT(amps(rs.back()), 0.2);
         EXPECT_NEAR(volts(rs.back()), 4.0, 0.01);
         EXPECT_LT(secs(rs.back()), 36000);
       }},
      {"discharge CC ends on its voltage", DischargeCC(2.0, 3.5, 7200), {13},
       [&](auto& rs, auto&) {
         EXPECT_LE(volts(rs.back()), 3.5 + 0.002);
         EXPECT_NEAR(amps(rs.front()), -2.0, 0.01);
       }},
      {"discharge CP ends on its voltage", DischargeCP(6.0, 3.5, 7200), {14},
       [&](auto& rs, auto&) {
         EXPECT_LE(volts(rs.back()), 3.5 + 0.002);
         EXPECT_NEAR(-volts(rs[1]) * amps(rs[1]), 6.0, 0.1);
       }},
      {"discharge CR ends on its voltage", DischargeCR(2.0, 3.5, 7200), {15},
       [&](auto& rs, auto&) {
         EXPECT_LE(volts(rs.back()), 3.5 + 0.002);
         EXPECT_NEAR(-volts(rs[1]) / amps(rs[1]), 2.0, 0.05);
       }},
      {"discharge CV ends on its current", DischargeCV(3.6, 0.1, 36000), {16},
       [&](auto& rs, auto&) {
         EXPECT_GT(amps(rs.back()), -0.1 - 0.009375);  // within a coarse LSB
         EXPECT_NEAR(volts(rs.back()), 3.6, 0.01);
       }},
      {"rest ends on its time", Rest(300), {17},
       [&](auto& rs, auto&) {
         EXPECT_NEAR(secs(rs.back()), 300, 0.1);
         EXPECT_EQ(amps(rs.back()), 0);
       }},
      {"logger U ends on its time", LoggerU(200), {35}, [&](auto& rs, auto&) { EXPECT_NEAR(secs(rs.back()), 200, 0.1); }},
      {"scanning U follows its ramp", Scanning(StepScanU, 3.8, 3.95, 600), {18},
       [&](auto& rs, auto&) {
         EXPECT_NEAR(secs(rs.back()), 600, 0.1);
         EXPECT_NEAR(volts(rs.back()), 3.95, 0.005);
         EXPECT_NEAR(volts(rs[rs.size() / 2]), 3.875, 0.005);
       }},
      {"falling scanning U turns to the discharge mode", Scanning(StepScanU, 3.9, 3.5, 600), {18, 19},
       [&](auto& rs, auto&) { EXPECT_NEAR(volts(rs.back()), 3.5, 0.005); }},
      {"scanning I crosses zero", Scanning(StepScanI, 1.0, -1.0, 100), {20, 21},
       [&](auto& rs, auto&) {
         EXPECT_NEAR(secs(rs.back()), 100, 0.1);
         EXPECT_NEAR(amps(rs.back()), -1.0, 0.01);
       }},
      {"scanning P", Scanning(StepScanP, 2.0, 6.0, 100), {22},
       [&](auto& rs, auto&) { EXPECT_NEAR(volts(rs.back()) * amps(rs.back()), 6.0, 0.1); }},
      {"scanning R", Scanning(StepScanR, 5.0, 1.0, 100), {24},
       [&](auto& rs, auto&) { EXPECT_NEAR(-volts(rs.back()) / amps(rs.back()), 1.0, 0.05); }},
      {"impulses I switch levels and end on total time", Impulses(StepImpulsesI, 2.0, 10, -2.0, 5, kLimitNotSet, 100),
       {25, 26}, [&](auto& rs, auto&) { EXPECT_NEAR(secs(rs.back()), 100, 0.1); }},
      {"impulses P", Impulses(StepImpulsesP, 5.0, 10, -5.0, 5, kLimitNotSet, 100), {27, 28},
       [&](auto& rs, auto&) { EXPECT_NEAR(secs(rs.back()), 100, 0.1); }},
      {"impulses R", Impulses(StepImpulsesR, 1.0, 10, 3.0, 5, kLimitNotSet, 100), {29},
       [&](auto& rs, auto&) { EXPECT_NEAR(secs(rs.back()), 100, 0.1); }},
      {"impulses I end on their voltage", Impulses(StepImpulsesI, 2.0, 60, 0.0, 10, 3.9, 36000), {25},
       [&](auto& rs, auto&) {
         EXPECT_GE(volts(rs.back()), 3.9 - 0.002);
         EXPECT_LT(secs(rs.back()), 36000);
       }},
  };
  // Each case gets a fresh analyzer at speed 1000, so steps lasting hours end within seconds of
  // clock.
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeAnalyzer a(FastConfig(1000));
    TestPc pc(a);
    pc.Send(BuildConfigCommand(OneStep(c.step, 4)));
    // `pc.now > 1` keeps the idle mode shown before the start command takes effect from ending the
    // wait at once.
    ASSERT_TRUE(pc.RunUntil([&] { return a.mode() == station::ModeIdle && pc.now > 1; }, 120));
    const auto rs = RecordsOfStep(a, 3);
    // At least three records are required, so that `front()`, `rs[1]` and the middle record used
    // by the checks are all distinct points.
    ASSERT_GE(rs.size(), 3u);
    EXPECT_EQ(ModesOf(rs), c.modes);
    // Row index 3 lies in the program group, whose single run is cycle 1; the preparation row 0
    // logs as cycle 0 in the multi-hour test.
    for (const auto& r : rs) EXPECT_EQ(r.cycle, 1u);
    c.check(rs, a);
    // `TestPc` acknowledges as it goes, and idle comes only with an empty memory, so every record
    // must have reached the PC by now.
    EXPECT_EQ(pc.records.size(), a.logged_records().size());  // all delivered before idle
  }
}

// Speed 10 keeps the 1 s ESR pulse several clock cycles long. The charge has no end voltage, so
// only its 100 s duration ends it.
TEST(FakeAnalyzerProgram, EsrIsMeasuredAtTheStepsPeriodWithItsPulse) {
  FakeAnalyzer a(FastConfig(10));
  TestPc pc(a);
  StepValues charge = ChargeCC(1.0, kLimitNotSet, 100);
  charge.esr_period = 4;  // every 10 s
  charge.esr_pulse = 7;   // a pulse of 1 s
  pc.Send(BuildConfigCommand(OneStep(charge, 4)));
  ASSERT_TRUE(pc.RunUntil([&] { return a.mode() == station::ModeIdle && pc.now > 1; }, 30));
  const auto& m = ModelColumn(kM1);
  const CellParameters cell;
  // The expected ESR is the series resistance plus the RC branch's response to a 1 s current step:
  // r0 + r1·(1 − e^(−1/(r1·c1))).
  const double expected = cell.r0_ohm + cell.r1_ohm * (1 - std::exp(-1.0 / (cell.r1_ohm * cell.c1_farad)));
  const auto rs = RecordsOfStep(a, 3);
  ASSERT_FALSE(rs.empty());
  for (const auto& r : rs) {
    // The record's ESR word is turned into a code and then multiplied by the model's resistance
    // LSB to give ohms.
    const double esr = EsrCodeFromWord(r.esr_word) * m[station::ModelResistanceLsb];
    // The first measurement comes at 10 s, so earlier records must carry a zero word; 9.9 s leaves
    // room for the rounding of record times.
    if (RecordSeconds(r) < 9.9) {
      EXPECT_EQ(r.esr_word, 0) << "not measured yet at " << RecordSeconds(r);
    } else {
      EXPECT_NEAR(esr, expected, 1e-4) << RecordSeconds(r);
    }
  }
  // Frames carry the last result and the voltage and current steps behind it.
  const auto& f = pc.frames.back();
  EXPECT_NEAR(EsrCodeFromWord(f.esr_word) * m[station::ModelResistanceLsb], expected, 1e-4);
  // The frame's voltage and current step codes, scaled by their fine LSBs, must give the same ESR
  // as the reported word, within 1e-3 Ω.
  EXPECT_NEAR(f.esr_du_code * m[station::ModelFineVoltageLsb] / (f.esr_di_code * m[station::ModelFineCurrentLsb]),
              expected, 1e-3);
}

TEST(FakeAnalyzerProgram, MinusDeltaUEndsAChargeAfterTheVoltagePeak) {
  FakeAnalyzerConfig config = FastConfig(1000);
  // A cell whose voltage falls again once it is full.
  config.cell.ocv = {{0.0, 1.0}, {0.9, 1.40}, {1.0, 1.45}, {1.2, 1.35}};
  config.cell.initial_soc = 0.8;
  FakeAnalyzer a(config);
  TestPc pc(a);
  StepValues charge = ChargeCC(1.0, kLimitNotSet, 36000);
  charge.minus_du = true;
  ConfigValues values = OneStep(charge, 4);
  // With no end voltage set, only a fall of `du` = 0.01 V below the peak can end the charge before
  // 36000 s. The check therefore expects peak − last ≈ 0.01 V, within 0.002 V.
  values.du = 0.01;
  pc.Send(BuildConfigCommand(values));
  ASSERT_TRUE(pc.RunUntil([&] { return a.mode() == station::ModeIdle && pc.now > 1; }, 120));
  const auto rs = RecordsOfStep(a, 3);
  ASSERT_FALSE(rs.empty());
  double peak = 0;
  for (const auto& r : rs) peak = std::max(peak, RecordVolts(r, kM1));
  EXPECT_NEAR(peak - RecordVolts(rs.back(), kM1), 0.01, 0.002);
  EXPECT_LT(RecordSeconds(rs.back()), 36000);
}

TEST(FakeAnalyzerProgram, GroupsAndCyclesOfAMultiHourProgramRunInSecondsOfClock) {
  // At speed 5000, one second of clock is 5000 s of device time. A 10 Ah cell at 2 A makes each
  // charge and discharge take hours, and three cycles of them must still fit in under 30 s of
  // clock.
  FakeAnalyzerConfig config = FastConfig(5000);
  config.cell.capacity_ah = 10;
  FakeAnalyzer a(config);
  TestPc pc(a);
  ConfigValues values;
  values.cycles = 3;
  values.log_code = 9;  // a record a minute
  // Rows 0, 3–5 and 45 are filled. Row 0 logs as cycle 0, rows 3–5 repeat for cycles 1–3, and row
  // 45 follows as cycle 4, as the expected map spells out.
  values.steps[0] = Rest(60);
  values.steps[3] = ChargeCC(2.0, 4.0, 36000);
  values.steps[4] = Rest(600);
  values.steps[5] = DischargeCC(2.0, 3.5, 36000);
  values.steps[45] = Rest(60);
  pc.Send(BuildConfigCommand(values));
  ASSERT_TRUE(pc.RunUntil([&] { return a.mode() == station::ModeTestComplete; }, 60));
  EXPECT_GT(a.device_time(), 3 * 3600.0);  // hours of device time ...
  EXPECT_LT(pc.now, 30.0);                  // ... in seconds of the clock
  // Test complete comes first; idle follows only once the PC has taken every record.
  ASSERT_TRUE(pc.RunUntil([&] { return a.mode() == station::ModeIdle; }, 10));

  std::map<int, std::set<int>> steps_by_cycle;
  for (const auto& r : pc.records) steps_by_cycle[static_cast<int>(r.cycle)].insert(r.step);
  const std::map<int, std::set<int>> expected = {{0, {0}}, {1, {3, 4, 5}}, {2, {3, 4, 5}}, {3, {3, 4, 5}}, {4, {45}}};
  EXPECT_EQ(steps_by_cycle, expected);
  // The cycles keep the cell going round.
  for (const auto& r : pc.records) {
    // While charging at constant current on row 3, the cell never goes past its 4.0 V end by more
    // than the 0.002 V margin.
    if (r.step == 3 && r.mode == 10) {
      EXPECT_LE(RecordVolts(r, kM1), 4.0 + 0.002);
    }
  }
}

TEST(FakeAnalyzerProgram, AnEmptyProgramGroupPassesItsCyclesAtOnce) {
  FakeAnalyzer a(FastConfig(1000));
  TestPc pc(a);
  ConfigValues values;
  // Rows 3–44 are empty, so 16,000,000 cycles must pass at once. Row 45 then runs as cycle
  // 16,000,001, one past the count, as row 45 did with cycle 4 after 3 cycles.
  values.cycles = 16000000;
  values.steps[0] = Rest(10);
  values.steps[45] = Rest(10);
  pc.Send(BuildConfigCommand(values));
  ASSERT_TRUE(pc.RunUntil([&] { return a.step() == 45; }, 5));
  EXPECT_EQ(a.cycle(), 16000001u);
}

TEST(FakeAnalyzerProgram, StopEndsTheRunAndIdleWaitsForAnEmptyMemory) {
  FakeAnalyzer a(FastConfig(1000));
  TestPc pc(a);
  // With `reply` off, nothing is acknowledged and the records logged every 0.1 s stay in memory.
  pc.Send(BuildConfigCommand(OneStep(DischargeCC(1.0, 3.0, 36000), 1)));
  pc.reply = false;  // nothing acknowledged
  pc.RunFor(0.5);
  ASSERT_EQ(a.mode(), 13);
  // Stop ends the run in test complete while records are still waiting, and the frame reports the
  // same waiting count as the analyzer.
  pc.Send(BuildStopCommand());
  pc.RunFor(0.5);
  EXPECT_EQ(a.mode(), station::ModeTestComplete);
  EXPECT_GT(a.records_waiting(), 0u);
  EXPECT_EQ(pc.frames.back().mode, station::ModeTestComplete);
  EXPECT_EQ(pc.frames.back().records_waiting, a.records_waiting());
  pc.reply = true;
  // Once the PC acknowledges again, the mode drops to idle only as the waiting count reaches zero,
  // and the cell carries no current.
  ASSERT_TRUE(pc.RunUntil([&] { return !pc.frames.empty() && pc.frames.back().mode == station::ModeIdle; }, 60));
  EXPECT_EQ(pc.frames.back().records_waiting, 0u);
  EXPECT_EQ(a.cell().Current(), 0.0);
}

TEST(FakeAnalyzerProgram, NaturalEndReportsTestCompleteThenIdle) {
  for (bool hold : {false, true}) {
    FakeAnalyzerConfig config = FastConfig(1000);
    // With `hold_test_complete` off, the analyzer goes idle once its memory is empty. With it on,
    // it stays in test complete until a stop arrives, and that stop sends it idle in either case.
    config.hold_test_complete = hold;
    FakeAnalyzer a(config);
    TestPc pc(a);
    pc.Send(BuildConfigCommand(OneStep(Rest(100), 4)));
    ASSERT_TRUE(pc.RunUntil([&] { return !pc.frames.empty() && pc.frames.back().mode == 2; }, 10));
    pc.RunFor(2.0);
    EXPECT_EQ(a.records_waiting(), 0u);
    EXPECT_EQ(a.mode(), hold ? station::ModeTestComplete : station::ModeIdle) << hold;
    pc.Send(BuildStopCommand());
    pc.RunFor(0.2);
    EXPECT_EQ(a.mode(), station::ModeIdle);
  }
}

// `mode` is the alarm mode expected once the limit is crossed, and `flag` is the index of the
// frame flag that must go up with it.
struct LimitCase {
  std::string name;
  StepValues step;
  std::function<void(ConfigValues&)> limit;
  int mode;
  int flag;
};

// The station closes the last stage and the last cycle of a test on the
// test-end record, so it carries the last step and that step's cycle.
TEST(FakeAnalyzerProgram, ANaturalEndLogsATestEndRecordOnTheLastStep) {
  // `cycle` and `step` are what the test-end record must carry. With rows 0, 3 and 45 over 2
  // cycles it sits on row 45 as cycle 3. With rows 3–4 only, it sits on row 4 as cycle 2. With
  // only row 1, it sits there as cycle 0.
  struct EndCase {
    std::string name;
    std::map<std::size_t, StepValues> steps;
    std::uint32_t cycles;
    std::uint32_t cycle;  // of the test-end record
    std::uint8_t step;
  };
  const std::vector<EndCase> cases = {
      {"completion", {{0, Rest(10)}, {3, Rest(10)}, {45, Rest(10)}}, 2, 3, 45},
      {"program group last", {{3, Rest(10)}, {4, Rest(10)}}, 2, 2, 4},
      {"preparation only", {{1, Rest(10)}}, 5, 0, 1},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeAnalyzer a(FastConfig(1000));
    TestPc pc(a);
    ConfigValues values;
    values.cycles = c.cycles;
    values.log_code = 4;
    for (const auto& [k, step] : c.steps) values.steps[k] = step;
    pc.Send(BuildConfigCommand(values));
    ASSERT_TRUE(pc.RunUntil([&] { return a.mode() == station::ModeIdle && pc.now > 1; }, 20));
    const auto& rs = a.logged_records();
    ASSERT_GE(rs.size(), 2u);
    EXPECT_EQ(rs.back().mode, station::ModeTestComplete);
    EXPECT_EQ(rs.back().cycle, c.cycle);
    EXPECT_EQ(rs.back().step, c.step);
    // The same time as the step's last record, which ended it.
    EXPECT_EQ(rs.back().time_mantissa, rs[rs.size() - 2].time_mantissa);
    EXPECT_EQ(rs.back().time_exponent, rs[rs.size() - 2].time_exponent);
    // Exactly one test-end record is logged per natural end.
    EXPECT_EQ(std::count_if(rs.begin(), rs.end(), [](const LogRecordFields& r) { return r.mode == 2; }), 1);
    EXPECT_EQ(pc.records, rs);  // delivered too
  }
  // A test stopped by the PC ends without one.
  FakeAnalyzer a(FastConfig(1000));
  TestPc pc(a);
  pc.Send(BuildConfigCommand(OneStep(Rest(3600), 4)));
  pc.RunFor(0.3);
  pc.Send(BuildStopCommand());
  ASSERT_TRUE(pc.RunUntil([&] { return a.mode() == station::ModeIdle; }, 10));
  ASSERT_FALSE(a.logged_records().empty());
  EXPECT_EQ(a.logged_records().back().mode, 17);
}

// Each case sets one limit that its step goes past; the 20 Ah cell keeps the steps running long
// enough to reach it.
TEST(FakeAnalyzerProgram, ObjectLimitsRaiseTheirAlarms) {
  const std::vector<LimitCase> cases = {
      {"UMax", ChargeCC(2.0, kLimitNotSet, 36000), [](ConfigValues& s) { s.umax = 3.9; }, 218, AlarmUmax},
      {"UMin", DischargeCC(2.0, kLimitNotSet, 36000), [](ConfigValues& s) { s.umin = 3.5; }, 217, AlarmUmin},
      {"ICHMax", ChargeCC(3.0, kLimitNotSet, 36000), [](ConfigValues& s) { s.ichmax = 2.0; }, 219, AlarmIchMax},
      {"IDCHMax", DischargeCC(3.0, kLimitNotSet, 36000), [](ConfigValues& s) { s.idchmax = 2.0; }, 220, AlarmIdchMax},
      {"TMin", Rest(600), [](ConfigValues& s) { s.tmin = 30; }, 221, AlarmTmin},
      {"TMax", ChargeCC(20.0, kLimitNotSet, 36000), [](ConfigValues& s) { s.tmax = 35; }, 222, AlarmTmax},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeAnalyzerConfig config = FastConfig(1000);
    config.cell.capacity_ah = 20;
    FakeAnalyzer a(config);
    TestPc pc(a);
    ConfigValues values = OneStep(c.step, 4);
    c.limit(values);
    pc.Send(BuildConfigCommand(values));
    // After the alarm mode, 0.3 s more lets a frame carrying it arrive. The frame flag, the last
    // record's mode and a zero current must all show the alarm.
    ASSERT_TRUE(pc.RunUntil([&] { return a.mode() == c.mode; }, 60));
    pc.RunFor(0.3);
    EXPECT_TRUE(pc.frames.back().flags[c.flag]);
    EXPECT_EQ(pc.frames.back().mode, c.mode);
    EXPECT_EQ(a.logged_records().back().mode, c.mode);
    EXPECT_EQ(a.cell().Current(), 0.0);
    // A stop clears both the alarm mode and its flag.
    pc.Send(BuildStopCommand());
    ASSERT_TRUE(pc.RunUntil([&] { return a.mode() == station::ModeIdle; }, 10));
    pc.RunFor(0.2);
    EXPECT_FALSE(pc.frames.back().flags[c.flag]);
  }
}

TEST(FakeAnalyzerProgram, AVoltageEndAtOnceFromTheSecondCycleOnIsAnObjectFault) {
  // Row 4's discharge ends on its voltage at once. With plain `ActionStart` this becomes an object
  // fault as soon as cycle 2 begins; with `ActionNoInstantEndCheck` all 3 cycles run and the
  // analyzer ends idle with cycle 3.
  for (std::uint8_t action : {std::uint8_t{ActionStart}, std::uint8_t{ActionStart | ActionNoInstantEndCheck}}) {
    FakeAnalyzer a(FastConfig(100));
    TestPc pc(a);
    ConfigValues values;
    values.action = action;
    values.cycles = 3;
    values.steps[3] = Rest(5);
    values.steps[4] = DischargeCC(1.0, 4.5, 600);  // the end voltage is reached at once
    pc.Send(BuildConfigCommand(values));
    pc.RunUntil([&] { return a.mode() == station::ModeObjectFault || a.mode() == station::ModeIdle; }, 30);
    if (action == ActionStart) {
      EXPECT_EQ(a.mode(), station::ModeObjectFault);
      EXPECT_EQ(a.cycle(), 2u);
      pc.RunFor(0.2);
      EXPECT_TRUE(pc.frames.back().flags[AlarmInstantStepEnd]);
    } else {
      EXPECT_EQ(a.mode(), station::ModeIdle);
      EXPECT_EQ(a.cycle(), 3u);
    }
  }
}

TEST(FakeAnalyzerProgram, StartWithoutAnObjectIsAnObjectFault) {
  FakeAnalyzerConfig config;
  // Without an object, frames clear the connected flag and any start goes straight to the object
  // fault mode.
  config.object_connected = false;
  FakeAnalyzer a(config);
  TestPc pc(a);
  pc.RunFor(0.5);
  EXPECT_FALSE(pc.frames.back().flags[FlagObjectConnected]);
  pc.Send(BuildConfigCommand(OneStep(Rest(10))));
  pc.RunFor(0.2);
  EXPECT_EQ(a.mode(), station::ModeObjectFault);
}

// --- table steps ------------------------------------------------------------------

struct TableCase {
  // `expected` is 0 for the power and resistance cases because the test fills it in from the
  // decoded code at run time.
  std::uint8_t type;
  double first;       // first table value
  std::uint16_t code; // value the PC then sends
  std::uint8_t kind;
  double expected;    // the set value the analyzer takes from the code
  int mode, start_flag, stop_flag;
};

TEST(FakeAnalyzerTables, TableStepTakesThePollValuesBetweenItsStartAndStopFlags) {
  const TableCase cases[] = {
      {StepTableI, 1.0, CurrentCode(1.5, kM1), ValueCurrent, 1.5, 30, FlagTableIStart, FlagTableIStop},
      {StepTableP, 4.0, 0, ValuePower, 0, 32, FlagTablePStart, FlagTablePStop},
      {StepTableR, 2.0, ResistanceCode(1.5, kM1), ValueResistance, 0, 34, FlagTableRStart, FlagTableRStop},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    FakeAnalyzer a(FastConfig(10));
    TestPc pc(a);
    pc.RunFor(0.5);
    pc.Send(BuildConfigCommand(OneStep(Table(c.type, c.first, kLimitNotSet, kLimitNotSet), 4)));
    // At speed 10, the step's mode must show within 2 s of clock, and its start flag must be set
    // in that first frame.
    ASSERT_TRUE(pc.RunUntil([&] { return !pc.frames.empty() && pc.frames.back().mode == c.mode; }, 2));
    EXPECT_TRUE(pc.frames.back().flags[c.start_flag]);  // with the first frame of the step
    ASSERT_TRUE(a.set_value());
    EXPECT_NEAR(*a.set_value(), c.first, 0.05);  // the first table value (as coded) until the PC sends one
    pc.RunFor(0.3);
    // The start flag lasts only briefly; 0.3 s later it is clear.
    EXPECT_FALSE(pc.frames.back().flags[c.start_flag]);  // the table's time runs from here

    // The PC's table runs: the value of each poll is the set value.
    std::uint16_t code = c.code;
    double expected = c.expected;
    // A power code depends on the voltage and current ranges, so it is built from the ranges the
    // latest frame reports and decoded back the same way. That makes the expected set value exact
    // to 1e-9.
    if (c.kind == ValuePower) {
      // Power codes are read in the ranges the analyzer reports.
      const auto& f = pc.frames.back();
      const bool fv = RangedFromWord(f.potential_input_word).fine;
      const bool fi = RangedFromWord(f.output_current_word).fine;
      code = PowerCode(5.0, fv, fi, kM1);
      expected = PowerFromCode(code, fv, fi, kM1);
    } else if (c.kind == ValueResistance) {
      expected = ResistanceFromCode(code, kM1);
    }
    // From here on, every poll carries this code, and the analyzer must take it as its set value
    // while staying on row 3.
    pc.value_code = code;
    pc.value_kind = c.kind;
    pc.RunFor(1.0);
    ASSERT_TRUE(a.set_value());
    EXPECT_NEAR(*a.set_value(), expected, 1e-9);
    EXPECT_EQ(a.step(), 3);
    if (c.type == StepTableI) {
      EXPECT_NEAR(a.cell().Current(), 1.5, 1e-9);
    }

    // The table ends on the PC: no value any more; the step ends and the
    // stop flag follows.
    pc.value_code = 0;
    pc.value_kind = ValueNone;
    ASSERT_TRUE(pc.RunUntil([&] { return pc.frames.back().flags[c.stop_flag]; }, 1));
    EXPECT_NE(pc.frames.back().mode, c.mode);
  }
}

TEST(FakeAnalyzerTables, ATableStepEndsOnItsVoltageBound) {
  FakeAnalyzer a(FastConfig(1000));
  TestPc pc(a);
  // The PC keeps sending 3.0 A, so only the 3.9 V bound can end the step; its last record must
  // reach 3.9 V less the 0.002 V margin.
  pc.value_code = CurrentCode(3.0, kM1);
  pc.value_kind = ValueCurrent;
  pc.Send(BuildConfigCommand(OneStep(Table(StepTableI, 3.0, 3.0, 3.9), 4)));
  ASSERT_TRUE(pc.RunUntil([&] { return a.mode() == station::ModeIdle && pc.now > 1; }, 60));
  const auto rs = RecordsOfStep(a, 3);
  ASSERT_FALSE(rs.empty());
  EXPECT_GE(RecordVolts(rs.back(), kM1), 3.9 - 0.002);
}

// --- PC-driven runs and calibration -----------------------------------------------

TEST(FakeAnalyzerParallel, WaitsThenFollowsEveryModeCommand) {
  FakeAnalyzer a(FastConfig(10));
  TestPc pc(a);
  pc.RunFor(0.5);
  ConfigValues start;
  // A parallel start makes the analyzer wait for the PC with zero current instead of running a
  // program.
  start.parallel = true;
  start.parallel_voltage_range = 0x10;
  start.umin = start.umax = kLimitNotSet;
  pc.Send(BuildConfigCommand(start));
  pc.RunFor(0.3);
  EXPECT_EQ(a.mode(), station::ModePcWaiting);
  EXPECT_EQ(pc.frames.back().mode, station::ModePcWaiting);
  EXPECT_EQ(a.cell().Current(), 0.0);

  // With automatic polls off, each mode command sent below is the only input that sets the mode
  // and the value.
  pc.reply = false;  // the test answers by hand, with mode commands
  pc.Send(BuildModeCommand(71, CurrentCode(2.0, kM1)));
  pc.RunFor(0.3);
  EXPECT_EQ(a.mode(), 71);
  EXPECT_NEAR(a.cell().Current(), 2.0, 1e-9);
  pc.Send(BuildModeCommand(78, 0));
  pc.RunFor(0.3);
  EXPECT_EQ(a.mode(), 78);
  EXPECT_EQ(a.cell().Current(), 0.0);
  pc.Send(BuildModeCommand(75, PowerCode(-6.0, true, false, kM1)));  // discharge CP, fine voltage range
  pc.RunFor(0.3);
  EXPECT_EQ(a.mode(), 75);
  // Discharge power is checked against the value the code decodes to, within 0.01 W, not against
  // the requested −6 W.
  EXPECT_NEAR(a.cell().Voltage() * a.cell().Current(), PowerFromCode(PowerCode(-6.0, true, false, kM1), true, false, kM1),
              0.01);
  pc.Send(BuildModeCommand(73, VoltageCode(3.8, kM1)));
  pc.RunFor(0.3);
  EXPECT_NEAR(a.cell().Voltage(), 3.8, 0.01);
  pc.Send(BuildModeCommand(226, 0));  // the PC's alarm for the group
  pc.RunFor(0.3);
  EXPECT_EQ(a.mode(), 226);
  EXPECT_EQ(a.cell().Current(), 0.0);

  // A member that does not follow keeps its mode until it follows again.
  a.SetIgnoreModeCommands(true);
  pc.Send(BuildModeCommand(71, CurrentCode(2.0, kM1)));
  pc.RunFor(0.3);
  EXPECT_EQ(pc.frames.back().mode, 226);
  a.SetIgnoreModeCommands(false);
  pc.Send(BuildModeCommand(71, CurrentCode(2.0, kM1)));
  pc.RunFor(0.3);
  EXPECT_EQ(pc.frames.back().mode, 71);

  // Stopping a PC-driven run goes straight to idle because nothing was logged; later mode commands
  // then have no effect.
  pc.Send(BuildStopCommand(ActionStopParallel));
  pc.RunFor(0.3);
  EXPECT_EQ(a.mode(), station::ModeIdle);  // nothing logged, so idle at once
  EXPECT_TRUE(a.logged_records().empty());
  // Outside a PC-driven run mode commands change nothing.
  pc.Send(BuildModeCommand(71, CurrentCode(2.0, kM1)));
  pc.RunFor(0.3);
  EXPECT_EQ(a.mode(), station::ModeIdle);
}

// Three analyzers working as one, commanded as the station commands a group
// of three: each takes its share of the group's set value (currents and
// powers a third, a resistance three times over, a voltage as it is).
TEST(FakeAnalyzerParallel, AGroupSharesTheStationsSetValues) {
  constexpr int kGroup = 3;
  station::ModelParameterTable mp = station::InitialModelParameters();
  // Fills the model parameter table for a group of three, so that `station::BuildModeCommand`
  // codes each share the way the station does.
  ASSERT_TRUE(station::ModelParameterColumn(kM1, kGroup, mp));
  std::vector<std::unique_ptr<FakeAnalyzer>> group;
  std::vector<std::unique_ptr<TestPc>> pcs;
  for (int n = 0; n < kGroup; ++n) {
    group.push_back(std::make_unique<FakeAnalyzer>(FastConfig(10)));
    pcs.push_back(std::make_unique<TestPc>(*group.back()));
  }
  auto runFor = [&](double s) {
    for (auto& pc : pcs) pc->RunFor(s);
  };
  runFor(0.5);
  ConfigValues start;
  start.parallel = true;
  start.parallel_voltage_range = station::RangeFineVoltage;
  for (auto& pc : pcs) pc->Send(BuildConfigCommand(start));
  runFor(0.3);
  for (int n = 0; n < kGroup; ++n) {
    EXPECT_EQ(pcs[n]->frames.back().mode, station::ModePcWaiting) << n;
    pcs[n]->reply = false;
  }

  struct Case {
    std::uint8_t mode;
    double group;  // the group's set value
    double each;   // what each analyzer applies
  };
  // Currents and powers split in three (6 A → 2 A each, −30 W → −10 W), resistances triple (0.5 Ω
  // → 1.5 Ω), voltages stay as they are, and mode 78 applies nothing.
  const std::vector<Case> cases = {
      {71, 6.0, 2.0},   {74, -6.0, -2.0},  {82, -4.5, -1.5}, {87, -9.0, -3.0}, {92, 3.0, 1.0},
      {72, 30.0, 10.0}, {75, -30.0, -10.0}, {84, -12.0, -4.0}, {76, 0.5, 1.5},  {90, 0.25, 0.75},
      {73, 3.8, 3.8},   {77, 3.6, 3.6},    {80, 3.5, 3.5},   {78, 5.0, 0.0},
  };
  for (const Case& c : cases) {
    const auto command = station::BuildModeCommand(mp, kGroup, station::RangeFineVoltage, c.mode, c.group);
    for (auto& pc : pcs) pc->Send(command);
    runFor(0.2);
    for (int n = 0; n < kGroup; ++n) {
      EXPECT_EQ(pcs[n]->frames.back().mode, c.mode) << int(c.mode) << " analyzer " << n;
      // A missing set value counts as 0, which mode 78 expects. The tolerance is 1% of the share
      // plus 0.005.
      EXPECT_NEAR(group[n]->set_value().value_or(0.0), c.each, 0.01 * std::fabs(c.each) + 0.005)
          << int(c.mode) << " analyzer " << n;
    }
  }
}

TEST(FakeAnalyzerCalibration, EchoesTheStepCodeAsItsMode) {
  FakeAnalyzer a;
  TestPc pc(a);
  pc.RunFor(0.5);
  pc.Send(BuildCalibrationCommand(130, 0));
  pc.RunFor(0.2);
  EXPECT_EQ(pc.frames.back().mode, 130);
  pc.Send(BuildCalibrationCommand(131, 320));
  pc.RunFor(0.2);
  EXPECT_EQ(pc.frames.back().mode, 131);
  // The calibration value sent with step 131 is kept in the last configuration.
  EXPECT_EQ(a.last_config()->calibration_value, 320);
  pc.Send(BuildStopCommand());
  pc.Send(BuildCalibrationCommand(172, 0));
  pc.RunFor(0.2);
  EXPECT_EQ(pc.frames.back().mode, 172);
  pc.Send(BuildStopCommand());
  pc.RunFor(0.2);
  EXPECT_EQ(pc.frames.back().mode, station::ModeIdle);
}

TEST(FakeAnalyzerCalibration, TakesAStepOnlyAfterItsDelayAndKeepsTheValuesItWasGiven) {
  FakeAnalyzerConfig config;
  // Calibration steps wait 0.05 s, and a frame every 10 ms shows the mode change to the cycle.
  config.calibration_delay_s = 0.05;
  config.frame_interval_s = 0.01;  // a frame every cycle shows the moment the mode changes
  FakeAnalyzer a(config);
  TestPc pc(a);
  pc.RunFor(0.5);
  auto modeAfter = [&](double wall_s) {
    pc.RunFor(wall_s);
    return pc.frames.back().mode;
  };

  pc.Send(BuildCalibrationCommand(130, 0));
  // Only 0.03 s after the first 130 command the mode is still idle. It changes 0.03 s after the
  // repeat, 0.06 s after the first, so the repeat did not restart the delay.
  EXPECT_EQ(modeAfter(0.03), station::ModeIdle);  // not yet: a station re-sends meanwhile
  pc.Send(BuildCalibrationCommand(130, 0));
  EXPECT_EQ(modeAfter(0.03), 130);
  pc.Send(BuildCalibrationCommand(131, 0));
  // Of two 131 commands, the later value 320 is the one kept.
  pc.Send(BuildCalibrationCommand(131, 320));
  EXPECT_EQ(modeAfter(0.1), 131);
  pc.Send(BuildCalibrationCommand(146, 0));
  EXPECT_EQ(modeAfter(0.1), 146);
  const std::map<std::uint8_t, std::uint16_t> taken{{130, 0}, {131, 320}, {146, 0}};
  EXPECT_EQ(a.calibration_values(), taken);

  // Lost commands: the stop has to come again before the analyzer leaves
  // calibration.
  a.DropNextCalibrationCommands(2);
  pc.Send(BuildStopCommand());
  pc.Send(BuildStopCommand());
  EXPECT_EQ(modeAfter(0.1), 146);
  pc.Send(BuildStopCommand());
  EXPECT_EQ(modeAfter(0.03), 146);
  EXPECT_EQ(modeAfter(0.05), station::ModeIdle);

  // A power cycle drops a step not yet taken and keeps the values.
  pc.Send(BuildCalibrationCommand(150, 0));
  // The restart comes before step 150's delay runs out, so 150 is never taken and the stored
  // values stay as they were.
  a.Restart();
  pc.RunFor(0.5);
  EXPECT_EQ(pc.frames.back().mode, station::ModeIdle);
  EXPECT_EQ(a.calibration_values(), taken);
}

// --- fault injection -------------------------------------------------------------

std::vector<OutWrite> Writes(FakeAnalyzer& a, double& now, double wall_s) {
  // Advances the clock in 10 ms cycles until `wall_s` has passed, so 0.3 s gives 30 cycles. The
  // 1e-9 margin stops rounding in `now` from adding an extra cycle.
  std::vector<OutWrite> out;
  const double end = now + wall_s;
  while (now + 1e-9 < end) {
    now += 0.01;
    a.Advance(now);
    for (OutWrite& w : a.TakeWrites()) out.push_back(std::move(w));
  }
  return out;
}

// Walks each write in frame-size strides and keeps only valid frames, so a batch of three frames
// in one write yields three.
std::vector<StatusFrameFields> FramesOf(const std::vector<OutWrite>& writes) {
  std::vector<StatusFrameFields> out;
  for (const auto& w : writes) {
    for (std::size_t p = 0; p + kStatusFrameSize <= w.bytes.size(); p += kStatusFrameSize) {
      if (IsValidStatusFrame(&w.bytes[p])) out.push_back(ReadStatusFrame(&w.bytes[p]));
    }
  }
  return out;
}

TEST(FakeAnalyzerFaults, CorruptFramesAndBlocks) {
  for (Corruption how : {Corruption::BadChecksum, Corruption::WrongModel, Corruption::WrongType}) {
    FakeAnalyzer a(FastConfig(100));
    double now = 0;
    a.OnConnected(now);
    Writes(a, now, 0.5);
    // The 0.3 s that follow give exactly three frames. The first two are corrupted in the chosen
    // way, with their header bytes and check result as asserted, and the third is valid again.
    a.CorruptNextFrames(2, how);
    auto w = Writes(a, now, 0.3);
    ASSERT_EQ(w.size(), 3u);
    for (int i = 0; i < 2; ++i) {
      const auto& b = w[i].bytes;
      EXPECT_FALSE(IsValidStatusFrame(b.data()));
      EXPECT_EQ(b[0], how == Corruption::WrongType ? 0x02 : 0x01);
      EXPECT_EQ(b[1], how == Corruption::WrongModel ? 30 : 26);
      EXPECT_EQ(FrameChecksumsMatch(b.data(), 118), how != Corruption::BadChecksum);
    }
    EXPECT_TRUE(IsValidStatusFrame(w[2].bytes.data()));

    const auto start = BuildConfigCommand(OneStep(Rest(600), 1));
    a.Receive(start.data(), start.size(), now);
    // Only the first block after the start is corrupted, with its type and model bytes checked;
    // the repeat of it that follows is valid.
    a.CorruptNextBlocks(1, how);
    std::vector<OutWrite> blocks;
    for (auto& x : Writes(a, now, 0.1)) {
      if (x.kind == OutWrite::Block) blocks.push_back(std::move(x));
    }
    ASSERT_GE(blocks.size(), 2u);
    const auto& b = blocks[0].bytes;
    EXPECT_FALSE(IsValidLogBlock(b.data()));
    EXPECT_EQ(b[0], how == Corruption::WrongType ? 0x06 : 0x05);
    EXPECT_EQ(b[499], how == Corruption::WrongModel ? 30 : 26);
    EXPECT_TRUE(IsValidLogBlock(blocks[1].bytes.data()));
  }
}

TEST(FakeAnalyzerFaults, SplitAndBatchedFrames) {
  FakeAnalyzer a;
  double now = 0;
  a.OnConnected(now);
  Writes(a, now, 0.5);
  // The next frame goes out as two writes of 50 and 78 bytes with 0.03 s between them; joined
  // again, they form one valid frame.
  a.SplitNextFrames(1, 50, 0.03);
  auto w = Writes(a, now, 0.1);
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0].bytes.size(), 50u);
  EXPECT_EQ(w[1].bytes.size(), 78u);
  EXPECT_DOUBLE_EQ(w[1].gap_before_s, 0.03);
  std::vector<std::uint8_t> joined = w[0].bytes;
  joined.insert(joined.end(), w[1].bytes.begin(), w[1].bytes.end());
  EXPECT_TRUE(IsValidStatusFrame(joined.data()));

  // Three frames leave in a single write, still with rising clocks.
  a.BatchNextFrames(3);
  w = Writes(a, now, 0.3);
  ASSERT_EQ(w.size(), 1u);
  ASSERT_EQ(w[0].bytes.size(), 3 * kStatusFrameSize);
  const auto frames = FramesOf(w);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_LT(frames[0].clock, frames[1].clock);
  EXPECT_LT(frames[1].clock, frames[2].clock);
}

TEST(FakeAnalyzerFaults, EqualAndLowerClocks) {
  FakeAnalyzer a;
  double now = 0;
  a.OnConnected(now);
  Writes(a, now, 0.5);
  const std::uint64_t before = a.last_clock();
  // The next two frames repeat the last clock sent, and the one after them moves past it.
  a.RepeatClockNextFrames(2);
  auto f = FramesOf(Writes(a, now, 0.3));
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].clock, before);
  EXPECT_EQ(f[1].clock, before);
  EXPECT_GT(f[2].clock, before);

  // Moving the clock back 1000 makes the next frame's clock lower than before; after that, it
  // rises again from there.
  a.ShiftClock(-1000);
  f = FramesOf(Writes(a, now, 0.3));
  ASSERT_EQ(f.size(), 3u);
  EXPECT_LT(f[0].clock, before);
  EXPECT_GT(f[1].clock, f[0].clock);
}

TEST(FakeAnalyzerFaults, RestartStartsTheClockAndTheBlocksFromZero) {
  // At speed 100, one second of clock puts the device clock past 10000. After the restart, the
  // first frame's clock must be under a fiftieth of that, in init mode, with an empty memory and
  // numbering back at 1.
  FakeAnalyzer a(FastConfig(100));
  TestPc pc(a);
  pc.Send(BuildConfigCommand(OneStep(Rest(3600), 1)));
  pc.RunFor(1.0);
  ASSERT_FALSE(pc.accepted_blocks.empty());
  const std::uint64_t clock = pc.frames.back().clock;
  ASSERT_GT(clock, 10000u);
  const std::size_t frames = pc.frames.size();
  a.Restart();
  pc.RunFor(0.5);
  ASSERT_GT(pc.frames.size(), frames);
  const auto& first = pc.frames[frames];
  EXPECT_LT(first.clock, clock / 50);  // from zero: the PC sees a clock far below the last
  EXPECT_EQ(first.mode, station::ModeInit);
  EXPECT_EQ(first.records_waiting, 0u);
  EXPECT_EQ(pc.frames.back().mode, station::ModeIdle);
  EXPECT_EQ(a.next_block_number(), 1);
  EXPECT_FALSE(a.pending_block());
}

TEST(FakeAnalyzerFaults, ReportedValuesAndStates) {
  FakeAnalyzer a;
  TestPc pc(a);
  pc.RunFor(0.5);
  // Invalid object values read as 0xFFFF while the potential input word stays real. A missing
  // sensor sets its flag and reads 4095 on the raw temperature channel.
  a.SetObjectVoltageInvalid(true);
  a.SetObjectCurrentInvalid(true);
  a.SetNoObjectSensor(true);
  pc.RunFor(0.2);
  EXPECT_EQ(pc.frames.back().object_voltage_word, 0xFFFF);
  EXPECT_EQ(pc.frames.back().object_current_word, 0xFFFF);
  EXPECT_NE(pc.frames.back().potential_input_word, 0xFFFF);
  EXPECT_TRUE(pc.frames.back().flags[FlagNoObjectSensor]);
  EXPECT_EQ(pc.frames.back().raw[RawTobj], 4095);
  a.SetObjectVoltageInvalid(false);
  a.SetObjectCurrentInvalid(false);
  a.SetNoObjectSensor(false);
  pc.RunFor(0.2);
  // With the faults cleared, the object voltage decoded with these fine and coarse LSBs matches
  // the cell to within 1 mV.
  EXPECT_NEAR(RangedToValue(RangedFromWord(pc.frames.back().object_voltage_word), 0.0003125, 0.0015625),
              a.cell().Voltage(), 0.001);

  // An injected alarm shows as its mode and flag until a stop clears both.
  a.RaiseAlarm(205, 38);
  pc.RunFor(0.2);
  EXPECT_EQ(pc.frames.back().mode, 205);
  EXPECT_TRUE(pc.frames.back().flags[38]);
  pc.Send(BuildStopCommand());
  pc.RunFor(0.2);
  EXPECT_EQ(pc.frames.back().mode, station::ModeIdle);
  EXPECT_FALSE(pc.frames.back().flags[38]);

  a.SetModel(station::KvrM3);
  pc.RunFor(0.2);
  EXPECT_EQ(pc.frames.back().model, station::KvrM3);
}

TEST(FakeAnalyzerFaults, BlocksSentOnceOrRepeatedIdentically) {
  FakeAnalyzer a(FastConfig(100));
  double now = 0;
  a.OnConnected(now);
  const auto start = BuildConfigCommand(OneStep(Rest(3600), 1));
  a.Receive(start.data(), start.size(), now);
  // Twenty silent cycles at one record per millisecond of clock leave block 1 pending while
  // records pile up behind it.
  auto blocks = SilentCycles(a, now, 20);  // records pile up; block 1 is pending
  ASSERT_FALSE(blocks.empty());
  const LogBlock previous = blocks.back();

  // The next send copies the previous one byte for byte, repeat bytes included; the send after it
  // changes byte 497 again.
  a.RepeatNextBlocksIdentically(1);
  blocks = SilentCycles(a, now, 6);
  ASSERT_GE(blocks.size(), 2u);
  EXPECT_EQ(blocks[0], previous) << "the next send repeats the one before byte for byte";
  EXPECT_NE(blocks[0][497], blocks[1][497]);
  const std::size_t waiting = a.records_waiting();

  // Block 1 still pending; send the next blocks once each: they leave the
  // memory without any acknowledgement.
  const auto ack = BuildPollCommand(1);
  a.Receive(ack.data(), ack.size(), now);
  a.SendNextBlocksOnce(2);
  blocks = SilentCycles(a, now, 8);
  ASSERT_GE(blocks.size(), 3u);
  EXPECT_EQ(LogBlockNumber(blocks[0].data()), 2);
  EXPECT_EQ(LogBlockNumber(blocks[1].data()), 3);
  EXPECT_EQ(LogBlockNumber(blocks[2].data()), 4);
  EXPECT_EQ(LogBlockNumber(blocks[3].data()), 4);
  EXPECT_EQ(a.counters().blocks_released, 1u);  // only block 1 was acknowledged
  EXPECT_LT(a.records_waiting(), waiting + 20);
}

TEST(FakeAnalyzerFaults, SilenceStallResetAndRawBytes) {
  FakeAnalyzer a;
  double now = 0;
  a.OnConnected(now);
  Writes(a, now, 0.5);
  // For 0.99 s no frame goes out, and only the queued raw bytes leave. The frame due after the
  // silence follows within the next 0.05 s.
  a.Silence(1.0);
  a.SendRaw({0x01, 0x02, 0x03});
  auto w = Writes(a, now, 0.99);
  ASSERT_EQ(w.size(), 1u);  // only the raw bytes
  EXPECT_EQ(w[0].kind, OutWrite::Raw);
  w = Writes(a, now, 0.05);
  EXPECT_EQ(FramesOf(w).size(), 1u);

  // A test composes its own receive: garbage, then a fresh frame.
  const std::uint64_t last = a.last_clock();
  // 7678 bytes of filler followed by a freshly built frame make one raw write. The frame at offset
  // 7678 is valid and carries a clock past the last one sent.
  std::vector<std::uint8_t> raw(7678, 0xEE);
  const StatusFrame next = a.BuildNextFrame();
  raw.insert(raw.end(), next.begin(), next.end());
  a.SendRaw(raw);
  w = Writes(a, now, 0.01);
  ASSERT_EQ(w.size(), 1u);
  ASSERT_EQ(w[0].bytes.size(), 7678 + kStatusFrameSize);
  EXPECT_TRUE(IsValidStatusFrame(&w[0].bytes[7678]));
  EXPECT_GT(ReadStatusFrame(&w[0].bytes[7678]).clock, last);

  // During the 0.5 s stall nothing is written. After 0.49 s, `now + 0.02` lies 0.51 s past the
  // start, beyond the stall.
  a.Stall(0.5);
  EXPECT_TRUE(a.stalled(now + 0.1));
  EXPECT_TRUE(Writes(a, now, 0.49).empty());
  EXPECT_FALSE(a.stalled(now + 0.02));

  Writes(a, now, 0.2);
  // The frame is cut off after 60 bytes, and the write is marked to reset the link after it.
  a.ResetMidFrame(60);
  w = Writes(a, now, 0.1);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].bytes.size(), 60u);
  EXPECT_TRUE(w[0].reset_after);
}

}  // namespace
}  // namespace fake
