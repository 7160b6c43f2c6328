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
#include "program/step_rows.h"
#include "program/step_rows_form.h"
#include "program/step_texts.h"

using namespace formbuild;

namespace {

// The design state of a step row is the step editor's: its lists, selected
// items, edit texts, captions and shown controls.
QStringList ItemsOf(const station::ComboInput& combo) {
  // Copies the items in their order. An input with no items gives an empty list.
  QStringList items;
  for (const std::string& item : combo.items) items << QString::fromStdString(item);
  return items;
}

// Returns the caption that the design row gives control c.
QString CaptionOf(const station::StepRowControls& design, station::RowControl c) {
  return QString::fromStdString(design[c].caption);
}

// Horizontal places within a step row (x of the row's left edge added).
constexpr int kNumberRight = 20;
// In each parameter block the unit combo starts 2 px after its edit ends (138+44+2=184). The
// caption's right edge sits 2 px before the next edit (298-2=296).
constexpr int kTypeX = 22, kTypeW = 112;
constexpr int kEdit1X = 138, kCombo1X = 184, kLabel1Right = 296;
constexpr int kEdit2X = 298, kCombo2X = 344, kLabel2Right = 444;
constexpr int kEdit3X = 446, kCombo3X = 492, kLabel3Right = 592;
constexpr int kEditW = 44, kUnitW = 64;
// The ESR period combo ends at 670+86=756, and the pulse combo starts at 758 and ends at 826.
constexpr int kDuX = 596, kEsrLabelX = 642, kEsrX = 670, kEsrW = 86, kEsrMdX = 758, kEsrMdW = 68;
// Rows placed directly in a group start at x 6.
constexpr int kRowLeft = 6;

}  // namespace

// row is 1-based and is stored at row-1, so row must be at least 1. left and top place the row
// inside parent.
void TMF::BuildStepRow(int row, QWidget* parent, int left, int top) {
  StepRowWidgets& r = StepRows[static_cast<std::size_t>(row - 1)];
  const int x = left;
  // The number ("12.") is right-aligned against x+20, so one- and two-digit numbers end at the
  // same place.
  StepRowNumberLabels[static_cast<std::size_t>(row - 1)] =
      RightLabel(parent, QString(), QString::number(row) + QLatin1Char('.'), x + kNumberRight, top + 3);
  // Each row's lists, texts, captions and look come from the design row for that number.
  const station::StepRowControls design = station::DesignStepRow(row);
  const station::RowInputs& in = design.in;
  const QString edit1 = QString::fromStdString(in.edit[0]);
  const QString edit2 = QString::fromStdString(in.edit[1]);
  const QString edit3 = QString::fromStdString(in.edit[2]);
  // Each combo gets its item list and the design's selected index.
  r.ComboBMdStp = Combo(parent, Numbered("ComboBMdStp", row), x + kTypeX, top, kTypeW, ItemsOf(in.type), in.type.index);
  r.LabelOnStp = RightLabel(parent, Numbered("LabelOnStp", row), CaptionOf(design, station::kForLabel),
                            x + kTypeX + kTypeW, top + 3);
  r.EditPrm1Stp = Edit(parent, Numbered("EditPrm1Stp", row), x + kEdit1X, top, kEditW, station::kEditMaxLength, edit1);
  r.ComboBPrm1Stp = Combo(parent, Numbered("ComboBPrm1Stp", row), x + kCombo1X, top, kUnitW, ItemsOf(in.unit[0]),
                          in.unit[0].index);
  r.Label1Stp = RightLabel(parent, Numbered("Label1Stp", row), CaptionOf(design, station::kCaption1), x + kLabel1Right,
                           top + 3);
  r.EditPrm2Stp = Edit(parent, Numbered("EditPrm2Stp", row), x + kEdit2X, top, kEditW, station::kEditMaxLength, edit2);
  r.ComboBPrm2Stp = Combo(parent, Numbered("ComboBPrm2Stp", row), x + kCombo2X, top, kUnitW, ItemsOf(in.unit[1]),
                          in.unit[1].index);
  r.Label2Stp = RightLabel(parent, Numbered("Label2Stp", row), CaptionOf(design, station::kCaption2), x + kLabel2Right,
                           top + 3);
  r.EditPrm3Stp = Edit(parent, Numbered("EditPrm3Stp", row), x + kEdit3X, top, kEditW, station::kEditMaxLength, edit3);
  r.ComboBPrm3Stp = Combo(parent, Numbered("ComboBPrm3Stp", row), x + kCombo3X, top, kUnitW, ItemsOf(in.unit[2]),
                          in.unit[2].index);
  r.Label3Stp = RightLabel(parent, Numbered("Label3Stp", row), CaptionOf(design, station::kCaption3), x + kLabel3Right,
                           top + 3);
  r.CheckBdUStp = Check(parent, Numbered("CheckBdUStp", row), CaptionOf(design, station::kDuBox), x + kDuX, top + 2, 44);
  r.CheckBdUStp->setChecked(in.du_checked);
  r.LabelESRStp = Label(parent, Numbered("LabelESRStp", row), CaptionOf(design, station::kEsrLabel), x + kEsrLabelX,
                        top + 3);
  r.ComboBESRStp = Combo(parent, Numbered("ComboBESRStp", row), x + kEsrX, top, kEsrW, ItemsOf(in.esr_period),
                         in.esr_period.index);
  r.ComboBESRMdStp = Combo(parent, Numbered("ComboBESRMdStp", row), x + kEsrMdX, top, kEsrMdW, ItemsOf(in.esr_pulse),
                           in.esr_pulse.index);
  // The current range controls lie over the -dU box, the ESR label and the
  // ESR period combo, which are hidden whenever these are shown.
  r.LabelIRngStp = Label(parent, Numbered("LabelIRngStp", row), CaptionOf(design, station::kIRangeLabel), x + kDuX,
                         top + 3);
  // This combo takes the ESR period combo's place and width, so only one of the two can be in
  // view.
  r.ComboBIRngStp = Combo(parent, Numbered("ComboBIRngStp", row), x + kEsrX, top, kEsrW, ItemsOf(in.irange),
                          in.irange.index);

  // Every row control starts as the design row has it (disabled; only the
  // type combo shown).
  for (int c = 0; c < station::kRowControlCount; ++c) {
    // StepRowWidget maps each control enumerator to its widget. The same index reads its look from
    // design.look.
    QWidget* w = StepRowWidget(r, static_cast<station::RowControl>(c));
    w->setEnabled(design.look[static_cast<std::size_t>(c)].enabled);
    w->setVisible(design.look[static_cast<std::size_t>(c)].shown);
  }
}

// Builds the preparation rows 1 to 3, the scrolled program rows 4 to 45 and the completion rows 46
// to 48. It then adds the cycle count and program buttons, the limits, the -dU threshold, the save
// settings and the three file dialogs.
void TMF::BuildTasksPage() {
  QWidget* page = TabSheetTasks;
  constexpr int kGroupW = 867;

  GroupBPrp = Group(page, QStringLiteral("GroupBPrp"), QStringLiteral(" Preparation "), 2, 0, kGroupW, 88);
  // Rows sit at 18, 40 and 62, 22 px apart, inside the 88 px group.
  for (int row = 1; row <= 3; ++row) BuildStepRow(row, GroupBPrp, kRowLeft, 18 + (row - 1) * 22);

  GroupBoxPrg = Group(page, QStringLiteral("GroupBoxPrg"), QStringLiteral(" Program "), 2, 88, kGroupW, 159);
  ScrollBoxPrg = new QScrollArea(GroupBoxPrg);
  ScrollBoxPrg->setObjectName(QStringLiteral("ScrollBoxPrg"));
  ScrollBoxPrg->setFrameShape(QFrame::NoFrame);
  ScrollBoxPrg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The scroll bar is always shown, so its width is always taken. That keeps the rows' width set
  // below from ever being covered.
  ScrollBoxPrg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ScrollBoxPrg->setGeometry(3, 17, kGroupW - 6, 110);
  auto* rows = new QWidget(ScrollBoxPrg);
  // The width is the 861 px area minus the scroll bar's hinted width. The height is 42 rows of 22
  // px, which is 924.
  rows->resize(kGroupW - 6 - ScrollBoxPrg->verticalScrollBar()->sizeHint().width(), 42 * 22);
  // Row 4 sits at 0 and row 45 at 902. The left edge is 3 because the scroll area itself sits at x
  // 3, so these rows line up with the groups' rows at 6.
  for (int row = 4; row <= 45; ++row) BuildStepRow(row, rows, kRowLeft - 3, (row - 4) * 22);
  ScrollBoxPrg->setWidget(rows);
  // With resizing off, the rows keep their 924 px height and the area scrolls them.
  ScrollBoxPrg->setWidgetResizable(false);
  // One row per scroll step, never sideways.
  ScrollBoxPrg->verticalScrollBar()->setSingleStep(22);

  QWidget* prg = GroupBoxPrg;
  // The cycle count lines up with the type combos (x 28) and sits below the scroll area, which
  // ends at 17+110=127. It starts at "10".
  Edit_ClkSt = Edit(prg, QStringLiteral("Edit_ClkSt"), kRowLeft + kTypeX, 131, 64, 8, QStringLiteral("10"));
  LabelClkStCh1 = Label(prg, QStringLiteral("LabelClkStCh1"), QStringLiteral("cycles"), kRowLeft + kTypeX + 70, 134);
  LabelPrgCh1 = Label(prg, QStringLiteral("LabelPrgCh1"), QStringLiteral("Program:"), 200, 134);
  B_PrgLoadCh1 = Button(prg, QStringLiteral("B_PrgLoadCh1"), QStringLiteral("Load..."), 276, 131, 96);
  B_PrgSaveCh1 = Button(prg, QStringLiteral("B_PrgSaveCh1"), QStringLiteral("Save..."), 376, 131, 96);

  GroupBoxEnd = Group(page, QStringLiteral("GroupBoxEnd"), QStringLiteral(" Completion "), 2, 249, kGroupW, 88);
  // The completion rows use the same 18/40/62 layout as the preparation rows.
  for (int row = 46; row <= 48; ++row) BuildStepRow(row, GroupBoxEnd, kRowLeft, 18 + (row - 46) * 22);

  // The limits group ends at 702 and the -dU group runs from 706 to 869.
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
  // Index 1 preselects the second unit.
  ComboBdU = Combo(GroupBoxdU, QStringLiteral("ComboBdU"), 76, 17, 60, Items({"В", "мВ"}), 1);

  GroupBoxSv = Group(page, QStringLiteral("GroupBoxSv"), QStringLiteral(" Settings for saving results "), 2, 384,
                     kGroupW, 106);
  QWidget* sv = GroupBoxSv;
  LabelObj = Label(sv, QStringLiteral("LabelObj"), QStringLiteral("Object:"), 8, 20);
  Edit_ObjName = Edit(sv, QStringLiteral("Edit_ObjName"), 58, 17, 170, 240);
  LabelRwPrd = Label(sv, QStringLiteral("LabelRwPrd"), QStringLiteral("RAW data:"), 236, 20);
  // Index 0 preselects "All".
  ComboB_Ch1RAWPrd = Combo(sv, QStringLiteral("ComboB_Ch1RAWPrd"), 308, 17, 66,
                           Items({"All", "0.1s", "0.2s", "0.5s", "1s", "2s", "5s", "10s", "20s", "1min", "2min",
                                  "5min", "10min", "20min", "1h", "2h"}),
                           0);
  CheckB_Ch1ResF = Check(sv, QStringLiteral("CheckB_Ch1ResF"), QStringLiteral("CLK data file"), 384, 19, 96);
  // Index 1 preselects "For cycle only".
  ComboBCLK = Combo(sv, QStringLiteral("ComboBCLK"), 482, 17, 124, Items({"For every step", "For cycle only"}), 1);
  LabelTmFrmt = Label(sv, QStringLiteral("LabelTmFrmt"), QStringLiteral("Time format:"), 616, 20);
  // Index 4 preselects "HHH:MM:SS.0", the time format that the Results page headings are laid out
  // for.
  ComboB_TmFrmt = Combo(sv, QStringLiteral("ComboB_TmFrmt"), 712, 17, 110,
                        Items({"s", "min", "h", "day", "HHH:MM:SS.0"}), 4);
  LabelDtSv = Label(sv, QStringLiteral("LabelDtSv"), QStringLiteral("Save every"), 8, 45);
  // Index 12 is the last item, "10000".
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

  // All three dialogs are parented to the form. Only the two save dialogs get a default extension.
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
