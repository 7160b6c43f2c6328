#include "charts/charts_form.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/main_form.h"
#include "app/palette.h"
#include "charts/analysis_chart.h"
#include "charts/chart_applier_form.h"
#include "charts/raw_chart.h"
#include "charts/result_viewer.h"
#include "platform/messages.h"
#include "platform/text_files.h"
#include "platform/work_thread.h"
#include "refresh/refresh_form.h"
#include "run/run_form.h"
#include "settings/settings_form.h"

namespace {

using station::AnalysisParam;

// A long cycle is read in parts of about this many milliseconds, each of
// this many lines at most, so that the link cycle waits no longer.
constexpr qint64 kReadSliceMs = 4;
constexpr std::size_t kReadPartLines = 4096;
// A redraw with more points than this is put on the chart in parts.
constexpr std::size_t kPointsAppliedAtOnce = station::kMostPlotPoints / 2;

// The timer that goes on reading a long cycle once the event loop has run.
QTimer& RawRedrawTimer(TMF& MF) { return FollowUpTimer(MF, "RawRedrawTimer", [&MF] { RedrawRawChart(MF); }); }

platform::UiLanguage LanguageOf(const TMF& MF) { return MF.UiLanguage(); }

station::RawChartInputs RawChartInputsOf(TMF& MF) {
  const station::RunState& run = MF.Station.Run;
  station::RawChartInputs in;
  in.current = {run.MemoRwRz0.Lines(), run.RawMemoCycle, run.MemoRwRz0Generation};
  // The previous cycle's lines change only with the current cycle's (a new
  // cycle moves them over, Start clears both, the viewer loads both).
  in.previous = {run.MemoRwRz1.Lines(), run.PrevRawMemoCycle, run.MemoRwRz0Generation};
  in.pair = MF.ComboBChrtRwPrmSlct->currentIndex();
  in.cycleMode = MF.ComboBRwClkCnt->currentIndex();
  in.thinLimit = MF.ComboBRwDt->currentIndex();
  in.points = MF.CheckB_ChrtPnts->isChecked();
  in.language = LanguageOf(MF);
  in.resolution = chartform::PlotResolutionOf(MF.ChrtRw);
  return in;
}

// Puts a redraw on the chart. The chart component lays its axes out again
// at every change of their scale and outlines every series again at every
// change of the plot, all on the window's thread, so a long cycle's redraw
// is put on in parts: the axes first (with the series emptied, so that
// nothing is outlined meanwhile), then one series per call. True when the
// chart shows the whole redraw; false when series are left for the next
// call. A redraw with few points is put on whole at once.
bool ApplyRawChart(TMF& MF, const station::RawChartModel& model) {
  using namespace chartform;
  const std::array<QLineSeries*, 4> series = {MF.ChrtRwSrsL0, MF.ChrtRwSrsR0, MF.ChrtRwSrsL1, MF.ChrtRwSrsR1};
  const bool axesChange = (model.left && AxisDiffers(MF.ChrtRwLeftAxis, *model.left)) ||
                          (model.right && AxisDiffers(MF.ChrtRwRightAxis, *model.right)) ||
                          (model.bottom && AxisDiffers(MF.ChrtRwBottomAxis, *model.bottom));
  if (axesChange) {
    for (QLineSeries* s : series) {
      if (s->count() != 0) s->clear();
    }
  }
  ApplyTitle(MF.ChrtRwChart, model.title);
  if (model.left) ApplyAxis(MF.ChrtRwLeftAxis, *model.left);
  if (model.right) ApplyAxis(MF.ChrtRwRightAxis, *model.right);
  if (model.bottom) ApplyAxis(MF.ChrtRwBottomAxis, *model.bottom);
  const std::array<QValueAxis*, 3> axes = {MF.ChrtRwLeftAxis, MF.ChrtRwRightAxis, MF.ChrtRwBottomAxis};
  ApplyFieldAndGrid(MF.ChrtRwChart, axes, model.field, model.grid);

  std::size_t points = 0;
  for (const station::ChartSeries& s : model.series) points += s.points.size();
  const bool inParts = points > kPointsAppliedAtOnce;
  bool partDone = inParts && axesChange;
  for (std::size_t k = 0; k < series.size(); ++k) {
    // A series the view gives no point keeps its colour.
    if (model.series[k].color) ApplySeriesColor(series[k], *model.series[k].color);
    ApplyMarkers(series[k], model.markersVisible, model.field);
    // Already reduced to the plot's pixels.
    if (ShowsPoints(series[k], model.series[k].points)) continue;
    if (partDone) return false;
    ReplacePoints(series[k], model.series[k].points);
    partDone = inParts;
  }
  return true;
}

// The checked radio button of one side, in the order of the quantities.
std::optional<AnalysisParam> CheckedParam(const std::array<QRadioButton*, station::kAnalysisParamCount>& radios) {
  for (std::size_t k = 0; k < radios.size(); ++k) {
    if (radios[k]->isChecked()) return static_cast<AnalysisParam>(k);
  }
  return std::nullopt;
}

station::AnalysisChartInputs AnalysisChartInputsOf(TMF& MF) {
  station::AnalysisChartInputs in;
  in.lines = MF.Station.Run.Memo_Ch1ClkRz.Lines();
  in.left = LeftAnalysisParam(MF);
  in.right = RightAnalysisParam(MF);
  in.byCycle = MF.RadioBAnBN->isChecked();
  in.byTa = MF.RadioBAnBTa->isChecked();
  in.hideCycle0 = MF.CheckB_Clk0Hd->isChecked();
  in.hideCycle1 = MF.CheckB_Clk1Hd->isChecked();
  return in;
}

bool RunColorDialog(TColorDialog& dialog, QWidget* parent) { return dialog.Execute(parent); }
bool RunFileDialog(TFileDialog& dialog, QWidget* parent) { return dialog.Execute(parent); }

}  // namespace

std::optional<AnalysisParam> LeftAnalysisParam(TMF& MF) {
  return CheckedParam({MF.RadioBAnLTa, MF.RadioBAnLESRa, MF.RadioBAnLQ, MF.RadioBAnLE, MF.RadioBAnLC, MF.RadioBAnLESRc,
                       MF.RadioBAnLESRd, MF.RadioBAnLIlk, MF.RadioBAnLEFq, MF.RadioBAnLEFe, MF.RadioBAnLNone});
}

std::optional<AnalysisParam> RightAnalysisParam(TMF& MF) {
  return CheckedParam({MF.RadioBAnRTa, MF.RadioBAnRESRa, MF.RadioBAnRQ, MF.RadioBAnRE, MF.RadioBAnRC, MF.RadioBAnRESRc,
                       MF.RadioBAnRESRd, MF.RadioBAnRIlk, MF.RadioBAnREFq, MF.RadioBAnREFe, MF.RadioBAnRNone});
}

// ---- Raw chart ---------------------------------------------------------------------

void RedrawRawChart(TMF& MF) {
  station::ChartState& charts = MF.Station.Charts;
  QTimer& more = RawRedrawTimer(MF);
  const station::RawChartInputs in = RawChartInputsOf(MF);
  QElapsedTimer slice;
  slice.start();
  bool readNow = false;
  while (!station::AdvanceRawChart(charts, in, kReadPartLines)) {
    readNow = true;
    if (slice.elapsed() >= kReadSliceMs) break;
  }
  // What was read in parts goes on the chart in a call of its own.
  if (readNow || !ApplyRawChart(MF, station::BuildRawChart(charts, in))) {
    more.start();
  } else {
    more.stop();
  }
}

bool RawChartRedrawPending(TMF& MF) { return RawRedrawTimer(MF).isActive(); }

void RefreshRawChartIfVisible(TMF& MF) {
  if (station::RawChartRedrawDue(MF.Station.Charts, MF.PageControl->currentWidget() == MF.TabSheetCharts)) {
    RedrawRawChart(MF);
  }
}

void ChrtRwTmrTimer(TMF& MF) { station::CountDownRawRedrawThrottle(MF.Station.Charts); }

// ---- Analysis chart --------------------------------------------------------------------

void RedrawAnalysisChart(TMF& MF) {
  station::ChartState& charts = MF.Station.Charts;
  station::CancelAnalysisRedraw(charts);
  MF.ChrtCkTmr->stop();
  // Titles, vertical ranges, markers and colours come from the pass.
  RefreshMainForm(MF);
  const station::AnalysisChartModel model = station::BuildAnalysisChart(charts, AnalysisChartInputsOf(MF));
  if (model.bottom) chartform::ApplyAxis(MF.ChrtCkBottomAxis, *model.bottom);
  using chartform::PlotGrid;
  chartform::ApplyPoints(MF.SrsAnL, model.left.points, PlotGrid(MF.ChrtCk, MF.ChrtCkBottomAxis, MF.ChrtCkLeftAxis));
  chartform::ApplyPoints(MF.SrsAnR, model.right.points, PlotGrid(MF.ChrtCk, MF.ChrtCkBottomAxis, MF.ChrtCkRightAxis));
}

void ArmAnalysisRedrawTimer(TMF& MF, int intervalMs) {
  station::ChartState& charts = MF.Station.Charts;
  // A timer stopped from outside is no longer armed.
  if (!MF.ChrtCkTmr->isActive()) station::CancelAnalysisRedraw(charts);
  if (!station::ArmAnalysisRedraw(charts, static_cast<std::uint32_t>(std::max(intervalMs, 0)))) return;
  MF.ChrtCkTmr->start(static_cast<int>(charts.AnalysisRedrawIntervalMs));
}

void ChrtCkTmrTimer(TMF& MF) { RedrawAnalysisChart(MF); }

// ---- Colours, options, images --------------------------------------------------------------

void ChooseChartColor(TMF& MF, station::ColorPanel panel, const ColorDialogRunner& runDialog) {
  if (!runDialog(*MF.ColorDialog, &MF)) return;
  const station::ColorPanelEffect effect =
      station::SetColorPanelEntry(MF.Station.Charts, panel, FromQColor(MF.ColorDialog->Color));
  RefreshMainForm(MF);
  if (effect.analysisChart) {
    RedrawAnalysisChart(MF);
  } else {
    RedrawRawChart(MF);
  }
  if (effect.saveSettings) SaveSettingsFile(MF);
}

void Panel_ClrUClick(TMF& MF) { ChooseChartColor(MF, station::ColorPanel::U, RunColorDialog); }
void Panel_ClrIClick(TMF& MF) { ChooseChartColor(MF, station::ColorPanel::I, RunColorDialog); }
void Panel_ClrPClick(TMF& MF) { ChooseChartColor(MF, station::ColorPanel::P, RunColorDialog); }
void Panel_ClrRClick(TMF& MF) { ChooseChartColor(MF, station::ColorPanel::R, RunColorDialog); }
void Panel_ClrTClick(TMF& MF) { ChooseChartColor(MF, station::ColorPanel::T, RunColorDialog); }
void Panel_ClrQClick(TMF& MF) { ChooseChartColor(MF, station::ColorPanel::Q, RunColorDialog); }
void Panel_ClrEClick(TMF& MF) { ChooseChartColor(MF, station::ColorPanel::E, RunColorDialog); }
void Panel_ClrESRClick(TMF& MF) { ChooseChartColor(MF, station::ColorPanel::Esr, RunColorDialog); }
void Panel_ClrGndClick(TMF& MF) { ChooseChartColor(MF, station::ColorPanel::Field, RunColorDialog); }
void Panel_ClrGridClick(TMF& MF) { ChooseChartColor(MF, station::ColorPanel::Grid, RunColorDialog); }
void Panel_ClrAnLCh1Click(TMF& MF) { ChooseChartColor(MF, station::ColorPanel::AnalysisLeft, RunColorDialog); }
void Panel_ClrAnRCh1Click(TMF& MF) { ChooseChartColor(MF, station::ColorPanel::AnalysisRight, RunColorDialog); }
void Panel_ClrAnGridClick(TMF& MF) { ChooseChartColor(MF, station::ColorPanel::AnalysisGrid, RunColorDialog); }
void Panel_ClrAnGndClick(TMF& MF) { ChooseChartColor(MF, station::ColorPanel::AnalysisField, RunColorDialog); }

void ComboBChrtRwPrmSlctChange(TMF& MF) {
  RefreshMainForm(MF);
  RedrawRawChart(MF);
}
void ComboBRwClkCntChange(TMF& MF) {
  RefreshMainForm(MF);
  RedrawRawChart(MF);
}
void ComboBRwDtChange(TMF& MF) {
  RefreshMainForm(MF);
  RedrawRawChart(MF);
}
void CheckB_ChrtPntsClick(TMF& MF) { RedrawRawChart(MF); }

// The Analysis page's boxes and radio buttons: each redraws the chart and
// does nothing else (the quantity is read from the buttons by the redraw).
void CheckB_AnClick(TMF& MF) { RedrawAnalysisChart(MF); }
void RadioBAnLESRaClick(TMF& MF) { RedrawAnalysisChart(MF); }
void RadioBAnLQClick(TMF& MF) { RedrawAnalysisChart(MF); }
void RadioBAnLEClick(TMF& MF) { RedrawAnalysisChart(MF); }
void RadioBAnLCClick(TMF& MF) { RedrawAnalysisChart(MF); }
void RadioBAnLESRcClick(TMF& MF) { RedrawAnalysisChart(MF); }
void RadioBAnLESRdClick(TMF& MF) { RedrawAnalysisChart(MF); }
void RadioBAnLIlkClick(TMF& MF) { RedrawAnalysisChart(MF); }
void RadioBAnLEFqClick(TMF& MF) { RedrawAnalysisChart(MF); }
void RadioBAnLEFeClick(TMF& MF) { RedrawAnalysisChart(MF); }
void RadioBAnLNoneClick(TMF& MF) { RedrawAnalysisChart(MF); }
void RadioBAnRESRaClick(TMF& MF) { RedrawAnalysisChart(MF); }
void RadioBAnRQClick(TMF& MF) { RedrawAnalysisChart(MF); }
void RadioBAnREClick(TMF& MF) { RedrawAnalysisChart(MF); }
void RadioBAnRCClick(TMF& MF) { RedrawAnalysisChart(MF); }
void RadioBAnRESRcClick(TMF& MF) { RedrawAnalysisChart(MF); }
void RadioBAnRESRdClick(TMF& MF) { RedrawAnalysisChart(MF); }
void RadioBAnRIlkClick(TMF& MF) { RedrawAnalysisChart(MF); }
void RadioBAnREFqClick(TMF& MF) { RedrawAnalysisChart(MF); }
void RadioBAnREFeClick(TMF& MF) { RedrawAnalysisChart(MF); }
void RadioBAnRNoneClick(TMF& MF) { RedrawAnalysisChart(MF); }

void SaveChartImage(TMF& MF, QChartView* chart, const FileDialogRunner& runDialog) {
  TFileDialog& dialog = *MF.ChrtPctSaveDialog;
  if (!runDialog(dialog, &MF) || dialog.FileName.isEmpty()) return;
  QString path = dialog.FileName;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".bmp");

  QImage image(chart->size(), QImage::Format_RGB32);
  bool saved = !image.isNull();
  if (saved) {
    image.fill(Qt::white);
    QPainter painter(&image);
    chart->render(&painter);
    painter.end();
    // A Windows bitmap whatever extension the name was given.
    QImageWriter writer(path, "bmp");
    saved = writer.write(image);
  }
  if (!saved) {
    platform::ShowInLanguage(MF.Messages(), MF.UiLanguage(), "  The image of the graphs could not be saved!",
                             "  Изображение графиков сохранить не удалось!");
  }
}

void ButtonChrtRwbmpClick(TMF& MF) { SaveChartImage(MF, MF.ChrtRw, RunFileDialog); }
void ButtonChrtCkBmpClick(TMF& MF) { SaveChartImage(MF, MF.ChrtCk, RunFileDialog); }

// ---- The result viewer ----------------------------------------------------------------------

namespace {

// A read lasting longer than this shows the reading indication; the
// indication looks again at this period whether the work goes on.
constexpr qint64 kReadMomentMs = 250;
constexpr int kIndicationTickMs = 100;

bool GraphsPageActive(TMF& MF) { return MF.PageControl->currentWidget() == MF.TabSheetCharts; }

// The viewer over the station's state. A commit reads no file: the reader is
// only there to complete the viewer.
struct FormViewer {
  explicit FormViewer(TMF& MF) : viewer{MF.Station.Run, MF.Station.Charts, disk} {}
  station::DiskResultFiles disk;
  station::ResultViewer viewer;
};

void ShowViewerMessage(TMF& MF, const station::ViewerOutcome& out) {
  if (out.message) platform::ShowInLanguage(MF.Messages(), MF.UiLanguage(), out.message->en, out.message->ru);
}
void RedrawCharts(TMF& MF, const station::ViewerOutcome& out) {
  if (out.redrawRawChart) RedrawRawChart(MF);
  if (out.redrawAnalysisChart) RedrawAnalysisChart(MF);
}
void SyncMemoViews(TMF& MF, const station::ViewerOutcome& out) {
  if (out.rawMemosChanged || out.clkMemoChanged) SyncResultMemos(MF);
}

// One viewer operation as it runs: the read of its files (on the reader
// thread) and its commit (on the window's thread). An operation that reads
// no file (Cancel, Clear, a page refused) is committed at once.
struct ViewerJob {
  bool readsFiles = false;
  std::function<void(station::IResultFileReader&)> read;
  std::function<station::ViewerOutcome(station::ResultViewer&)> commit;
};
// Makes an operation's job when its turn comes, from the viewer as it then
// stands.
using ViewerRequest = std::function<ViewerJob(TMF&)>;

// The viewer's operations run one after another in the order the operator
// asked for them, each from the viewer as the one before left it, so that
// the memos never mix two files. Files are read and split on a thread of
// their own while the window goes on; what was read is taken into the
// viewer in steps that cost the same for any length (the memo views too:
// they read the lists where they are), the lines it replaces are let go of
// on a thread of their own, and the charts follow in parts as they do for
// any change. A read that lasts shows the reading indication on the Graphs
// page until the chart has drawn what it read.
class ViewerReads final : public QObject {
 public:
  static constexpr const char* kName = "ViewerReads";

  explicit ViewerReads(TMF& MF) : QObject(&MF), MF_(MF) {
    setObjectName(QString::fromLatin1(kName));
    indication_.setInterval(kIndicationTickMs);
    connect(&indication_, &QTimer::timeout, this, [this] { Indicate(); });
  }

  void Enqueue(ViewerRequest request) {
    queue_.push_back(std::move(request));
    RunNext();
  }
  bool Busy() const { return running_ || !queue_.empty(); }

 private:
  void RunNext() {
    while (!running_ && !queue_.empty()) {
      const ViewerRequest request = std::move(queue_.front());
      queue_.pop_front();
      auto job = std::make_shared<ViewerJob>(request(MF_));
      if (!job->readsFiles) {
        // At once, as the handler of the click: the memo views follow, the
        // charts are redrawn, then the message is shown (its box keeps the
        // timers running on data already consistent).
        const station::ViewerOutcome out = Commit(std::move(job));
        SyncMemoViews(MF_, out);
        RedrawCharts(MF_, out);
        ShowViewerMessage(MF_, out);
        continue;
      }
      running_ = true;
      if (!indication_.isActive()) {
        since_.start();
        indication_.start();
      }
      // The job goes to the reader thread, back to this one and on to the
      // release thread, moved at each step, never copied.
      thread_.Post([this, job]() mutable {
        job->read(disk_);
        Later([this, job = std::move(job)]() mutable { ReadDone(std::move(job)); });
      });
    }
    if (!Busy()) Indicate();
  }

  // Runs f on the window's thread as an event of its own.
  template <typename F>
  void Later(F f) {
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
  }

  // The job's files are read: it is committed and the memo views show the
  // lists it put in place; then, each in an event of its own so that none
  // holds the window long, the charts begin their redraws, and the message
  // and the next operation follow.
  void ReadDone(std::shared_ptr<ViewerJob> job) {
    const station::ViewerOutcome out = Commit(std::move(job));
    SyncMemoViews(MF_, out);
    Later([this, out] {
      RedrawCharts(MF_, out);
      Later([this, out] {
        ShowViewerMessage(MF_, out);
        running_ = false;
        RunNext();
      });
    });
  }

  // Commits the job. What the job and the memos held is let go of on a
  // thread of its own.
  station::ViewerOutcome Commit(std::shared_ptr<ViewerJob> job) {
    FormViewer v(MF_);
    station::ViewerOutcome out = job->commit(v.viewer);
    if (job->readsFiles || !out.released.empty()) {
      auto released = std::make_shared<std::vector<platform::LineList>>(std::move(out.released));
      release_.Post([job = std::move(job), released = std::move(released)] {});
      out.released.clear();
    }
    return out;
  }

  // The indication shows while the viewer reads, or the raw chart draws
  // what it read, once that has lasted more than a moment.
  void Indicate() {
    const bool working = Busy() || RawChartRedrawPending(MF_);
    const bool shown = working && since_.isValid() && since_.elapsed() >= kReadMomentMs;
    if (MF_.LabelRawViewRd->isHidden() == shown) {
      MF_.LabelRawViewRd->setVisible(shown);
      MF_.ProgressBarRawViewRd->setVisible(shown);
    }
    if (!working) {
      indication_.stop();
      since_.invalidate();
    }
  }

  TMF& MF_;
  std::deque<ViewerRequest> queue_;
  bool running_ = false;
  QTimer indication_;
  QElapsedTimer since_;
  station::DiskResultFiles disk_;  // the reader thread's
  // The reader thread, and the thread that lets go of what was read and
  // replaced (apart, so that no read waits for it); both stop before the
  // rest goes.
  platform::WorkThread release_;
  platform::WorkThread thread_;
};

ViewerReads& Reads(TMF& MF) {
  QObject* found = MF.findChild<QObject*>(QString::fromLatin1(ViewerReads::kName), Qt::FindDirectChildrenOnly);
  if (auto* reads = dynamic_cast<ViewerReads*>(found)) return *reads;
  return *new ViewerReads(MF);
}

// The file chosen in an open dialog; none when it was cancelled.
std::optional<std::string> ChosenFile(TMF& MF, TFileDialog& dialog, const FileDialogRunner& runDialog) {
  if (!runDialog(dialog, &MF)) return std::nullopt;
  return dialog.FileName.toStdString();
}

bool NamesAFile(const std::optional<std::string>& chosen) { return chosen && !chosen->empty(); }

void StepRawView(TMF& MF, std::int32_t step) {
  Reads(MF).Enqueue([step](TMF& MF) {
    FormViewer v(MF);
    ViewerJob job;
    const std::optional<station::RawPageStart> from = station::RawViewPageStart(v.viewer, step);
    if (!from) {
      job.commit = [](station::ResultViewer&) { return station::ViewerOutcome{}; };
      return job;
    }
    auto read = std::make_shared<station::RawPageRead>();
    job.readsFiles = true;
    job.read = [read, from = *from](station::IResultFileReader& files) { *read = station::ReadRawViewPage(files, from); };
    job.commit = [read](station::ResultViewer& v) { return station::CommitRawViewPage(v, *read); };
    return job;
  });
}

}  // namespace

std::int32_t DetectRawMemoCycle(TMF& MF) { return station::DetectRawMemoCycle(MF.Station.Run.MemoRwRz0.Lines()); }

bool LoadPreviousRawCycle(TMF& MF, bool fromViewer) {
  FormViewer v(MF);
  return station::LoadPreviousRawCycle(v.viewer, fromViewer);
}

bool ResultViewerBusy(TMF& MF) { return Reads(MF).Busy(); }

void Button_ChrtClrClick(TMF& MF) {
  Reads(MF).Enqueue([](TMF& MF) {
    ViewerJob job;
    job.commit = [&MF](station::ResultViewer& v) {
      const station::LinkState& link = MF.Station.Link;
      return station::ClearRawChart(v, link.GroupLinked != 0 && link.GroupMode == station::ModeIdle);
    };
    return job;
  });
}

void OpenRawResults(TMF& MF, const FileDialogRunner& runDialog) {
  // Refused while a result file is chosen, before the dialog shows.
  if (!MF.Station.Run.Files.RawFileName.empty()) return;
  const std::optional<std::string> chosen = ChosenFile(MF, *MF.OpenDialogRawRz, runDialog);
  Reads(MF).Enqueue([chosen](TMF& MF) {
    auto read = std::make_shared<station::RawOpenRead>();
    read->chosen = chosen;
    ViewerJob job;
    job.readsFiles = NamesAFile(chosen);
    job.read = [read, chosen](station::IResultFileReader& files) { *read = station::ReadRawResultFile(files, chosen); };
    job.commit = [read, &MF](station::ResultViewer& v) {
      station::ViewerOutcome out = station::CommitRawResultFile(v, *read);
      // A file shown is drawn as soon as it is read, not at the next
      // periodic redraw.
      if (out.rawMemosChanged && GraphsPageActive(MF)) out.redrawRawChart = true;
      return out;
    };
    return job;
  });
}

void OpenClkResults(TMF& MF, const FileDialogRunner& runDialog) {
  if (!MF.Station.Run.Files.RawFileName.empty()) return;
  const std::optional<std::string> chosen = ChosenFile(MF, *MF.OpenDialogClkRz, runDialog);
  Reads(MF).Enqueue([chosen](TMF&) {
    auto read = std::make_shared<station::ClkOpenRead>();
    read->chosen = chosen;
    ViewerJob job;
    job.readsFiles = NamesAFile(chosen);
    job.read = [read, chosen](station::IResultFileReader& files) { *read = station::ReadClkResultFile(files, chosen); };
    job.commit = [read](station::ResultViewer& v) { return station::CommitClkResultFile(v, *read); };
    return job;
  });
}

void ButtonRAWOpnClick(TMF& MF) { OpenRawResults(MF, RunFileDialog); }
void ButtonRawViewM1000Click(TMF& MF) { StepRawView(MF, -1000); }
void ButtonRawViewM100Click(TMF& MF) { StepRawView(MF, -100); }
void ButtonRawViewM10Click(TMF& MF) { StepRawView(MF, -10); }
void ButtonRawViewM1Click(TMF& MF) { StepRawView(MF, -1); }
void ButtonRawViewP1Click(TMF& MF) { StepRawView(MF, 1); }
void ButtonRawViewP10Click(TMF& MF) { StepRawView(MF, 10); }
void ButtonRawViewP100Click(TMF& MF) { StepRawView(MF, 100); }
void ButtonRawViewP1000Click(TMF& MF) { StepRawView(MF, 1000); }
void BClkRzOpnClick(TMF& MF) { OpenClkResults(MF, RunFileDialog); }
