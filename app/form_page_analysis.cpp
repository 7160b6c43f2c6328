// The Analysis page: the analysis chart over cycles or temperature, the
// choice of the quantity on each vertical axis, its settings and vertical
// scales, and the two groups that float over the control strip while the
// page is active (bottom axis, CLK file).

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QValueAxis>

#include "app/form_build.h"
#include "app/form_widgets.h"
#include "app/main_form.h"

using namespace formbuild;

namespace {

struct AxisChoice {
  const char* suffix;
  const char* caption;
};
// The eleven choices of each vertical axis, top to bottom.
const AxisChoice kAxisChoices[11] = {
    {"Ta", "Ta, °C"},      {"ESRa", "ESRa, Ohm"}, {"Q", "Q, Ah"},     {"E", "E, Wh"},
    {"C", "C, F"},         {"ESRc", "ESRc, Ohm"}, {"ESRd", "ESRd, Ohm"}, {"Ilk", "Ilk, A"},
    {"EFq", "EFq, %"},     {"EFe", "EFe, %"},     {"None", "No"},
};

}  // namespace

void TMF::BuildAnalysisPage() {
  QWidget* page = TabSheetAnalysis;
  constexpr int kSideW = 113;
  constexpr int kRadioPitch = 14;

  // Each radio group has its own parent, so that each is a group of its own.
  auto axisGroup = [&](const char* groupName, const char* title, int top, const char* prefix,
                       std::array<QRadioButton*, 11>& buttons) {
    QGroupBox* group = Group(page, QString::fromLatin1(groupName), QString::fromLatin1(title), 0, top, kSideW, 173);
    for (int i = 0; i < 11; ++i) {
      buttons[static_cast<std::size_t>(i)] =
          Radio(group, QString::fromLatin1(prefix) + QString::fromLatin1(kAxisChoices[i].suffix),
                U(kAxisChoices[i].caption), 6, 18 + i * kRadioPitch, kSideW - 10);
      buttons[static_cast<std::size_t>(i)]->resize(kSideW - 10, 14);
    }
    return group;
  };
  std::array<QRadioButton*, 11> left{};
  std::array<QRadioButton*, 11> right{};
  GroupBoxCkRsL = axisGroup("GroupBoxCkRsL", " Left axis ", 0, "RadioBAnL", left);
  GroupBoxCkRsR = axisGroup("GroupBoxCkRsR", " Right axis ", 174, "RadioBAnR", right);
  RadioBAnLTa = left[0], RadioBAnLESRa = left[1], RadioBAnLQ = left[2], RadioBAnLE = left[3];
  RadioBAnLC = left[4], RadioBAnLESRc = left[5], RadioBAnLESRd = left[6], RadioBAnLIlk = left[7];
  RadioBAnLEFq = left[8], RadioBAnLEFe = left[9], RadioBAnLNone = left[10];
  RadioBAnRTa = right[0], RadioBAnRESRa = right[1], RadioBAnRQ = right[2], RadioBAnRE = right[3];
  RadioBAnRC = right[4], RadioBAnRESRc = right[5], RadioBAnRESRd = right[6], RadioBAnRIlk = right[7];
  RadioBAnREFq = right[8], RadioBAnREFe = right[9], RadioBAnRNone = right[10];
  // The series colours, in the title line of their axis group.
  Panel_ClrAnLCh1 = Panel(GroupBoxCkRsL, QStringLiteral("Panel_ClrAnLCh1"), kSideW - 22, 2, 16, 12);
  Panel_ClrAnRCh1 = Panel(GroupBoxCkRsR, QStringLiteral("Panel_ClrAnRCh1"), kSideW - 22, 2, 16, 12);

  GroupBAnSt = Group(page, QStringLiteral("GroupBAnSt"), QStringLiteral(" Settings "), 0, 349, kSideW, 90);
  QWidget* st = GroupBAnSt;
  CheckB_Clk0Hd = Check(st, QStringLiteral("CheckB_Clk0Hd"), QStringLiteral("Hide Clk 0"), 6, 17, kSideW - 10);
  CheckB_Clk1Hd = Check(st, QStringLiteral("CheckB_Clk1Hd"), QStringLiteral("Hide Clk 1"), 6, 33, kSideW - 10);
  LabelCkGrid = Label(st, QStringLiteral("LabelCkGrid"), QStringLiteral("Grid:"), 4, 52);
  Panel_ClrAnGrid = Panel(st, QStringLiteral("Panel_ClrAnGrid"), 45, 52, 14, 13);
  LabelCkField = Label(st, QStringLiteral("LabelCkField"), QStringLiteral("Field:"), 64, 52);
  Panel_ClrAnGnd = Panel(st, QStringLiteral("Panel_ClrAnGnd"), 96, 52, 14, 13);
  CheckB_AnChrtPnts = Check(st, QStringLiteral("CheckB_AnChrtPnts"), QStringLiteral("Points"), 6, 69, kSideW - 10);

  GroupBoxChrtCk = Group(page, QStringLiteral("GroupBoxChrtCk"),
                         QStringLiteral(" Graphs of changes in the parameters of the Object depending on the number "
                                        "of passed cycles or temperature "),
                         2 + kSideW, 0, 756, 441);
  ChrtCk = ChartView(GroupBoxChrtCk, "ChrtCk", ChrtCkChart, ChrtCkLeftAxis, ChrtCkRightAxis, ChrtCkBottomAxis);
  ChrtCk->setGeometry(6, 13, 744, 424);
  ChrtCkChart->setTitle(QStringLiteral(" "));
  // Cycle numbers along the bottom: 0 to 10 in whole steps at design.
  ChrtCkBottomAxis->setRange(0, 10);
  ChrtCkBottomAxis->setTickType(QValueAxis::TicksDynamic);
  ChrtCkBottomAxis->setTickAnchor(0);
  ChrtCkBottomAxis->setTickInterval(1);
  ChrtCkBottomAxis->setMinorTickCount(0);
  ChrtCkBottomAxis->setLabelFormat(QStringLiteral("%d"));
  for (QValueAxis* axis : {ChrtCkLeftAxis, ChrtCkRightAxis, ChrtCkBottomAxis}) axis->setTitleText(QStringLiteral(" "));
  SrsAnL = Series(ChrtCkChart, "SrsAnL", ChrtCkLeftAxis, ChrtCkBottomAxis);
  SrsAnR = Series(ChrtCkChart, "SrsAnR", ChrtCkRightAxis, ChrtCkBottomAxis);
  for (QLineSeries* s : {SrsAnL, SrsAnR}) s->setMarkerSize(2);
  ButtonChrtCkBmp = Button(GroupBoxChrtCk, QStringLiteral("ButtonChrtCkBmp"), QStringLiteral(".bmp"), 709, 399, 40, 22);

  // Vertical scales: per quantity its caption and the two edits of its pair.
  GroupBoxAnSt = Group(page, QStringLiteral("GroupBoxAnSt"), QStringLiteral(" Adjusting vertical scales "), 0, 440,
                       869, 50);
  QWidget* sc = GroupBoxAnSt;
  struct Pair {
    const char* label;
    const char* caption;
    const char* first;
    const char* second;
    QLabel** captionLabel;
    QLineEdit** edit1;
    QLineEdit** edit2;
    int maxLength;
    int width;
  };
  const Pair pairs[] = {
      {"LabelCkSclEsr", "ESR,Ohm", "Edit_AnESR1", "Edit_AnESR2", &LabelCkSclEsr, &Edit_AnESR1, &Edit_AnESR2, 8, 40},
      {"LabelCkSclQ", "Q,Ah", "Edit_AnQ1", "Edit_AnQ2", &LabelCkSclQ, &Edit_AnQ1, &Edit_AnQ2, 7, 36},
      {"LabelCkSclE", "E,Wh", "Edit_AnE1", "Edit_AnE2", &LabelCkSclE, &Edit_AnE1, &Edit_AnE2, 7, 36},
      // The caption begins with the Cyrillic letter Es, as the design has it.
      {"LabelCkSclC", "С,F", "Edit_AnC1", "Edit_AnC2", &LabelCkSclC, &Edit_AnC1, &Edit_AnC2, 9, 40},
      {"LabelCkSclIlk", "Ilk,A", "Edit_AnIlk1", "Edit_AnIlk2", &LabelCkSclIlk, &Edit_AnIlk1, &Edit_AnIlk2, 5, 32},
      {"LabelCkSclEFq", "EFq,%", "Edit_AnEFq1", "Edit_AnEFq2", &LabelCkSclEFq, &Edit_AnEFq1, &Edit_AnEFq2, 4, 28},
      {"LabelCkSclEFe", "EFe,%", "Edit_AnEFe1", "Edit_AnEFe2", &LabelCkSclEFe, &Edit_AnEFe1, &Edit_AnEFe2, 4, 28},
  };
  // Caption widths leave room for the Russian captions ("ESR,Ом", "E,Вт·ч").
  const int captionWidths[] = {50, 38, 44, 26, 30, 40, 40};
  int x = 6;
  int i = 0;
  for (const Pair& p : pairs) {
    *p.captionLabel = Label(sc, QString::fromLatin1(p.label), U(p.caption), x, 20);
    x += captionWidths[i++] + 3;
    *p.edit1 = Edit(sc, QString::fromLatin1(p.first), x, 17, p.width, p.maxLength);
    x += p.width + 2;
    *p.edit2 = Edit(sc, QString::fromLatin1(p.second), x, 17, p.width, p.maxLength);
    x += p.width + 9;
  }

  OpenDialogClkRz = new TFileDialog(TFileDialog::Kind::Open, "OpenDialogClkRz", this);
  OpenDialogClkRz->Title = QStringLiteral("Selecting a file to load CLK-results");
  OpenDialogClkRz->Filter = QStringLiteral("Results (*.txt)|*.txt");

  // Floating over the control strip, at its top, while the page is active.
  GroupBAnB = Group(this, QStringLiteral("GroupBAnB"), QStringLiteral(" Bottom axis "), 452, 517, 140, 60);
  RadioBAnBN = Radio(GroupBAnB, QStringLiteral("RadioBAnBN"), QStringLiteral("Cycles"), 8, 19, 124);
  RadioBAnBTa = Radio(GroupBAnB, QStringLiteral("RadioBAnBTa"), U("Ta, °C"), 8, 38, 124);
  GroupBClkRzOpn = Group(this, QStringLiteral("GroupBClkRzOpn"), QStringLiteral(" CLK file "), 596, 517, 104, 60);
  BClkRzOpn = Button(GroupBClkRzOpn, QStringLiteral("BClkRzOpn"), QStringLiteral("Open..."), 8, 24, 88, 22);
  GroupBAnB->hide();
  GroupBClkRzOpn->hide();
}
