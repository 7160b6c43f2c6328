// The Graphs page: the raw chart with its selectors, scale edits and colour
// swatches, and the two groups that float over the control strip while the
// page is active (chart setup, RAW result viewer).

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QValueAxis>

#include "app/form_build.h"
#include "app/form_widgets.h"
#include "app/main_form.h"
#include "charts/raw_chart.h"

using namespace formbuild;

namespace {

// The raw chart's views, in the order of their item indexes.
QStringList RawPairItems() {
  // Item k of the list is the item text of view k, so a combo box index matches the view index
  // passed to RawPairViewOf.
  QStringList items;
  for (int k = 0; k < station::kRawChartPairCount; ++k) {
    const std::string_view item = station::RawPairViewOf(k)->item;
    // The string_view holds no terminating zero, so its data is converted together with its size.
    items << QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size()));
  }
  return items;
}

}  // namespace

void TMF::BuildChartsPage() {
  QWidget* page = TabSheetCharts;
  constexpr int kSideW = 102;

  // The side column is kSideW pixels wide; its controls sit at x 2 and are kSideW - 4 wide,
  // leaving two pixels on each side.
  GroupBCommon = Group(page, QStringLiteral("GroupBCommon"), QStringLiteral(" Common "), 0, 0, kSideW, 112);
  QWidget* c = GroupBCommon;
  ComboBChrtRwPrmSlct = Combo(c, QStringLiteral("ComboBChrtRwPrmSlct"), 2, 17, kSideW - 4,
                              RawPairItems(), 0);
  ComboBRwClkCnt = Combo(c, QStringLiteral("ComboBRwClkCnt"), 2, 40, kSideW - 4,
                         Items({"Current cycle", "Curr.+ prev.L", "Curr.+ prev.B"}), 0);
  ComboBRwDt = Combo(c, QStringLiteral("ComboBRwDt"), 2, 63, kSideW - 4,
                     Items({"All points", "5000 points", "2000 points", "1000 points", "500 points", "200 points"}),
                     0);
  Button_ChrtClr = Button(c, QStringLiteral("Button_ChrtClr"), QStringLiteral("Clear"), 2, 86, kSideW - 4, 22);

  // Scales: per quantity the upper edit with the colour swatch, then the
  // lower edit with the unit; the letters beside the edits are unnamed.
  GroupBoxRwScale = Group(page, QStringLiteral("GroupBoxRwScale"), QStringLiteral(" Scales "), 0, 114, kSideW, 376);
  // One entry of the Scales group holds the letter, the unit, and the members that receive the two
  // edits, the unit label and the colour swatch. Its suffix builds their object names, so "Esr"
  // gives "EditChrtRwEsrMax".
  QWidget* s = GroupBoxRwScale;
  struct Quantity {
    const char* letter;
    const char* unit;
    QLineEdit** upper;
    QLineEdit** lower;
    QLabel** unitLabel;
    TPanel** swatch;
    const char* suffix;
  };
  const Quantity quantities[] = {
      {"U", "V", &EditChrtRwUMax, &EditChrtRwUMin, &LabelRwUntsU, &Panel_ClrU, "U"},
      {"I", "A", &EditChrtRwIMax, &EditChrtRwIMin, &LabelRwUntsI, &Panel_ClrI, "I"},
      {"P", "W", &EditChrtRwPMax, &EditChrtRwPMin, &LabelRwUntsP, &Panel_ClrP, "P"},
      {"R", "Ohm", &EditChrtRwRMax, &EditChrtRwRMin, &LabelRwUntsR, &Panel_ClrR, "R"},
      {"T", "°С", &EditChrtRwTMax, &EditChrtRwTMin, &LabelRwUntsT, &Panel_ClrT, "T"},
      {"Q", "Ah", &EditChrtRwQMax, &EditChrtRwQMin, &LabelRwUntsQ, &Panel_ClrQ, "Q"},
      {"E", "Wh", &EditChrtRwEMax, &EditChrtRwEMin, &LabelRwUntsE, &Panel_ClrE, "E"},
      {"ESR", "Ohm", &EditChrtRwEsrMax, &EditChrtRwEsrMin, &LabelRwUntsEsr, &Panel_ClrEsr, "Esr"},
  };
  int y = 17;
  // Each quantity takes 44 pixels, with the upper edit at y and the lower one 21 below. The eighth
  // quantity starts at 17 + 7 × 44 = 325, so its lower edit spans 346 to 366 inside the 376-pixel
  // group.
  for (const Quantity& q : quantities) {
    const QString suffix = QString::fromLatin1(q.suffix);
    // The letter label gets an empty name and is not stored in any member.
    Label(s, QString(), QString::fromLatin1(q.letter), 3, y + 3);
    *q.upper = Edit(s, QStringLiteral("EditChrtRw") + suffix + QStringLiteral("Max"), 29, y, 42, 8);
    *q.swatch = Panel(s, QStringLiteral("Panel_Clr") + suffix, 76, y + 3, 16, 14);
    *q.lower = Edit(s, QStringLiteral("EditChrtRw") + suffix + QStringLiteral("Min"), 29, y + 21, 42, 8);
    *q.unitLabel = Label(s, QStringLiteral("LabelRwUnts") + suffix, U(q.unit), 74, y + 24);
    y += 44;
  }

  GroupBChrtRw = Group(page, QStringLiteral("GroupBChrtRw"),
                       QStringLiteral(" Charge-discharge curves / Scanning curves "), 2 + kSideW, 0, 767, 490);
  // ChartView fills ChrtRwChart and the three axes through its reference parameters, so the lines
  // below can use them.
  ChrtRw = ChartView(GroupBChrtRw, "ChrtRw", ChrtRwChart, ChrtRwLeftAxis, ChrtRwRightAxis, ChrtRwBottomAxis);
  ChrtRw->setGeometry(4, 14, 759, 473);
  ChrtRwChart->setTitle(QStringLiteral(" "));
  for (QValueAxis* axis : {ChrtRwLeftAxis, ChrtRwRightAxis, ChrtRwBottomAxis}) axis->setTitleText(QStringLiteral(" "));
  // There are two series per vertical axis, L on the left and R on the right, all on the bottom
  // axis.
  ChrtRwSrsL0 = Series(ChrtRwChart, "ChrtRwSrsL0", ChrtRwLeftAxis, ChrtRwBottomAxis);
  ChrtRwSrsR0 = Series(ChrtRwChart, "ChrtRwSrsR0", ChrtRwRightAxis, ChrtRwBottomAxis);
  ChrtRwSrsL1 = Series(ChrtRwChart, "ChrtRwSrsL1", ChrtRwLeftAxis, ChrtRwBottomAxis);
  ChrtRwSrsR1 = Series(ChrtRwChart, "ChrtRwSrsR1", ChrtRwRightAxis, ChrtRwBottomAxis);
  ButtonChrtRwbmp = Button(GroupBChrtRw, QStringLiteral("ButtonChrtRwbmp"), QStringLiteral(".bmp"), 721, 448, 40, 22);

  // The dialog is made here, and its title and file filter are set once.
  OpenDialogRawRz = new TFileDialog(TFileDialog::Kind::Open, "OpenDialogRawRz", this);
  OpenDialogRawRz->Title = QStringLiteral("Selecting a file to load RAW-results");
  OpenDialogRawRz->Filter = QStringLiteral("Results (*.txt)|*.txt");

  // Floating over the control strip, at its top, while the page is active.
  GroupB_ChrtRwSt = Group(this, QStringLiteral("GroupB_ChrtRwSt"), QStringLiteral(" Setup "), 452, 517, 120, 60);
  QWidget* st = GroupB_ChrtRwSt;
  LabelClrGrid = Label(st, QStringLiteral("LabelClrGrid"), QStringLiteral("Grid:"), 6, 21);
  Panel_ClrGrid = Panel(st, QStringLiteral("Panel_ClrGrid"), 47, 20, 14, 14);
  LabelClrGnd = Label(st, QStringLiteral("LabelClrGnd"), QStringLiteral("Field:"), 66, 21);
  Panel_ClrGnd = Panel(st, QStringLiteral("Panel_ClrGnd"), 100, 20, 14, 14);
  CheckB_ChrtPnts = Check(st, QStringLiteral("CheckB_ChrtPnts"), QStringLiteral("Points"), 6, 39, 108);

  GroupB_RawView = Group(this, QStringLiteral("GroupB_RawView"), QStringLiteral(" Viewing RAW Results "), 576, 517,
                         297, 60);
  QWidget* rv = GroupB_RawView;
  ButtonRAWOpn = Button(rv, QStringLiteral("ButtonRAWOpn"), QStringLiteral("Open..."), 6, 18, 84, 19);
  // The Open button and all paging buttons start disabled.
  ButtonRAWOpn->setEnabled(false);
  LabelRAWClk = Label(rv, QStringLiteral("LabelRAWClk"), QStringLiteral("Cycle:"), 98, 21);
  // The label shows BoldLabel's design text "?".
  LabelRawViewClkNm = BoldLabel(rv, QStringLiteral("LabelRawViewClkNm"), 136, 21);
  struct Paging {
    const char* name;
    const char* caption;
    QPushButton** button;
  };
  const Paging paging[] = {
      {"ButtonRawViewM1000", "<<<<", &ButtonRawViewM1000}, {"ButtonRawViewM100", "<<<", &ButtonRawViewM100},
      {"ButtonRawViewM10", "<<", &ButtonRawViewM10},       {"ButtonRawViewM1", "<", &ButtonRawViewM1},
      {"ButtonRawViewP1", ">", &ButtonRawViewP1},          {"ButtonRawViewP10", ">>", &ButtonRawViewP10},
      {"ButtonRawViewP100", ">>>", &ButtonRawViewP100},    {"ButtonRawViewP1000", ">>>>", &ButtonRawViewP1000},
  };
  // The buttons are 34 wide with a 2-pixel gap, so x steps by 36. The eighth button starts at 6 +
  // 7 × 36 = 258 and ends at 292, inside the 297-pixel group.
  int x = 6;
  for (const Paging& p : paging) {
    *p.button = Button(rv, QString::fromLatin1(p.name), QString::fromLatin1(p.caption), x, 38, 34, 19);
    (*p.button)->setEnabled(false);
    x += 36;
  }
  // The viewer reading a file: a caption and a busy bar, hidden until a
  // read takes more than a moment.
  LabelRawViewRd = RightLabel(rv, QStringLiteral("LabelRawViewRd"), QStringLiteral("Reading:"), 238, 21);
  // A maximum of 0 makes the bar a busy indicator with no fill amount.
  ProgressBarRawViewRd = Progress(rv, QStringLiteral("ProgressBarRawViewRd"), 242, 22, 49, 12, 0);
  LabelRawViewRd->hide();
  ProgressBarRawViewRd->hide();
  // Both floating groups start hidden until PageControlChange shows them.
  GroupB_ChrtRwSt->hide();
  GroupB_RawView->hide();
}
