// The status views of the refresh pass: the Settings page with the link
// rows, the State page and the control panel. Each block reads the
// window's check boxes and selections, computes its view from the link's
// state and applies it.

#include <QCheckBox>
#include <QComboBox>

#include "app/main_form.h"
#include "refresh/control_panel.h"
#include "refresh/link_panel.h"
#include "refresh/memory_clock.h"
#include "refresh/refresh_pass_form.h"
#include "refresh/state_page.h"
#include "refresh/status_flags.h"
#include "refresh/working_parameters.h"

namespace {

void Apply(RefreshPass& pass, const station::FormView& view) { pass.applier.Apply(view); }

}  // namespace

void RefreshLinkPanelAndSettingsPage(RefreshPass& pass) {
  TMF& MF = pass.MF;
  station::LinkPanelInputs in;
  in.language = pass.language;
  in.ComputerAddress = pass.ComputerAddress;
  station::TakeLinkState(MF.Station.Link, in);
  in.ParallelRunActive = MF.Station.Run.Parallel.ParallelRunActive != 0;
  in.ProgramUsesTables = MF.Station.Tables.ProgramUsesTables != 0;
  in.ParallelChecked = MF.CheckB_Prll->isChecked();
  for (std::size_t n = 0; n < station::kAnalyzerCount; ++n) {
    if (MF.CheckB_IP[n] != nullptr) in.ParticipationChecked[n] = MF.CheckB_IP[n]->isChecked();
    in.AutoChecked[n] = MF.CheckBAuto_IP[n]->isChecked();
  }
  station::FormView view;
  station::LinkPanelView(in, view);
  Apply(pass, view);
  // "Parallel work" takes the width of its caption (it does not size
  // itself, and the Russian caption is longer).
  if (MF.CheckB_Prll->size() != MF.CheckB_Prll->sizeHint()) {
    MF.CheckB_Prll->adjustSize();
    pass.applier.Count(1);
  }
}

void RefreshStatePage(RefreshPass& pass) {
  TMF& MF = pass.MF;
  station::FormView view;
  pass.ViewedAnalyzerIndex = station::StatePageView(pass.language, MF.ComboB_PrllDViewNm->currentIndex(),
                                                    MF.Station.Link.ParallelCount, view);
  Apply(pass, view);
}

void RefreshStatusFlags(RefreshPass& pass) {
  station::FormView view;
  station::StatusFlagsView(pass.MF.Station.Link, pass.ViewedAnalyzerIndex, pass.MF.ChckBFstStpEndDis->isChecked(),
                           pass.language, view);
  Apply(pass, view);
}

void RefreshWorkingParameters(RefreshPass& pass) {
  station::FormView view;
  station::WorkingParametersView(pass.MF.Station.Link, pass.ViewedAnalyzerIndex, pass.language, view);
  Apply(pass, view);
}

void RefreshMemoryAndClock(RefreshPass& pass) {
  station::FormView view;
  station::MemoryAndClockView(pass.MF.Station.Link, pass.ViewedAnalyzerIndex, pass.language, view);
  Apply(pass, view);
}

void RefreshControlPanel(RefreshPass& pass) {
  station::FormView view;
  station::ControlPanelView(pass.MF.Station.Link, pass.MF.Station.Run.Parallel, pass.language, view);
  Apply(pass, view);
}
