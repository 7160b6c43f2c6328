// The bindings of the main form: key filters of the numeric edits, timers
// and every event handler, each calling the operation of the subsystem that
// owns it.
//
// Toolkit semantics the subsystems rely on, set up here once:
// - A check box's click handler runs whenever its state changes, also when
//   code changes it (the settings load does): bound to toggled(bool).
// - A radio button's click handler runs when the button is set on, by the
//   operator or by code; setting it off runs nothing: bound to toggled(true).
//   Each radio group has its own parent (left axis, right axis, bottom axis,
//   result preview), so each is a group of its own.
// - Setting a list's selected index or the page control's page from code
//   runs no handler: list handlers are bound to activated (the operator's
//   choice only); the page-change handler is bound to currentChanged, and
//   code sets the page through SetActivePageSilently. An index outside a
//   list's items leaves nothing selected (SetItemIndexSilently).
// - Logic never reads isVisible() (false for every control of a page that is
//   not shown, and while the window is hidden): it reads the control's own
//   flag, !isHidden(), or keeps the state in the core.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "calibration/calibration_form.h"
#include "charts/charts_form.h"
#include "link/link_form.h"
#include "program/program_form.h"
#include "refresh/refresh_form.h"
#include "run/run_form.h"
#include "station/station_form.h"
#include "tables/tables_form.h"

void TMF::BindKeyFilters() {
  using station::KeyFilter;
  keyFilters_[0] = new KeyFilterHost(KeyFilter::Digits, this);
  keyFilters_[1] = new KeyFilterHost(KeyFilter::DigitsPoint, this);
  keyFilters_[2] = new KeyFilterHost(KeyFilter::DigitsMinusPoint, this);
  KeyFilterHost& digits = *keyFilters_[0];
  KeyFilterHost& point = *keyFilters_[1];
  KeyFilterHost& minus = *keyFilters_[2];

  digits.Bind(Edit_ClkSt);

  point.Bind(Tbl[TblI].EditMltTmTbl);
  point.Bind(Tbl[TblP].EditMltTmTbl);
  point.Bind(Tbl[TblR].EditMltVlTbl);
  point.Bind(Tbl[TblR].EditMltTmTbl);

  for (QLineEdit* e : {EditUObjMn, EditUObjMx, EditICHMx, EditIDCHMx, EditTObjMn, EditTObjMx, EditdU}) minus.Bind(e);
  for (StepRowWidgets& r : StepRows) {
    minus.Bind(r.EditPrm1Stp);
    minus.Bind(r.EditPrm2Stp);
    minus.Bind(r.EditPrm3Stp);
  }
  minus.Bind(Tbl[TblI].EditMltVlTbl);
  minus.Bind(Tbl[TblP].EditMltVlTbl);
  for (QLineEdit* e : {EditChrtRwUMax, EditChrtRwUMin, EditChrtRwIMax, EditChrtRwIMin, EditChrtRwPMax, EditChrtRwPMin,
                       EditChrtRwRMax, EditChrtRwRMin, EditChrtRwTMax, EditChrtRwTMin, EditChrtRwQMax, EditChrtRwQMin,
                       EditChrtRwEMax, EditChrtRwEMin, EditChrtRwEsrMax, EditChrtRwEsrMin}) {
    minus.Bind(e);
  }
  for (QLineEdit* e : {Edit_AnESR1, Edit_AnESR2, Edit_AnQ1, Edit_AnQ2, Edit_AnE1, Edit_AnE2, Edit_AnC1, Edit_AnC2,
                       Edit_AnIlk1, Edit_AnIlk2, Edit_AnEFq1, Edit_AnEFq2, Edit_AnEFe1, Edit_AnEFe2}) {
    minus.Bind(e);
  }
  minus.Bind(EditClVlTrue);
}

namespace {

template <typename Handler>
void OnClick(QPushButton* button, TMF* form, Handler handler) {
  QObject::connect(button, &QPushButton::clicked, form, [form, handler] { handler(*form); });
}

template <typename Handler>
void OnPanelClick(TPanel* panel, TMF* form, Handler handler) {
  QObject::connect(panel, &TPanel::clicked, form, [form, handler] { handler(*form); });
}

// A check box's handler: every change of its state.
template <typename Handler>
void OnCheckChange(QCheckBox* box, TMF* form, Handler handler) {
  QObject::connect(box, &QCheckBox::toggled, form, [form, handler](bool) { handler(*form); });
}

// A radio button's handler: when it is set on.
template <typename Handler>
void OnRadioOn(QRadioButton* radio, TMF* form, Handler handler) {
  QObject::connect(radio, &QRadioButton::toggled, form, [form, handler](bool on) {
    if (on) handler(*form);
  });
}

// A list's change handler: the operator's choice only.
template <typename Handler>
void OnListChoice(QComboBox* combo, TMF* form, Handler handler) {
  QObject::connect(combo, &QComboBox::activated, form, [form, handler](int) { handler(*form); });
}

template <typename Handler>
void OnTimer(QTimer* timer, TMF* form, Handler handler) {
  QObject::connect(timer, &QTimer::timeout, form, [form, handler] { handler(*form); });
}

}  // namespace

void TMF::WireHandlers() {
  // Timers
  OnTimer(Timer_100Hz, this, LinkCycle);
  OnTimer(TimerRdr, this, [](TMF& mf) {
    RefreshMainForm(mf);
    mf.FitLabels();
  });
  OnTimer(TimerConnect, this, TimerConnectTimer);
  OnTimer(ChrtRwTmr, this, ChrtRwTmrTimer);
  OnTimer(ChrtCkTmr, this, ChrtCkTmrTimer);

  connect(PageControl, &QTabWidget::currentChanged, this, [this](int) { PageControlChange(); });

  // Control strip and Tasks page
  OnClick(BStart, this, BStartClick);
  OnClick(B_Ch1Stop, this, B_Ch1StopClick);
  OnClick(B_Ch1File, this, B_Ch1FileClick);
  OnClick(B_PrgLoadCh1, this, B_PrgLoadCh1Click);
  OnClick(B_PrgSaveCh1, this, B_PrgSaveCh1Click);

  // Tables page
  OnClick(Tbl[TblI].ButtonFOpnTbl, this, ButtonFOpnTblIClick);
  OnClick(Tbl[TblP].ButtonFOpnTbl, this, ButtonFOpnTblPClick);
  OnClick(Tbl[TblR].ButtonFOpnTbl, this, ButtonFOpnTblRClick);
  OnClick(Tbl[TblI].ButtonFClsTbl, this, ButtonFClsTblIClick);
  OnClick(Tbl[TblP].ButtonFClsTbl, this, ButtonFClsTblPClick);
  OnClick(Tbl[TblR].ButtonFClsTbl, this, ButtonFClsTblRClick);

  // Graphs page and its floating groups
  OnPanelClick(Panel_ClrU, this, Panel_ClrUClick);
  OnPanelClick(Panel_ClrI, this, Panel_ClrIClick);
  OnPanelClick(Panel_ClrP, this, Panel_ClrPClick);
  OnPanelClick(Panel_ClrR, this, Panel_ClrRClick);
  OnPanelClick(Panel_ClrT, this, Panel_ClrTClick);
  OnPanelClick(Panel_ClrQ, this, Panel_ClrQClick);
  OnPanelClick(Panel_ClrE, this, Panel_ClrEClick);
  OnPanelClick(Panel_ClrEsr, this, Panel_ClrESRClick);
  OnPanelClick(Panel_ClrGnd, this, Panel_ClrGndClick);
  OnPanelClick(Panel_ClrGrid, this, Panel_ClrGridClick);
  OnListChoice(ComboBChrtRwPrmSlct, this, ComboBChrtRwPrmSlctChange);
  OnListChoice(ComboBRwClkCnt, this, ComboBRwClkCntChange);
  OnListChoice(ComboBRwDt, this, ComboBRwDtChange);
  OnCheckChange(CheckB_ChrtPnts, this, CheckB_ChrtPntsClick);
  OnClick(ButtonChrtRwbmp, this, ButtonChrtRwbmpClick);
  OnClick(Button_ChrtClr, this, Button_ChrtClrClick);
  OnClick(ButtonRAWOpn, this, ButtonRAWOpnClick);
  OnClick(ButtonRawViewM1000, this, ButtonRawViewM1000Click);
  OnClick(ButtonRawViewM100, this, ButtonRawViewM100Click);
  OnClick(ButtonRawViewM10, this, ButtonRawViewM10Click);
  OnClick(ButtonRawViewM1, this, ButtonRawViewM1Click);
  OnClick(ButtonRawViewP1, this, ButtonRawViewP1Click);
  OnClick(ButtonRawViewP10, this, ButtonRawViewP10Click);
  OnClick(ButtonRawViewP100, this, ButtonRawViewP100Click);
  OnClick(ButtonRawViewP1000, this, ButtonRawViewP1000Click);

  // Analysis page and its floating groups
  OnPanelClick(Panel_ClrAnLCh1, this, Panel_ClrAnLCh1Click);
  OnPanelClick(Panel_ClrAnRCh1, this, Panel_ClrAnRCh1Click);
  OnPanelClick(Panel_ClrAnGrid, this, Panel_ClrAnGridClick);
  OnPanelClick(Panel_ClrAnGnd, this, Panel_ClrAnGndClick);
  for (QCheckBox* box : {CheckB_AnChrtPnts, CheckB_Clk0Hd, CheckB_Clk1Hd}) OnCheckChange(box, this, CheckB_AnClick);
  OnRadioOn(RadioBAnLTa, this, RadioBAnLESRaClick);
  OnRadioOn(RadioBAnLESRa, this, RadioBAnLESRaClick);
  OnRadioOn(RadioBAnBTa, this, RadioBAnLESRaClick);
  OnRadioOn(RadioBAnLQ, this, RadioBAnLQClick);
  OnRadioOn(RadioBAnBN, this, RadioBAnLQClick);
  OnRadioOn(RadioBAnLE, this, RadioBAnLEClick);
  OnRadioOn(RadioBAnLC, this, RadioBAnLCClick);
  OnRadioOn(RadioBAnLESRc, this, RadioBAnLESRcClick);
  OnRadioOn(RadioBAnLESRd, this, RadioBAnLESRdClick);
  OnRadioOn(RadioBAnLIlk, this, RadioBAnLIlkClick);
  OnRadioOn(RadioBAnLEFq, this, RadioBAnLEFqClick);
  OnRadioOn(RadioBAnLEFe, this, RadioBAnLEFeClick);
  OnRadioOn(RadioBAnLNone, this, RadioBAnLNoneClick);
  OnRadioOn(RadioBAnRTa, this, RadioBAnRESRaClick);
  OnRadioOn(RadioBAnRESRa, this, RadioBAnRESRaClick);
  OnRadioOn(RadioBAnRQ, this, RadioBAnRQClick);
  OnRadioOn(RadioBAnRE, this, RadioBAnREClick);
  OnRadioOn(RadioBAnRC, this, RadioBAnRCClick);
  OnRadioOn(RadioBAnRESRc, this, RadioBAnRESRcClick);
  OnRadioOn(RadioBAnRESRd, this, RadioBAnRESRdClick);
  OnRadioOn(RadioBAnRIlk, this, RadioBAnRIlkClick);
  OnRadioOn(RadioBAnREFq, this, RadioBAnREFqClick);
  OnRadioOn(RadioBAnREFe, this, RadioBAnREFeClick);
  OnRadioOn(RadioBAnRNone, this, RadioBAnRNoneClick);
  OnClick(ButtonChrtCkBmp, this, ButtonChrtCkBmpClick);
  OnClick(BClkRzOpn, this, BClkRzOpnClick);

  // Settings page: link rows
  for (int n = 0; n < kAnalyzerCount; ++n) {
    const auto i = static_cast<std::size_t>(n);
    connect(BConnect_IP[i], &QPushButton::clicked, this, [this, n] { BConnect_IPClick(*this, n); });
    connect(BDisconnect_IP[i], &QPushButton::clicked, this, [this, n] { BDisconnect_IPClick(*this, n); });
    connect(CheckBAuto_IP[i], &QCheckBox::toggled, this, [this, n](bool) { CheckBAuto_IPClick(*this, n); });
    if (n > 0) connect(CheckB_IP[i], &QCheckBox::toggled, this, [this, n](bool) { CheckB_IPClick(*this, n); });
  }
  OnCheckChange(CheckB_Prll, this, CheckB_PrllClick);

  // Settings page: calibration
  OnClick(ButtonClStart, this, ButtonClStartClick);
  OnClick(ButtonClEn, this, ButtonClEnClick);
  OnClick(ButtonClAcpt, this, ButtonClAcptClick);
  OnClick(ButtonClNext, this, ButtonClNextClick);
  OnClick(ButtonClAbort, this, ButtonClAbortClick);
  for (int p = 0; p < station::kCalibPointCount; ++p) {
    const auto point = static_cast<station::CalibPoint>(p);
    auto* label = qobject_cast<TClickLabel*>(
        CalibrationPointLabels[static_cast<std::size_t>(station::CalibPointData(point).label)]);
    connect(label, &TClickLabel::clicked, this, [this, point] { LabelClPointClick(*this, point); });
  }
  connect(EditClVlTrue, &QLineEdit::textEdited, this, [this](const QString&) { EditClVlTrueChange(*this); });
}
