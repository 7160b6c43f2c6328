// One whole refresh pass over the main window, offscreen, with every step
// row filled: the title and captions, the link panel, the State page, the
// control panel, the Tasks page texts, the 48 step rows, the file labels
// and the run parameters. The pass runs every 200 ms; it should stay under
// 5 % of that, 10 ms.
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <chrono>
#include <functional>
#include <thread>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "refresh/refresh_form.h"
#include "refresh/state_page.h"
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
  // The computer's address, found off the pass's thread, is on the
  // Settings page before the passes are timed.
  SetComputerAddressLookup(MF, [] { return std::string("192.0.2.1"); });
  SetItemIndexSilently(MF.ComboBLang, 0);
  for (int i = 0; i < 1000 && !MF.Label_Client_IP->text().endsWith("192.0.2.1"); ++i) {
    RefreshMainForm(MF);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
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

// Twenty analyzers linked and working as one, the State page shown with a
// slave chosen, every analyzer reporting values.
void TwentyAnalyzers(TMF& MF) {
  ReadyWindow(MF);
  {
    const QSignalBlocker parallel(MF.CheckB_Prll);
    MF.CheckB_Prll->setChecked(true);
  }
  LinkState& link = MF.Station.Link;
  for (int n = 0; n < kAnalyzerCount; ++n) {
    const auto i = static_cast<std::size_t>(n);
    if (n > 0) {
      const QSignalBlocker participation(MF.CheckB_IP[i]);
      MF.CheckB_IP[i]->setChecked(true);
    }
    link.AnalyzerLinked[i] = 1;
    link.AnalyzerModel[i] = KvrM1;
    link.AnalyzerMode[i] = ModeIdle;
    link.StatusFlags[i][FlagRelayPotential] = 1;
    link.StatusFlags[i][FlagRelayUbat] = 1;
    for (std::size_t c = 0; c < link.RawChannelAverage[i].size(); ++c) {
      link.RawChannelAverage[i][c] = static_cast<std::uint32_t>(1000 + 37 * c + n);
    }
    link.RecordsWaiting[i] = 1000 + n;
    link.RecordsWaitingMax[i] = 4000;
    link.MeanFrameInterval[i] = 0.1;
    link.OperatingHours[i] = 1234.5;
  }
  link.ParallelCount = kAnalyzerCount;
  UpdateModelParameters(link);
  link.GroupVoltageAvg = 3.6;
  link.GroupCurrentAvg = 42.5;
  link.GroupTemperatureAvg = 24.3;
  link.ObjectConnected = 1;
  SetActivePageSilently(MF.PageControl, MF.PageControl->indexOf(MF.TabSheetState));
  SetItemIndexSilently(MF.ComboBLang, 0);
  SetItemIndexSilently(MF.ComboB_PrllDViewNm, 7);
}

// Every analyzer's values change between passes, as new frames arrive:
// the State page's values and the control panel are rewritten each pass.
void BM_RefreshPassTwentyAnalyzersLive(benchmark::State& state, TMF& MF) {
  TwentyAnalyzers(MF);
  LinkState& link = MF.Station.Link;
  std::uint32_t tick = 0;
  for (auto _ : state) {
    ++tick;
    for (auto& channels : link.RawChannelAverage) {
      for (auto& c : channels) c = 1000 + (c + tick) % 3000;
    }
    for (auto& clock : link.FrameTimestamp) clock += 15;
    link.GroupVoltageAvg = 3.6 + 0.001 * (tick % 100);
    link.GroupCurrentAvg = 42.5 - 0.1 * (tick % 50);
    RefreshMainForm(MF);
  }
}

// The same window with nothing new between passes.
void BM_RefreshPassTwentyAnalyzersSteady(benchmark::State& state, TMF& MF) {
  TwentyAnalyzers(MF);
  RefreshMainForm(MF);
  for (auto _ : state) RefreshMainForm(MF);
}

void RegisterBenchmarks(TMF& MF) {
  benchmark::RegisterBenchmark("RefreshPassSteady", BM_RefreshPassSteady, std::ref(MF))->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("RefreshPassLanguageSwitch", BM_RefreshPassLanguageSwitch, std::ref(MF))
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("RefreshPassTwentyAnalyzersSteady", BM_RefreshPassTwentyAnalyzersSteady, std::ref(MF))
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("RefreshPassTwentyAnalyzersLive", BM_RefreshPassTwentyAnalyzersLive, std::ref(MF))
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace
}  // namespace station::test

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv, station::test::RegisterBenchmarks); }
