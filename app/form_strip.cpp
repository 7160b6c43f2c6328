// The frame of the main form: the page control and its seven pages, the
// control strip below it, the timers, and the design size and place.

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include "app/form_build.h"
#include "app/form_widgets.h"
#include "app/main_form.h"
#include "app/window_layout.h"

using namespace formbuild;

namespace {

QWidget* AddPage(QTabWidget* pages, const char* name, const char* caption) {
  auto* page = new QWidget(pages);
  page->setObjectName(QString::fromLatin1(name));
  pages->addTab(page, QString::fromLatin1(caption));
  return page;
}

QTimer* MakeTimer(QObject* parent, const char* name, int intervalMs, bool running) {
  auto* timer = new QTimer(parent);
  timer->setObjectName(QString::fromLatin1(name));
  timer->setInterval(intervalMs);
  if (running) timer->start();
  return timer;
}

}  // namespace

// Builds the whole form in a fixed order. The seven pages exist before the Build…Page calls fill
// them. The timers exist before WireHandlers connects their timeouts. Every page's edits exist
// before BindKeyFilters binds them.
void TMF::BuildForm() {
  setObjectName(QStringLiteral("MF"));
  setWindowTitle(QString::fromUtf8(kApplicationTitle));

  // The page control is a child of the form, which owns it and every page added to it.
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setGeometry(0, 0, station::kMinFormWidth - 16, station::kMinFormHeight - 102);
  // Tabs appear in call order, so Tasks is index 0 and State is index 6.
  TabSheetTasks = AddPage(PageControl, "TabSheetTasks", "Tasks");
  TabSheetTables = AddPage(PageControl, "TabSheetTables", "Tables");
  TabSheetCharts = AddPage(PageControl, "TabSheetCharts", "Graphs");
  TabSheetResults = AddPage(PageControl, "TabSheetResults", "Results");
  TabSheetAnalysis = AddPage(PageControl, "TabSheetAnalysis", "Analysis");
  TabSheetSettings = AddPage(PageControl, "TabSheetSettings", "Settings");
  TabSheetState = AddPage(PageControl, "TabSheetState", "State");

  // An empty label at the form's origin, hidden from the start.
  LabelTstFName = Label(this, QStringLiteral("LabelTstFName"), QString(), 0, 0);
  LabelTstFName->hide();

  // Both dialogs are QObject children of the form and keep their settings between runs. The filter
  // is written in the "description|patterns" notation, and TFileDialog::Execute converts it.
  ColorDialog = new TColorDialog("ColorDialog", this);
  ChrtPctSaveDialog = new TFileDialog(TFileDialog::Kind::Save, "ChrtPctSaveDialog", this);
  ChrtPctSaveDialog->Title = QStringLiteral("Selecting a file to save the image of graphs");
  ChrtPctSaveDialog->Filter = QStringLiteral("Image (*.bmp)|*.bmp");
  ChrtPctSaveDialog->DefaultExt = QStringLiteral("bmp");

  BuildControlStrip();
  BuildTasksPage();
  BuildTablesPage();
  BuildChartsPage();
  BuildResultsPage();
  BuildAnalysisPage();
  BuildSettingsPage();
  BuildStatePage();
  BuildTimers();
  BindKeyFilters();
  WireHandlers();

  // Collected after every Build step, so labels of all pages are included. Word-wrapped labels and
  // labels showing a picture are left out.
  for (QLabel* label : findChildren<QLabel*>()) {
    if (!label->wordWrap() && label->pixmap().isNull()) autoSizeLabels_.push_back(label);
  }

  // Design size (the minimum) and place (centred on the screen); the first
  // activation moves the window to the saved place.
  knownFrame_ = FrameExtents();
  // The requested outer size is stored before ApplyMinimumSize, which runs next. The window then
  // starts at its minimum size.
  requestedOuter_ = QSize(station::kMinFormWidth, station::kMinFormHeight);
  ApplyMinimumSize();
  resize(minimumSize());
  // With no primary screen the window keeps the toolkit's default place.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Centres with integer division. For example, an area 1920 wide at x 0 and a form 900 wide
    // give x 510. A form wider than the area gets a negative offset.
    move(area.x() + (area.width() - station::kMinFormWidth) / 2,
         area.y() + (area.height() - station::kMinFormHeight) / 2);
  }
  // WireHandlers has already connected currentChanged by now. Setting the page silently keeps
  // PageControlChange from running, so FormResize is called directly instead.
  SetActivePageSilently(PageControl, PageControl->indexOf(TabSheetCharts));
  FormResize();
}

void TMF::BuildControlStrip() {
  GroupBxCtrl = Group(this, QStringLiteral("GroupBxCtrl"), QStringLiteral(" Control "), 0, 517, 875, 63);
  QWidget* g = GroupBxCtrl;
  BStart = Button(g, QStringLiteral("BStart"), QStringLiteral("Start"), 6, 16, 76, 21);
  B_Ch1Stop = Button(g, QStringLiteral("B_Ch1Stop"), QStringLiteral("Stop"), 6, 39, 76, 21);
  // Both buttons start disabled, and nothing in this file enables them.
  BStart->setEnabled(false);
  B_Ch1Stop->setEnabled(false);

  LabelCtrlMd = Label(g, QStringLiteral("LabelCtrlMd"), QStringLiteral("Mode:"), 90, 17);
  // Each BoldLabel has no text and sits on the same row (same y) as the caption to its left.
  LabelCh1Mode = BoldLabel(g, QStringLiteral("LabelCh1Mode"), 142, 17);
  LabelCtrlCycle = Label(g, QStringLiteral("LabelCtrlCycle"), QStringLiteral("Cycle:"), 90, 31);
  LabelCh1ClkNm = BoldLabel(g, QStringLiteral("LabelCh1ClkNm"), 142, 31);
  LabelCtrlStp = Label(g, QStringLiteral("LabelCtrlStp"), QStringLiteral("Step:"), 206, 31);
  LabelCh1StpNm = BoldLabel(g, QStringLiteral("LabelCh1StpNm"), 238, 31);
  LabelCtrlOj = Label(g, QStringLiteral("LabelCtrlOj"), QStringLiteral("Object:"), 90, 45);
  LabelObjState = BoldLabel(g, QStringLiteral("LabelObjState"), 142, 45);

  LabelURng = Label(g, QStringLiteral("LabelURng"), QStringLiteral("Voltage:"), 270, 17);
  LabelUObj = BoldLabel(g, QStringLiteral("LabelUObj"), 382, 17);
  LabelIRng = Label(g, QStringLiteral("LabelIRng"), QStringLiteral("Current:"), 270, 31);
  LabelIObj = BoldLabel(g, QStringLiteral("LabelIObj"), 382, 31);
  LabelCtrlT = Label(g, QStringLiteral("LabelCtrlT"), QStringLiteral("Temperature:"), 270, 45);
  LabelObjT = BoldLabel(g, QStringLiteral("LabelObjT"), 382, 45);
}

void TMF::BuildTimers() {
  // Created stopped, so its timer type can be set before the first start. A 10 ms interval gives
  // 100 ticks a second.
  Timer_100Hz = MakeTimer(this, "Timer_100Hz", 10, false);
  // The link cycle counts its time-outs in cycles: a coarse timer would
  // stretch them by its slack.
  Timer_100Hz->setTimerType(Qt::PreciseTimer);
  Timer_100Hz->start();
  // These start at once. Their timeouts are delivered through the event loop, so they reach the
  // handlers WireHandlers connects later in BuildForm. TimerRdr's handler refreshes the form and
  // fits the labels.
  TimerRdr = MakeTimer(this, "TimerRdr", 200, true);
  TimerConnect = MakeTimer(this, "TimerConnect", 1000, true);
  ChrtRwTmr = MakeTimer(this, "ChrtRwTmr", 100, true);
  // Left stopped; it fires only after something starts it.
  ChrtCkTmr = MakeTimer(this, "ChrtCkTmr", 1000, false);
  // The deferred analysis chart redraw fires once per arming, 2000 ms after
  // it (a coarse timer may fire up to 5% early).
  ChrtCkTmr->setSingleShot(true);
  ChrtCkTmr->setTimerType(Qt::PreciseTimer);
}
