/*
 * Runs one refresh pass of the main window. It gathers inputs from TMF and its Station, lets the
 * station blocks fill a FormView, and puts each stage on the widgets through the FormApplier held
 * by a RefreshHost child of the form. The order of stages matters: the table multipliers come
 * before the step rows that read them, the step rows compile the program before the run parameters
 * judge ProgramValid, and the later pages see that result. A flag on the host makes a pass started
 * inside another return at once.
 */
#include "refresh/refresh_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <algorithm>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "platform/computer_address.h"
#include "program/step_rows_form.h"
#include "refresh/file_labels.h"
#include "refresh/refresh_pass_form.h"
#include "refresh/run_parameters.h"
#include "refresh/tasks_texts.h"
#include "refresh/title_captions.h"
#include "run/run_form.h"
#include "tables/table_page.h"

namespace {

// What the pass keeps on the window: the applier with its name registry,
// and the flag that keeps a pass from running inside another. A child of
// the main window, so that it lives exactly as long as the form.
class RefreshHost final : public QObject {
 public:
  // With the form as its parent, the host is destroyed together with the form. Its object name
  // lets HostOf find it again on later calls.
  explicit RefreshHost(TMF& MF) : QObject(&MF), applier(MF) { setObjectName(kName); }
  static constexpr const char* kName = "RefreshHost";

  FormApplier applier;
  // The computer's own address for the Settings page, looked up off this
  // thread.
  platform::ComputerAddress computerAddress;
  // True only while RefreshMainForm runs; the QScopedValueRollback there restores it.
  bool running = false;
};

RefreshHost& HostOf(TMF& MF) {
  // The first call finds nothing and creates the host. The dynamic_cast makes any other direct
  // child named RefreshHost count as not found.
  QObject* found = MF.findChild<QObject*>(QString::fromLatin1(RefreshHost::kName), Qt::FindDirectChildrenOnly);
  if (auto* host = dynamic_cast<RefreshHost*>(found)) return *host;
  return *new RefreshHost(MF);
}


station::TitleInputs TitleInputsOf(const TMF& MF, platform::UiLanguage language) {
  const station::LinkState& link = MF.Station.Link;
  station::TitleInputs in;
  in.language = language;
  in.ParallelCount = link.ParallelCount;
  in.MasterModel = link.AnalyzerModel[0];
  in.MasterLinked = link.AnalyzerLinked[0] != 0;
  in.MasterAddressText = Text(MF.Edit_IP[0]);
  in.NoLowerLimits = station::kNoLowerLimits;
  return in;
}

station::RunParameterInputs RunParameterInputsOf(const TMF& MF) {
  const station::LinkState& link = MF.Station.Link;
  station::RunParameterInputs in;
  in.GroupLinked = link.GroupLinked != 0;
  in.GroupMode = link.GroupMode;
  in.SlaveRecordsWaiting = link.SlaveRecordsWaiting;
  // True when at least one analyzer in the group is linked.
  in.AnyAnalyzerLinked = std::any_of(link.AnalyzerLinked.begin(), link.AnalyzerLinked.end(),
                                     [](std::uint8_t linked) { return linked != 0; });
  in.ModelParameters = link.ModelParameters;
  in.RawFileChosen = !MF.Station.Run.Files.RawFileName.empty();
  in.ClkFileChecked = MF.CheckB_Ch1ResF->isChecked();
  in.CycleCountText = Text(MF.Edit_ClkSt);
  in.RawPeriodIndex = MF.ComboB_Ch1RAWPrd->currentIndex();
  in.DeltaUText = Text(MF.EditdU);
  in.DeltaUUnitIndex = MF.ComboBdU->currentIndex();
  in.ObjectName = Text(MF.Edit_ObjName);
  in.LimitTexts = LimitTextsOf(MF);
  return in;
}

// Only the optionals that are set overwrite station state; an empty one keeps the value from
// earlier passes.
void StoreRunParameters(const station::RunParameterValues& values, station::Station& station) {
  station.Refresh.ProgramValid = values.ProgramValid;
  if (values.PresetCycles) station.Run.PresetCycles = *values.PresetCycles;
  if (values.RawPeriodCode) station.Refresh.RawPeriodCode = *values.RawPeriodCode;
  if (values.MinusDUThreshold) station.Refresh.MinusDUThreshold = *values.MinusDUThreshold;
  if (values.RunLimits) station.Refresh.RunLimits = *values.RunLimits;
}

}  // namespace

station::EditorContext StepEditorContext(const TMF& MF) {
  const station::LinkState& link = MF.Station.Link;
  station::EditorContext ctx;
  ctx.language = MF.UiLanguage();
  ctx.GroupLinked = link.GroupLinked != 0;
  ctx.GroupMode = link.GroupMode;
  ctx.SlaveRecordsWaiting = link.SlaveRecordsWaiting;
  ctx.ParallelCount = link.ParallelCount;
  ctx.ModelParameters = link.ModelParameters;
  ctx.MasterModel = link.AnalyzerModel[0];
  // The table steps are checked against the scaled statistics that
  // RefreshTableMultipliers left earlier in this pass.
  const station::TableState& tables = MF.Station.Tables;
  ctx.TableI = station::StepEditorTableView(tables.TableI);
  ctx.TableP = station::StepEditorTableView(tables.TableP);
  ctx.TableR = station::StepEditorTableView(tables.TableR);
  ctx.EditdUText = Text(MF.EditdU);
  ctx.ComboBdUText = MF.ComboBdU->currentText().toStdString();
  return ctx;
}

station::TextWidth PathTextWidth(const TMF& MF) {
  // The font metrics are copied when the function is created, so every path label is measured in
  // LabelTstFName's font as it was at that moment, in pixels.
  return [metrics = QFontMetrics(MF.LabelTstFName->font())](std::string_view text) {
    return metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  };
}

void SetComputerAddressLookup(TMF& MF, std::function<std::string()> lookup) {
  HostOf(MF).computerAddress.SetLookup(std::move(lookup));
}

void RefreshMainForm(TMF& MF, int* widget_changes) {
  RefreshHost& host = HostOf(MF);
  // A nested call, such as one triggered from a widget handler while changes are applied, reports
  // no changes and leaves the outer pass to finish.
  if (host.running) {
    if (widget_changes != nullptr) *widget_changes = 0;
    return;
  }
  // The rollback resets the flag on every exit, exceptions included.
  const QScopedValueRollback<bool> running(host.running, true);
  FormApplier& applier = host.applier;
  // The count is reset so that Changes() at the end counts only this pass.
  applier.ResetChanges();
  RefreshPass pass{MF, applier, MF.UiLanguage()};
  // The address is only read when a language is set, because only then are the Settings captions
  // written.
  if (pass.language != platform::UiLanguage::None) pass.ComputerAddress = host.computerAddress.Current();
  station::FormView view;
  // Clearing the view after each apply lets the next stage start empty, and later Refresh* steps
  // that read widgets see the earlier stages already applied.
  const auto apply = [&applier, &view] {
    applier.Apply(view);
    view.Clear();
  };

  station::TitleAndCaptionsView(TitleInputsOf(MF, pass.language), view);
  apply();
  RefreshLinkPanelAndSettingsPage(pass);
  RefreshStatePage(pass);
  RefreshStatusFlags(pass);
  RefreshWorkingParameters(pass);
  RefreshMemoryAndClock(pass);
  RefreshControlPanel(pass);
  MF.LayoutResultsMemos();
  station::TasksTextsView(pass.language, view);
  apply();
  // Must run before StepEditorContext, which reads the scaled table statistics this step leaves.
  RefreshTableMultipliers(pass);

  // The step rows: UpdateStepRow for rows 1 to 48 in order; the compiled
  // program goes to MF.Station.Program.
  int rowChanges = 0;
  // The rows' changes are counted separately and then added to the applier's total.
  pass.ProgramValid = UpdateStepRows(MF, StepEditorContext(MF), &rowChanges).ProgramValid();
  applier.Count(rowChanges);
  // The logger handles no record before the first pass has compiled the
  // program its lines and headers describe.
  MF.Station.Run.FirstRefreshDone = 1;
  station::ResultFileLabelsView(MF.Station.Run.Files.RawFileName, MF.Station.Run.Files.ClkFileName,
                                PathTextWidth(MF), view);
  apply();

  // The run parameters can make the program invalid as well. Their ProgramValid replaces the
  // pass's value, so the later pages see both checks combined.
  const station::RunParameterValues values =
      station::RunParametersView(RunParameterInputsOf(MF), pass.ProgramValid, view);
  apply();
  pass.ProgramValid = values.ProgramValid;
  StoreRunParameters(values, MF.Station);

  RefreshTablesPage(pass);
  RefreshGraphsAndResultsPages(pass);
  RefreshAnalysisPage(pass);
  RefreshAnalysisChart(pass);
  // The count covers every stage applied in this pass, the step rows included.
  if (widget_changes != nullptr) *widget_changes = applier.Changes();
}
