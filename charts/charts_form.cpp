#include "charts/charts_form.h"

#include <QTimer>

#include "app/main_form.h"

// The charts and result viewer fill these.

void RedrawRawChart(TMF&) {}
void RedrawAnalysisChart(TMF&) {}
void RefreshRawChartIfVisible(TMF&) {}
void ArmAnalysisRedrawTimer(TMF& MF, int intervalMs) {
  // A timer already running with this interval keeps its time: two cycle
  // ends in quick succession give one redraw, at the first one's time.
  if (MF.ChrtCkTmr->isActive() && MF.ChrtCkTmr->interval() == intervalMs) return;
  MF.ChrtCkTmr->setInterval(intervalMs);
  MF.ChrtCkTmr->start();
}
std::int32_t DetectRawMemoCycle(TMF&) { return -1; }
bool LoadPreviousRawCycle(TMF&, bool) { return false; }
void ChrtRwTmrTimer(TMF&) {}
void ChrtCkTmrTimer(TMF&) {}
void Panel_ClrUClick(TMF&) {}
void Panel_ClrIClick(TMF&) {}
void Panel_ClrPClick(TMF&) {}
void Panel_ClrRClick(TMF&) {}
void Panel_ClrTClick(TMF&) {}
void Panel_ClrQClick(TMF&) {}
void Panel_ClrEClick(TMF&) {}
void Panel_ClrESRClick(TMF&) {}
void Panel_ClrGndClick(TMF&) {}
void Panel_ClrGridClick(TMF&) {}
void Panel_ClrAnLCh1Click(TMF&) {}
void Panel_ClrAnRCh1Click(TMF&) {}
void Panel_ClrAnGridClick(TMF&) {}
void Panel_ClrAnGndClick(TMF&) {}
void ComboBChrtRwPrmSlctChange(TMF&) {}
void ComboBRwClkCntChange(TMF&) {}
void ComboBRwDtChange(TMF&) {}
void CheckB_ChrtPntsClick(TMF&) {}
void CheckB_AnClick(TMF&) {}
void RadioBAnLESRaClick(TMF&) {}
void RadioBAnLQClick(TMF&) {}
void RadioBAnLEClick(TMF&) {}
void RadioBAnLCClick(TMF&) {}
void RadioBAnLESRcClick(TMF&) {}
void RadioBAnLESRdClick(TMF&) {}
void RadioBAnLIlkClick(TMF&) {}
void RadioBAnLEFqClick(TMF&) {}
void RadioBAnLEFeClick(TMF&) {}
void RadioBAnLNoneClick(TMF&) {}
void RadioBAnRESRaClick(TMF&) {}
void RadioBAnRQClick(TMF&) {}
void RadioBAnREClick(TMF&) {}
void RadioBAnRCClick(TMF&) {}
void RadioBAnRESRcClick(TMF&) {}
void RadioBAnRESRdClick(TMF&) {}
void RadioBAnRIlkClick(TMF&) {}
void RadioBAnREFqClick(TMF&) {}
void RadioBAnREFeClick(TMF&) {}
void RadioBAnRNoneClick(TMF&) {}
void ButtonChrtRwbmpClick(TMF&) {}
void ButtonChrtCkBmpClick(TMF&) {}
void Button_ChrtClrClick(TMF&) {}
void ButtonRAWOpnClick(TMF&) {}
void ButtonRawViewM1000Click(TMF&) {}
void ButtonRawViewM100Click(TMF&) {}
void ButtonRawViewM10Click(TMF&) {}
void ButtonRawViewM1Click(TMF&) {}
void ButtonRawViewP1Click(TMF&) {}
void ButtonRawViewP10Click(TMF&) {}
void ButtonRawViewP100Click(TMF&) {}
void ButtonRawViewP1000Click(TMF&) {}
void BClkRzOpnClick(TMF&) {}
