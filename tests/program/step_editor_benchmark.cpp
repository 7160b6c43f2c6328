// One refresh pass over the 48 step rows, core alone. The pass runs every
// 200 ms; it should stay well under 2 ms.
#include <benchmark/benchmark.h>

#include "tests/program/editor_fixture.h"
#include "tests/support/benchmark_main.h"

namespace station::test {
namespace {

using namespace unit;

// A full program touching every step family, impulses included.
StepRows FullProgram() {
  // The ten types repeat over all 48 rows. An impulse type is swapped for Rest where the row
  // cannot hold one, as row 48 cannot.
  StepRows rows = DesignStepRows();
  const StepTypeCode cycle[] = {StepChargeCC, StepRest,        StepDischargeCC, StepScanningU, StepImpulsesI,
                                StepNop,      StepDischargeCR, StepTableI,      StepChargeCV,  StepScanningI};
  for (int k = 1; k <= kStepRowCount; ++k) {
    RowInputs& in = rows[static_cast<std::size_t>(k - 1)].in;
    StepTypeCode type = cycle[(k - 1) % 10];
    if (type == StepImpulsesI && !RowOffersImpulses(k)) type = StepRest;
    switch (type) {
      case StepChargeCC: SetRow(in, k, type, {"10", A}, {"14.4", V}, {"10", h}); break;
      case StepRest: SetRow(in, k, type, {"10", min}); break;
      case StepDischargeCC: SetRow(in, k, type, {"10", A}, {"10.5", V}, {"10", h}); break;
      case StepScanningU: SetRow(in, k, type, {"10", mVs}, {"2", V}, {"4", V}); break;
      case StepImpulsesI: SetRow(in, k, type, {"10", A}, {"10", s}, {"-10", A}); break;
      case StepDischargeCR: SetRow(in, k, type, {"1", Ohm}, {"10.5", V}, {"10", h}); break;
      case StepTableI: SetRow(in, k, type, {}, {"10", V}, {"14", V}); break;
      case StepChargeCV: SetRow(in, k, type, {"14.4", V}, {"1", A}, {"10", h}); break;
      case StepScanningI: SetRow(in, k, type, {"2", As}, {"0", A}, {"10", A}); break;
      default: SetRow(in, k, StepNop); break;
    }
    // The row after an impulse row holds that step's second part: 5 s, an empty voltage and 2 h.
    // It overwrites the fields SetRow just set.
    if (k > 1 && cycle[(k - 2) % 10] == StepImpulsesI && RowOffersImpulses(k - 1)) {
      in.edit = {"5", "", "2"};
      in.unit[0].index = s;
      in.unit[2].index = h;
    }
  }
  return rows;
}

// The program is compiled once outside the timing loop so an invalid program is reported instead
// of timed. After that, every pass reuses the same rows, context and output.
void BM_StepRowsPassSteady(benchmark::State& state) {
  StepRows rows = FullProgram();
  EditorContext ctx = MakeContext();
  ctx.TableI = LoadedTable(-50, 50, 100);
  CompiledProgram program;
  if (!CompileStepRows(rows, ctx, program).ProgramValid()) state.SkipWithError("the program does not compile");
  for (auto _ : state) {
    benchmark::DoNotOptimize(CompileStepRows(rows, ctx, program));
  }
}
BENCHMARK(BM_StepRowsPassSteady)->Unit(benchmark::kMicrosecond);

// Every pass switches the language: every list and caption is rewritten.
void BM_StepRowsPassLanguageSwitch(benchmark::State& state) {
  StepRows rows = FullProgram();
  EditorContext ctx = MakeContext();
  ctx.TableI = LoadedTable(-50, 50, 100);
  CompiledProgram program;
  for (auto _ : state) {
    // Flipping between English and Russian every iteration forces each pass to rewrite all lists
    // and captions.
    ctx.language = ctx.language == platform::UiLanguage::English ? platform::UiLanguage::Russian : platform::UiLanguage::English;
    benchmark::DoNotOptimize(CompileStepRows(rows, ctx, program));
  }
}
BENCHMARK(BM_StepRowsPassLanguageSwitch)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace station::test

STATION_BENCHMARK_MAIN()
