#include "link/link_form.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QObject>
#include <QString>

#include "app/main_form.h"
#include "settings/settings_form.h"
#include "calibration/calibration_form.h"
#include "link/connections.h"
#include "link/link_cycle.h"
#include "run/run_form.h"
#include "tables/tables_form.h"

namespace {

// The link's own objects that are not plain data: the 20 sockets and the
// guard against a nested link cycle. A child of the main window, so that it
// lives exactly as long as the form.
class LinkRuntime final : public QObject {
 public:
  explicit LinkRuntime(QObject* parent) : QObject(parent) { setObjectName(kName); }
  static constexpr const char* kName = "LinkRuntime";

  station::AnalyzerClientSockets sockets;
  station::LinkCycleRunner cycle;
};

LinkRuntime& Runtime(TMF& MF) {
  QObject* found = MF.findChild<QObject*>(QString::fromLatin1(LinkRuntime::kName), Qt::FindDirectChildrenOnly);
  if (auto* runtime = dynamic_cast<LinkRuntime*>(found)) return *runtime;
  return *new LinkRuntime(&MF);
}

// What the link cycle calls on the form's neighbours.
class FormLinkHooks final : public station::ILinkCycleHooks {
 public:
  explicit FormLinkHooks(TMF& MF) : MF_(MF) {}
  void ExecuteTables() override {
    ExecuteCurrentTable(MF_);
    ExecutePowerTable(MF_);
    ExecuteResistanceTable(MF_);
  }
  void LogMeasurementRecord(const station::MeasurementRecord& record) override {
    ::LogMeasurementRecord(MF_, record);
  }
  station::ReplyTables TablesForReply() override { return ::TablesForReply(MF_); }
  station::ParallelRunReply ParallelRun() override { return ParallelRunForReply(MF_); }
  // No PC-driven run forces a group state yet.
  std::uint8_t ParallelRunForcedState() override { return 0; }
  void SuperviseParallelRun() override { ::SuperviseParallelRun(MF_); }
  void ProcessCalibrationTick() override { ::ProcessCalibrationTick(MF_); }
  void CommitMeasurementRecords() override { ::CommitMeasurementRecords(MF_); }

 private:
  TMF& MF_;
};

// The link rows of the Settings page, read at every use.
class FormLinkRows final : public station::ILinkRows {
 public:
  explicit FormLinkRows(TMF& MF) : MF_(MF) {}
  std::string Address(int n) override { return MF_.Edit_IP[static_cast<std::size_t>(n)]->text().toStdString(); }
  bool Auto(int n) override { return MF_.CheckBAuto_IP[static_cast<std::size_t>(n)]->isChecked(); }
  bool Slave(int n) override {
    const QCheckBox* box = MF_.CheckB_IP[static_cast<std::size_t>(n)];
    return box != nullptr && box->isChecked();
  }
  bool Parallel() override { return MF_.CheckB_Prll->isChecked(); }
  // The box's change handler zeroes the attempt counter.
  void UntickAuto(int n) override { MF_.CheckBAuto_IP[static_cast<std::size_t>(n)]->setChecked(false); }

 private:
  TMF& MF_;
};

}  // namespace

station::IAnalyzerSockets& AnalyzerSockets(TMF& MF) { return Runtime(MF).sockets; }

void LinkCycle(TMF& MF) {
  LinkRuntime& runtime = Runtime(MF);
  if (runtime.cycle.Running()) return;
  station::LinkControls controls;
  controls.CheckB_Prll = MF.CheckB_Prll->isChecked();
  for (int n = 1; n < station::kAnalyzerCount; ++n) {
    controls.CheckB_IP[static_cast<std::size_t>(n)] = MF.CheckB_IP[static_cast<std::size_t>(n)]->isChecked();
  }
  FormLinkHooks hooks(MF);
  FormResultFilesPort resultFiles(MF);
  runtime.cycle.Run(MF.Station.Link, controls, station::LinkCycleIo{runtime.sockets, hooks, resultFiles});
}

void TimerConnectTimer(TMF& MF) {
  FormLinkRows rows(MF);
  station::ReconnectionTick(MF.Station.Link, Runtime(MF).sockets, rows, MF.UiLanguage(), MF.Messages());
}

void BConnect_IPClick(TMF& MF, int n) {
  if (n < 0 || n >= station::kAnalyzerCount) return;
  const std::string address = MF.Edit_IP[static_cast<std::size_t>(n)]->text().toStdString();
  station::ConnectAnalyzer(MF.Station.Link, Runtime(MF).sockets, n, address);
  SaveSettingsFile(MF);
}

void BDisconnect_IPClick(TMF& MF, int n) {
  station::DisconnectAnalyzer(MF.Station.Link, Runtime(MF).sockets, n, MF.Station.Tables.ProgramUsesTables != 0,
                              MF.UiLanguage(), MF.Messages());
}

void CheckBAuto_IPClick(TMF& MF, int n) { station::AutoBoxChanged(MF.Station.Link, n); }

void CheckB_IPClick(TMF& MF, int n) {
  if (n < 1 || n >= station::kAnalyzerCount) return;
  station::SlaveBoxChanged(MF.Station.Link, Runtime(MF).sockets, n,
                           MF.CheckB_IP[static_cast<std::size_t>(n)]->isChecked());
}

void CheckB_PrllClick(TMF& MF) {
  station::ParallelBoxChanged(MF.Station.Link, Runtime(MF).sockets, MF.CheckB_Prll->isChecked());
}
