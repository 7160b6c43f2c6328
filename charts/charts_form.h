#pragma once
// Form side of the charts and the result viewer: the two chart redraws, the
// operations the start-up and the refresh call, and the handlers of the chart
// controls on the Graphs and Analysis pages.

#include <cstdint>
#include <optional>

#include "app/form_widgets.h"
#include "charts/analysis_chart.h"
#include "charts/color_panels.h"

class QChartView;
class TMF;

// Redraws the raw chart from the result memos (charts/raw_chart.h). A cycle
// too long to read at once (a file opened, a mode changed) is read a part
// of a few milliseconds at a time, with the link cycle and the window's
// other work in between; the chart changes once it is read whole, its axes
// first and then, when it has many points, one series at a time.
void RedrawRawChart(TMF& MF);
// True while a redraw of the raw chart is reading a long cycle or putting
// it on the chart.
bool RawChartRedrawPending(TMF& MF);
// Redraws the analysis chart: drops a pending deferred redraw, runs a
// refresh pass (titles, vertical axes, colours), then the points and the
// bottom axis from the CLK lines.
void RedrawAnalysisChart(TMF& MF);
// Redraws the raw chart while the Graphs page is active and the redraw
// throttle has run down; called by every refresh pass.
void RefreshRawChartIfVisible(TMF& MF);
// Arms the one-shot analysis chart redraw (ChrtCkTmr) after a cycle summary.
void ArmAnalysisRedrawTimer(TMF& MF, int intervalMs);
// The cycle whose lines MemoRwRz0 holds, or -1 (charts/result_viewer.h).
std::int32_t DetectRawMemoCycle(TMF& MF);
// Loads the file of the cycle before RawMemoCycle into MemoRwRz1, its path
// derived from the viewed file (fromViewer) or from the result file being
// recorded (the start-up); true when it holds that cycle.
bool LoadPreviousRawCycle(TMF& MF, bool fromViewer);

// The quantity of the checked radio button of the Analysis page's left and
// right axis groups; none when no button of the group is checked.
std::optional<station::AnalysisParam> LeftAnalysisParam(TMF& MF);
std::optional<station::AnalysisParam> RightAnalysisParam(TMF& MF);

// ChrtRwTmr, every 100 ms: counts the raw chart redraw throttle down.
void ChrtRwTmrTimer(TMF& MF);
// ChrtCkTmr, once armed: the deferred analysis chart redraw.
void ChrtCkTmrTimer(TMF& MF);

// Colour panels of both charts.
void Panel_ClrUClick(TMF& MF);
void Panel_ClrIClick(TMF& MF);
void Panel_ClrPClick(TMF& MF);
void Panel_ClrRClick(TMF& MF);
void Panel_ClrTClick(TMF& MF);
void Panel_ClrQClick(TMF& MF);
void Panel_ClrEClick(TMF& MF);
void Panel_ClrESRClick(TMF& MF);
void Panel_ClrGndClick(TMF& MF);
void Panel_ClrGridClick(TMF& MF);
void Panel_ClrAnLCh1Click(TMF& MF);
void Panel_ClrAnRCh1Click(TMF& MF);
void Panel_ClrAnGridClick(TMF& MF);
void Panel_ClrAnGndClick(TMF& MF);

// Raw chart options (the three lists run on the operator's choice only; the
// Points box on every change of its state).
void ComboBChrtRwPrmSlctChange(TMF& MF);
void ComboBRwClkCntChange(TMF& MF);
void ComboBRwDtChange(TMF& MF);
void CheckB_ChrtPntsClick(TMF& MF);

// Analysis chart: the Points and Hide boxes, and the radio buttons, each run
// when its button is set on. RadioBAnLESRaClick also serves RadioBAnLTa and
// RadioBAnBTa, RadioBAnLQClick also RadioBAnBN, RadioBAnRESRaClick also RadioBAnRTa.
void CheckB_AnClick(TMF& MF);
void RadioBAnLESRaClick(TMF& MF);
void RadioBAnLQClick(TMF& MF);
void RadioBAnLEClick(TMF& MF);
void RadioBAnLCClick(TMF& MF);
void RadioBAnLESRcClick(TMF& MF);
void RadioBAnLESRdClick(TMF& MF);
void RadioBAnLIlkClick(TMF& MF);
void RadioBAnLEFqClick(TMF& MF);
void RadioBAnLEFeClick(TMF& MF);
void RadioBAnLNoneClick(TMF& MF);
void RadioBAnRESRaClick(TMF& MF);
void RadioBAnRQClick(TMF& MF);
void RadioBAnREClick(TMF& MF);
void RadioBAnRCClick(TMF& MF);
void RadioBAnRESRcClick(TMF& MF);
void RadioBAnRESRdClick(TMF& MF);
void RadioBAnRIlkClick(TMF& MF);
void RadioBAnREFqClick(TMF& MF);
void RadioBAnREFeClick(TMF& MF);
void RadioBAnRNoneClick(TMF& MF);

// Chart images.
void ButtonChrtRwbmpClick(TMF& MF);
void ButtonChrtCkBmpClick(TMF& MF);

// What the colour panels and the image buttons do, with the dialog run by
// the given runner (the handlers above run the form's dialogs).
// A colour confirmed in the colour dialog goes into the panel's entry; a
// refresh pass and the redraw of its chart follow, and an analysis colour
// is saved in the settings file at once.
void ChooseChartColor(TMF& MF, station::ColorPanel panel, const ColorDialogRunner& runDialog);
// The chart's picture at its size on screen, on white, into the BMP file
// chosen in ChrtPctSaveDialog (".bmp" added to a name without an
// extension; an existing file is replaced); a message when it cannot be
// written.
void SaveChartImage(TMF& MF, QChartView* chart, const FileDialogRunner& runDialog);

// Result viewer and the Clear button (charts/result_viewer.h). The open
// buttons and the paging buttons do nothing while a result file is chosen
// for recording.
//
// The viewer's operations (open, page, Clear) run one after another in the
// order they were asked for, each from the viewer as the one before left
// it. The files an operation reads are read and checked on a thread beside
// the window's, which goes on meanwhile; the operation then takes effect
// at once, the memo views with it and the charts in parts. A read that
// lasts more than a moment shows LabelRawViewRd and ProgressBarRawViewRd
// on the Graphs page until the raw chart has drawn what was read. A RAW
// file opened is drawn as soon as it is read while the Graphs page shows.
void Button_ChrtClrClick(TMF& MF);
void ButtonRAWOpnClick(TMF& MF);
void ButtonRawViewM1000Click(TMF& MF);
void ButtonRawViewM100Click(TMF& MF);
void ButtonRawViewM10Click(TMF& MF);
void ButtonRawViewM1Click(TMF& MF);
void ButtonRawViewP1Click(TMF& MF);
void ButtonRawViewP10Click(TMF& MF);
void ButtonRawViewP100Click(TMF& MF);
void ButtonRawViewP1000Click(TMF& MF);
void BClkRzOpnClick(TMF& MF);
// What the two open buttons do, with the dialog run by the given runner
// (the handlers above run the form's dialogs): the file chosen in
// OpenDialogRawRz (OpenDialogClkRz) opened in the viewer, the memo views,
// the charts and the messages following.
void OpenRawResults(TMF& MF, const FileDialogRunner& runDialog);
void OpenClkResults(TMF& MF, const FileDialogRunner& runDialog);
// True while a viewer operation waits for its turn, reads its files, or is
// being taken into the viewer (its redraws and message not yet done).
bool ResultViewerBusy(TMF& MF);
