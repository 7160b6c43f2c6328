#pragma once
// The refresh pass as its blocks see it: the window, the applier that puts
// views on its widgets, the pass's language, and the values that travel
// from block to block within one pass.
//
// RefreshMainForm (refresh/refresh_form.h) runs every block once, always
// all of them and always in this order:
//   title and page captions, LabelWOtLmt
//   RefreshLinkPanelAndSettingsPage
//   RefreshStatePage            (sets ViewedAnalyzerIndex)
//   RefreshStatusFlags
//   RefreshWorkingParameters    (with the device mode text)
//   RefreshMemoryAndClock
//   RefreshControlPanel, then MF.LayoutResultsMemos()
//   Tasks page texts, dialogs and lists
//   RefreshTableMultipliers     (before the step rows, so that a table
//                                step is checked against the bounds the
//                                analyzer will get)
//   the 48 step rows            (starts ProgramValid)
//   FirstRefreshDone, the result file labels
//   run parameters, limits, Start, Stop and saving options (reads
//                                ProgramValid)
//   RefreshTablesPage
//   RefreshGraphsAndResultsPages (raw chart ranges, RefreshRawChartIfVisible)
//   RefreshAnalysisPage          (analysis ranges)
//   RefreshAnalysisChart         (axes and colours, final enabling)
// The Refresh* blocks are defined in status_view_form.cpp,
// tables_view_form.cpp and charts_view_form.cpp. Each computes its view
// with a Qt-free function and puts it on the widgets with
// pass.applier.Apply(view); texts that depend on the language are set only
// when pass.language is English or Russian.

#include <string>

#include "program/step_texts.h"
#include "refresh/file_labels.h"
#include "refresh/applier_form.h"

class TMF;

struct RefreshPass {
  TMF& MF;
  FormApplier& applier;
  // The language of ComboBLang; None while it has no selection, and then
  // no text changes while everything else goes on.
  platform::UiLanguage language = platform::UiLanguage::None;
  // The computer's own address as last found ("" while none is known); the
  // pass never waits for a lookup.
  std::string ComputerAddress{};
  // The analyzer the State page shows (AnalyzerIndex): the selection of
  // ComboB_PrllDViewNm while ParallelCount > 1, else 0.
  int ViewedAnalyzerIndex = 0;
  // True when the program and the run parameters may be started: set by
  // the step rows, cleared by them and by the run parameters, read once to
  // enable Start.
  bool ProgramValid = false;
};

// Measures a text in the font of the form's measuring label (LabelTstFName):
// the widths the result file labels and the table file labels shorten
// their paths to.
station::TextWidth PathTextWidth(const TMF& MF);

// Settings page texts (computer address, link rows, calibration group,
// window position), the master's link row and its status panel, the slave
// link rows.
void RefreshLinkPanelAndSettingsPage(RefreshPass& pass);
// The analyzer selector, ViewedAnalyzerIndex, the State page texts and
// selector items.
void RefreshStatePage(RefreshPass& pass);
// The 28 alarm flags, the relay and sensor flags of the viewed analyzer.
void RefreshStatusFlags(RefreshPass& pass);
// The working parameters of the viewed analyzer and its device mode text.
void RefreshWorkingParameters(RefreshPass& pass);
// The viewed analyzer's memory, clock, frame period and operating hours.
void RefreshMemoryAndClock(RefreshPass& pass);
// The control panel: group mode, control group texts, cycle and step,
// object voltage, current, temperature and state.
void RefreshControlPanel(RefreshPass& pass);
// The table multipliers and scaled statistics (ExecMin, ExecMax,
// ExecDuration) that the step rows of the same pass check table steps
// against.
void RefreshTableMultipliers(RefreshPass& pass);
// The Tables page texts and values.
void RefreshTablesPage(RefreshPass& pass);
// The Graphs page panels and texts, RawChartRanges, the raw chart colour
// panels, the RAW viewer buttons, RefreshRawChartIfVisible and the result
// column headings.
void RefreshGraphsAndResultsPages(RefreshPass& pass);
// The Analysis page groups and texts, AnalysisChartRanges.
void RefreshAnalysisPage(RefreshPass& pass);
// The analysis chart axes and colours, and the enabling of BClkRzOpn and
// ChckBFstStpEndDis.
void RefreshAnalysisChart(RefreshPass& pass);
