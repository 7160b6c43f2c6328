// One refresh pass over the 48 step rows on the main window, offscreen:
// the widgets read, the 48 calls, and the views put on the widgets. The pass
// runs every 200 ms; it should stay under 10 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <functional>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "platform/messages.h"
#include "program/step_rows_form.h"
#include "tests/program/editor_fixture.h"

namespace station::test {
namespace {

using namespace unit;

void Set(TMF& MF, int k, StepTypeCode type, const Field& f1 = {}, const Field& f2 = {}, const Field& f3 = {}) {
  ::StepRowWidgets& w = MF.StepRows[static_cast<std::size_t>(k - 1)];
  SetItemIndexSilently(w.ComboBMdStp, TypeIndex(k, type));
  QLineEdit* edits[3] = {w.EditPrm1Stp, w.EditPrm2Stp, w.EditPrm3Stp};
  QComboBox* units[3] = {w.ComboBPrm1Stp, w.ComboBPrm2Stp, w.ComboBPrm3Stp};
  const Field* f[3] = {&f1, &f2, &f3};
  for (int i = 0; i < 3; ++i) {
    edits[i]->setText(QString::fromStdString(f[i]->text));
    SetItemIndexSilently(units[i], f[i]->unit);
  }
}

// A full program touching every step family, impulses included.
void FullProgram(TMF& MF) {
  const StepTypeCode cycle[] = {StepChargeCC, StepRest,        StepDischargeCC, StepScanningU, StepImpulsesI,
                                StepNop,      StepDischargeCR, StepTableI,      StepChargeCV,  StepScanningI};
  for (int k = 1; k <= kStepRowCount; ++k) {
    StepTypeCode type = cycle[(k - 1) % 10];
    if (type == StepImpulsesI && !RowOffersImpulses(k)) type = StepRest;
    if (k > 1 && cycle[(k - 2) % 10] == StepImpulsesI && RowOffersImpulses(k - 1)) {
      Set(MF, k, StepNop, {"5", s}, {"", V}, {"2", h});
      continue;
    }
    switch (type) {
      case StepChargeCC:
        Set(MF, k, type, {"10", A}, {"14.4", V}, {"10", h});
        break;
      case StepRest:
        Set(MF, k, type, {"10", min});
        break;
      case StepDischargeCC:
        Set(MF, k, type, {"10", A}, {"10.5", V}, {"10", h});
        break;
      case StepScanningU:
        Set(MF, k, type, {"10", mVs}, {"2", V}, {"4", V});
        break;
      case StepImpulsesI:
        Set(MF, k, type, {"10", A}, {"10", s}, {"-10", A});
        break;
      case StepDischargeCR:
        Set(MF, k, type, {"1", Ohm}, {"10.5", V}, {"10", h});
        break;
      case StepTableI:
        Set(MF, k, type, {}, {"10", V}, {"14", V});
        break;
      case StepChargeCV:
        Set(MF, k, type, {"14.4", V}, {"1", A}, {"10", h});
        break;
      case StepScanningI:
        Set(MF, k, type, {"2", As}, {"0", A}, {"10", A});
        break;
      default:
        Set(MF, k, StepNop);
        break;
    }
  }
}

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

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  // The window reads and writes its settings in the working directory.
  QTemporaryDir dir;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(dir.path());
  {
    platform::MessageRecorder messages;
    TMF MF(TMF::Options{&messages});
    station::test::RegisterBenchmarks(MF);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  QDir::setCurrent(previous);
  return 0;
}
