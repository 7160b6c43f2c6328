// The link cycle.

#include "link/link_cycle.h"

#include <algorithm>

namespace station {

namespace {

constexpr int kParallelRunTimeoutLimit = 100;  // link cycles

constexpr bool IsAlarm(std::uint8_t mode) { return mode >= 200; }

// Sets a flag back for the rest of the scope and keeps another cycle out.
class CycleScope {
 public:
  explicit CycleScope(bool& running) : running_(running) { running_ = true; }
  ~CycleScope() { running_ = false; }
  CycleScope(const CycleScope&) = delete;
  CycleScope& operator=(const CycleScope&) = delete;

 private:
  bool& running_;
};

}  // namespace

std::int32_t CountParallel(const LinkControls& controls) {
  std::int32_t count = 1;
  if (controls.CheckB_Prll) {
    for (int n = 1; n < kAnalyzerCount; ++n) count += controls.CheckB_IP[n] ? 1 : 0;
  }
  return count;
}

void ReceiveAndParse(LinkState& link, int n, IAnalyzerSockets& sockets, const LinkPorts& ports) {
  // The parse reads the bytes behind the received count as zeros.
  ClearReceiveBuffer(link);
  const auto area = ReceiveArea(link);
  const int received = sockets.ReceiveFromAnalyzer(n, area);
  link.ReceivedCount = std::min<int>(received, kReceiveCapacity);
  ParseAnalyzerReplies(link, n, ports);
}

void AggregateGroup(LinkState& link, const LinkControls& controls, const ParallelRunView& run) {
  const bool parallel = controls.CheckB_Prll;
  auto groupSlave = [&](int n) { return parallel && controls.CheckB_IP[n]; };

  link.GroupLinked = link.AnalyzerLinked[0];
  for (int n = 1; n < kAnalyzerCount; ++n) {
    if (groupSlave(n) && !link.AnalyzerLinked[n]) link.GroupLinked = 0;
  }

  link.GroupSameModel = 1;
  for (int n = 1; n < kAnalyzerCount; ++n) {
    if (groupSlave(n) && link.AnalyzerLinked[n] && link.AnalyzerModel[n] != link.AnalyzerModel[0]) {
      link.GroupSameModel = 0;
    }
  }

  // Each rule overrides the ones before it.
  const std::uint8_t masterMode = link.AnalyzerMode[0];
  std::uint8_t mode = masterMode;
  if (!link.GroupLinked) mode = ModeNoConnection;
  // A linked slave that differs from the master's mode (even from the stale
  // mode of a master that is not linked) makes the group mixed, or shows its
  // alarm; the highest-numbered such slave decides.
  for (int n = 1; n < kAnalyzerCount; ++n) {
    if (groupSlave(n) && link.AnalyzerLinked[n] && link.AnalyzerMode[n] != masterMode) {
      mode = ModeMixed;
      if (IsAlarm(link.AnalyzerMode[n])) mode = link.AnalyzerMode[n];
    }
  }
  if (IsAlarm(masterMode)) mode = masterMode;
  if (!link.GroupSameModel) mode = ModeModelMismatch;
  if (run.ForcedState != 0) mode = run.ForcedState;
  link.GroupMode = mode;
  if (link.GroupMode != run.Mode) link.GroupValuesValid = 0;

  // Voltage and temperature are the master's; the slaves add their current.
  link.GroupVoltage = 0.0;
  link.GroupVoltageAvg = 0.0;
  link.GroupCurrent = 0.0;
  link.GroupCurrentAvg = 0.0;
  link.GroupTemperature = 0.0;
  link.GroupTemperatureAvg = 0.0;
  link.SlaveRecordsWaiting = 0;
  if (link.AnalyzerLinked[0]) {
    link.GroupVoltage = link.ObjectVoltage[0];
    link.GroupVoltageAvg = link.ObjectVoltageAvg[0];
    link.GroupCurrent = link.ObjectCurrent[0];
    link.GroupCurrentAvg = link.ObjectCurrentAvg[0];
    link.GroupTemperature = CelsiusFromTenthsKelvin(link.ObjectTemperatureRaw[0]);
    link.GroupTemperatureAvg = CelsiusFromTenthsKelvin(link.RawChannelAverage[0][RawTobj]);
    for (int n = 1; n < kAnalyzerCount; ++n) {
      if (!groupSlave(n) || !link.AnalyzerLinked[n]) continue;
      link.GroupCurrent += link.ObjectCurrent[n];
      link.SlaveRecordsWaiting += link.RecordsWaiting[n];
      link.GroupCurrentAvg += link.ObjectCurrentAvg[n];
    }
  }

  link.ObjectConnected = 1;
  if (!link.AnalyzerLinked[0] || !link.StatusFlags[0][FlagObjectConnected]) link.ObjectConnected = 0;
  for (int n = 1; n < kAnalyzerCount; ++n) {
    if (groupSlave(n) && (!link.AnalyzerLinked[n] || !link.StatusFlags[n][FlagObjectConnected])) {
      link.ObjectConnected = 0;
    }
  }
}

void ApplyReplyTimeouts(LinkState& link, bool parallelRunActive) {
  const int limit = parallelRunActive ? kParallelRunTimeoutLimit : kReplyTimeoutLimit;
  for (int n = 0; n < kAnalyzerCount; ++n) {
    if (link.ReplyTimeoutTicks[n] < limit) {
      ++link.ReplyTimeoutTicks[n];
      continue;
    }
    // Silent for the whole time-out: the counter stays at the limit and this
    // repeats every cycle until the analyzer is heard again.
    link.AnalyzerLinked[n] = 0;
    link.PrevFrameTimestamp[n] = 0;
    link.AnalyzerModel[n] = ModelNone;
    link.AckedLogBlock[n] = 0;
  }
}

bool LinkCycleRunner::Run(LinkState& link, const LinkControls& controls, const LinkCycleIo& io) {
  if (running_) return false;
  const CycleScope scope(running_);
  ILinkCycleHooks& hooks = io.hooks;
  const LinkPorts ports{io.sockets, hooks};

  // The tables advance; they still see the last cycle's group mode.
  hooks.ExecuteTables();
  // The number of analyzers working as one, and the shortest step and
  // impulse durations that follow from it.
  link.ParallelCount = CountParallel(controls);
  const double minDuration = link.ParallelCount >= 2 ? kMinDurationParallel : kMinDurationOneAnalyzer;
  link.ModelParameters[ModelMinStepDuration] = minDuration;
  link.ModelParameters[ModelMinImpulseDuration] = minDuration;
  // Cleared below by a frame without a value or a group mode the run does
  // not expect.
  link.GroupValuesValid = 1;
  // Receive and answer: the master in every cycle, open or not; the group
  // slaves after it.
  ReceiveAndParse(link, 0, io.sockets, ports);
  if (controls.CheckB_Prll) {
    for (int n = 1; n < kAnalyzerCount; ++n) {
      if (controls.CheckB_IP[n]) ReceiveAndParse(link, n, io.sockets, ports);
    }
  }
  // The group of the master and its slaves as this cycle's frames left them.
  const ParallelRunView run = hooks.ParallelRun();
  AggregateGroup(link, controls, run);
  // Silent analyzers are unlinked.
  ApplyReplyTimeouts(link, run.Active);
  // The model parameter table follows the master's model; then the
  // PC-driven run and the calibration take their turn on the fresh group,
  // and what the cycle logged goes to disk.
  UpdateModelParameters(link);
  hooks.SuperviseParallelRun();
  hooks.ProcessCalibrationTick();
  hooks.CommitMeasurementRecords();
  return true;
}

}  // namespace station
