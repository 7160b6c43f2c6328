/*
 * Adapts the Settings page's link rows to the station's connection code, passing the main form's
 * link state and the station cycle's sockets to each call. FormLinkRows reads the page's edit
 * fields and check boxes at every call, so each reconnection tick sees their current state.
 */
#include "link/link_form.h"

#include <QCheckBox>
#include <QLineEdit>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "link/connections.h"
#include "settings/settings_form.h"

namespace {

// The link rows of the Settings page, read at every use.
class FormLinkRows final : public station::ILinkRows {
 public:
  explicit FormLinkRows(TMF& MF) : MF_(MF) {}
  std::string Address(int n) override { return Text(MF_.Edit_IP[static_cast<std::size_t>(n)]); }
  bool Auto(int n) override { return MF_.CheckBAuto_IP[static_cast<std::size_t>(n)]->isChecked(); }
  bool Slave(int n) override {
    const QCheckBox* box = MF_.CheckB_IP[static_cast<std::size_t>(n)];
    // A missing box reads as unticked.
    return box != nullptr && box->isChecked();
  }
  bool Parallel() override { return MF_.CheckB_Prll->isChecked(); }
  // The box's change handler zeroes the attempt counter.
  void UntickAuto(int n) override { MF_.CheckBAuto_IP[static_cast<std::size_t>(n)]->setChecked(false); }

 private:
  TMF& MF_;
};

}  // namespace

station::IAnalyzerSockets& AnalyzerSockets(TMF& MF) { return MF.Cycle.Sockets(); }

void TimerConnectTimer(TMF& MF) {
  // The rows adapter lives only for this tick.
  FormLinkRows rows(MF);
  station::ReconnectionTick(MF.Station.Link, MF.Cycle.Sockets(), rows, MF.UiLanguage(), MF.Messages());
}

void BConnect_IPClick(TMF& MF, int n) {
  // An index outside 0..19 does nothing; the settings are not saved then.
  if (n < 0 || n >= station::kAnalyzerCount) return;
  const std::string address = Text(MF.Edit_IP[static_cast<std::size_t>(n)]);
  station::ConnectAnalyzer(MF.Station.Link, MF.Cycle.Sockets(), n, address);
  // ConnectAnalyzer leaves saving to its caller, so the new address is saved here.
  SaveSettingsFile(MF);
}

void BDisconnect_IPClick(TMF& MF, int n) {
  // Whether the program uses tables decides if DisconnectAnalyzer asks before the reset.
  station::DisconnectAnalyzer(MF.Station.Link, MF.Cycle.Sockets(), n, MF.Station.Tables.ProgramUsesTables != 0,
                              MF.UiLanguage(), MF.Messages());
}

void CheckBAuto_IPClick(TMF& MF, int n) { station::AutoBoxChanged(MF.Station.Link, n); }

void CheckB_IPClick(TMF& MF, int n) {
  // Only the slaves 1..19 have a slave box; the master is never a slave.
  if (n < 1 || n >= station::kAnalyzerCount) return;
  station::SlaveBoxChanged(MF.Station.Link, MF.Cycle.Sockets(), n,
                           MF.CheckB_IP[static_cast<std::size_t>(n)]->isChecked());
}

void CheckB_PrllClick(TMF& MF) {
  station::ParallelBoxChanged(MF.Station.Link, MF.Cycle.Sockets(), MF.CheckB_Prll->isChecked());
}
