// The Tasks page: the 48 step rows in their three groups, the program's
// cycle count and file buttons, the Object limits, the -dU threshold and the
// settings for saving results.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "app/form_build.h"
#include "app/form_widgets.h"
#include "app/main_form.h"

using namespace formbuild;

namespace {

// Design lists of the step rows (the step editor rewrites their texts in the
// interface language, item by item).
const QStringList kTypeItems = Items({"Nop", "Charge CC", "Charge CP", "Charge CV", "Discharge CC",
                                      "Discharge CP", "Discharge CR", "Discharge CV", "Rest", "Scanning U",
                                      "Scanning I", "Scanning P", "Scanning R", "Impulses I", "Impulses P",
                                      "Impulses R", "Table I", "Table P", "Table R", "Logger U"});
// Rows 3, 45 and 48, the last rows of their groups, offer no impulse types.
const QStringList kTypeItemsNoImpulses = Items({"Nop", "Charge CC", "Charge CP", "Charge CV", "Discharge CC",
                                                "Discharge CP", "Discharge CR", "Discharge CV", "Rest",
                                                "Scanning U", "Scanning I", "Scanning P", "Scanning R", "Table I",
                                                "Table P", "Table R", "Logger U"});

const QStringList kEsrPeriodItems = Items({"Not meas.", "1s", "2s", "5s", "10s", "20s", "1min", "2min", "5min",
                                           "10min", "20min", "1h", "2h", "5h", "10h", "1day"});
const QStringList kEsrPulseItems = Items({"5ms", "10ms", "20ms", "50ms", "0.1s", "0.2s", "0.5s", "1s", "2s", "5s",
                                          "10s", "20s", "1min", "2min", "5min", "10min"});
const QStringList kUnitItems = {QString(), QString(), QString(), QString()};
// The current range list before any master's model is known ("А" is the
// Cyrillic letter, as the design has it).
const QStringList kCurrentRangeItems = Items({"150А", "40А"});

// Horizontal places within a step row (x of the row's left edge added).
constexpr int kNumberRight = 20;
constexpr int kTypeX = 22, kTypeW = 112;
constexpr int kEdit1X = 138, kCombo1X = 184, kLabel1Right = 296;
constexpr int kEdit2X = 298, kCombo2X = 344, kLabel2Right = 444;
constexpr int kEdit3X = 446, kCombo3X = 492, kLabel3Right = 592;
constexpr int kEditW = 44, kUnitW = 64;
constexpr int kDuX = 596, kEsrLabelX = 642, kEsrX = 670, kEsrW = 86, kEsrMdX = 758, kEsrMdW = 68;
constexpr int kRowLeft = 6;

}  // namespace

void TMF::BuildStepRow(int row, QWidget* parent, int left, int top) {
  StepRowControls& r = StepRows[static_cast<std::size_t>(row - 1)];
  const int x = left;
  StepRowNumberLabels[static_cast<std::size_t>(row - 1)] =
      RightLabel(parent, QString(), QString::number(row) + QLatin1Char('.'), x + kNumberRight, top + 3);
  const bool withImpulses = row != 3 && row != 45 && row != 48;
  r.ComboBMdStp = Combo(parent, Numbered("ComboBMdStp", row), x + kTypeX, top, kTypeW, withImpulses ? kTypeItems : kTypeItemsNoImpulses, 0);
  r.LabelOnStp = RightLabel(parent, Numbered("LabelOnStp", row), QStringLiteral("for"), x + kTypeX + kTypeW, top + 3);
  r.EditPrm1Stp = Edit(parent, Numbered("EditPrm1Stp", row), x + kEdit1X, top, kEditW, 5, QStringLiteral("1"));
  r.ComboBPrm1Stp = Combo(parent, Numbered("ComboBPrm1Stp", row), x + kCombo1X, top, kUnitW, kUnitItems, 0);
  r.Label1Stp = RightLabel(parent, Numbered("Label1Stp", row), QString(), x + kLabel1Right, top + 3);
  r.EditPrm2Stp = Edit(parent, Numbered("EditPrm2Stp", row), x + kEdit2X, top, kEditW, 5, QStringLiteral("1"));
  r.ComboBPrm2Stp = Combo(parent, Numbered("ComboBPrm2Stp", row), x + kCombo2X, top, kUnitW, kUnitItems, 0);
  r.Label2Stp = RightLabel(parent, Numbered("Label2Stp", row), QString(), x + kLabel2Right, top + 3);
  r.EditPrm3Stp = Edit(parent, Numbered("EditPrm3Stp", row), x + kEdit3X, top, kEditW, 5, QStringLiteral("1"));
  r.ComboBPrm3Stp = Combo(parent, Numbered("ComboBPrm3Stp", row), x + kCombo3X, top, kUnitW, kUnitItems, 0);
  r.Label3Stp = RightLabel(parent, Numbered("Label3Stp", row), QString(), x + kLabel3Right, top + 3);
  r.CheckBdUStp = Check(parent, Numbered("CheckBdUStp", row), QStringLiteral("-dU"), x + kDuX, top + 2, 44);
  r.LabelESRStp = Label(parent, Numbered("LabelESRStp", row), QStringLiteral("ESR:"), x + kEsrLabelX, top + 3);
  r.ComboBESRStp = Combo(parent, Numbered("ComboBESRStp", row), x + kEsrX, top, kEsrW, kEsrPeriodItems, 3);
  r.ComboBESRMdStp = Combo(parent, Numbered("ComboBESRMdStp", row), x + kEsrMdX, top, kEsrMdW, kEsrPulseItems, 0);
  // The current range controls lie over the -dU box, the ESR label and the
  // ESR period combo, which are hidden whenever these are shown.
  r.LabelIRngStp = Label(parent, Numbered("LabelIRngStp", row), U("Диапазон I:"), x + kDuX, top + 3);
  r.ComboBIRngStp = Combo(parent, Numbered("ComboBIRngStp", row), x + kEsrX, top, kEsrW, kCurrentRangeItems, 0);

  // Every row control starts disabled; all but the type combo start hidden.
  for (QWidget* w : std::initializer_list<QWidget*>{
           r.ComboBMdStp, r.LabelOnStp, r.EditPrm1Stp, r.ComboBPrm1Stp, r.Label1Stp, r.EditPrm2Stp, r.ComboBPrm2Stp,
           r.Label2Stp, r.EditPrm3Stp, r.ComboBPrm3Stp, r.Label3Stp, r.CheckBdUStp, r.LabelIRngStp, r.ComboBIRngStp,
           r.LabelESRStp, r.ComboBESRStp, r.ComboBESRMdStp}) {
    w->setEnabled(false);
    if (w != r.ComboBMdStp) w->hide();
  }
}

void TMF::BuildTasksPage() {
  QWidget* page = TabSheetTasks;
  constexpr int kGroupW = 867;

  GroupBPrp = Group(page, QStringLiteral("GroupBPrp"), QStringLiteral(" Preparation "), 2, 0, kGroupW, 88);
  for (int row = 1; row <= 3; ++row) BuildStepRow(row, GroupBPrp, kRowLeft, 18 + (row - 1) * 22);

  GroupBoxPrg = Group(page, QStringLiteral("GroupBoxPrg"), QStringLiteral(" Program "), 2, 88, kGroupW, 159);
  ScrollBoxPrg = new QScrollArea(GroupBoxPrg);
  ScrollBoxPrg->setObjectName(QStringLiteral("ScrollBoxPrg"));
  ScrollBoxPrg->setFrameShape(QFrame::NoFrame);
  ScrollBoxPrg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBoxPrg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ScrollBoxPrg->setGeometry(3, 17, kGroupW - 6, 110);
  auto* rows = new QWidget(ScrollBoxPrg);
  rows->resize(kGroupW - 6 - ScrollBoxPrg->verticalScrollBar()->sizeHint().width(), 42 * 22);
  for (int row = 4; row <= 45; ++row) BuildStepRow(row, rows, kRowLeft - 3, (row - 4) * 22);
  ScrollBoxPrg->setWidget(rows);
  ScrollBoxPrg->setWidgetResizable(false);
  // One row per scroll step, never sideways.
  ScrollBoxPrg->verticalScrollBar()->setSingleStep(22);

  QWidget* prg = GroupBoxPrg;
  Edit_ClkSt = Edit(prg, QStringLiteral("Edit_ClkSt"), kRowLeft + kTypeX, 131, 64, 8, QStringLiteral("10"));
  LabelClkStCh1 = Label(prg, QStringLiteral("LabelClkStCh1"), QStringLiteral("cycles"), kRowLeft + kTypeX + 70, 134);
  LabelPrgCh1 = Label(prg, QStringLiteral("LabelPrgCh1"), QStringLiteral("Program:"), 200, 134);
  B_PrgLoadCh1 = Button(prg, QStringLiteral("B_PrgLoadCh1"), QStringLiteral("Load..."), 276, 131, 96);
  B_PrgSaveCh1 = Button(prg, QStringLiteral("B_PrgSaveCh1"), QStringLiteral("Save..."), 376, 131, 96);

  GroupBoxEnd = Group(page, QStringLiteral("GroupBoxEnd"), QStringLiteral(" Completion "), 2, 249, kGroupW, 88);
  for (int row = 46; row <= 48; ++row) BuildStepRow(row, GroupBoxEnd, kRowLeft, 18 + (row - 46) * 22);

  GroupBoxLimits = Group(page, QStringLiteral("GroupBoxLimits"), QStringLiteral(" Limits "), 2, 340, 700, 42);
  QWidget* lim = GroupBoxLimits;
  LabelLimtsUMn = Label(lim, QStringLiteral("LabelLimtsUMn"), QStringLiteral("Umin:"), 6, 20);
  EditUObjMn = Edit(lim, QStringLiteral("EditUObjMn"), 44, 17, 40, 5);
  LabelLimtsIUMnUnts = Label(lim, QStringLiteral("LabelLimtsIUMnUnts"), QStringLiteral("V"), 87, 20);
  LabelLimtsUMx = Label(lim, QStringLiteral("LabelLimtsUMx"), QStringLiteral("Umax:"), 102, 20);
  EditUObjMx = Edit(lim, QStringLiteral("EditUObjMx"), 146, 17, 40, 5);
  LabelLimtsIUMxUnts = Label(lim, QStringLiteral("LabelLimtsIUMxUnts"), QStringLiteral("V"), 189, 20);
  LabelLimtsICMx = Label(lim, QStringLiteral("LabelLimtsICMx"), QStringLiteral("ICHmax:"), 204, 20);
  EditICHMx = Edit(lim, QStringLiteral("EditICHMx"), 262, 17, 46, 6);
  LabelLimtsICMxUnts = Label(lim, QStringLiteral("LabelLimtsICMxUnts"), QStringLiteral("A"), 311, 20);
  LabelLimtsIDMx = Label(lim, QStringLiteral("LabelLimtsIDMx"), QStringLiteral("IDCHmax:"), 326, 20);
  EditIDCHMx = Edit(lim, QStringLiteral("EditIDCHMx"), 394, 17, 46, 6);
  LabelLimtsIDMxUnts = Label(lim, QStringLiteral("LabelLimtsIDMxUnts"), QStringLiteral("A"), 443, 20);
  LabelLimtsTMn = Label(lim, QStringLiteral("LabelLimtsTMn"), QStringLiteral("Tmin:"), 458, 20);
  EditTObjMn = Edit(lim, QStringLiteral("EditTObjMn"), 496, 17, 40, 5);
  LabelLimtsTMnUnts = Label(lim, QStringLiteral("LabelLimtsTMnUnts"), U("°С"), 539, 20);
  LabelLimtsTMx = Label(lim, QStringLiteral("LabelLimtsTMx"), QStringLiteral("Tmax:"), 560, 20);
  EditTObjMx = Edit(lim, QStringLiteral("EditTObjMx"), 604, 17, 40, 5);
  LabelLimtsTMxUnts = Label(lim, QStringLiteral("LabelLimtsTMxUnts"), U("°С"), 647, 20);
  // Marks a step editor that runs without lower current and power limits.
  LabelWOtLmt = Label(lim, QStringLiteral("LabelWOtLmt"), U("БО"), 674, 20);

  GroupBoxdU = Group(page, QStringLiteral("GroupBoxdU"), QStringLiteral(" -dU "), 706, 340, 163, 42);
  EditdU = Edit(GroupBoxdU, QStringLiteral("EditdU"), 8, 17, 62, 8);
  ComboBdU = Combo(GroupBoxdU, QStringLiteral("ComboBdU"), 76, 17, 60, Items({"В", "мВ"}), 1);

  GroupBoxSv = Group(page, QStringLiteral("GroupBoxSv"), QStringLiteral(" Settings for saving results "), 2, 384,
                     kGroupW, 106);
  QWidget* sv = GroupBoxSv;
  LabelObj = Label(sv, QStringLiteral("LabelObj"), QStringLiteral("Object:"), 8, 20);
  Edit_ObjName = Edit(sv, QStringLiteral("Edit_ObjName"), 58, 17, 170, 240);
  LabelRwPrd = Label(sv, QStringLiteral("LabelRwPrd"), QStringLiteral("RAW data:"), 236, 20);
  ComboB_Ch1RAWPrd = Combo(sv, QStringLiteral("ComboB_Ch1RAWPrd"), 308, 17, 66,
                           Items({"All", "0.1s", "0.2s", "0.5s", "1s", "2s", "5s", "10s", "20s", "1min", "2min",
                                  "5min", "10min", "20min", "1h", "2h"}),
                           0);
  CheckB_Ch1ResF = Check(sv, QStringLiteral("CheckB_Ch1ResF"), QStringLiteral("CLK data file"), 384, 19, 96);
  ComboBCLK = Combo(sv, QStringLiteral("ComboBCLK"), 482, 17, 124, Items({"For every step", "For cycle only"}), 1);
  LabelTmFrmt = Label(sv, QStringLiteral("LabelTmFrmt"), QStringLiteral("Time format:"), 616, 20);
  ComboB_TmFrmt = Combo(sv, QStringLiteral("ComboB_TmFrmt"), 712, 17, 110,
                        Items({"s", "min", "h", "day", "HHH:MM:SS.0"}), 4);
  LabelDtSv = Label(sv, QStringLiteral("LabelDtSv"), QStringLiteral("Save every"), 8, 45);
  ComboB_HdClk = Combo(sv, QStringLiteral("ComboB_HdClk"), 94, 42, 70,
                       Items({"1", "2", "5", "10", "20", "50", "100", "200", "500", "1000", "2000", "5000", "10000"}),
                       12);
  LabelSvClk = Label(sv, QStringLiteral("LabelSvClk"), QStringLiteral("cycle"), 170, 45);
  CheckB_RSvLg = Check(sv, QStringLiteral("CheckB_RSvLg"), QStringLiteral("Lgrthmclly"), 210, 44);
  B_Ch1File = Button(sv, QStringLiteral("B_Ch1File"), QStringLiteral("File..."), 326, 41, 80);
  B_Ch1File->setEnabled(false);
  LabelRwFl = Label(sv, QStringLiteral("LabelRwFl"), QStringLiteral("RAW file:"), 8, 68);
  Label_Ch1RAWFName = Label(sv, QStringLiteral("Label_Ch1RAWFName"), U("Не задан!"), 142, 68);
  LabelCkFl = Label(sv, QStringLiteral("LabelCkFl"), QStringLiteral("CLK results file path:"), 8, 85);
  Label_Ch1ClkFName = Label(sv, QStringLiteral("Label_Ch1ClkFName"), U("Не задан!"), 142, 85);

  DataSaveDialog = new TFileDialog(TFileDialog::Kind::Save, "DataSaveDialog", this);
  DataSaveDialog->Title = QStringLiteral("Selecting a file to save results");
  DataSaveDialog->Filter = QStringLiteral("Text (*.txt)|*.txt");
  DataSaveDialog->DefaultExt = QStringLiteral("txt");
  SaveDialogPrg = new TFileDialog(TFileDialog::Kind::Save, "SaveDialogPrg", this);
  SaveDialogPrg->Title = QStringLiteral("Selecting a file to save the testing program");
  SaveDialogPrg->Filter = QStringLiteral("Program (*.prg)|*.prg");
  SaveDialogPrg->DefaultExt = QStringLiteral("prg");
  OpenDialogPrg = new TFileDialog(TFileDialog::Kind::Open, "OpenDialogPrg", this);
  OpenDialogPrg->Title = QStringLiteral("Selecting a file to download a testing program");
  OpenDialogPrg->Filter = QStringLiteral("Program (*.prg)|*.prg");
}
