// The Graphs, Results and Analysis pages of the refresh pass: the views of
// refresh/charts_view.h put on the widgets, the raw chart's periodic redraw,
// and the analysis chart dressed through the chart applier.

#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QRadioButton>
#include <QTabWidget>
#include <QValueAxis>
#include <array>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "charts/chart_applier_form.h"
#include "charts/charts_form.h"
#include "charts/raw_chart.h"
#include "link/analyzers.h"
#include "link/model_parameters.h"
#include "refresh/charts_view.h"
#include "refresh/refresh_pass_form.h"

namespace {


// Row order must stay U, I, P, R, T, Q, E, ESR, as RawRangeEditTexts declares, with the upper
// (Max) edit first in each pair; a swapped row would send one quantity's edits to another
// quantity's range in ParseRawChartRanges.
station::RawRangeEditTexts RawRangeTextsOf(const TMF& MF) {
  return {{{Text(MF.EditChrtRwUMax), Text(MF.EditChrtRwUMin)},
           {Text(MF.EditChrtRwIMax), Text(MF.EditChrtRwIMin)},
           {Text(MF.EditChrtRwPMax), Text(MF.EditChrtRwPMin)},
           {Text(MF.EditChrtRwRMax), Text(MF.EditChrtRwRMin)},
           {Text(MF.EditChrtRwTMax), Text(MF.EditChrtRwTMin)},
           {Text(MF.EditChrtRwQMax), Text(MF.EditChrtRwQMin)},
           {Text(MF.EditChrtRwEMax), Text(MF.EditChrtRwEMin)},
           {Text(MF.EditChrtRwEsrMax), Text(MF.EditChrtRwEsrMin)}}};
}

// Row order must stay ESR, Q, E, C, Ilk, EFq, EFe, the edit ending in 1 first; each row has its
// own bounds in ParseAnalysisChartRanges, so a misplaced pair would be parsed against the wrong
// limits.
station::AnalysisRangeEditTexts AnalysisRangeTextsOf(const TMF& MF) {
  return {{{Text(MF.Edit_AnESR1), Text(MF.Edit_AnESR2)},
           {Text(MF.Edit_AnQ1), Text(MF.Edit_AnQ2)},
           {Text(MF.Edit_AnE1), Text(MF.Edit_AnE2)},
           {Text(MF.Edit_AnC1), Text(MF.Edit_AnC2)},
           {Text(MF.Edit_AnIlk1), Text(MF.Edit_AnIlk2)},
           {Text(MF.Edit_AnEFq1), Text(MF.Edit_AnEFq2)},
           {Text(MF.Edit_AnEFe1), Text(MF.Edit_AnEFe2)}}};
}

// The dress of the analysis chart; returns the number of chart properties
// changed.
int ApplyAnalysisDress(TMF& MF, const station::AnalysisChartDress& dress) {
  using namespace chartform;
  // Each applier returns how many properties it changed; the sum goes to pass.applier.Count so
  // these direct chart writes are counted with the FormView's.
  int changes = ApplyTitle(MF.ChrtCkChart, dress.title);
  // The bottom axis's range is the redraw's.
  changes += ApplyAxisTitle(MF.ChrtCkBottomAxis, dress.bottomTitle);
  changes += ApplyAxis(MF.ChrtCkLeftAxis, dress.left);
  changes += ApplyAxis(MF.ChrtCkRightAxis, dress.right);
  // The bottom axis is listed so that its grid and colours follow the field and grid colours too,
  // although only its title comes from the dress.
  const std::array<QValueAxis*, 3> axes = {MF.ChrtCkLeftAxis, MF.ChrtCkRightAxis, MF.ChrtCkBottomAxis};
  changes += ApplyFieldAndGrid(MF.ChrtCkChart, axes, dress.field, dress.grid);
  changes += ApplySeriesColor(MF.SrsAnL, dress.leftSeries);
  changes += ApplySeriesColor(MF.SrsAnR, dress.rightSeries);
  // Both series get their markers filled with the field colour, so markers on and off depend only
  // on markersVisible.
  changes += ApplyMarkers(MF.SrsAnL, dress.markersVisible, dress.field);
  changes += ApplyMarkers(MF.SrsAnR, dress.markersVisible, dress.field);
  return changes;
}

}  // namespace

// Inputs are read from the widgets and ChartState, turned into a FormView, and applied before the
// raw chart redraw, so the redraw sees this pass's ranges, swatches and viewer state.
void RefreshGraphsAndResultsPages(RefreshPass& pass) {
  TMF& MF = pass.MF;
  station::ChartState& charts = MF.Station.Charts;
  station::GraphsPageInputs in;
  in.language = pass.language;
  in.graphsPageActive = MF.PageControl->currentWidget() == MF.TabSheetCharts;
  in.rangeTexts = RawRangeTextsOf(MF);
  in.rawChartColors = charts.RawChartColors;
  in.rawFileChosen = !MF.Station.Run.Files.RawFileName.empty();
  in.rawFileViewed = !charts.Viewer.ViewedRawFile.empty();
  in.viewedRawCycle = charts.Viewer.ViewedRawCycle;
  in.timeFormatText = MF.ComboB_TmFrmt->currentText().toStdString();
  station::FormView view;
  // The parsed ranges are stored even when edits were refused; refused edits count as 0 in them.
  charts.RawChartRanges = station::GraphsAndResultsView(in, view);
  pass.applier.Apply(view);
  // With the ranges, swatches and viewer up to date.
  RefreshRawChartIfVisible(MF);
}

// RefreshAnalysisChart reads the AnalysisChartRanges stored here, so running this first lets the
// chart use this pass's edits; otherwise it shows the previous pass's ranges.
void RefreshAnalysisPage(RefreshPass& pass) {
  TMF& MF = pass.MF;
  station::AnalysisPageInputs in;
  in.language = pass.language;
  in.analysisPageActive = MF.PageControl->currentWidget() == MF.TabSheetAnalysis;
  in.rangeTexts = AnalysisRangeTextsOf(MF);
  station::FormView view;
  MF.Station.Charts.AnalysisChartRanges = station::AnalysisPageView(in, view);
  pass.applier.Apply(view);
}

void RefreshAnalysisChart(RefreshPass& pass) {
  TMF& MF = pass.MF;
  const station::ChartState& charts = MF.Station.Charts;
  const station::LinkState& link = MF.Station.Link;
  station::AnalysisAxesInputs in;
  in.language = pass.language;
  in.left = LeftAnalysisParam(MF);
  in.right = RightAnalysisParam(MF);
  in.byCycle = MF.RadioBAnBN->isChecked();
  in.byTa = MF.RadioBAnBTa->isChecked();
  // Only the T row of the raw chart's ranges goes to the analysis chart, taken from the
  // RawChartRanges stored by RefreshGraphsAndResultsPages.
  in.temperatureRange = charts.RawChartRanges[static_cast<std::size_t>(station::RawQuantity::T)];
  in.ranges = charts.AnalysisChartRanges;
  in.objectName = charts.AnalysisObjectName;
  in.points = MF.CheckB_AnChrtPnts->isChecked();
  in.colors = charts.AnalysisChartColors;
  in.rawFileChosen = !MF.Station.Run.Files.RawFileName.empty();
  in.groupLinked = link.GroupLinked != 0;
  in.groupIdle = link.GroupMode == station::ModeIdle;
  station::FormView view;
  const station::AnalysisChartDress dress = station::AnalysisChartAxesView(in, view);
  // The dress is written straight onto the chart widgets and its count added. The view, holding
  // the swatches and the enabling of BClkRzOpn and ChckBFstStpEndDis, is applied afterwards.
  pass.applier.Count(ApplyAnalysisDress(MF, dress));
  pass.applier.Apply(view);
}
