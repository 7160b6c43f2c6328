// Every control that the system names is a widget (or a component object) of
// the main form, found by its name; the names are written out here from the
// system's list of controls, so a control missing from the form fails.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "platform/messages.h"

namespace {

// Pads to two digits only below ten: 7 gives "07", 12 gives "12" and 100 gives "100". It matches
// the form's numbered names 01..48.
std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Returns the expected names as a list of hand-written names plus generated families. Order is
// irrelevant, and a name added twice is caught by the first test's duplicate check.
std::vector<std::string> NamedControls() {
  // The grouping by page is only for reading. Each entry must equal a child's objectName exactly,
  // including case and underscores.
  std::vector<std::string> names = {
      // Form level
      "PageControl", "TabSheetTasks", "TabSheetTables", "TabSheetCharts", "TabSheetResults", "TabSheetAnalysis",
      "TabSheetSettings", "TabSheetState", "LabelTstFName", "ComboBLang", "Timer_100Hz", "TimerRdr", "TimerConnect",
      "ChrtRwTmr", "ChrtCkTmr", "ColorDialog", "ChrtPctSaveDialog",
      // Control strip
      "GroupBxCtrl", "LabelCtrlMd", "LabelCh1Mode", "LabelCtrlCycle", "LabelCh1ClkNm", "LabelCtrlStp",
      "LabelCh1StpNm", "LabelURng", "LabelUObj", "LabelIRng", "LabelIObj", "LabelCtrlT", "LabelObjT", "LabelCtrlOj",
      "LabelObjState", "BStart", "B_Ch1Stop",
      // Floating groups
      "GroupB_ChrtRwSt", "LabelClrGrid", "LabelClrGnd", "Panel_ClrGrid", "Panel_ClrGnd", "CheckB_ChrtPnts",
      "GroupB_RawView", "ButtonRAWOpn", "LabelRAWClk", "LabelRawViewClkNm", "ButtonRawViewM1000",
      "ButtonRawViewM100", "ButtonRawViewM10", "ButtonRawViewM1", "ButtonRawViewP1", "ButtonRawViewP10",
      "ButtonRawViewP100", "ButtonRawViewP1000", "GroupBAnB", "RadioBAnBN", "RadioBAnBTa", "GroupBClkRzOpn",
      "BClkRzOpn",
      // Tasks page
      "GroupBPrp", "GroupBoxPrg", "ScrollBoxPrg", "GroupBoxEnd", "GroupBoxLimits", "GroupBoxSv", "GroupBoxdU",
      "LabelClkStCh1", "LabelPrgCh1", "LabelLimtsUMn", "LabelLimtsIUMnUnts", "LabelLimtsUMx", "LabelLimtsIUMxUnts",
      "LabelLimtsICMx", "LabelLimtsICMxUnts", "LabelLimtsIDMx", "LabelLimtsIDMxUnts", "LabelLimtsTMn",
      "LabelLimtsTMnUnts", "LabelLimtsTMx", "LabelLimtsTMxUnts", "LabelRwPrd", "LabelObj", "LabelDtSv",
      "LabelSvClk", "LabelTmFrmt", "LabelRwFl", "LabelCkFl", "Label_Ch1RAWFName", "Label_Ch1ClkFName",
      "LabelWOtLmt", "Edit_ClkSt", "Edit_ObjName", "EditdU", "EditUObjMn", "EditUObjMx", "EditICHMx",
      "EditIDCHMx", "EditTObjMn", "EditTObjMx", "ComboBdU", "ComboB_Ch1RAWPrd", "ComboBCLK", "ComboB_TmFrmt",
      "ComboB_HdClk", "CheckB_Ch1ResF", "CheckB_RSvLg", "B_PrgLoadCh1", "B_PrgSaveCh1", "B_Ch1File",
      "DataSaveDialog", "SaveDialogPrg", "OpenDialogPrg",
      // Graphs page
      "GroupBCommon", "GroupBChrtRw", "GroupBoxRwScale", "ChrtRw", "ChrtRwSrsL0", "ChrtRwSrsL1", "ChrtRwSrsR0",
      "ChrtRwSrsR1", "Button_ChrtClr", "ButtonChrtRwbmp", "LabelRwUntsU", "LabelRwUntsI", "LabelRwUntsP",
      "LabelRwUntsR", "LabelRwUntsT", "LabelRwUntsQ", "LabelRwUntsE", "LabelRwUntsEsr", "EditChrtRwUMax",
      "EditChrtRwUMin", "EditChrtRwIMax", "EditChrtRwIMin", "EditChrtRwPMax", "EditChrtRwPMin", "EditChrtRwRMax",
      "EditChrtRwRMin", "EditChrtRwTMax", "EditChrtRwTMin", "EditChrtRwQMax", "EditChrtRwQMin", "EditChrtRwEMax",
      "EditChrtRwEMin", "EditChrtRwEsrMax", "EditChrtRwEsrMin", "Panel_ClrU", "Panel_ClrI", "Panel_ClrP",
      "Panel_ClrR", "Panel_ClrT", "Panel_ClrQ", "Panel_ClrE", "Panel_ClrEsr", "ComboBChrtRwPrmSlct",
      "ComboBRwClkCnt", "ComboBRwDt", "OpenDialogRawRz",
      // Results page
      "Label_RAWNm", "Label_CLKNm", "RadioB_RAWRzPreview", "RadioB_ClkRzPreview", "MemoRwRz0", "Memo_Ch1ClkRz",
      // Analysis page
      "GroupBoxCkRsL", "GroupBoxCkRsR", "GroupBAnSt", "GroupBoxAnSt", "GroupBoxChrtCk", "CheckB_Clk0Hd",
      "CheckB_Clk1Hd", "CheckB_AnChrtPnts", "LabelCkGrid", "LabelCkField", "LabelCkSclEsr", "LabelCkSclQ",
      "LabelCkSclE", "LabelCkSclC", "LabelCkSclIlk", "LabelCkSclEFq", "LabelCkSclEFe", "Panel_ClrAnGnd",
      "Panel_ClrAnGrid", "Panel_ClrAnLCh1", "Panel_ClrAnRCh1", "Edit_AnESR1", "Edit_AnESR2", "Edit_AnQ1",
      "Edit_AnQ2", "Edit_AnE1", "Edit_AnE2", "Edit_AnC1", "Edit_AnC2", "Edit_AnIlk1", "Edit_AnIlk2", "Edit_AnEFq1",
      "Edit_AnEFq2", "Edit_AnEFe1", "Edit_AnEFe2", "ChrtCk", "SrsAnL", "SrsAnR", "ButtonChrtCkBmp",
      "OpenDialogClkRz",
      // Settings page
      "GroupBoxTCP", "GroupBoxPll", "GroupBoxCl", "Label_Client_IP", "Label_IP01", "LabelPASSWORD", "CheckB_Prll",
      "CheckBoxSvMFPstn", "ButtonClStart", "ButtonClAbort", "EditPASSWORD", "ButtonClEn", "ButtonClAcpt",
      "ButtonClNext", "EditClVlTrue", "LabelExtPS", "LabelExtPSPrm", "LabelTrueAV", "LabelTrueAVRng", "LabelClSt",
      "LabelClStVl", "LabelClStVlUnts", "LabelClRslt", "LabelClVl", "LabelClRsltUnts", "LabelClRsltTrue",
      "LabelClRsltTrueUnts", "LabelVlSt", "LabelClEnd", "LabelClDev", "LabelClRstDev", "LabelClRstDevUnts",
      "PanelClUBNC", "PanelClUV", "PanelClUBAT", "PanelClI", "PanelClTOBJ", "LabelClUBNCLL", "LabelClUBNCLH",
      "LabelClUBNCHL", "LabelClUBNCHH", "LabelClUV", "LabelClUBATL", "LabelClUBATH", "LabelClICHLL",
      "LabelClICHStLL", "LabelClICHLH", "LabelClICHStLH", "LabelClICHHL", "LabelClICHStHL", "LabelClICHHH",
      "LabelClICHStHH", "LabelClIDCHLL", "LabelClIDCHStLL", "LabelClIDCHLH", "LabelClIDCHStLH", "LabelClIDCHHL",
      "LabelClIDCHStHL", "LabelClIDCHHH", "LabelClIDCHStHH", "LabelClTOBJL", "LabelClTOBJH",
      // State page
      "GroupBoxAlm", "GroupBoxFlgs", "GroupBoxWkPrm", "GroupBoxMem", "GroupBoxAdd", "ComboB_PrllDViewNm",
      "Label_PrllDViewNm", "LabelOvUOUT", "LabelOvUBAT", "LabelOvUV", "LabelOvUBNC", "LabelOvICH", "LabelOvIDCH",
      "LabelOvTLD", "LabelOvTINV", "LabelOvTCTRL", "LabelRpUBAT", "LabelRpUBNC", "LabelMPSFlt", "LabelInvFlt",
      "LabelFnFlt", "LabelINVoL", "LabelOvP", "LabelNoStblFlg", "LabelFstStpEndFlg", "LabelObjCnctAl",
      "LabelUMnAl", "LabelUMxAl", "LabelICHMxAl", "LabelIDCHMxAl", "LabelTObjMnAl", "LabelTObjMxAl", "LabelPrgAl",
      "LabelTblCnctAl", "LabelRmtCnctAl", "ChckBFstStpEndDis", "LabelNoTOBJ", "LabelRlUBAT", "LabelRlUBNC",
      "LabelRlPOUT", "LabelRlOUT", "LabelUOUTADC", "LabelUOUT", "LabelUBATADC", "LabelUBAT", "LabelUVADC",
      "LabelUV", "LabelUBNCADC", "LabelUBNC", "LabelICHADC", "LabelICH", "LabelIDCHADC", "LabelIDCH", "LabelI0ADC",
      "LabelTOBJADC", "LabelTOBJ", "LabelTLDADC", "LabelTLD", "LabelTINVADC", "LabelTINV", "LabelTCTRLADC",
      "LabelTCTRL", "LabelESRdIADC", "LabelESRdI", "LabelESRdUADC", "LabelESRdU", "LabelESRADC", "LabelESR",
      "LabelPObj", "LabelPINV", "LabelFnPWM", "LabelFnPWR", "LabelIStPwm", "LabelIStADC", "LabelISt",
      "LabelIPGUSt", "LabelDiMd", "LabelEEKpCnt", "LabelEEKpCntPnt", "ProgressBarEEKp", "LabelFLASHKp80Pnt",
      "LabelFLASHKpOvf", "LabelFLASHKpBftOvf", "LabelFLASHAl", "LabelFlashSvErr", "LabelFlashRdErr",
      "LabelFlashCsErr", "Label_DTime", "LabelPntTmStp", "Label_OPERTime",
  };
  // Analysis radio buttons, left and right.
  for (const char* side : {"L", "R"}) {
    // 2 sides × 11 quantities give 22 names, from "RadioBAnLTa" to "RadioBAnRNone".
    for (const char* q : {"Ta", "ESRa", "Q", "E", "C", "ESRc", "ESRd", "Ilk", "EFq", "EFe", "None"}) {
      names.push_back(std::string("RadioBAn") + side + q);
    }
  }
  // Tables page, per table.
  for (const char* x : {"I", "P", "R"}) {
    // 3 tables × 30 bases give 90 names. The table letter is appended last, so "LabelDrtVlTblTbl"
    // plus "R" is the "LabelDrtVlTblTblR" that the arrays test also reads.
    for (const char* base :
         {"GroupBTbl", "ButtonFOpnTbl", "ButtonFClsTbl", "EditMltVlTbl", "EditMltTmTbl", "ProgressBarTbl", "LabelFlTbl",
          "LabelMnTblTbl", "LabelMnVlTblTbl", "LabelMxTblTbl", "LabelMxVlTblTbl", "LabelDrtTblTbl", "LabelDrtVlTblTbl",
          "LabelAnTbl", "LabelAnRsltTbl", "LabelMultVlTbl", "LabelMultTTbl", "LabelMnTbl", "LabelMnVlTbl", "LabelMxTbl",
          "LabelMxVlTbl", "LabelDrtTbl", "LabelDrtVlTbl", "LabelPrgsTbl", "LabelLTmTbl", "LabelTmTbl", "LabelLVlTbl",
          "LabelVlTbl", "MemoTbl", "OpenDialogTbl"}) {
      names.push_back(std::string(base) + x);
    }
  }
  // Caption families of the State page.
  for (int i = 1; i <= 28; ++i) names.push_back("LabelAlm" + Two(i));
  // Every family starts at 01, so LabelAlm runs 01..28, Trg 01..05, WkPrm 01..21, Mem 01..10 and
  // Add 01..03: 67 names in all.
  for (int i = 1; i <= 5; ++i) names.push_back("LabelTrg" + Two(i));
  for (int i = 1; i <= 21; ++i) names.push_back("LabelWkPrm" + Two(i));
  for (int i = 1; i <= 10; ++i) names.push_back("LabelMem" + Two(i));
  for (int i = 1; i <= 3; ++i) names.push_back("LabelAdd" + Two(i));
  // The 48 step rows of 17 controls.
  for (int row = 1; row <= 48; ++row) {
    // 48 rows × 17 bases give 816 names, the first term of the size bound checked below.
    for (const char* base : {"ComboBMdStp", "LabelOnStp", "EditPrm1Stp", "ComboBPrm1Stp", "Label1Stp", "EditPrm2Stp",
                             "ComboBPrm2Stp", "Label2Stp", "EditPrm3Stp", "ComboBPrm3Stp", "Label3Stp", "CheckBdUStp",
                             "LabelIRngStp", "ComboBIRngStp", "LabelESRStp", "ComboBESRStp", "ComboBESRMdStp"}) {
      // A const char* plus the std::string from Two concatenates, e.g. row 5 gives
      // "ComboBMdStp05".
      names.push_back(base + Two(row));
    }
  }
  // The 20 link rows.
  for (int nn = 1; nn <= 20; ++nn) {
    // 20 rows × 5 bases give 100 names.
    for (const char* base : {"Edit_IP", "BConnect_IP", "BDisconnect_IP", "CheckBAuto_IP", "PanelStat_IP"}) {
      names.push_back(base + Two(nn));
    }
    // Row 01 has no CheckB_IP, so only CheckB_IP02..20 (19 names) are expected. The arrays test
    // checks that CheckB_IP[0] is null.
    if (nn >= 2) names.push_back("CheckB_IP" + Two(nn));
  }
  // The generated families alone give 22 + 90 + 67 + 816 + 119 = 1114 names. The remainder of the
  // size bound must come from the hand-written list.
  return names;
}

// Each test gets a freshly built main form, so no control state carries over between cases.
class MainFormControls : public ::testing::Test {
 protected:
  // The application must not quit when a form's window closes at the end of a test, or the later
  // tests would run without it.
  static void SetUpTestSuite() { QApplication::setQuitOnLastWindowClosed(false); }
  // Declared before MF so it is constructed first and destroyed last, outliving the form that
  // holds its address.
  platform::MessageRecorder messages_;
  // The form reports through the recorder instead of showing message boxes.
  TMF MF{TMF::Options{&messages_}};
};

TEST_F(MainFormControls, EveryNamedControlExistsOnceByItsName) {
  const std::vector<std::string> names = NamedControls();
  // The set drops repeats, so its size equals the list's size only when no name is listed twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "names listed twice";
  // The bound is 1406. Together with the check above, it catches a family loop that was shortened
  // or skipped.
  EXPECT_GE(names.size(), 816u + 590u);
  for (const std::string& name : names) {
    const QString n = QString::fromStdString(name);
    // findChildren searches all descendants by objectName and returns QObjects, so non-widget
    // components such as timers and dialogs are found too.
    const auto found = MF.findChildren<QObject*>(n);
    // Zero matches means the control is missing, and two or more means its name is used twice.
    EXPECT_EQ(found.size(), 1) << name;
  }
  // The form itself must carry the name "MF".
  EXPECT_EQ(MF.objectName(), QStringLiteral("MF"));
}

TEST_F(MainFormControls, EachNameIsAControlOfItsKind) {
  // The kind follows the name's type prefix.
  const struct {
    // The table is checked top-down and the first prefix that starts the name decides its kind.
    // Names matching no prefix, such as "BStart", "MemoTblI" or "Panel_ClrU", are not
    // kind-checked.
    const char* prefix;
    const QMetaObject* kind;
  } kinds[] = {
      {"ComboB", &QComboBox::staticMetaObject},      {"CheckB", &QCheckBox::staticMetaObject},
      {"ChckB", &QCheckBox::staticMetaObject},       {"RadioB", &QRadioButton::staticMetaObject},
      {"Edit", &QLineEdit::staticMetaObject},        {"GroupB", &QGroupBox::staticMetaObject},
      {"ProgressBar", &QProgressBar::staticMetaObject}, {"Button", &QPushButton::staticMetaObject},
      {"BConnect", &QPushButton::staticMetaObject},  {"BDisconnect", &QPushButton::staticMetaObject},
      {"B_", &QPushButton::staticMetaObject},        {"Label", &QLabel::staticMetaObject},
      {"Timer", &QTimer::staticMetaObject},
  };
  int checked = 0;
  for (const std::string& name : NamedControls()) {
    for (const auto& k : kinds) {
      // rfind from position 0 is a starts-with test: it can only match at the beginning of the
      // name.
      if (name.rfind(k.prefix, 0) != 0) continue;
      QObject* o = MF.findChild<QObject*>(QString::fromStdString(name));
      ASSERT_NE(o, nullptr) << name;
      // inherits() accepts subclasses, so a derived widget class still passes for its base kind.
      EXPECT_TRUE(o->inherits(k.kind->className())) << name << " is " << o->metaObject()->className();
      // Counts names that were kind-checked, across all prefixes.
      ++checked;
      break;
    }
  }
  // At least 1301 names must have matched some prefix. This fails if the prefix table stops
  // covering the large families, such as the step rows' ComboB, Edit and Label names.
  EXPECT_GT(checked, 1300);
}

TEST_F(MainFormControls, FamiliesAreReachedThroughTheirArrays) {
  for (int k = 1; k <= 48; ++k) {
    // The array is zero-based while the names start at 01, so row k sits at index k − 1.
    const StepRowWidgets& r = MF.StepRows[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(r.ComboBMdStp->objectName().toStdString(), "ComboBMdStp" + Two(k));
    EXPECT_EQ(r.EditPrm3Stp->objectName().toStdString(), "EditPrm3Stp" + Two(k));
    EXPECT_EQ(r.ComboBESRMdStp->objectName().toStdString(), "ComboBESRMdStp" + Two(k));
  }
  for (int n = 0; n < 20; ++n) {
    const auto i = static_cast<std::size_t>(n);
    // Index n holds the control named n + 1: index 0 is Edit_IP01.
    EXPECT_EQ(MF.Edit_IP[i]->objectName().toStdString(), "Edit_IP" + Two(n + 1));
    EXPECT_EQ(MF.PanelStat_IP[i]->objectName().toStdString(), "PanelStat_IP" + Two(n + 1));
    if (n == 0) {
      // The slot of the missing CheckB_IP01 is null, so code walking CheckB_IP must skip index 0.
      EXPECT_EQ(MF.CheckB_IP[i], nullptr);
    } else {
      EXPECT_EQ(MF.CheckB_IP[i]->objectName().toStdString(), "CheckB_IP" + Two(n + 1));
    }
  }
  // The same off-by-one holds for the caption families: index 27 is LabelAlm28 and index 20 is
  // LabelWkPrm21.
  EXPECT_EQ(MF.LabelAlm[27]->objectName(), QStringLiteral("LabelAlm28"));
  EXPECT_EQ(MF.LabelWkPrm[20]->objectName(), QStringLiteral("LabelWkPrm21"));
  // The table groups are indexed by TblP and TblR and carry the table letter as their last
  // character.
  EXPECT_EQ(MF.Tbl[TblP].EditMltVlTbl->objectName(), QStringLiteral("EditMltVlTblP"));
  EXPECT_EQ(MF.Tbl[TblR].LabelDrtVlTblTbl->objectName(), QStringLiteral("LabelDrtVlTblTblR"));
  // Index 8 is the first current set-point label.
  EXPECT_EQ(MF.CalibrationPointLabels[8]->objectName(), QStringLiteral("LabelClICHStLL"));
  // Compared as pointers: index 24 is the very object the form exposes as LabelClTOBJH. The cast
  // gives both sides the same pointer type.
  EXPECT_EQ(MF.CalibrationPointLabels[24], static_cast<QLabel*>(MF.LabelClTOBJH));
}

// Steps rows 4 to 45 lie in the program scroll box; rows 1-3 and 46-48 in
// their own groups.
TEST_F(MainFormControls, StepRowsSitInTheirGroups) {
  for (int k = 1; k <= 48; ++k) {
    QWidget* combo = MF.StepRows[static_cast<std::size_t>(k - 1)].ComboBMdStp;
    // Row 3 goes to GroupBPrp, 4 and 45 to the scroll box, and 46 to GroupBoxEnd. isAncestorOf
    // accepts any depth of nesting inside the group.
    QWidget* group = k <= 3 ? static_cast<QWidget*>(MF.GroupBPrp)
                            : (k <= 45 ? static_cast<QWidget*>(MF.ScrollBoxPrg) : static_cast<QWidget*>(MF.GroupBoxEnd));
    EXPECT_TRUE(group->isAncestorOf(combo)) << k;
  }
}

}  // namespace
