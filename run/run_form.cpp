#include "run/run_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <algorithm>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "app/memo_view.h"
#include "charts/charts_form.h"
#include "link/link_form.h"
#include "platform/messages.h"
#include "run/start_stop.h"
#include "settings/settings_form.h"

namespace {


// The computer's short date and long time forms for the result files, with
// its names of the months and days.
station::DateTimePatterns SystemDateTimePatterns() {
  const QLocale locale = QLocale::system();
  station::DateTimePatterns p;
  p.ShortDate = locale.dateFormat(QLocale::ShortFormat).toStdString();
  p.LongTime = locale.timeFormat(QLocale::LongFormat).toStdString();
  for (int m = 1; m <= 12; ++m) {
    p.Names.ShortMonths[static_cast<std::size_t>(m - 1)] = locale.monthName(m, QLocale::ShortFormat).toStdString();
    p.Names.LongMonths[static_cast<std::size_t>(m - 1)] = locale.monthName(m, QLocale::LongFormat).toStdString();
  }
  for (int d = 1; d <= 7; ++d) {
    p.Names.ShortDays[static_cast<std::size_t>(d - 1)] = locale.dayName(d, QLocale::ShortFormat).toStdString();
    p.Names.LongDays[static_cast<std::size_t>(d - 1)] = locale.dayName(d, QLocale::LongFormat).toStdString();
  }
  return p;
}

// What the logger needs of the form in an operator's action: the header
// inputs as the controls stand, messages shown at once.
template <typename Host>
class FormHost : public Host {
 public:
  explicit FormHost(TMF& MF) : MF_(MF) {}

  station::ResultHeaderInputs RawHeaderInputs() override { return ResultHeaderInputsOf(MF_); }
  void ArmAnalysisRedrawTimer(int ms) override { ::ArmAnalysisRedrawTimer(MF_, ms); }
  void Report(const std::string& text) override { MF_.Messages().Show(text); }

 protected:
  TMF& MF_;
};
using FormRecorderHost = FormHost<station::IRecorderHost>;

// What Start and Stop need of the window besides: the settings save and the
// charts.
class FormTestRunHost final : public FormHost<station::ITestRunHost> {
 public:
  using FormHost::FormHost;

  void SaveSettings() override { SaveSettingsFile(MF_); }
  void RedrawRawChart() override { ::RedrawRawChart(MF_); }
  void RedrawAnalysisChart() override { ::RedrawAnalysisChart(MF_); }
  void SetChartObjectNames(const std::string& name) override {
    station::SetChartObjectNames(MF_.Station.Charts, name);
  }
};

// The run parameters as the last refresh pass left them, and the controls
// Start reads.
station::StartInputs StartInputsOf(TMF& MF) {
  const station::Station& st = MF.Station;
  station::StartInputs in;
  in.Parameters.ProgramValid = st.Refresh.ProgramValid;
  in.Parameters.RawPeriodCode = st.Refresh.RawPeriodCode;
  in.Parameters.RunLimits = st.Refresh.RunLimits;
  in.Parameters.MinusDUThreshold = st.Refresh.MinusDUThreshold;
  in.ChosenFileName = MF.DataSaveDialog->FileName.toStdString();
  in.InstantEndCheckDisabled = MF.ChckBFstStpEndDis->isChecked();
  for (int n = 1; n < station::kAnalyzerCount; ++n) {
    in.SlaveBoxes[static_cast<std::size_t>(n)] = MF.CheckB_IP[static_cast<std::size_t>(n)]->isChecked();
  }
  in.Header = ResultHeaderTextsOf(MF);
  in.Patterns = SystemDateTimePatterns();
  return in;
}

// One action's worth of logger context, read from the controls now.
struct FormRecording {
  explicit FormRecording(TMF& MF)
      : settings(RecorderSettingsOf(MF)), host(MF), context{MF.Station.Run, settings, MF.Station.Program, host} {}
  station::RecorderSettings settings;
  FormRecorderHost host;
  station::RecordingContext context;
};

// The same for Start and Stop, with the window's side of a test run.
struct FormTestRun {
  explicit FormTestRun(TMF& MF)
      : settings(RecorderSettingsOf(MF)),
        host(MF),
        context{MF.Station.Run, MF.Station.Link, MF.Station.Program, MF.Station.Tables,
                settings,       host,            AnalyzerSockets(MF)} {}
  station::RecorderSettings settings;
  FormTestRunHost host;
  station::TestRunContext context;
};

// The generation of the line list a memo view shows, kept on the view.
constexpr const char* kShownGeneration = "stationShownGeneration";

// Brings a memo view up to its line list: the lines added since the last
// time are shown besides those shown; the list is shown anew when it was
// cleared or replaced, or the view shows another.
void MirrorLines(TMemo* memo, const platform::LineList& lines, std::uint64_t generation) {
  const QVariant shown = memo->property(kShownGeneration);
  if (memo->ShownList() == &lines && shown.isValid() && shown.toULongLong() == generation &&
      memo->LineCount() <= lines.Count()) {
    memo->ShowAddedLines();
    return;
  }
  memo->ShowLines(lines);
  memo->setProperty(kShownGeneration, QVariant::fromValue<qulonglong>(generation));
}

}  // namespace

station::RecorderSettings RecorderSettingsOf(TMF& MF) {
  station::RecorderSettings s;
  s.Format = station::TimeFormatFromItemText(MF.ComboB_TmFrmt->currentText().toStdString());
  s.ClkChosen = MF.CheckB_Ch1ResF->isChecked();
  s.ClkLineMode = MF.ComboBCLK->currentIndex();
  s.CycleLogging.ClkStText = Text(MF.Edit_ClkSt);
  s.CycleLogging.HdClkIndex = MF.ComboB_HdClk->currentIndex();
  s.CycleLogging.Logarithmic = MF.CheckB_RSvLg->isChecked();
  s.UiLanguage = MF.UiLanguage();
  return s;
}

std::array<std::string, 6> LimitTextsOf(const TMF& MF) {
  return {Text(MF.EditUObjMn), Text(MF.EditUObjMx), Text(MF.EditICHMx),
          Text(MF.EditIDCHMx), Text(MF.EditTObjMn), Text(MF.EditTObjMx)};
}

station::ResultHeaderInputs ResultHeaderTextsOf(TMF& MF) {
  station::ResultHeaderInputs in;
  in.MasterAddress = Text(MF.Edit_IP[0]);
  in.ObjectName = Text(MF.Edit_ObjName);
  in.CycleCountText = Text(MF.Edit_ClkSt);
  in.LimitTexts = LimitTextsOf(MF);
  in.PeriodText = MF.ComboB_Ch1RAWPrd->currentText().toStdString();
  in.Format = station::TimeFormatFromItemText(MF.ComboB_TmFrmt->currentText().toStdString());
  in.UiLanguage = MF.UiLanguage();
  return in;
}

station::ResultHeaderInputs ResultHeaderInputsOf(TMF& MF) {
  station::ResultHeaderInputs in =
      station::CompleteHeaderInputs(ResultHeaderTextsOf(MF), MF.Station.Link, MF.Station.Program);
  in.StartDateTime = ResultDateTimeTextNow(MF);
  return in;
}

std::string ResultDateTimeTextNow(TMF& MF) {
  return station::ResultDateTimeText(MF.Station.Run.Clock->Now(), SystemDateTimePatterns());
}

void SyncResultMemos(TMF& MF) {
  const auto& run = MF.Station.Run;
  MirrorLines(MF.MemoRwRz0, run.MemoRwRz0, run.MemoRwRz0Generation);
  MirrorLines(MF.Memo_Ch1ClkRz, run.Memo_Ch1ClkRz, run.ClkMemoGeneration);
}

void BStartClick(TMF& MF) {
  FormTestRun r(MF);
  if (station::StartTest(r.context, StartInputsOf(MF)) == station::StartOutcome::Refused) return;
  SyncResultMemos(MF);
}

void B_Ch1StopClick(TMF& MF) {
  FormTestRun r(MF);
  const auto& limits = MF.Station.Refresh.RunLimits;
  station::StopTest(r.context, MF.Station.Calibration.CalibActive,
                    station::StopInputs{SystemDateTimePatterns(), limits[station::LimitUMin], limits[station::LimitUMax]});
  // A calibration in progress ends with the test's stop: its step, acceptance
  // and latched value go (the stop above already reached the master).
  station::StopCalibration(MF.Station.Calibration);
}

void B_Ch1FileClick(TMF& MF) {
  auto& run = MF.Station.Run;
  // 1. Both result files are closed (what waits for them written first),
  // and the run of the names now standing is over: its state file goes.
  {
    FormRecording r(MF);
    station::CommitAndCloseResultFiles(r.context);
  }
  station::ForgetRun(run);

  // 2. The dialog. Whatever file is chosen, the result viewer is emptied.
  if (MF.DataSaveDialog->Execute(&MF)) {
    MF.Station.Charts.Viewer.ViewedRawFile.clear();
    MF.Station.Charts.Viewer.ViewedRawCycle = -1;
    const auto names =
        station::MakeResultFileNames(MF.DataSaveDialog->FileName.toStdString(), "", MF.CheckB_Ch1ResF->isChecked(),
                                     MF.Station.Program.StepDescription, run.PresetCycles);
    if (names) {
      run.Files.RawFileName = names->RawFileName;
      run.Files.ClkFileName = names->ClkFileName;
      // A state file left by an earlier run under the same names is stale.
      station::ForgetRun(run);
    }
  } else {
    run.Files.RawFileName.clear();
    MF.Station.Charts.Viewer.PrevRawFile.clear();
    run.Files.ClkFileName.clear();
  }
  // 3. The end of a test leaves the names alone until the master has left idle.
  run.HoldResultFiles = 1;

  // 4. A warning when the first RAW file (or the CLK file) already holds
  // lines (read once the writer is done with the files it had).
  run.Output.Writer.Drain();
  if (!run.Files.RawFileName.empty()) {
    const auto holdsLines = [](const std::string& path) {
      platform::LineList MemoTstFl;
      return !path.empty() && MemoTstFl.LoadFile(path) && MemoTstFl.Count() >= 1;
    };
    if (holdsLines(run.Files.RawFileName) || holdsLines(run.Files.ClkFileName)) {
      platform::ShowInLanguage(
          MF.Messages(), MF.UiLanguage(),
          "  ATTENTION! The selected file is not empty and contains data. Select another file or the data in the "
          "file will be lost!",
          "  ВНИМАНИЕ! Выбранный файл не пустой и содержит данные. Выберете другой файл или имеющиеся в файле данные "
          "будут утеряны!");
    }
  }
  // 5. A save point.
  SaveSettingsFile(MF);
}

void CloseResultFilesOnFormClose(TMF& MF) {
  FormRecording r(MF);
  station::CommitAndCloseResultFiles(r.context);
}
