// Figures of the measurement logger with its files on disk (not a test):
//   build/tests/run/run_logger_benchmark
//
// BM_LogRecords: records per second through LogMeasurementRecord, the CLK
// file chosen (a step line and its statistics at every stage end), a new
// cycle (RAW file) every 1000 records, and after every block of 33 records,
// as the analyzer sends them, the link cycle's hand-over to the result
// writer, waited for until the lines and the state file are synced and the
// acknowledgement is durable. BM_Commit: that hand-over and wait alone (the
// writes and the three syncs: RAW file, CLK file, state file).
// BM_LogRecordsNoSync: the records with their lines written but never
// synced, for comparison.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "run/logger.h"
#include "run/result_writer.h"
#include "tests/support/bench_folder.h"

namespace {

class NullHost : public station::IRecorderHost {
 public:
  station::ResultHeaderInputs RawHeaderInputs() override { return header; }
  void ArmAnalysisRedrawTimer(int) override {}
  void Report(const std::string&) override {}
  station::ResultHeaderInputs header;
};


struct Logger {
  explicit Logger(const std::string& folder) {
    settings.Format = station::TimeFormat::Seconds;
    settings.ClkChosen = true;
    settings.ClkLineMode = 0;
    settings.CycleLogging = {"1000000", 0, false};
    settings.UiLanguage = platform::UiLanguage::English;
    program.StepDescription[3] = " 4. Discharge CC 2 A";
    program.StepDescription[4] = " 5. Charge CC 2 A";
    host.header.Model = 26;
    host.header.Descriptions = program.StepDescription;
    host.header.Format = station::TimeFormat::Seconds;
    run.FirstRefreshDone = 1;
    run.Files.RawFileName = folder + "/bench-00000001.txt";
    run.Files.ClkFileName = folder + "/bench-CLK.txt";
    auto c = Context();
    station::WriteClkFileHeader(c, host.header);
    station::WriteRawFileHeader(c, station::RawHeaderStart::NewRun);
    station::ResetLoggerStateForStart(c);
  }
  station::RecordingContext Context() { return {run, settings, program, host}; }

  // The master's block the records come with.
  std::int16_t block = 0;
  // The logger's acknowledgement handed over with the next commit.
  std::optional<std::int16_t> ack;

  void Log(station::RecordingContext& c, std::int64_t n) {
    if (const auto a = station::LogMeasurementRecord(c, Record(n), block)) ack = a;
  }
  // The link cycle's commit, waited for until it is on disk.
  void CommitAndWait(station::RecordingContext& c) {
    station::CommitMeasurementRecords(c, std::exchange(ack, std::nullopt));
    run.Output.Writer.Drain();
    run.Output.Writer.TakeDurableAcknowledgement();
  }

  // Record n of an endless run: 2 stages of 500 records per cycle.
  station::MeasurementRecord Record(std::int64_t n) const {
    station::MeasurementRecord r;
    const std::int64_t inCycle = n % 1000;
    const bool discharge = inCycle < 500;
    r.cycle = static_cast<std::int32_t>(1 + n / 1000);
    r.step = discharge ? 3 : 4;
    r.mode = discharge ? 13 : 10;
    r.fromDevice = 1;
    r.stepTime = 0.1 * static_cast<double>(inCycle % 500 + 1);
    r.voltage =
        discharge ? 4.1 - 0.001 * static_cast<double>(inCycle) : 3.6 + 0.001 * static_cast<double>(inCycle - 500);
    r.current = discharge ? -2.0 : 2.0;
    r.temperature = 25.3;
    r.esr = 0.0123;
    return r;
  }

  station::RunState run;
  station::RecorderSettings settings;
  station::CompiledProgram program;
  NullHost host;
};

void BM_LogRecords(benchmark::State& state) {
  benchfolder::BenchFolder folder("logger-bench");
  Logger logger(folder.path());
  std::int64_t n = 0;
  for (auto _ : state) {
    auto c = logger.Context();
    logger.Log(c, n++);
    if (n % 33 == 0) {
      logger.block = static_cast<std::int16_t>(n / 33);
      logger.CommitAndWait(c);
    }
  }
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LogRecords)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

void BM_LogRecordsNoSync(benchmark::State& state) {
  benchfolder::BenchFolder folder("logger-bench");
  Logger logger(folder.path());
  std::int64_t n = 0;
  for (auto _ : state) {
    auto c = logger.Context();
    logger.Log(c, n++);
    // The lines go to the files (no sync) every block, so memory stays flat.
    if (n % 33 == 0) {
      auto& out = logger.run.Output;
      out.Writer.Call([raw = out.RawFile.Take(), clk = out.ClkFile.Take()](station::DurableFiles& files) mutable {
        files.Raw.Enqueue(std::move(raw));
        files.Clk.Enqueue(std::move(clk));
        files.Raw.Write(false);
        files.Clk.Write(false);
      });
    }
  }
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LogRecordsNoSync)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

void BM_Commit(benchmark::State& state) {
  benchfolder::BenchFolder folder("logger-bench");
  Logger logger(folder.path());
  std::int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto c = logger.Context();
    for (int k = 0; k < 33; ++k) logger.Log(c, n++);
    logger.block = static_cast<std::int16_t>(n / 33);
    state.ResumeTiming();
    logger.CommitAndWait(c);
  }
}
BENCHMARK(BM_Commit)->MinTime(2.0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
