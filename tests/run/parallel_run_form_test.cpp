// A PC-driven run on the main window (offscreen) against three simulated
// analyzers in parallel work on port 5003 of three loopback addresses of
// the test's own: the window's own timers run, the analyzers run on their
// own thread 40 times faster than real time, and so does the station's step
// clock. The operator's steps are the window's: the three addresses with
// Auto and "Parallel work", the program typed into the step rows, the
// result file chosen through the dialog, Start, Stop.
//
// The program: Program rows 4 to 6, two cycles of a charge at 3 A to 4.0 V,
// a rest of 20 s and a discharge at 3 A to 3.5 V, a record every second,
// the CLK data file for every step. Each analyzer carries a third of the
// current on its own 20 mAh cell; a cycle takes about 2.5 s.
//
// The run to its end, with its cycle and step on the window and "Parallel
// work" locked while it runs, and the run broken by a slave whose link is
// cut and by a slave that does not follow its mode: held in the forced
// alarm, commanding it to the group, until Stop.

#include <gtest/gtest.h>

#include <QPushButton>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/run/whole_run_fixture.h"

namespace {

using namespace wholerun;

constexpr int kMembers = 3;
constexpr std::uint32_t kRunCycles = 2;
constexpr double kSpeed = 40;

// The station's clock in the test: the date and time of the result files
// fixed, the step clock running at the analyzers' speed.
class RunClock final : public platform::IClock {
 public:
  platform::LocalDateTime Now() const override { return {2024, 2, 1, 15, 4, 5, 0}; }
  double MonotonicSeconds() const override {
    return kSpeed * std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
  }

 private:
  std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

// The lines of a RAW body split at its empty lines: one list per stage.
std::vector<S> Stages(const S& body) {
  std::vector<S> stages;
  for (const std::string& line : body) {
    if (line.empty()) {
      stages.emplace_back();
    } else if (!stages.empty()) {
      stages.back().push_back(line);
    }
  }
  return stages;
}

double Column(const std::string& line, int first, int last) {
  return station::ColumnNumber(line, first, last).value_or(NAN);
}
std::string Mnemonic(const std::string& line) { return station::LineColumns(line, 12, 15); }

class ParallelRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    loopback::AddressBlock addresses(kMembers);
    for (int n = 0; n < kMembers; ++n) {
      fake::FakeAnalyzerConfig c = AnalyzerConfig();
      c.speed = kSpeed;
      server.Add(addresses.Take(n), c);
    }
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    server.StartThread();
    ASSERT_EQ(::mkdir(ResultsFolder().c_str(), 0755), 0);
    MF = std::make_unique<TMF>(TMF::Options{&messages});
    messages.entries.clear();  // the missing settings file of a first start
    MF->Station.Run.Clock = clock;
    Prepare();
  }
  void TearDown() override {
    MF.reset();
    server.StopThread();
  }
  const std::string& Address(int n) const { return server.address(static_cast<std::size_t>(n)); }

  // The group with Auto and "Parallel work", the program, the recording
  // settings; then Connect for each analyzer.
  void Prepare() {
    using namespace station::test::unit;
    using station::test::Set;
    MF->CheckB_Prll->setChecked(true);
    for (int n = 0; n < kMembers; ++n) {
      MF->Edit_IP[static_cast<std::size_t>(n)]->setText(QString::fromStdString(Address(n)));
      MF->CheckBAuto_IP[static_cast<std::size_t>(n)]->setChecked(true);
      if (n > 0) MF->CheckB_IP[static_cast<std::size_t>(n)]->setChecked(true);
    }
    Set(*MF, 4, station::StepChargeCC, {"3", A}, {"4.0", V}, {"1", h});
    Set(*MF, 5, station::StepRest, {"20", s});
    Set(*MF, 6, station::StepDischargeCC, {"3", A}, {"3.5", V}, {"1", h});
    MF->Edit_ClkSt->setText(QString::number(kRunCycles));
    MF->EditdU->setText("10");
    SetItemIndexSilently(MF->ComboBdU, 1);          // mV
    SetItemIndexSilently(MF->ComboB_Ch1RAWPrd, 4);  // 1s
    SetItemIndexSilently(MF->ComboB_TmFrmt, 0);     // s
    SetItemIndexSilently(MF->ComboBCLK, 0);         // for every step
    MF->CheckB_Ch1ResF->setChecked(true);
    for (int n = 0; n < kMembers; ++n) BConnect_IPClick(*MF, n);
  }

  // The result file chosen and Start pressed on the whole group linked.
  bool Start(const std::string& name) {
    return RunUntil([&] { return MF->Station.Link.GroupLinked == 1; }, 10) &&
           ChooseResultFile(*MF, ResultsFolder() + "/" + name) && PressStart(*MF) &&
           MF->Station.Run.Parallel.ParallelRunActive == 1;
  }

  template <typename F>
  decltype(auto) Analyzer(int n, F&& f) {
    return server.With(static_cast<std::size_t>(n), std::forward<F>(f));
  }
  std::uint8_t Mode(int n) {
    return Analyzer(n, [](fake::FakeAnalyzer& a) { return a.mode(); });
  }
  const station::ParallelRunState& Run() const { return MF->Station.Run.Parallel; }
  // The group runs mode `mode` as commanded.
  bool InMode(std::uint8_t mode) const {
    return Run().ParallelRunMode == mode && MF->Station.Link.GroupMode == mode;
  }

  // Until the end of the test has closed the files with every analyzer idle.
  bool RunToTheEnd(double seconds) {
    const bool ended = RunUntil(
        [&] {
          if (!MF->Station.Run.Files.RawFileName.empty()) return false;
          for (int n = 0; n < kMembers; ++n) {
            if (Mode(n) != station::ModeIdle) return false;
          }
          return true;
        },
        seconds);
    MF->Station.Run.Output.Writer.Drain();
    return ended;
  }

  // After an alarm forced on the group: one message, and the run held in
  // the alarm for a second, commanding it to every member that follows;
  // Stop then ends the run and the test. The files end with the group
  // records logged before the fault, no record of the alarm, and the note.
  void ExpectHeldUntilStop(std::uint8_t alarm, const std::string& message, const std::vector<int>& following,
                           const std::string& base) {
    ASSERT_TRUE(RunUntil([&] { return Run().ParallelRunForcedState != 0; }, 10)) << "no alarm forced";
    EXPECT_EQ(Run().ParallelRunForcedState, alarm);
    QTest::qWait(1000);
    EXPECT_EQ(Run().ParallelRunActive, 1);
    EXPECT_EQ(Run().ParallelRunMode, alarm);
    EXPECT_EQ(MF->Station.Link.GroupMode, alarm);
    for (int n : following) EXPECT_EQ(Mode(n), alarm) << "analyzer " << n;
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, platform::MessageRecorder::Entry::Kind::Post);
    EXPECT_EQ(messages.entries[0].text, message);
    EXPECT_FALSE(MF->BStart->isEnabled());

    ASSERT_TRUE(RunUntil([&] { return MF->B_Ch1Stop->isEnabled(); }, 5));
    MF->B_Ch1Stop->click();
    const std::string note = MF->Station.Run.Files.PendingEndNote;
    EXPECT_EQ(Run().ParallelRunActive, 0);
    EXPECT_EQ(Run().ParallelRunForcedState, 0);
    ASSERT_TRUE(RunToTheEnd(10)) << "the test did not end after Stop";
    EXPECT_EQ(messages.entries.size(), 1u);

    const S raw = Body(runtest::FileLines(station::CycleFileName(ResultsFolder() + "/" + base, 1)));
    ASSERT_GE(raw.size(), 4u);
    EXPECT_EQ(S(raw.end() - 2, raw.end()), (S{"", note}));
    for (auto line = raw.begin(); line != raw.end() - 2; ++line) {
      if (line->empty()) continue;
      EXPECT_EQ(station::ResultLineCycle(*line), 1) << *line;
      EXPECT_TRUE(Mnemonic(*line) == "CHCC" || Mnemonic(*line) == "RLAX" || Mnemonic(*line) == "DCCC") << *line;
    }
    const S clk = ClkBodyColumns(ResultsFolder() + "/" + base + "-CLK.txt");
    ASSERT_GE(clk.size(), 2u);
    EXPECT_EQ(S(clk.end() - 2, clk.end()), (S{"", note}));
    EXPECT_TRUE(OpenFilesUnder(ResultsFolder()).empty());
  }

  fake::FakeAnalyzerServer server{fake::kAnalyzerPort};
  platform::MessageRecorder messages;
  std::shared_ptr<RunClock> clock = std::make_shared<RunClock>();
  std::unique_ptr<TMF> MF;
};

TEST_F(ParallelRunTest, TheGroupRunsTheProgramAsCommandedAndItsRecordsFillTheFiles) {
  ASSERT_TRUE(Start("cell.txt"));
  // Every analyzer's modes while the run goes on, each change once; what
  // the window shows of the run: its cycle and step (each change once),
  // and "Parallel work" locked.
  std::vector<std::vector<std::uint8_t>> modes(kMembers);
  std::vector<std::string> shown;
  bool parallelLocked = true;
  // The end of the run reaches the analyzers with the replies that follow
  // it: their modes are followed until every one of them is idle.
  ASSERT_TRUE(RunUntil(
      [&] {
        bool idle = true;
        for (int n = 0; n < kMembers; ++n) {
          const std::uint8_t m = Mode(n);
          if (modes[n].empty() || modes[n].back() != m) modes[n].push_back(m);
          idle = idle && m == station::ModeIdle;
        }
        if (Run().ParallelRunActive == 0) return idle;
        const std::string cycleAndStep =
            (MF->LabelCh1ClkNm->text() + " " + MF->LabelCh1StpNm->text()).toStdString();
        if (shown.empty() || shown.back() != cycleAndStep) shown.push_back(cycleAndStep);
        parallelLocked = parallelLocked && !MF->CheckB_Prll->isEnabled();
        return false;
      },
      60))
      << "the run did not end with the group idle";
  EXPECT_TRUE(parallelLocked);
  // Before its first step: the idle group's unknown values, or row 1 of
  // cycle 0 while the group waits.
  std::erase_if(shown, [](const std::string& s) { return s == "? ?" || s == "0 1"; });
  EXPECT_EQ(shown, (std::vector<std::string>{"1 4", "1 5", "1 6", "2 4", "2 5", "2 6"}));
  ASSERT_TRUE(RunToTheEnd(10)) << "the test did not end";
  EXPECT_TRUE(messages.entries.empty()) << messages.entries.front().text;

  // The group followed the station: waiting, then charge, rest and
  // discharge twice, then idle with the end of the run; each analyzer was
  // answered with mode commands only from Start to the end of the run,
  // which it was sent once.
  const std::vector<std::uint8_t> commanded = {70, 71, 78, 74, 71, 78, 74};
  for (int n = 0; n < kMembers; ++n) {
    SCOPED_TRACE("analyzer " + std::to_string(n));
    auto run = modes[n];
    run.erase(run.begin(), std::find(run.begin(), run.end(), station::ModePcWaiting));
    ASSERT_EQ(run.size(), commanded.size() + 1) << ::testing::PrintToString(modes[n]);
    EXPECT_EQ(std::vector<std::uint8_t>(run.begin(), run.end() - 1), commanded);
    EXPECT_EQ(run.back(), station::ModeIdle);

    std::vector<std::uint8_t> modeCommands;
    std::vector<std::uint8_t> actions;
    int pollsInRun = 0;
    Analyzer(n, [&](fake::FakeAnalyzer& a) {
      for (const fake::ReceivedCommand& c : a.received()) {
        if (c.kind == fake::CommandKind::Config) {
          actions.push_back(c.bytes[2]);
          // Parallel work: no step records, no cycles, no recording period.
          EXPECT_EQ(c.bytes[24], 0x7F);
          if (c.bytes[2] == station::ActionStopParallel) {
            EXPECT_EQ(c.bytes[1], 1);
            EXPECT_EQ(std::vector<std::uint8_t>(c.bytes.begin() + 3, c.bytes.begin() + 7),
                      std::vector<std::uint8_t>(4, 0));
          }
        } else if (actions.size() == 1 && c.kind == fake::CommandKind::Poll) {
          ++pollsInRun;
        } else if (c.kind == fake::CommandKind::Mode &&
                   (modeCommands.empty() || modeCommands.back() != c.bytes[1])) {
          modeCommands.push_back(c.bytes[1]);
        }
      }
    });
    EXPECT_EQ(actions, (std::vector<std::uint8_t>{station::ActionStart, station::ActionStopParallel}));
    EXPECT_EQ(pollsInRun, 0);
    EXPECT_EQ(modeCommands, commanded);
  }

  // The files of cycles 1 and 2: each stage of the program as group
  // records, a record every second of step time and its end record, with
  // the group's current (three analyzers) and the end conditions met; the
  // test end after the last discharge.
  EXPECT_FALSE(runtest::Exists(CycleFile(0)));
  EXPECT_FALSE(runtest::Exists(CycleFile(3)));
  S wantClk;
  for (std::int64_t cycle = 1; cycle <= kRunCycles; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    const std::vector<S> stages = Stages(Body(runtest::FileLines(CycleFile(cycle))));
    ASSERT_EQ(stages.size(), cycle == kRunCycles ? 4u : 3u);
    const char* mnemonics[] = {"CHCC", "RLAX", "DCCC"};
    wantClk.push_back("");
    for (int k = 0; k < 3; ++k) {
      const S& stage = stages[static_cast<std::size_t>(k)];
      ASSERT_GE(stage.size(), 3u) << mnemonics[k];
      double time = -1;
      for (const std::string& line : stage) {
        EXPECT_EQ(station::ResultLineCycle(line), cycle) << line;
        EXPECT_EQ(Column(line, 9, 11), k + 4) << line;
        EXPECT_EQ(Mnemonic(line), mnemonics[k]) << line;
        EXPECT_GT(Column(line, 16, 27), time) << line;
        time = Column(line, 16, 27);
      }
      const std::string& end = stage.back();
      switch (k) {
        case 0:
          EXPECT_GE(Column(end, 28, 34), 4.0) << end;
          EXPECT_NEAR(Column(end, 35, 41), 3.0, 0.05) << end;
          break;
        case 1:
          EXPECT_GE(Column(end, 16, 27), 20.0) << end;
          EXPECT_NEAR(Column(end, 35, 41), 0.0, 0.05) << end;
          break;
        default:
          EXPECT_LE(Column(end, 28, 34), 3.5) << end;
          EXPECT_NEAR(Column(end, 35, 41), -3.0, 0.05) << end;
          break;
      }
      // The periodic records a second of step time apart, or the few link
      // cycles (0.4 s of step time each) more it takes to the next tick.
      // (The times are read from their texts, so their difference may fall
      // short of a whole second in the last bit.)
      const double interval = Column(stage[1], 16, 27) - Column(stage[0], 16, 27);
      EXPECT_GE(interval, 1.0 - 1e-9) << stage[1];
      EXPECT_LE(interval, 2.5) << stage[1];
      wantClk.push_back(station::LineColumns(end, 1, 41));
    }
    wantClk.push_back(platform::PadLeft(std::to_string(cycle), 8) + "   GNRL");
    if (cycle == kRunCycles) {
      ASSERT_EQ(stages[3].size(), 1u);
      EXPECT_EQ(station::LineColumns(stages[3][0], 1, 15), "       2  6TEND");
    }
  }
  // The CLK file: a step line for every stage and the summary of each
  // cycle, the last one's included.
  EXPECT_EQ(ClkBodyColumns(ResultsFolder() + "/cell-CLK.txt"), wantClk);
  EXPECT_FALSE(runtest::Exists(ResultsFolder() + "/cell-STATE.dat"));
  EXPECT_TRUE(OpenFilesUnder(ResultsFolder()).empty());
}

// Slave 2's link cut in the discharge of cycle 1: after 100 silent link
// cycles the group has no connection; it stays held when the slave is
// reconnected.
TEST_F(ParallelRunTest, ALinkCutMidStepHoldsTheRunWithoutConnectionUntilStop) {
  ASSERT_TRUE(Start("cut.txt"));
  ASSERT_TRUE(RunUntil([&] { return InMode(74); }, 20));
  ASSERT_TRUE(server.SetListening(2, false));
  ASSERT_TRUE(RunUntil([&] { return Run().ParallelRunForcedState != 0; }, 10));
  std::string error;
  ASSERT_TRUE(server.SetListening(2, true, &error)) << error;
  ASSERT_TRUE(RunUntil([&] { return MF->Station.Link.AnalyzerLinked[2] == 1; }, 10)) << "not reconnected";
  ExpectHeldUntilStop(station::ModeNoConnection,
                      "  Communication with one or more Analyzers has been lost! Testing aborted!", {0, 1, 2}, "cut");
}

// Slave 1 ignores the mode commands from the charge of cycle 1 on: at the
// rest the group is mixed, and the 101st link cycle forces the wrong mode.
TEST_F(ParallelRunTest, AGroupThatDoesNotFollowItsModeIsHeldInTheWrongModeUntilStop) {
  ASSERT_TRUE(Start("mode.txt"));
  ASSERT_TRUE(RunUntil([&] { return InMode(71); }, 20));
  Analyzer(1, [](fake::FakeAnalyzer& a) { a.SetIgnoreModeCommands(true); });
  ASSERT_TRUE(RunUntil([&] { return Run().ParallelRunForcedState != 0; }, 20));
  EXPECT_EQ(Run().ParallelRunMismatchTicks, 100);
  EXPECT_EQ(Mode(1), 71);
  ExpectHeldUntilStop(station::ModeWrongMode,
                      "  Inconsistency between the operating mode of one or several Analyzers! Testing aborted!", {0, 2},
                      "mode");
}

}  // namespace
