#include "run/run_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "settings/settings_form.h"
#include "charts/charts_form.h"
#include "platform/messages.h"
#include "run/logger.h"

namespace {

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

// The computer's short date and long time forms for the result files.
station::DateTimePatterns SystemDateTimePatterns() {
  const QLocale locale = QLocale::system();
  station::DateTimePatterns p;
  p.ShortDate = locale.dateFormat(QLocale::ShortFormat).toStdString();
  p.LongTime = locale.timeFormat(QLocale::LongFormat).toStdString();
  return p;
}

station::RecorderSettings ReadRecorderSettings(TMF& MF) {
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

// What the logger needs of the form. Messages raised inside the link cycle
// are posted (shown once the timer's slot has returned); those of an
// operator's action or of the close are shown at once.
class FormRecorderHost final : public station::IRecorderHost {
 public:
  FormRecorderHost(TMF& MF, bool inLinkCycle) : MF_(MF), post_(inLinkCycle) {}

  station::ResultHeaderInputs RawHeaderInputs() override { return ResultHeaderInputsOf(MF_); }
  void ArmAnalysisRedrawTimer(int ms) override { ::ArmAnalysisRedrawTimer(MF_, ms); }
  void Report(const std::string& text) override {
    if (post_) {
      MF_.Messages().Post(text);
    } else {
      MF_.Messages().Show(text);
    }
  }

 private:
  TMF& MF_;
  bool post_;
};

// One call's worth of logger context, read from the controls now.
struct FormRecording {
  FormRecording(TMF& MF, bool inLinkCycle)
      : settings(ReadRecorderSettings(MF)),
        host(MF, inLinkCycle),
        context{MF.Station.Run, settings, MF.Station.Program, MF.Station.Link, host} {}
  station::RecorderSettings settings;
  FormRecorderHost host;
  station::RecordingContext context;
};

// The number of lines a memo view shows and the generation of the line list
// it shows them from, kept on the view itself.
constexpr const char* kShownLines = "stationShownLines";
constexpr const char* kShownGeneration = "stationShownGeneration";

// Brings a memo view up to its line list: the lines added since the last
// time are appended to what it shows; it is filled anew only when the list
// was cleared or replaced, or the view was filled by someone else.
void MirrorLines(QPlainTextEdit* memo, const platform::LineList& lines, std::uint64_t generation) {
  const QVariant shownValue = memo->property(kShownLines);
  const qlonglong shown = shownValue.toLongLong();
  const qlonglong count = lines.Count();
  const int blocks = memo->document()->blockCount();
  const bool inStep = shownValue.isValid() && memo->property(kShownGeneration).toULongLong() == generation &&
                      shown <= count && blocks == std::max<qlonglong>(shown, 1) &&
                      (shown != 0 || memo->document()->isEmpty());
  if (!inStep) {
    ShowLines(memo, lines.Lines());
  } else if (shown < count) {
    QString text;
    for (qlonglong i = shown; i < count; ++i) {
      if (i > shown) text += QLatin1Char('\n');
      text += QString::fromStdString(lines.Line(i));
    }
    if (shown == 0) {
      memo->setPlainText(text);
    } else {
      memo->appendPlainText(text);
    }
  }
  memo->setProperty(kShownLines, count);
  memo->setProperty(kShownGeneration, QVariant::fromValue<qulonglong>(generation));
}

// After a restart, the run the settings name goes on from its state file
// (once, at the first thing the link or the operator does).
void EnsureResumed(TMF& MF, bool inLinkCycle) {
  auto& run = MF.Station.Run;
  if (run.Output.Resumed) return;
  FormRecording r(MF, inLinkCycle);
  if (!station::ResumeResultRecording(r.context)) return;
  run.RawMemoCycle = DetectRawMemoCycle(MF);
  LoadPreviousRawCycle(MF, false);
  SyncResultMemos(MF);
}

}  // namespace

station::ResultHeaderInputs ResultHeaderInputsOf(TMF& MF) {
  station::ResultHeaderInputs in;
  in.Model = MF.Station.Link.AnalyzerModel[0];
  in.ParallelCount = MF.Station.Link.ParallelCount;
  in.MasterAddress = Text(MF.Edit_IP[0]);
  in.ObjectName = Text(MF.Edit_ObjName);
  in.Descriptions = MF.Station.Program.StepDescription;
  in.CycleCountText = Text(MF.Edit_ClkSt);
  in.LimitTexts = {Text(MF.EditUObjMn), Text(MF.EditUObjMx), Text(MF.EditICHMx),
                   Text(MF.EditIDCHMx), Text(MF.EditTObjMn), Text(MF.EditTObjMx)};
  in.PeriodText = MF.ComboB_Ch1RAWPrd->currentText().toStdString();
  in.Format = station::TimeFormatFromItemText(MF.ComboB_TmFrmt->currentText().toStdString());
  in.UiLanguage = MF.UiLanguage();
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

// Start, Stop and the PC-driven run come with the test runs themselves.
void BStartClick(TMF&) {}
void B_Ch1StopClick(TMF&) {}
void SuperviseParallelRun(TMF&) {}
station::ParallelRunReply ParallelRunForReply(TMF&) { return {}; }

void B_Ch1FileClick(TMF& MF) {
  EnsureResumed(MF, false);
  auto& run = MF.Station.Run;
  // 1. Both result files are closed (what waits for them written first).
  {
    FormRecording r(MF, false);
    station::CommitResultFiles(r.context);
  }
  station::CloseResultFiles(run);
  // The run of the names now standing is over: its state file goes.
  station::ForgetRun(run);

  // 2. The dialog.
  if (MF.DataSaveDialog->Execute(&MF)) {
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
    MF.Station.Charts.PrevRawFile.clear();
    run.Files.ClkFileName.clear();
  }
  // 3. The end of a test leaves the names alone until the master has left idle.
  run.HoldResultFiles = 1;

  // 4. A warning when the first RAW file (or the CLK file) already holds lines.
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
  // 5.
  SaveSettingsFile(MF);
}

void CloseResultFiles(TMF& MF) {
  EnsureResumed(MF, false);
  {
    FormRecording r(MF, false);
    station::CommitResultFiles(r.context);
  }
  station::CloseResultFiles(MF.Station.Run);
}

void LogMeasurementRecord(TMF& MF, const station::MeasurementRecord& record) {
  EnsureResumed(MF, true);
  FormRecording r(MF, true);
  station::LogMeasurementRecord(r.context, record);
}

void CommitMeasurementRecords(TMF& MF) {
  EnsureResumed(MF, true);
  FormRecording r(MF, true);
  station::CommitMeasurementRecords(r.context);
  SyncResultMemos(MF);
}

// ---- The end of a test ----------------------------------------------------------------

bool FormResultFilesPort::HoldResultFiles() const { return MF_.Station.Run.HoldResultFiles != 0; }

void FormResultFilesPort::ClearHoldResultFiles() { MF_.Station.Run.HoldResultFiles = 0; }

std::string FormResultFilesPort::PendingEndNote() const { return MF_.Station.Run.Files.PendingEndNote; }

void FormResultFilesPort::ClearPendingEndNote() { MF_.Station.Run.Files.PendingEndNote.clear(); }

void FormResultFilesPort::AppendRawResultLine(const std::string& line) {
  EnsureResumed(MF_, true);
  station::AppendEndOfTestLine(MF_.Station.Run, station::ResultFileKind::Raw, line);
}

void FormResultFilesPort::AppendClkResultLine(const std::string& line) {
  EnsureResumed(MF_, true);
  station::AppendEndOfTestLine(MF_.Station.Run, station::ResultFileKind::Clk, line);
}

void FormResultFilesPort::ClearResultFileNames() {
  EnsureResumed(MF_, true);
  auto& run = MF_.Station.Run;
  station::ForgetRun(run);
  run.Files.RawFileName.clear();
  MF_.Station.Charts.PrevRawFile.clear();
  run.Files.ClkFileName.clear();
}

void FormResultFilesPort::ClearObjectNames() {
  MF_.Edit_ObjName->clear();
  MF_.Station.Charts.RawChartObjectName.clear();
  MF_.Station.Charts.AnalysisObjectName.clear();
}

void FormResultFilesPort::CloseResultFiles() {
  station::CloseResultFiles(MF_.Station.Run);
  SyncResultMemos(MF_);
}
