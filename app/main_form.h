#pragma once
// The station's one main window, TMF, and its single instance MF.
//
// Every control of the window is a public member named as the system names
// the component (its objectName is the same name), so that every subsystem
// reaches it through the form: MF.BStart, MF.EditPASSWORD, MF.ChrtRw.
// Numbered families are arrays:
// - step rows: StepRows[k - 1] holds the 17 controls of row k (NN = k);
// - link rows: Edit_IP[n], BConnect_IP[n], BDisconnect_IP[n], CheckBAuto_IP[n],
//   PanelStat_IP[n] for AnalyzerIndex n = 0..19 (NN = n + 1); CheckB_IP[n] for
//   n = 1..19 (CheckB_IP[0] is null: the master row has Label_IP01);
// - caption families: LabelAlm[i] is LabelAlmNN with NN = i + 1, the same for
//   LabelTrg, LabelWkPrm, LabelMem and LabelAdd;
// - the three table groups: Tbl[TblI], Tbl[TblP], Tbl[TblR]; a member X of
//   Tbl[t] is the control named X followed by I, P or R (Tbl[TblP].EditMltVlTbl
//   is EditMltVlTblP);
// - the 25 calibration point and setter labels are also in
//   CalibrationPointLabels, in their display order.
//
// The plain state of the whole station lives in MF.Station, its 10 ms cycle
// (with the analyzers' sockets) in MF.Cycle; message boxes go through
// MF.Messages(). Helpers with the toolkit semantics the subsystems
// rely on (setting a radio button, a list's index or the page from code,
// showing a line list in a memo) are in app/form_widgets.h.

#include <QSize>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/message_service.h"  // kApplicationTitle
#include "platform/language.h"
#include "station/station.h"
#include "station/station_cycle.h"

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QTimer;
class QValueAxis;
class KeyFilterHost;
class TClickLabel;
class TColorDialog;
class TFileDialog;
class TMemo;
class TPanel;

namespace platform {
class IMessages;
}

// The station's counts, as the control families use them.
using station::kAnalyzerCount;
using station::kStepRowCount;

// The 17 controls of one step row, in the order the step editor takes them.
struct StepRowWidgets {
  QComboBox* ComboBMdStp = nullptr;  // step type
  QLabel* LabelOnStp = nullptr;      // "for", at the right end of the type combo's place
  QLineEdit* EditPrm1Stp = nullptr;
  QComboBox* ComboBPrm1Stp = nullptr;
  QLabel* Label1Stp = nullptr;
  QLineEdit* EditPrm2Stp = nullptr;
  QComboBox* ComboBPrm2Stp = nullptr;
  QLabel* Label2Stp = nullptr;
  QLineEdit* EditPrm3Stp = nullptr;
  QComboBox* ComboBPrm3Stp = nullptr;
  QLabel* Label3Stp = nullptr;
  QCheckBox* CheckBdUStp = nullptr;
  QLabel* LabelIRngStp = nullptr;
  QComboBox* ComboBIRngStp = nullptr;
  QLabel* LabelESRStp = nullptr;
  QComboBox* ComboBESRStp = nullptr;
  QComboBox* ComboBESRMdStp = nullptr;
};

// The controls of one table group of the Tables page (names without the
// table's letter I, P or R).
struct TableGroupControls {
  QGroupBox* GroupBTbl = nullptr;
  QPushButton* ButtonFOpnTbl = nullptr;
  QPushButton* ButtonFClsTbl = nullptr;
  QLabel* LabelFlTbl = nullptr;
  TMemo* MemoTbl = nullptr;
  QLabel* LabelAnTbl = nullptr;
  QLabel* LabelAnRsltTbl = nullptr;
  QLabel* LabelMnTblTbl = nullptr;
  QLabel* LabelMnVlTblTbl = nullptr;
  QLabel* LabelMxTblTbl = nullptr;
  QLabel* LabelMxVlTblTbl = nullptr;
  QLabel* LabelDrtTblTbl = nullptr;
  QLabel* LabelDrtVlTblTbl = nullptr;
  QLabel* LabelMultVlTbl = nullptr;
  QLineEdit* EditMltVlTbl = nullptr;
  QLabel* LabelMultTTbl = nullptr;
  QLineEdit* EditMltTmTbl = nullptr;
  QLabel* LabelMnTbl = nullptr;
  QLabel* LabelMnVlTbl = nullptr;
  QLabel* LabelMxTbl = nullptr;
  QLabel* LabelMxVlTbl = nullptr;
  QLabel* LabelDrtTbl = nullptr;
  QLabel* LabelDrtVlTbl = nullptr;
  QLabel* LabelPrgsTbl = nullptr;
  QProgressBar* ProgressBarTbl = nullptr;
  QLabel* LabelLTmTbl = nullptr;
  QLabel* LabelTmTbl = nullptr;
  QLabel* LabelLVlTbl = nullptr;
  QLabel* LabelVlTbl = nullptr;
  TFileDialog* OpenDialogTbl = nullptr;
};
enum TableIndex : int { TblI = 0, TblP = 1, TblR = 2 };

class TMF : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    // Message boxes of the form and of every subsystem it runs; the form's
    // own message service when null (tests pass a recorder).
    platform::IMessages* Messages = nullptr;
  };

  // Builds the window and runs the start-up sequence, which ends by showing it.
  explicit TMF(QWidget* parent = nullptr);
  explicit TMF(const Options& options, QWidget* parent = nullptr);
  ~TMF() override;

  // The plain state of every subsystem.
  station::Station Station;
  // The 10 ms cycle and the analyzers' sockets it owns.
  station::StationCycle Cycle;

  // The message and question boxes (caption: the application title).
  platform::IMessages& Messages() { return *messages_; }

  // The interface language ComboBLang selects ("English" or "Русский"; None
  // while the list has no selection).
  platform::UiLanguage UiLanguage() const;

  // The window's outer size and position (frame included), as the settings
  // file stores them. Setting the height or width lays the window out at
  // once and never goes below the minimum size 891 x 621.
  int FormHeight() const;
  int FormWidth() const;
  int FormTop() const;
  int FormLeft() const;
  void SetFormHeight(int height);
  void SetFormWidth(int width);

  // Window layout: moves and sizes the controls of every page from the
  // window's outer size. Runs on every resize.
  void FormResize();
  // Places the two result memos side by side or one wide at a time; runs on
  // every resize and on every refresh pass.
  void LayoutResultsMemos();
  // Shows the floating groups of the active page (Graphs, Analysis); runs
  // when the operator changes the page.
  void PageControlChange();
  // First activation: moves the window to the saved position.
  void FormActivate();
  // The close query: true when the window may close.
  bool FormCloseQuery();
  // The close: keeps the position when asked, closes the result files and
  // saves the settings.
  void FormClose();
  // Labels take the size of their text (right-aligned ones keep their right
  // edge). Runs after every refresh pass from TimerRdr; code that needs a
  // label's new size at once calls its adjustSize().
  void FitLabels();

  // ---- Form level ---------------------------------------------------------
  QTabWidget* PageControl = nullptr;
  QWidget* TabSheetTasks = nullptr;
  QWidget* TabSheetTables = nullptr;
  QWidget* TabSheetCharts = nullptr;
  QWidget* TabSheetResults = nullptr;
  QWidget* TabSheetAnalysis = nullptr;
  QWidget* TabSheetSettings = nullptr;
  QWidget* TabSheetState = nullptr;
  QLabel* LabelTstFName = nullptr;  // hidden; measures text widths
  QComboBox* ComboBLang = nullptr;  // "English" / "Русский", on the Settings page

  // Timers (all on the form; four run from the moment the form exists).
  QTimer* Timer_100Hz = nullptr;   // 10 ms, precise: the link cycle
  QTimer* TimerRdr = nullptr;      // 200 ms: the refresh pass
  QTimer* TimerConnect = nullptr;  // 1000 ms: automatic reconnection
  QTimer* ChrtRwTmr = nullptr;     // 100 ms: raw chart redraw throttle
  QTimer* ChrtCkTmr = nullptr;     // disabled until armed: analysis chart redraw

  TColorDialog* ColorDialog = nullptr;
  TFileDialog* ChrtPctSaveDialog = nullptr;  // images of both charts

  // ---- Control strip (always in view) -------------------------------------
  QGroupBox* GroupBxCtrl = nullptr;
  QLabel* LabelCtrlMd = nullptr;
  QLabel* LabelCh1Mode = nullptr;
  QLabel* LabelCtrlCycle = nullptr;
  QLabel* LabelCh1ClkNm = nullptr;
  QLabel* LabelCtrlStp = nullptr;
  QLabel* LabelCh1StpNm = nullptr;
  QLabel* LabelURng = nullptr;
  QLabel* LabelUObj = nullptr;
  QLabel* LabelIRng = nullptr;
  QLabel* LabelIObj = nullptr;
  QLabel* LabelCtrlT = nullptr;
  QLabel* LabelObjT = nullptr;
  QLabel* LabelCtrlOj = nullptr;
  QLabel* LabelObjState = nullptr;
  QPushButton* BStart = nullptr;
  QPushButton* B_Ch1Stop = nullptr;

  // ---- Tasks page ----------------------------------------------------------
  QGroupBox* GroupBPrp = nullptr;     // rows 1-3
  QGroupBox* GroupBoxPrg = nullptr;   // rows 4-45
  QScrollArea* ScrollBoxPrg = nullptr;
  QGroupBox* GroupBoxEnd = nullptr;   // rows 46-48
  std::array<StepRowWidgets, kStepRowCount> StepRows{};
  std::array<QLabel*, kStepRowCount> StepRowNumberLabels{};  // "1." .. "48." (unnamed)
  QLineEdit* Edit_ClkSt = nullptr;
  QLabel* LabelClkStCh1 = nullptr;
  QLabel* LabelPrgCh1 = nullptr;
  QPushButton* B_PrgLoadCh1 = nullptr;
  QPushButton* B_PrgSaveCh1 = nullptr;
  QGroupBox* GroupBoxLimits = nullptr;
  QLabel* LabelLimtsUMn = nullptr;
  QLineEdit* EditUObjMn = nullptr;
  QLabel* LabelLimtsIUMnUnts = nullptr;
  QLabel* LabelLimtsUMx = nullptr;
  QLineEdit* EditUObjMx = nullptr;
  QLabel* LabelLimtsIUMxUnts = nullptr;
  QLabel* LabelLimtsICMx = nullptr;
  QLineEdit* EditICHMx = nullptr;
  QLabel* LabelLimtsICMxUnts = nullptr;
  QLabel* LabelLimtsIDMx = nullptr;
  QLineEdit* EditIDCHMx = nullptr;
  QLabel* LabelLimtsIDMxUnts = nullptr;
  QLabel* LabelLimtsTMn = nullptr;
  QLineEdit* EditTObjMn = nullptr;
  QLabel* LabelLimtsTMnUnts = nullptr;
  QLabel* LabelLimtsTMx = nullptr;
  QLineEdit* EditTObjMx = nullptr;
  QLabel* LabelLimtsTMxUnts = nullptr;
  QLabel* LabelWOtLmt = nullptr;  // "БО"
  QGroupBox* GroupBoxdU = nullptr;
  QLineEdit* EditdU = nullptr;
  QComboBox* ComboBdU = nullptr;
  QGroupBox* GroupBoxSv = nullptr;
  QLabel* LabelObj = nullptr;
  QLineEdit* Edit_ObjName = nullptr;
  QLabel* LabelRwPrd = nullptr;
  QComboBox* ComboB_Ch1RAWPrd = nullptr;
  QCheckBox* CheckB_Ch1ResF = nullptr;
  QComboBox* ComboBCLK = nullptr;
  QLabel* LabelDtSv = nullptr;
  QComboBox* ComboB_HdClk = nullptr;
  QLabel* LabelSvClk = nullptr;
  QCheckBox* CheckB_RSvLg = nullptr;
  QLabel* LabelTmFrmt = nullptr;
  QComboBox* ComboB_TmFrmt = nullptr;
  QPushButton* B_Ch1File = nullptr;
  QLabel* LabelRwFl = nullptr;
  QLabel* Label_Ch1RAWFName = nullptr;
  QLabel* LabelCkFl = nullptr;
  QLabel* Label_Ch1ClkFName = nullptr;
  TFileDialog* DataSaveDialog = nullptr;
  TFileDialog* SaveDialogPrg = nullptr;
  TFileDialog* OpenDialogPrg = nullptr;

  // ---- Tables page ---------------------------------------------------------
  std::array<TableGroupControls, 3> Tbl{};

  // ---- Graphs page ---------------------------------------------------------
  QGroupBox* GroupBCommon = nullptr;
  QComboBox* ComboBChrtRwPrmSlct = nullptr;
  QComboBox* ComboBRwClkCnt = nullptr;
  QComboBox* ComboBRwDt = nullptr;
  QPushButton* Button_ChrtClr = nullptr;
  QGroupBox* GroupBoxRwScale = nullptr;
  QLineEdit* EditChrtRwUMax = nullptr;
  QLineEdit* EditChrtRwUMin = nullptr;
  QLineEdit* EditChrtRwIMax = nullptr;
  QLineEdit* EditChrtRwIMin = nullptr;
  QLineEdit* EditChrtRwPMax = nullptr;
  QLineEdit* EditChrtRwPMin = nullptr;
  QLineEdit* EditChrtRwRMax = nullptr;
  QLineEdit* EditChrtRwRMin = nullptr;
  QLineEdit* EditChrtRwTMax = nullptr;
  QLineEdit* EditChrtRwTMin = nullptr;
  QLineEdit* EditChrtRwQMax = nullptr;
  QLineEdit* EditChrtRwQMin = nullptr;
  QLineEdit* EditChrtRwEMax = nullptr;
  QLineEdit* EditChrtRwEMin = nullptr;
  QLineEdit* EditChrtRwEsrMax = nullptr;
  QLineEdit* EditChrtRwEsrMin = nullptr;
  QLabel* LabelRwUntsU = nullptr;
  QLabel* LabelRwUntsI = nullptr;
  QLabel* LabelRwUntsP = nullptr;
  QLabel* LabelRwUntsR = nullptr;
  QLabel* LabelRwUntsT = nullptr;
  QLabel* LabelRwUntsQ = nullptr;
  QLabel* LabelRwUntsE = nullptr;
  QLabel* LabelRwUntsEsr = nullptr;
  TPanel* Panel_ClrU = nullptr;
  TPanel* Panel_ClrI = nullptr;
  TPanel* Panel_ClrP = nullptr;
  TPanel* Panel_ClrR = nullptr;
  TPanel* Panel_ClrT = nullptr;
  TPanel* Panel_ClrQ = nullptr;
  TPanel* Panel_ClrE = nullptr;
  TPanel* Panel_ClrEsr = nullptr;
  QGroupBox* GroupBChrtRw = nullptr;
  QChartView* ChrtRw = nullptr;
  QChart* ChrtRwChart = nullptr;       // ChrtRw's chart
  QValueAxis* ChrtRwLeftAxis = nullptr;
  QValueAxis* ChrtRwRightAxis = nullptr;
  QValueAxis* ChrtRwBottomAxis = nullptr;
  QLineSeries* ChrtRwSrsL0 = nullptr;  // current cycle, left axis
  QLineSeries* ChrtRwSrsR0 = nullptr;  // current cycle, right axis
  QLineSeries* ChrtRwSrsL1 = nullptr;  // previous cycle, left axis
  QLineSeries* ChrtRwSrsR1 = nullptr;  // previous cycle, right axis
  QPushButton* ButtonChrtRwbmp = nullptr;
  TFileDialog* OpenDialogRawRz = nullptr;
  // Floating over the control strip while the Graphs page is active.
  QGroupBox* GroupB_ChrtRwSt = nullptr;
  QLabel* LabelClrGrid = nullptr;
  TPanel* Panel_ClrGrid = nullptr;
  QLabel* LabelClrGnd = nullptr;
  TPanel* Panel_ClrGnd = nullptr;
  QCheckBox* CheckB_ChrtPnts = nullptr;
  QGroupBox* GroupB_RawView = nullptr;
  QPushButton* ButtonRAWOpn = nullptr;
  QLabel* LabelRAWClk = nullptr;
  QLabel* LabelRawViewClkNm = nullptr;
  QPushButton* ButtonRawViewM1000 = nullptr;
  QPushButton* ButtonRawViewM100 = nullptr;
  QPushButton* ButtonRawViewM10 = nullptr;
  QPushButton* ButtonRawViewM1 = nullptr;
  QPushButton* ButtonRawViewP1 = nullptr;
  QPushButton* ButtonRawViewP10 = nullptr;
  QPushButton* ButtonRawViewP100 = nullptr;
  QPushButton* ButtonRawViewP1000 = nullptr;
  // Shown while a file the viewer reads takes more than a moment.
  QLabel* LabelRawViewRd = nullptr;
  QProgressBar* ProgressBarRawViewRd = nullptr;

  // ---- Results page --------------------------------------------------------
  QRadioButton* RadioB_RAWRzPreview = nullptr;
  QRadioButton* RadioB_ClkRzPreview = nullptr;
  QLabel* Label_RAWNm = nullptr;
  QLabel* Label_CLKNm = nullptr;
  // Read-only views of the result line lists (Station); never the store.
  TMemo* MemoRwRz0 = nullptr;
  TMemo* Memo_Ch1ClkRz = nullptr;

  // ---- Analysis page -------------------------------------------------------
  QGroupBox* GroupBoxCkRsL = nullptr;
  QRadioButton* RadioBAnLTa = nullptr;
  QRadioButton* RadioBAnLESRa = nullptr;
  QRadioButton* RadioBAnLQ = nullptr;
  QRadioButton* RadioBAnLE = nullptr;
  QRadioButton* RadioBAnLC = nullptr;
  QRadioButton* RadioBAnLESRc = nullptr;
  QRadioButton* RadioBAnLESRd = nullptr;
  QRadioButton* RadioBAnLIlk = nullptr;
  QRadioButton* RadioBAnLEFq = nullptr;
  QRadioButton* RadioBAnLEFe = nullptr;
  QRadioButton* RadioBAnLNone = nullptr;
  TPanel* Panel_ClrAnLCh1 = nullptr;
  QGroupBox* GroupBoxCkRsR = nullptr;
  QRadioButton* RadioBAnRTa = nullptr;
  QRadioButton* RadioBAnRESRa = nullptr;
  QRadioButton* RadioBAnRQ = nullptr;
  QRadioButton* RadioBAnRE = nullptr;
  QRadioButton* RadioBAnRC = nullptr;
  QRadioButton* RadioBAnRESRc = nullptr;
  QRadioButton* RadioBAnRESRd = nullptr;
  QRadioButton* RadioBAnRIlk = nullptr;
  QRadioButton* RadioBAnREFq = nullptr;
  QRadioButton* RadioBAnREFe = nullptr;
  QRadioButton* RadioBAnRNone = nullptr;
  TPanel* Panel_ClrAnRCh1 = nullptr;
  QGroupBox* GroupBAnSt = nullptr;
  QCheckBox* CheckB_Clk0Hd = nullptr;
  QCheckBox* CheckB_Clk1Hd = nullptr;
  QLabel* LabelCkGrid = nullptr;
  TPanel* Panel_ClrAnGrid = nullptr;
  QLabel* LabelCkField = nullptr;
  TPanel* Panel_ClrAnGnd = nullptr;
  QCheckBox* CheckB_AnChrtPnts = nullptr;
  QGroupBox* GroupBoxChrtCk = nullptr;
  QChartView* ChrtCk = nullptr;
  QChart* ChrtCkChart = nullptr;  // ChrtCk's chart
  QValueAxis* ChrtCkLeftAxis = nullptr;
  QValueAxis* ChrtCkRightAxis = nullptr;
  QValueAxis* ChrtCkBottomAxis = nullptr;
  QLineSeries* SrsAnL = nullptr;  // left axis
  QLineSeries* SrsAnR = nullptr;  // right axis
  QPushButton* ButtonChrtCkBmp = nullptr;
  QGroupBox* GroupBoxAnSt = nullptr;
  QLabel* LabelCkSclEsr = nullptr;
  QLineEdit* Edit_AnESR1 = nullptr;
  QLineEdit* Edit_AnESR2 = nullptr;
  QLabel* LabelCkSclQ = nullptr;
  QLineEdit* Edit_AnQ1 = nullptr;
  QLineEdit* Edit_AnQ2 = nullptr;
  QLabel* LabelCkSclE = nullptr;
  QLineEdit* Edit_AnE1 = nullptr;
  QLineEdit* Edit_AnE2 = nullptr;
  QLabel* LabelCkSclC = nullptr;
  QLineEdit* Edit_AnC1 = nullptr;
  QLineEdit* Edit_AnC2 = nullptr;
  QLabel* LabelCkSclIlk = nullptr;
  QLineEdit* Edit_AnIlk1 = nullptr;
  QLineEdit* Edit_AnIlk2 = nullptr;
  QLabel* LabelCkSclEFq = nullptr;
  QLineEdit* Edit_AnEFq1 = nullptr;
  QLineEdit* Edit_AnEFq2 = nullptr;
  QLabel* LabelCkSclEFe = nullptr;
  QLineEdit* Edit_AnEFe1 = nullptr;
  QLineEdit* Edit_AnEFe2 = nullptr;
  TFileDialog* OpenDialogClkRz = nullptr;
  // Floating over the control strip while the Analysis page is active.
  QGroupBox* GroupBAnB = nullptr;
  QRadioButton* RadioBAnBN = nullptr;
  QRadioButton* RadioBAnBTa = nullptr;
  QGroupBox* GroupBClkRzOpn = nullptr;
  QPushButton* BClkRzOpn = nullptr;

  // ---- Settings page -------------------------------------------------------
  QGroupBox* GroupBoxTCP = nullptr;
  QLabel* Label_Client_IP = nullptr;
  QLabel* Label_IP01 = nullptr;
  QGroupBox* GroupBoxPll = nullptr;
  QCheckBox* CheckB_Prll = nullptr;  // in GroupBoxPll's title gap
  std::array<QLineEdit*, kAnalyzerCount> Edit_IP{};
  std::array<QPushButton*, kAnalyzerCount> BConnect_IP{};
  std::array<QPushButton*, kAnalyzerCount> BDisconnect_IP{};
  std::array<QCheckBox*, kAnalyzerCount> CheckBAuto_IP{};
  std::array<TPanel*, kAnalyzerCount> PanelStat_IP{};
  std::array<QCheckBox*, kAnalyzerCount> CheckB_IP{};  // [0] null
  QCheckBox* CheckBoxSvMFPstn = nullptr;
  // Calibration
  QGroupBox* GroupBoxCl = nullptr;
  QLabel* LabelPASSWORD = nullptr;
  QLineEdit* EditPASSWORD = nullptr;
  QPushButton* ButtonClStart = nullptr;
  QPushButton* ButtonClAbort = nullptr;
  TClickLabel* LabelClUBNCLL = nullptr;
  TClickLabel* LabelClUBNCLH = nullptr;
  TClickLabel* LabelClUBNCHL = nullptr;
  TClickLabel* LabelClUBNCHH = nullptr;
  TClickLabel* LabelClUV = nullptr;
  TClickLabel* LabelClUBATL = nullptr;
  TClickLabel* LabelClUBATH = nullptr;
  TClickLabel* LabelClICHLL = nullptr;
  QLabel* LabelClICHStLL = nullptr;
  TClickLabel* LabelClICHLH = nullptr;
  QLabel* LabelClICHStLH = nullptr;
  TClickLabel* LabelClICHHL = nullptr;
  QLabel* LabelClICHStHL = nullptr;
  TClickLabel* LabelClICHHH = nullptr;
  QLabel* LabelClICHStHH = nullptr;
  TClickLabel* LabelClIDCHLL = nullptr;
  QLabel* LabelClIDCHStLL = nullptr;
  TClickLabel* LabelClIDCHLH = nullptr;
  QLabel* LabelClIDCHStLH = nullptr;
  TClickLabel* LabelClIDCHHL = nullptr;
  QLabel* LabelClIDCHStHL = nullptr;
  TClickLabel* LabelClIDCHHH = nullptr;
  QLabel* LabelClIDCHStHH = nullptr;
  TClickLabel* LabelClTOBJL = nullptr;
  TClickLabel* LabelClTOBJH = nullptr;
  // The 25 point and setter labels above, in their display order.
  std::array<QLabel*, 25> CalibrationPointLabels{};
  QLabel* LabelExtPS = nullptr;
  QLabel* LabelExtPSPrm = nullptr;
  QLabel* LabelTrueAV = nullptr;
  QLabel* LabelTrueAVRng = nullptr;
  QLabel* PanelClUBNC = nullptr;  // wiring pictures, all at one place
  QLabel* PanelClUV = nullptr;
  QLabel* PanelClUBAT = nullptr;
  QLabel* PanelClI = nullptr;
  QLabel* PanelClTOBJ = nullptr;
  QPushButton* ButtonClEn = nullptr;
  QLabel* LabelClSt = nullptr;
  QLabel* LabelClStVl = nullptr;
  QLabel* LabelClStVlUnts = nullptr;
  QLabel* LabelClRslt = nullptr;
  QLabel* LabelClVl = nullptr;
  QLabel* LabelClRsltUnts = nullptr;
  QLabel* LabelClRsltTrue = nullptr;
  QLineEdit* EditClVlTrue = nullptr;
  QLabel* LabelClRsltTrueUnts = nullptr;
  QPushButton* ButtonClAcpt = nullptr;
  QLabel* LabelVlSt = nullptr;
  QPushButton* ButtonClNext = nullptr;
  QLabel* LabelClEnd = nullptr;
  QLabel* LabelClDev = nullptr;
  QLabel* LabelClRstDev = nullptr;
  QLabel* LabelClRstDevUnts = nullptr;

  // ---- State page ----------------------------------------------------------
  QLabel* Label_PrllDViewNm = nullptr;
  QComboBox* ComboB_PrllDViewNm = nullptr;
  QGroupBox* GroupBoxAlm = nullptr;
  std::array<QLabel*, 28> LabelAlm{};
  QLabel* LabelOvUOUT = nullptr;
  QLabel* LabelOvUBAT = nullptr;
  QLabel* LabelOvUV = nullptr;
  QLabel* LabelOvUBNC = nullptr;
  QLabel* LabelOvICH = nullptr;
  QLabel* LabelOvIDCH = nullptr;
  QLabel* LabelOvTLD = nullptr;
  QLabel* LabelOvTINV = nullptr;
  QLabel* LabelOvTCTRL = nullptr;
  QLabel* LabelRpUBAT = nullptr;
  QLabel* LabelRpUBNC = nullptr;
  QLabel* LabelMPSFlt = nullptr;
  QLabel* LabelInvFlt = nullptr;
  QLabel* LabelFnFlt = nullptr;
  QLabel* LabelINVoL = nullptr;
  QLabel* LabelOvP = nullptr;
  QLabel* LabelNoStblFlg = nullptr;
  QLabel* LabelFstStpEndFlg = nullptr;
  QLabel* LabelObjCnctAl = nullptr;
  QLabel* LabelUMnAl = nullptr;
  QLabel* LabelUMxAl = nullptr;
  QLabel* LabelICHMxAl = nullptr;
  QLabel* LabelIDCHMxAl = nullptr;
  QLabel* LabelTObjMnAl = nullptr;
  QLabel* LabelTObjMxAl = nullptr;
  QLabel* LabelPrgAl = nullptr;
  QLabel* LabelTblCnctAl = nullptr;
  QLabel* LabelRmtCnctAl = nullptr;
  QCheckBox* ChckBFstStpEndDis = nullptr;
  QGroupBox* GroupBoxFlgs = nullptr;
  std::array<QLabel*, 5> LabelTrg{};
  QLabel* LabelNoTOBJ = nullptr;
  QLabel* LabelRlUBAT = nullptr;
  QLabel* LabelRlUBNC = nullptr;
  QLabel* LabelRlPOUT = nullptr;
  QLabel* LabelRlOUT = nullptr;
  QGroupBox* GroupBoxWkPrm = nullptr;
  std::array<QLabel*, 21> LabelWkPrm{};
  QLabel* LabelUOUTADC = nullptr;
  QLabel* LabelUOUT = nullptr;
  QLabel* LabelUBATADC = nullptr;
  QLabel* LabelUBAT = nullptr;
  QLabel* LabelUVADC = nullptr;
  QLabel* LabelUV = nullptr;
  QLabel* LabelUBNCADC = nullptr;
  QLabel* LabelUBNC = nullptr;
  QLabel* LabelICHADC = nullptr;
  QLabel* LabelICH = nullptr;
  QLabel* LabelIDCHADC = nullptr;
  QLabel* LabelIDCH = nullptr;
  QLabel* LabelI0ADC = nullptr;
  QLabel* LabelTOBJADC = nullptr;
  QLabel* LabelTOBJ = nullptr;
  QLabel* LabelTLDADC = nullptr;
  QLabel* LabelTLD = nullptr;
  QLabel* LabelTINVADC = nullptr;
  QLabel* LabelTINV = nullptr;
  QLabel* LabelTCTRLADC = nullptr;
  QLabel* LabelTCTRL = nullptr;
  QLabel* LabelESRdIADC = nullptr;
  QLabel* LabelESRdI = nullptr;
  QLabel* LabelESRdUADC = nullptr;
  QLabel* LabelESRdU = nullptr;
  QLabel* LabelESRADC = nullptr;
  QLabel* LabelESR = nullptr;
  QLabel* LabelPObj = nullptr;
  QLabel* LabelPINV = nullptr;
  QLabel* LabelFnPWM = nullptr;
  QLabel* LabelFnPWR = nullptr;
  QLabel* LabelIStPwm = nullptr;
  QLabel* LabelIStADC = nullptr;
  QLabel* LabelISt = nullptr;
  QLabel* LabelIPGUSt = nullptr;
  QLabel* LabelDiMd = nullptr;
  QGroupBox* GroupBoxMem = nullptr;
  std::array<QLabel*, 10> LabelMem{};
  QLabel* LabelEEKpCnt = nullptr;
  QLabel* LabelEEKpCntPnt = nullptr;
  QProgressBar* ProgressBarEEKp = nullptr;
  QLabel* LabelFLASHKp80Pnt = nullptr;
  QLabel* LabelFLASHKpOvf = nullptr;
  QLabel* LabelFLASHKpBftOvf = nullptr;
  QLabel* LabelFLASHAl = nullptr;
  QLabel* LabelFlashSvErr = nullptr;
  QLabel* LabelFlashRdErr = nullptr;
  QLabel* LabelFlashCsErr = nullptr;
  QGroupBox* GroupBoxAdd = nullptr;
  std::array<QLabel*, 3> LabelAdd{};
  QLabel* Label_DTime = nullptr;
  QLabel* LabelPntTmStp = nullptr;
  QLabel* Label_OPERTime = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The build (app/form_strip.cpp, app/form_page_*.cpp), the wiring
  // (app/form_wiring.cpp) and the start-up (app/main_form.cpp); the layout
  // members above are in app/form_layout.cpp.
  void BuildForm();
  void BuildControlStrip();
  void BuildTasksPage();
  void BuildStepRow(int row, QWidget* parent, int left, int top);
  void BuildTablesPage();
  void BuildChartsPage();
  void BuildResultsPage();
  void BuildAnalysisPage();
  void BuildSettingsPage();
  void BuildCalibrationGroup();
  void BuildStatePage();
  void BuildTimers();
  void BindKeyFilters();
  void WireHandlers();
  void StartUp();
  void RestoreResultMemos();
  void BoundRestoredPlacement();
  QSize FrameExtents() const;
  void ApplyMinimumSize();
  bool SyncFrame();

  std::unique_ptr<platform::IMessages> ownMessages_;
  platform::IMessages* messages_ = nullptr;
  std::array<KeyFilterHost*, 3> keyFilters_{};
  std::vector<QLabel*> autoSizeLabels_;
  // The outer size the window is to have (the design size, then every size
  // set or reached by resizing), and the frame it was measured with. When
  // the window system reports another frame (once the window is shown), the
  // minimum and the outer size are applied again with it.
  QSize requestedOuter_;
  QSize knownFrame_;
};
