// The profile tables in the station cycle: where the executors run (at the
// start of every cycle and after every valid log block, before that
// analyzer's reply), a table that fails while its start flag or request
// stays raised (one message, the request cleared, the label), and end to
// end a self-run test with a current table step against the simulated
// analyzer on port 5003 of a loopback address of the test's own, whose
// polls must carry the table's values at the times the station sent them.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "link/protocol.h"
#include "platform/clock.h"
#include "station/station_cycle.h"
#include "tables/table_files.h"
#include "tables/table_page.h"
#include "tests/fake_analyzer/fake_server.h"
#include "tests/fake_analyzer/fake_wire.h"
#include "tests/link/link_cycle_support.h"
#include "tests/station/station_fixture.h"
#include "tests/station/table_profile.h"

namespace {

using linkcycletest::Bytes;
using linkcycletest::ScriptedSockets;
using station::TableKind;
using stationtest::Profile;
using stationtest::StationBench;

// Scripted sockets on a clock that moves one second whenever the master's
// next chunk is received: an evaluation after a block sees a later time
// than the one at the start of the same cycle.
class ClockedSockets : public ScriptedSockets {
 public:
  explicit ClockedSockets(std::shared_ptr<platform::FixedClock> clock) : clock_(std::move(clock)) {}
  int ReceiveFromAnalyzer(int n, std::span<std::uint8_t> into) override {
    if (n == 0 && !incoming[0].empty()) clock_->Advance(1.0);
    return ScriptedSockets::ReceiveFromAnalyzer(n, into);
  }

 private:
  std::shared_ptr<platform::FixedClock> clock_;
};

// A station whose master (KVR-M1) is known and idle, on ClockedSockets.
struct ClockedStation {
  ClockedStation()
      : clock(std::make_shared<platform::FixedClock>()),
        b(std::make_unique<ClockedSockets>(clock), clock) {
    Master(station::ModeIdle);
    b.Cycle();
  }
  ClockedSockets& Sockets() { return b.SocketsAs<ClockedSockets>(); }
  // A master frame with a later clock each time, the given start and stop
  // flags of the current table raised.
  Bytes Frame(std::uint8_t mode, bool start = false, bool stop = false) {
    fake::StatusFrameFields f;
    f.model = station::KvrM1;
    f.clock = ++frameClock;
    f.mode = mode;
    f.flags[station::FlagTableIStart] = start;
    f.flags[station::FlagTableIStop] = stop;
    const fake::StatusFrame bytes = fake::BuildStatusFrame(f);
    return Bytes(bytes.begin(), bytes.end());
  }
  void Master(std::uint8_t mode, bool start = false) { Sockets().Queue(0, Frame(mode, start)); }
  // A valid log block of the master without records, alone in its receive.
  void Block(std::uint16_t number) {
    linktest::Block block = linktest::MakeBlock(station::KvrM1, number, 0);
    linktest::Seal(block);
    Sockets().Queue(0, linktest::B(block));
  }
  // One cycle, and the table value of the last poll it sent to the master:
  // its kind and amperes; none when it sent none.
  struct PollValue {
    std::uint8_t kind;
    double amperes;
  };
  std::optional<PollValue> CycleReply() {
    const std::size_t from = Sockets().sent.size();
    b.Cycle();
    for (std::size_t i = Sockets().sent.size(); i > from; --i) {
      const auto& s = Sockets().sent[i - 1];
      if (s.n != 0) continue;
      const auto poll = fake::ParsePollCommand(s.bytes.data(), s.bytes.size());
      if (!poll) continue;
      return PollValue{poll->value_kind, fake::CurrentFromCode(poll->value_code, station::KvrM1)};
    }
    return std::nullopt;
  }
  station::ProfileTable& TableI() { return b.station.Tables.TableI; }
  void LoadTableI(const char* text, const char* valueMultiplier = "1") {
    TableI().FileName = "/tables/current.csv";
    ASSERT_FALSE(station::LoadTableFromBytes(TableI(), TableKind::Current, std::string_view(text),
                                             platform::UiLanguage::English));
    station::ApplyTableMultipliers(TableI(), valueMultiplier, "1");
  }

  std::shared_ptr<platform::FixedClock> clock;
  StationBench b;
  std::int64_t frameClock = 0;
};

TEST(TableCycle, TablesRunAtTheStartOfEachCycleAndAfterEachBlockBeforeItsReply) {
  ClockedStation s;
  // 1 A at 0 s rising by 1 A a second, doubled: 2 A + 2 A/s.
  s.LoadTableI("Time;Current\r\n0;1\r\n100;101\r\n", "2");

  // The master's first frame of the table step: the evaluation at the
  // start of this cycle still sees the idle group, so the reply carries no
  // table value.
  s.Master(30, true);
  auto reply = s.CycleReply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->kind, fake::ValueNone);
  EXPECT_EQ(s.TableI().Running, 0);

  // The next cycle starts it: the flag is still the last frame's.
  s.b.Cycle();
  EXPECT_EQ(s.TableI().Running, 1);

  // The flag drops with the next frame; its reply carries what the start
  // of the cycle evaluated (the first value, the flag still raised then).
  s.Master(30);
  reply = s.CycleReply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->kind, fake::ValueCurrent);
  EXPECT_NEAR(reply->amperes, 2.0, 0.011);

  // A block alone: the start of the cycle evaluates 1 s after the flag's
  // last sight (4 A), the block's receive 2 s (6 A), and its reply carries
  // the evaluation after the block.
  s.Block(7);
  reply = s.CycleReply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->kind, fake::ValueCurrent);
  EXPECT_NEAR(reply->amperes, 6.0, 0.011);
  EXPECT_NEAR(s.TableI().Value, 6.0, 1e-9);
  EXPECT_TRUE(s.b.posted.empty());
}

// A table whose first value is beyond the master's current (200 A on a
// KVR-M1) fails in the evaluation that arms it. Whether the master's flag
// stays raised or a PC-driven step's request does, the operator gets one
// message, the request is cleared, the label reads the error, and the
// table is not armed again on the following cycles.
TEST(TableCycle, ATableThatFailsWhileItsStartStaysRaisedIsReportedOnceAndItsRequestCleared) {
  struct Case {
    const char* name;
    bool masterFlag;
    std::uint8_t groupMode;
    std::uint8_t request;
    platform::UiLanguage language;
    const char* message;
  };
  const Case cases[] = {
      {"master's start flag held", true, 30, 0, platform::UiLanguage::English,
       "  Executable current value according to current table (200.00 A, see. line no.1) is outside the "
       "operating range of the Analazer!"},
      {"PC-driven step's request", false, 91, 1, platform::UiLanguage::Russian,
       "  Исполняемое значение тока по таблице тока (200.00 А, см. строку №1) вышло за пределы рабочего "
       "диапазона Анализатора!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClockedStation s;
    s.b.in.Recorder.UiLanguage = c.language;
    s.LoadTableI("Time;Current\r\n0;200\r\n10;1\r\n");
    std::array<std::uint8_t, 3>& requests = s.b.station.Run.Parallel.ParallelTableStart;
    requests[0] = c.request;
    bool labelsChanged = false;
    for (int cycle = 0; cycle < 20; ++cycle) {
      s.Master(c.groupMode, c.masterFlag);
      labelsChanged = s.b.Cycle().TableResultsChanged || labelsChanged;
    }
    EXPECT_EQ(s.b.posted, std::vector<std::string>{c.message});
    EXPECT_TRUE(labelsChanged);
    EXPECT_EQ(requests[0], 0);
    EXPECT_EQ(s.TableI().Running, 0);
    EXPECT_EQ(s.TableI().Failed, 1);
    EXPECT_EQ(s.TableI().ResultText, "ОШИБКА");
    EXPECT_EQ(s.TableI().ResultColor, platform::clRed);
  }
}

// ---- End to end ------------------------------------------------------------------------------

TEST(TableCycle, ASelfRunCurrentTableStepSendsTheScaledProfileWithThePolls) {
  fake::FakeAnalyzerServer server(fake::kAnalyzerPort);
  fake::FakeAnalyzerConfig config;
  config.frame_interval_s = 0.02;
  server.Add(loopback::OwnAddress(), config);
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;

  StationBench b;
  watched::WatchedSockets& sockets = b.Sockets();

  // Each cycle's start and end on the simulator's clock; the simulator is
  // pumped before each cycle, so what a cycle sends is read at the next
  // pump.
  struct Span {
    double start, end;
  };
  std::vector<Span> cycles;
  // The pump at which the master first sent a frame without the table's
  // start flag after one with it: the table's time starts in the cycle
  // right after it.
  std::optional<std::size_t> flagDropCycle;
  bool flagSeen = false;
  std::uint64_t framesSeen = 0;
  const fake::FakeAnalyzer& master = server.device(0);
  auto next = std::chrono::steady_clock::now();
  auto cycle = [&] {
    server.Pump(server.Now());
    if (master.counters().frames_sent != framesSeen) {
      framesSeen = master.counters().frames_sent;
      const bool flag = master.last_frame().flags[station::FlagTableIStart];
      if (flag) flagSeen = true;
      if (flagSeen && !flag && !flagDropCycle) flagDropCycle = cycles.size();
    }
    const double start = server.Now();
    b.Cycle();
    cycles.push_back({start, server.Now()});
    next += std::chrono::milliseconds(10);
    std::this_thread::sleep_until(next);
  };

  station::ConnectAnalyzer(b.station.Link, sockets, 0, server.address(0));
  while (cycles.size() < 200 && b.station.Link.AnalyzerModel[0] != station::KvrM1) cycle();
  ASSERT_EQ(b.station.Link.AnalyzerModel[0], station::KvrM1) << "not linked within 2 s";

  // The profile: 1 A, 3 A at 0.5 s, -2 A at 1 s, 0.5 A at 1.5 s, played
  // one and a half times as strong.
  station::ProfileTable& table = b.station.Tables.TableI;
  table.FileName = "/tables/current.csv";
  ASSERT_FALSE(station::LoadTableFromBytes(table, TableKind::Current,
                                           std::string_view("Time;Current\r\n0;1\r\n0.5;3\r\n1;-2\r\n1.5;0.5\r\n"),
                                           platform::UiLanguage::English));
  station::ApplyTableMultipliers(table, "1.5", "1");
  const Profile profile{{0, 0.5, 1.0, 1.5}, {1.5, 4.5, -3.0, 0.75}};

  // The test: one Table I step without voltage bounds.
  station::CompiledProgram& program = b.station.Program;
  program.StepType[0] = station::StepTableI;
  program.StepSetpoint[0] = station::LimitNotSet;
  program.StepEndValue[0] = station::LimitNotSet;
  program.StepExtraValue[0] = table.FirstValue * table.ValueMultiplier;
  program.StepDescription[0] = " 1. Table I.";
  station::StepRecordSources sources{program};
  station::SetTableExtents(sources, b.station.Tables);
  station::ConfigArgs start;
  start.Action = station::ActionStart;
  start.Cycles = 1;
  start.LogCode = 0;
  station::SendConfigCommand(b.station.Link, start, sources, sockets);

  // Until the analyzer has left the table step (the station stops sending
  // table values after the last point).
  bool stepSeen = false;
  while (cycles.size() < 800) {
    cycle();
    const bool inStep = master.mode() == 30 || master.mode() == 31;
    stepSeen = stepSeen || inStep;
    if (stepSeen && !inStep) break;
  }
  ASSERT_TRUE(stepSeen) << "the table step never started";
  ASSERT_TRUE(flagDropCycle) << "the start flag never dropped";
  ASSERT_LT(*flagDropCycle, cycles.size());
  const Span origin = cycles[*flagDropCycle];

  // Every poll with a current value: the value of the profile at a time
  // that the cycle that sent it spans, measured from the cycle in which
  // the table's time started (both within their cycle).
  int checked = 0;
  bool positive = false, negative = false;
  double lastTime = 0;
  std::vector<std::string> problems;
  for (const fake::ReceivedCommand& r : master.received()) {
    if (r.kind != fake::CommandKind::Poll) continue;
    const auto poll = fake::ParsePollCommand(r.bytes.data(), r.bytes.size());
    if (!poll || poll->value_kind != fake::ValueCurrent) continue;
    const auto sender = std::find_if(cycles.rbegin(), cycles.rend(), [&](const Span& c) { return c.start < r.wall_time; });
    if (sender == cycles.rend()) continue;
    const double a = sender->start - origin.end;
    const double b2 = sender->end - origin.start;
    const double amperes = fake::CurrentFromCode(poll->value_code, station::KvrM1);
    const auto [lo, hi] = profile.Range(a, b2);
    if (!(amperes >= lo - 0.011 && amperes <= hi + 0.011)) {
      problems.push_back(std::to_string(amperes) + " A sent between " + std::to_string(a) + " s and " +
                         std::to_string(b2) + " s");
    }
    ++checked;
    positive = positive || amperes > 4.0;
    negative = negative || amperes < -2.5;
    lastTime = std::max(lastTime, a);
  }
  EXPECT_TRUE(problems.empty()) << problems.size() << " polls off the profile, first: " << problems.front();
  EXPECT_GE(checked, 40);
  EXPECT_TRUE(positive && negative) << "the profile's peaks were not sent";
  EXPECT_GT(lastTime, 1.4);
  // The table ended at its last point, without a message.
  EXPECT_EQ(table.Running, 0);
  EXPECT_EQ(table.Failed, 0);
  EXPECT_TRUE(b.posted.empty());
}

}  // namespace
