#pragma once
// The main of the benchmarks that check what they measure. Google
// Benchmark's own main returns 0 whatever happened, so a benchmark that
// reports a wrong result with state.SkipWithError (a table that does not
// load, a pass that never settles) would still pass its ctest entry. Here
// every run that reported an error is counted, and the process ends with 1
// when there was one, or when no benchmark ran at all (a filter that
// selects nothing).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace benchcheck {

// The display reporter the command line asks for (--benchmark_format),
// counting the runs that reported an error.
class ErrorCountingReporter : public benchmark::BenchmarkReporter {
 public:
  ErrorCountingReporter() : display_(benchmark::CreateDefaultDisplayReporter()) {}

  bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) ++errors_;
    }
    display_->ReportRuns(runs);
  }
  void Finalize() override { display_->Finalize(); }

  int errors() const { return errors_; }

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> display_;
  int errors_ = 0;
};

// Runs the benchmarks registered, after benchmark::Initialize; the exit
// status of the process.
inline int RunBenchmarks() {
  ErrorCountingReporter reporter;
  const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (ran == 0) {
    std::fprintf(stderr, "no benchmark ran\n");
    return 1;
  }
  if (reporter.errors() > 0) {
    std::fprintf(stderr, "%d benchmark run(s) reported a wrong result\n", reporter.errors());
    return 1;
  }
  return 0;
}

}  // namespace benchcheck

// BENCHMARK_MAIN(), with the exit status of benchcheck::RunBenchmarks.
#define STATION_BENCHMARK_MAIN()                                          \
  int main(int argc, char** argv) {                                       \
    benchmark::Initialize(&argc, argv);                                   \
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;     \
    return benchcheck::RunBenchmarks();                                   \
  }
