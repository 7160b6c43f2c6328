/*
 * Connects the window to the station cycle. LinkCycle takes a snapshot of the controls as
 * CycleInputs and runs MF.Cycle on MF.Station with it. It then passes the returned CycleOutputs to
 * ApplyCycleOutputs, which updates the tables' labels, messages, memos, the analysis timer and the
 * calibration screen.
 */
#include "station/station_form.h"

#include <QCheckBox>
#include <QLineEdit>

#include "app/main_form.h"
#include "calibration/calibration_form.h"
#include "charts/charts_form.h"
#include "run/run_form.h"
#include "tables/tables_form.h"

station::CycleInputs CycleInputsOf(TMF& MF) {
  station::CycleInputs in;
  in.Link.CheckB_Prll = MF.CheckB_Prll->isChecked();
  // Starts at 1, so only analyzers 1 and up are copied from CheckB_IP. Entry 0 keeps the value
  // CycleInputs was built with.
  for (int n = 1; n < station::kAnalyzerCount; ++n) {
    in.Link.CheckB_IP[static_cast<std::size_t>(n)] = MF.CheckB_IP[static_cast<std::size_t>(n)]->isChecked();
  }
  in.Recorder = RecorderSettingsOf(MF);
  in.Header = ResultHeaderTextsOf(MF);
  in.InstantEndCheckDisabled = MF.ChckBFstStpEndDis->isChecked();
  return in;
}

void ApplyCycleOutputs(TMF& MF, const station::CycleOutputs& out) {
  // A failed table's label reads its error before its message is shown.
  if (out.TableResultsChanged) {
    // The labels are refreshed in TableKind order, all three together, whichever table changed.
    for (auto kind : {station::TableKind::Current, station::TableKind::Power, station::TableKind::Resistance}) {
      ShowTableResult(MF, kind);
    }
  }
  for (const std::string& text : out.Messages) MF.Messages().Post(text);
  if (out.ClearObjectName) MF.Edit_ObjName->clear();
  if (out.ResultMemosChanged) SyncResultMemos(MF);
  if (out.AnalysisRedrawMs) ArmAnalysisRedrawTimer(MF, *out.AnalysisRedrawMs);
  ApplyCalibrationScreen(MF);
}

void LinkCycle(TMF& MF) {
  if (MF.Cycle.Running()) return;
  // The inputs are read before Run starts, so the whole cycle sees the controls as they stood at
  // this tick.
  const station::CycleOutputs out = MF.Cycle.Run(MF.Station, CycleInputsOf(MF));
  ApplyCycleOutputs(MF, out);
}
