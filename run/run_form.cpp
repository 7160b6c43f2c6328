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
#include "charts/charts_form.h"
#include "platform/messages.h"
#include "settings/settings_form.h"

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

// What the logger needs of the form in an operator's action: the header
// inputs as the controls stand, messages shown at once.
class FormRecorderHost final : public station::IRecorderHost {
 public:
  explicit FormRecorderHost(TMF& MF) : MF_(MF) {}

  station::ResultHeaderInputs RawHeaderInputs() override { return ResultHeaderInputsOf(MF_); }
  void ArmAnalysisRedrawTimer(int ms) override { ::ArmAnalysisRedrawTimer(MF_, ms); }
  void Report(const std::string& text) override { MF_.Messages().Show(text); }

 private:
  TMF& MF_;
};

// One action's worth of logger context, read from the controls now.
struct FormRecording {
  explicit FormRecording(TMF& MF)
      : settings(RecorderSettingsOf(MF)), host(MF), context{MF.Station.Run, settings, MF.Station.Program, host} {}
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

station::ResultHeaderInputs ResultHeaderTextsOf(TMF& MF) {
  station::ResultHeaderInputs in;
  in.MasterAddress = Text(MF.Edit_IP[0]);
  in.ObjectName = Text(MF.Edit_ObjName);
  in.CycleCountText = Text(MF.Edit_ClkSt);
  in.LimitTexts = {Text(MF.EditUObjMn), Text(MF.EditUObjMx), Text(MF.EditICHMx),
                   Text(MF.EditIDCHMx), Text(MF.EditTObjMn), Text(MF.EditTObjMx)};
  in.PeriodText = MF.ComboB_Ch1RAWPrd->currentText().toStdString();
  in.Format = station::TimeFormatFromItemText(MF.ComboB_TmFrmt->currentText().toStdString());
  in.UiLanguage = MF.UiLanguage();
  return in;
}

station::ResultHeaderInputs ResultHeaderInputsOf(TMF& MF) {
  station::ResultHeaderInputs in = ResultHeaderTextsOf(MF);
  in.Model = MF.Station.Link.AnalyzerModel[0];
  in.ParallelCount = MF.Station.Link.ParallelCount;
  in.Descriptions = MF.Station.Program.StepDescription;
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

// Start and Stop come with the test runs themselves.
void BStartClick(TMF&) {}
void B_Ch1StopClick(TMF&) {}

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
    MF.Station.Charts.ViewedRawFile.clear();
    MF.Station.Charts.ViewedRawCycle = -1;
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

void CommitAndCloseResultFiles(TMF& MF) {
  FormRecording r(MF);
  station::CommitAndCloseResultFiles(r.context);
}
