#include "app/main_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>
#include <clocale>
#include <vector>

#include "app/form_widgets.h"
#include "app/lifecycle.h"
#include "app/message_service.h"
#include "settings/settings_form.h"
#include "app/window_layout.h"
#include "charts/charts_form.h"
#include "run/run_form.h"

TMF::TMF(QWidget* parent) : TMF(Options{}, parent) {}

namespace {

// The station's look is applied before the window itself exists: a widget
// takes the application's font when it is made, so a window made first would
// keep the toolkit's default font, and every control in it.
QWidget* WithStationLook(QWidget* parent) {
  ApplyStationLook();
  return parent;
}

}  // namespace

TMF::TMF(const Options& options, QWidget* parent) : QWidget(WithStationLook(parent)) {
  if (options.Messages != nullptr) {
    messages_ = options.Messages;
  } else {
    ownMessages_ = std::make_unique<MessageService>(this);
    messages_ = ownMessages_.get();
  }
  BuildForm();
  StartUp();
}

TMF::~TMF() = default;

platform::UiLanguage TMF::UiLanguage() const {
  return platform::UiLanguageFromSelector(ComboBLang->currentText().toStdString());
}

// ---- Start-up ---------------------------------------------------------------

void TMF::StartUp() {
  // 1. The form and every control exist with their design values (BuildForm);
  //    the timers run from here on, also inside the message boxes below.
  // 2. The window stays invisible until step 10.
  // 3. Every number conversion of the program uses "." whatever the user's
  //    locale: the program's own conversions do not look at the locale, and
  //    the C library's are held to the "C" numeric rules here.
  std::setlocale(LC_NUMERIC, "C");
  // 4. The settings file restores the controls and data; the size and
  //    position it held are then kept to the screen, before anything is laid
  //    out or drawn at them. A run that was under way goes on from its state
  //    file beside the result files.
  LoadSettingsFile(*this);
  BoundRestoredPlacement();
  station::ResumeResultRecording(Station.Run);
  // 5. The object name goes into the titles of both charts.
  station::SetChartObjectNames(Station.Charts, Text(Edit_ObjName));
  // 6, 7. The result memos of the last run come back from their files.
  RestoreResultMemos();
  // 8. No log block has been seen in this run.
  Station.Link.LastLogBlockCopy.fill(0);
  // 9. Both charts are drawn; the analysis chart runs the first refresh pass.
  RedrawRawChart(*this);
  RedrawAnalysisChart(*this);
  // 10. Labels take the size of the texts the passes above gave them.
  FitLabels();
  show();
  SyncFrame();
}

void TMF::RestoreResultMemos() {
  auto& run = Station.Run;
  if (!run.Files.RawFileName.empty()) {
    station::ReloadResultMemo(station::ResultMemo::Raw, run.Files.RawFileName, run.MemoRwRz0, UiLanguage(),
                              Messages());
    ++run.MemoRwRz0Generation;
    // The cycle of the lines restored, and the file of the cycle before it.
    run.RawMemoCycle = DetectRawMemoCycle(*this);
    LoadPreviousRawCycle(*this, false);
  }
  if (!run.Files.ClkFileName.empty()) {
    station::ReloadResultMemo(station::ResultMemo::Clk, run.Files.ClkFileName, run.Memo_Ch1ClkRz, UiLanguage(),
                              Messages());
    ++run.ClkMemoGeneration;
  }
  SyncResultMemos(*this);
}

// ---- Window size and position -------------------------------------------------

QSize TMF::FrameExtents() const {
  const QSize frame = frameGeometry().size() - geometry().size();
  if (frame.width() > 0 || frame.height() > 0) return frame;
  return {station::kFrameAllowanceWidth, station::kFrameAllowanceHeight};
}

void TMF::ApplyMinimumSize() {
  const QSize frame = FrameExtents();
  setMinimumSize(station::kMinFormWidth - frame.width(), station::kMinFormHeight - frame.height());
}

bool TMF::SyncFrame() {
  const QSize frame = FrameExtents();
  if (frame == knownFrame_) return false;
  knownFrame_ = frame;
  ApplyMinimumSize();
  resize(requestedOuter_ - frame);
  FormResize();
  return true;
}

// A size or position from a damaged settings file must not make the window
// larger than the screen or put it out of reach. The bounded values replace
// the restored ones, so the next save writes them and the file heals. Sizes
// the operator sets later by resizing are not bounded here.
void TMF::BoundRestoredPlacement() {
  std::vector<station::ScreenRect> areas;
  const auto add = [&areas](const QScreen* s) {
    const QRect a = s->availableGeometry();
    areas.push_back({a.x(), a.y(), a.width(), a.height()});
  };
  const QScreen* own = screen();
  if (own != nullptr) add(own);
  for (const QScreen* s : QGuiApplication::screens()) {
    if (s != own) add(s);
  }
  auto& w = Station.MainWindow;
  const station::MainWindowState firstStart;
  const station::ScreenRect placed =
      station::BoundRestoredWindow({w.SavedFormLeft, w.SavedFormTop, FormWidth(), FormHeight()}, areas,
                                   firstStart.SavedFormLeft, firstStart.SavedFormTop);
  w.SavedFormLeft = placed.Left;
  w.SavedFormTop = placed.Top;
  if (placed.Height != FormHeight()) SetFormHeight(placed.Height);
  if (placed.Width != FormWidth()) SetFormWidth(placed.Width);
}

int TMF::FormHeight() const { return height() + FrameExtents().height(); }
int TMF::FormWidth() const { return width() + FrameExtents().width(); }
int TMF::FormTop() const { return y(); }
int TMF::FormLeft() const { return x(); }

void TMF::SetFormHeight(int h) {
  requestedOuter_.setHeight(std::max(h, station::kMinFormHeight));
  resize(width(), requestedOuter_.height() - FrameExtents().height());
  FormResize();
}

void TMF::SetFormWidth(int w) {
  requestedOuter_.setWidth(std::max(w, station::kMinFormWidth));
  resize(requestedOuter_.width() - FrameExtents().width(), height());
  FormResize();
}

void TMF::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (SyncFrame()) return;
  requestedOuter_ = QSize(FormWidth(), FormHeight());
  FormResize();
}

void TMF::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  SyncFrame();
}

void TMF::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  SyncFrame();
}

void TMF::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TMF::FormActivate() {
  auto& w = Station.MainWindow;
  if (w.RestorePositionPending == 0) return;
  SyncFrame();
  move(x(), w.SavedFormTop);
  move(w.SavedFormLeft, y());
  w.RestorePositionPending = 0;
}

// ---- Close -------------------------------------------------------------------

bool TMF::FormCloseQuery() {
  const station::CloseQueryInputs inputs{Station.Link.GroupLinked, Station.Link.GroupMode,
                                         Station.Tables.ProgramUsesTables, Station.Run.Parallel.ParallelRunActive};
  return station::MayCloseMainWindow(inputs, UiLanguage(), Messages());
}

void TMF::FormClose() {
  station::KeepWindowPosition(Station.MainWindow, CheckBoxSvMFPstn->isChecked(), FormTop(), FormLeft());
  CloseResultFilesOnFormClose(*this);
  SaveSettingsFile(*this);
}

void TMF::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}
