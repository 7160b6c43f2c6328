// One whole refresh pass over the main window, offscreen, with every step
// row filled: the title and captions, the Tasks page texts, the 48 step
// rows, the file labels and the run parameters. The pass runs every
// 200 ms; it should stay under 5 % of that, 10 ms.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QLineEdit>
#include <functional>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "refresh/refresh_form.h"
#include "tests/program/full_program.h"
#include "tests/support/window_benchmark_main.h"

namespace station::test {
namespace {

// A linked, idle master with the whole Tasks page typed in.
void ReadyWindow(TMF& MF) {
  FullProgram(MF);
  LinkState& link = MF.Station.Link;
  link.AnalyzerLinked[0] = 1;
  link.GroupLinked = 1;
  link.GroupMode = ModeIdle;
  link.AnalyzerModel[0] = KvrM1;
  UpdateModelParameters(link);
  MF.Edit_ObjName->setText("Cell 1");
  MF.EditdU->setText("10");
  MF.EditUObjMn->setText("10");
  MF.EditUObjMx->setText("14.4");
  MF.Station.Run.Files.RawFileName =
      "/home/operator/results/2024/march/battery tests of the second group/cell-0001-capacity-check.txt";
  MF.Station.Run.Files.ClkFileName = "/home/operator/results/2024/march/cell-0001-capacity-check_CLK.txt";
}

// A pass that finds every widget as it wants it: the regular case.
void BM_RefreshPassSteady(benchmark::State& state, TMF& MF) {
  ReadyWindow(MF);
  SetItemIndexSilently(MF.ComboBLang, 0);
  RefreshMainForm(MF);
  int changes = -1;
  RefreshMainForm(MF, &changes);
  if (changes != 0) state.SkipWithError("a second pass still changed the window");
  for (auto _ : state) RefreshMainForm(MF);
}

// Every pass switches the language: every text of the pass is rewritten.
void BM_RefreshPassLanguageSwitch(benchmark::State& state, TMF& MF) {
  ReadyWindow(MF);
  int lang = 0;
  for (auto _ : state) {
    lang = 1 - lang;
    SetItemIndexSilently(MF.ComboBLang, lang);
    RefreshMainForm(MF);
  }
}

void RegisterBenchmarks(TMF& MF) {
  benchmark::RegisterBenchmark("RefreshPassSteady", BM_RefreshPassSteady, std::ref(MF))->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("RefreshPassLanguageSwitch", BM_RefreshPassLanguageSwitch, std::ref(MF))
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace
}  // namespace station::test

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv, station::test::RegisterBenchmarks); }
