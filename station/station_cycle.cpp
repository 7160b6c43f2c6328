#include "station/station_cycle.h"

#include <array>
#include <functional>
#include <optional>
#include <utility>

#include "calibration/calibration.h"
#include "platform/language.h"
#include "run/end_of_test.h"
#include "run/parallel_run.h"
#include "station/config_commands.h"
#include "tables/table_execution.h"

namespace station {

namespace {

// What the logger needs of its surroundings inside a cycle: the header
// texts of the snapshot completed from the station's state, and the
// messages and redraw requests collected for the window.
class CycleRecorderHost final : public IRecorderHost {
 public:
  CycleRecorderHost(const Station& station, const ResultHeaderInputs& header, CycleOutputs& out)
      : station_(station), header_(header), out_(out) {}

  ResultHeaderInputs RawHeaderInputs() override {
    return CompleteHeaderInputs(header_, station_.Link, station_.Program);
  }
  void ArmAnalysisRedrawTimer(int ms) override { out_.AnalysisRedrawMs = ms; }
  void Report(const std::string& text) override { out_.Messages.push_back(text); }

 private:
  const Station& station_;
  const ResultHeaderInputs& header_;
  CycleOutputs& out_;
};

// What the PC-driven run meets inside a cycle: its group records go to the
// logger, the end of the run to each linked analyzer through the
// configuration command, and its messages to the window, which shows them
// once the cycle has returned.
class ParallelRunCycleHost final : public IParallelRunHost, public platform::IMessages {
 public:
  using RecordLogger = std::function<void(const MeasurementRecord&)>;
  ParallelRunCycleHost(Station& station, IAnalyzerSender& sender, CycleOutputs& out, RecordLogger log)
      : station_(station), sender_(sender), out_(out), log_(std::move(log)) {}

  void LogGroupRecord(const MeasurementRecord& record) override { log_(record); }
  void SendStopParallel(int n) override { SendStopParallelCommand(station_, n, sender_); }
  void Post(const std::string& text) override { out_.Messages.push_back(text); }
  // Nothing is shown inside a cycle.
  void Show(const std::string& text) override { Post(text); }
  bool Ask(const std::string&) override { return false; }

 private:
  Station& station_;
  IAnalyzerSender& sender_;
  CycleOutputs& out_;
  RecordLogger log_;
};

// The link cycle's hooks, each calling its subsystem directly.
class CycleHooks final : public ILinkCycleHooks {
 public:
  CycleHooks(Station& station, const CycleInputs& in, const platform::IClock& clock, CycleOutputs& out,
             IAnalyzerSender& sender)
      : station_(station),
        in_(in),
        clock_(clock),
        sender_(sender),
        out_(out),
        host_(station, in.Header, out),
        recording_{station.Run, in.Recorder, station.Program, host_} {}

  // The current, power and resistance tables, in this order, on what the
  // link and the PC-driven run show at this moment. A table that stops on
  // a failure has its start request cleared (the run sees it stopped and
  // failed) and its message goes out once: the table is not armed again
  // while its start flag or request stays raised.
  void ExecuteTables() override {
    const LinkState& link = station_.Link;
    std::array<std::uint8_t, 3>& requests = station_.Run.Parallel.ParallelTableStart;
    TableInputs tables;
    tables.MasterFlags = link.StatusFlags[0];
    tables.ParallelTableStart = requests;
    tables.GroupMode = link.GroupMode;
    tables.ParallelCount = link.ParallelCount;
    tables.ModelParameters = link.ModelParameters;
    for (const std::optional<TableFailure>& failure : station::ExecuteTables(station_.Tables, tables, clock_)) {
      if (!failure) continue;
      requests[static_cast<std::size_t>(failure->kind)] = 0;
      out_.TableResultsChanged = true;
      const TableMessage& m = failure->message;
      if (auto text = platform::InLanguage(in_.Recorder.UiLanguage, m.English, m.Russian)) {
        out_.Messages.push_back(std::move(*text));
      }
    }
  }

  void LogMeasurementRecord(const MeasurementRecord& record, std::int16_t block) override { Log(record, block); }

  void MasterFrame(const MasterStatus& master) override {
    const EndOfTestOutcome end = ObserveMasterFrame(station_.Run, master);
    if (!end.Ended) return;
    station_.Charts.Viewer.PrevRawFile.clear();
    // The analyzers no longer depend on table values from the station.
    station_.Tables.ProgramUsesTables = 0;
    if (end.ClearObjectNames) {
      SetChartObjectNames(station_.Charts, "");
      out_.ClearObjectName = true;
    }
  }

  ParallelRunView ParallelRun() override {
    const ParallelRunState& p = station_.Run.Parallel;
    ParallelRunView run;
    run.Active = p.ParallelRunActive != 0;
    run.Mode = p.ParallelRunMode;
    run.Setpoint = p.ParallelRunSetpoint;
    run.ForcedState = p.ParallelRunForcedState;
    return run;
  }

  ReplyInputs Reply(int n) override {
    ReplyInputs in;
    const TableState& t = station_.Tables;
    in.Tables.TableI = {t.TableI.Running != 0, t.TableI.Value};
    in.Tables.TableP = {t.TableP.Running != 0, t.TableP.Value};
    in.Tables.TableR = {t.TableR.Running != 0, t.TableR.Value};
    if (n == 0) in.DurableAcknowledgement = station_.Run.Output.Writer.TakeDurableAcknowledgement();
    return in;
  }

  // In every cycle, also without a run: the supervisor notes the new frames
  // of every analyzer.
  void SuperviseParallelRun() override {
    LinkState& link = station_.Link;
    GroupSnapshot group = GroupSnapshotOf(link, in_.Link);
    const ParallelRunSettings settings{station_.Run.PresetCycles, station_.Refresh.RawPeriodCode,
                                       station_.Refresh.MinusDUThreshold, in_.InstantEndCheckDisabled,
                                       in_.Recorder.UiLanguage};
    ParallelRunCycleHost host(station_, sender_, out_, [this](const MeasurementRecord& r) { LogGroupRecord(r); });
    ParallelRunContext run{
        station_.Run.Parallel, group, station_.Program, settings, station_.Tables, *station_.Run.Clock, host, host};
    station::SuperviseParallelRun(run);
    // An alarm the run forced on the group (200, 223) is the group's mode
    // for the rest of the cycle.
    link.GroupMode = group.GroupMode;
  }

  void ProcessCalibrationTick() override {
    const CalibrationInputs in =
        CalibrationInputsFromLink(station_.Link, in_.Recorder.UiLanguage);
    if (const auto command = station::ProcessCalibrationTick(station_.Calibration, in)) {
      SendCalibrationCommand(station_, *command, sender_);
    }
  }

  void CommitMeasurementRecords() override {
    station::CommitMeasurementRecords(recording_, std::exchange(ack_, std::nullopt));
    ReportResultWriterFailures(recording_);
  }

 private:
  // One record into the result files; the acknowledgement it allows goes
  // with the cycle's hand-over.
  void Log(const MeasurementRecord& record, std::int16_t block) {
    if (const auto ack = station::LogMeasurementRecord(recording_, record, block)) ack_ = ack;
  }
  // A group record of the PC-driven run goes the master's records' way to
  // the result files. It came with no block of the master, so it
  // acknowledges none: the last block number seen may belong to a block
  // whose records are not logged yet.
  void LogGroupRecord(const MeasurementRecord& record) {
    station::LogMeasurementRecord(recording_, record, station_.Link.AckedLogBlock[0]);
  }

  Station& station_;
  const CycleInputs& in_;
  const platform::IClock& clock_;
  IAnalyzerSender& sender_;
  CycleOutputs& out_;
  CycleRecorderHost host_;
  RecordingContext recording_;
  std::optional<std::int16_t> ack_;
};

// The result memos' sizes and generations, to tell whether a cycle changed
// them.
struct MemoMarks {
  explicit MemoMarks(const RunState& run)
      : raw(run.MemoRwRz0.Count()),
        clk(run.Memo_Ch1ClkRz.Count()),
        rawGeneration(run.MemoRwRz0Generation),
        clkGeneration(run.ClkMemoGeneration) {}
  bool operator==(const MemoMarks&) const = default;
  std::int64_t raw, clk;
  std::uint64_t rawGeneration, clkGeneration;
};

}  // namespace

StationCycle::StationCycle(std::unique_ptr<IAnalyzerSockets> sockets, std::shared_ptr<const platform::IClock> clock)
    : sockets_(std::move(sockets)), clock_(std::move(clock)) {}

CycleOutputs StationCycle::Run(Station& station, const CycleInputs& in) {
  CycleOutputs out;
  if (runner_.Running()) return out;
  const MemoMarks before(station.Run);
  CycleHooks hooks(station, in, *clock_, out, *sockets_);
  runner_.Run(station.Link, in.Link, LinkCycleIo{*sockets_, hooks});
  out.ResultMemosChanged = !(MemoMarks(station.Run) == before);
  return out;
}

}  // namespace station
