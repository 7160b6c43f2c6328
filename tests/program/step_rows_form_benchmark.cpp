// One refresh pass over the 48 step rows on the main window, offscreen:
// the widgets read, the 48 calls, and the views put on the widgets. The pass
// runs every 200 ms; it should stay under 10 ms.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QLineEdit>
#include <functional>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "program/step_rows_form.h"
#include "tests/program/editor_fixture.h"
#include "tests/program/full_program.h"
#include "tests/support/window_benchmark_main.h"

namespace station::test {
namespace {

using namespace unit;

EditorContext Context() {
  EditorContext ctx = MakeContext();
  ctx.TableI = LoadedTable(-50, 50, 100);
  return ctx;
}

// A pass that finds every widget as it wants it.
void BM_StepRowsFormPassSteady(benchmark::State& state, TMF& MF) {
  FullProgram(MF);
  const EditorContext ctx = Context();
  if (!UpdateStepRows(MF, ctx).ProgramValid()) state.SkipWithError("the program does not compile");
  for (auto _ : state) {
    benchmark::DoNotOptimize(UpdateStepRows(MF, ctx));
  }
}

// Every pass switches the language: every list item and caption of the rows
// is rewritten on the widgets.
void BM_StepRowsFormPassLanguageSwitch(benchmark::State& state, TMF& MF) {
  FullProgram(MF);
  EditorContext ctx = Context();
  for (auto _ : state) {
    ctx.language = ctx.language == platform::UiLanguage::English ? platform::UiLanguage::Russian : platform::UiLanguage::English;
    benchmark::DoNotOptimize(UpdateStepRows(MF, ctx));
  }
}

// Every pass moves the program between two layouts: rows shown and hidden,
// repainted and relabelled (the worst an operator's loading of a program
// file can do).
void BM_StepRowsFormPassLayoutSwitch(benchmark::State& state, TMF& MF) {
  const EditorContext ctx = Context();
  bool full = false;
  for (auto _ : state) {
    state.PauseTiming();
    full = !full;
    if (full) {
      FullProgram(MF);
    } else {
      for (int k = 1; k <= kStepRowCount; ++k) Set(MF, k, StepNop);
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(UpdateStepRows(MF, ctx));
  }
}

void RegisterBenchmarks(TMF& MF) {
  benchmark::RegisterBenchmark("StepRowsFormPassSteady", BM_StepRowsFormPassSteady, std::ref(MF))
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("StepRowsFormPassLanguageSwitch", BM_StepRowsFormPassLanguageSwitch, std::ref(MF))
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("StepRowsFormPassLayoutSwitch", BM_StepRowsFormPassLayoutSwitch, std::ref(MF))
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace
}  // namespace station::test

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv, station::test::RegisterBenchmarks); }
