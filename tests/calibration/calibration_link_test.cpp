// The calibration against the simulated analyzer through the real link
// cycle: the tick runs last in every cycle and sends through the link's
// configuration command; the analyzer takes each step only after a delay
// and reports it in its frames. The two are joined in memory (no sockets),
// 10 ms per cycle on a fake clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calibration/calibration.h"
#include "link/link_cycle.h"
#include "tests/fake_analyzer/fake_analyzer.h"
#include "tests/support/link_hooks.h"

namespace {

using namespace station;

// The master's socket joined to one simulated analyzer.
class Bridge : public IAnalyzerSockets {
 public:
  Bridge(fake::FakeAnalyzer& analyzer, const double& now) : analyzer_(analyzer), now_(now) {}
  int ReceiveFromAnalyzer(int n, std::span<std::uint8_t> into) override {
    if (n != 0) return 0;
    for (fake::OutWrite& w : analyzer_.TakeWrites()) pending_.insert(pending_.end(), w.bytes.begin(), w.bytes.end());
    if (pending_.empty()) return -1;
    const std::size_t count = std::min(pending_.size(), into.size());
    std::copy_n(pending_.begin(), count, into.begin());
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
    return static_cast<int>(count);
  }
  void SendToAnalyzer(int n, std::span<const std::uint8_t> bytes) override {
    if (n == 0) analyzer_.Receive(bytes.data(), bytes.size(), now_);
  }
  void OpenAnalyzer(int, const std::string&, std::uint16_t) override {}
  void CloseAnalyzer(int) override {}

 private:
  fake::FakeAnalyzer& analyzer_;
  const double& now_;
  std::vector<std::uint8_t> pending_;
};

// The cycle's hooks: nothing but the calibration tick and an acknowledging
// logger.
class Hooks : public linkhooks::RecordingLinkHooks {
 public:
  Hooks(LinkState& link, CalibrationState& calibration, IAnalyzerSender& sender)
      : link_(link), calibration_(calibration), sender_(sender) {}
  void ProcessCalibrationTick() override {
    if (auto command = station::ProcessCalibrationTick(calibration_, CalibrationInputsFromLink(link_, platform::UiLanguage::English))) {
      Send(*command);
    }
  }
  void Send(const CalibrationCommand& command) {
    const CompiledProgram program{};
    SendConfigCommand(link_, CalibrationConfigArgs(command), StepRecordSources{program}, sender_);
  }

 private:
  LinkState& link_;
  CalibrationState& calibration_;
  IAnalyzerSender& sender_;
};

// A calibration command as the analyzer received it.
struct Received {
  std::uint8_t action;
  std::uint8_t code;
  std::uint16_t value;
  friend bool operator==(const Received&, const Received&) = default;
};

class CalibrationLink : public ::testing::Test {
 protected:
  CalibrationLink() {
    analyzer.OnConnected(now);
    Cycles(100);  // linked, past its start-up, idle
  }

  void Cycle() {
    now += 0.01;
    analyzer.Advance(now);
    runner.Run(link, controls, LinkCycleIo{bridge, hooks});
  }
  void Cycles(int count) {
    for (int i = 0; i < count; ++i) Cycle();
  }
  // Cycles until the analyzer's frames have brought `mode` to the station.
  void UntilStationSees(std::uint8_t mode) {
    for (int i = 0; i < 200 && link.AnalyzerMode[0] != mode; ++i) Cycle();
    ASSERT_EQ(link.AnalyzerMode[0], mode);
  }
  // An operator's action: its command goes out at once.
  void Do(std::optional<CalibrationCommand> command) {
    if (command) hooks.Send(*command);
  }
  // The calibration commands the analyzer received since the last call.
  std::vector<Received> TakeReceived() {
    std::vector<Received> out;
    for (const fake::ReceivedCommand& r : analyzer.received()) {
      if (r.kind != fake::CommandKind::Config) continue;
      const auto c = fake::ParseConfigCommand(r.bytes.data(), r.bytes.size());
      if (c) out.push_back({c->action, c->calibration_point, c->calibration_value});
    }
    analyzer.ClearReceived();
    return out;
  }
  static int Count(const std::vector<Received>& list, const Received& r) {
    return static_cast<int>(std::count(list.begin(), list.end(), r));
  }

  double now = 0;
  fake::FakeAnalyzer analyzer{};
  LinkState link;
  CalibrationState calibration;
  Bridge bridge{analyzer, now};
  Hooks hooks{link, calibration, bridge};
  LinkControls controls;
  LinkCycleRunner runner;
};

constexpr std::uint8_t kCalibrate = fake::ActionCalibrate;
constexpr std::uint8_t kStop = fake::ActionStop;

TEST_F(CalibrationLink, WalkThroughTheVoltagePointsAndACurrentPoint) {
  ASSERT_EQ(link.AnalyzerLinked[0], 1);
  ASSERT_TRUE(calibration.Screen.ButtonClStart.enabled);
  Do(ButtonClStartClick(calibration, "7314"));
  UntilStationSees(130);

  // A reference accepted at each Measure step; the bus voltage has no
  // sub-range, so its code is known beforehand. The simulated analyzer
  // reports its potential input in the fine sub-range, where 25 V would be
  // 80000 units: refused, not cut to 16 bits.
  struct Reference {
    std::uint8_t code;
    const char* entry;
    const char* refused = nullptr;
  };
  const Reference references[] = {{131, "0.5"}, {133, "4.5"}, {135, "1"}, {137, "20.4", "25"},
                                  {139, "25"},  {141, "1"},   {143, "25"}, {145, "5"}};
  std::vector<std::uint16_t> accepted;
  for (const Reference& ref : references) {
    SCOPED_TRACE(int{ref.code});
    TakeReceived();
    Do(ButtonClEnClick(calibration));  // Prepare -> Measure
    UntilStationSees(ref.code);
    if (ref.refused) {
      EditClVlTrueChange(calibration, ref.refused);
      Cycle();
      EXPECT_FALSE(calibration.Screen.ButtonClAcpt.enabled);
      EXPECT_EQ(calibration.Screen.EditClVlTrue.color, platform::clRed);
      EXPECT_EQ(ButtonClAcptClick(calibration, CalibrationInputsFromLink(link, platform::UiLanguage::English)), std::nullopt);
    }
    EditClVlTrueChange(calibration, ref.entry);
    Cycle();
    ASSERT_TRUE(calibration.Screen.ButtonClAcpt.enabled);
    const auto sent = ButtonClAcptClick(calibration, CalibrationInputsFromLink(link, platform::UiLanguage::English));
    ASSERT_TRUE(sent);
    Do(sent);
    Cycles(10);
    // The step went out more than once (the echo takes a while), always
    // with 0 until "Принять", then once with the accepted value.
    const std::vector<Received> got = TakeReceived();
    EXPECT_GE(Count(got, {kCalibrate, ref.code, 0}), 2);
    EXPECT_EQ(Count(got, {kCalibrate, ref.code, sent->value}), 1);
    EXPECT_EQ(got.size(), static_cast<std::size_t>(Count(got, {kCalibrate, ref.code, 0}) + 1));
    EXPECT_EQ(analyzer.calibration_values().at(ref.code), sent->value);
    accepted.push_back(sent->value);
    Do(ButtonClNextClick(calibration));  // the next point's Prepare, or the Setter
    UntilStationSees(static_cast<std::uint8_t>(ref.code + 1));
  }
  EXPECT_EQ(accepted[3], 65280);  // 20.4 V in fine units of KVR-M1
  EXPECT_EQ(accepted[4], 3704);   // 25 V on the bus of KVR-M1
  EXPECT_EQ(accepted[6], 3704);
  ASSERT_EQ(calibration.CalibStep, 146);
  EXPECT_EQ(analyzer.mode(), 146);
  EXPECT_EQ(calibration.Screen.LabelClStVl.text, "1.00");
  // The Setter step carries no value.
  EXPECT_EQ(analyzer.calibration_values().at(146), 0);
  // Nothing more goes out while the analyzer shows the step.
  TakeReceived();
  Cycles(30);
  EXPECT_TRUE(TakeReceived().empty());
}

TEST_F(CalibrationLink, AbortMidPointRepeatsTheStopUntilTheAnalyzerLeavesCalibration) {
  Do(ButtonClStartClick(calibration, "7314"));
  UntilStationSees(130);
  Do(CalibPointLabelClick(calibration, CalibPoint::ICHHL));
  UntilStationSees(150);
  Do(ButtonClEnClick(calibration));
  UntilStationSees(151);
  Do(ButtonClNextClick(calibration));
  UntilStationSees(152);  // the Setter step: the analyzer drives its current

  TakeReceived();
  analyzer.DropNextCalibrationCommands(3);  // the first stops are lost
  Do(ButtonClAbortClick(calibration));
  UntilStationSees(ModeIdle);
  EXPECT_EQ(analyzer.mode(), ModeIdle);
  const std::vector<Received> got = TakeReceived();
  EXPECT_GE(Count(got, {kStop, 0, 0}), 4);
  EXPECT_EQ(Count(got, {kStop, 0, 0}), static_cast<int>(got.size()));
  Cycles(30);
  EXPECT_TRUE(TakeReceived().empty());
  EXPECT_TRUE(calibration.Screen.ButtonClStart.enabled);
}

TEST_F(CalibrationLink, LinkLossMidProcedureDropsItAndStopsTheAnalyzerWhenItIsBack) {
  Do(ButtonClStartClick(calibration, "7314"));
  UntilStationSees(130);
  Do(CalibPointLabelClick(calibration, CalibPoint::ICHLH));
  UntilStationSees(147);
  Do(ButtonClEnClick(calibration));
  UntilStationSees(148);
  Do(ButtonClNextClick(calibration));
  UntilStationSees(149);

  analyzer.Silence(3.0);  // longer than the link's reply time-out
  TakeReceived();
  for (int i = 0; i < 300 && link.AnalyzerLinked[0] == 1; ++i) Cycle();
  ASSERT_EQ(link.AnalyzerLinked[0], 0);
  Cycle();
  EXPECT_EQ(calibration.CalibActive, 0);
  EXPECT_TRUE(calibration.Screen.ClearPassword);
  EXPECT_TRUE(calibration.Screen.PointLabels[0].visible);  // the list stays while the master is away
  Cycles(30);
  EXPECT_TRUE(TakeReceived().empty());  // nothing goes to a master that is away
  EXPECT_EQ(analyzer.mode(), 149);

  // The analyzer is heard again, still in its Setter step: it is stopped.
  for (int i = 0; i < 100 && link.AnalyzerLinked[0] == 0; ++i) Cycle();
  ASSERT_EQ(link.AnalyzerLinked[0], 1);
  UntilStationSees(ModeIdle);
  const std::vector<Received> got = TakeReceived();
  EXPECT_GE(Count(got, {kStop, 0, 0}), 1);
  EXPECT_EQ(Count(got, {kStop, 0, 0}), static_cast<int>(got.size()));
  EXPECT_EQ(CalibrationPhase(calibration, CalibrationInputsFromLink(link, platform::UiLanguage::English)), CalibPhase::Ready);
  EXPECT_FALSE(calibration.Screen.PointLabels[0].visible);
  EXPECT_TRUE(calibration.Screen.ButtonClStart.enabled);
}

}  // namespace
