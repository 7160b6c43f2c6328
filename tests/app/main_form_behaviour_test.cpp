// The main window's own behaviour: layout by window size, result memo
// placement, floating groups, key filters, first activation, close query and
// close, and the start-up in a directory without settings.

#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "app/memo_view.h"
#include "platform/messages.h"

namespace {

// Each test gets a fresh window built against its own message recorder. The design-size numbers in
// the layout tests therefore start from the window as constructed, not from sizes left by another
// test.
class MainFormTest : public ::testing::Test {
 protected:
  // Several tests close the main window. Turning off quit-on-last-window-closed keeps those closes
  // from ending the application that the remaining tests still run in.
  static void SetUpTestSuite() { QApplication::setQuitOnLastWindowClosed(false); }
  void SetUp() override {
    MF = std::make_unique<TMF>(TMF::Options{&messages});
    // The start in an empty working directory reports the missing settings
    // file; the tests here look at what comes after it.
    messages.entries.clear();
  }
  // Declared before MF, so it is destroyed after MF. The recorder handed to the window through
  // Options therefore outlives the window.
  platform::MessageRecorder messages;
  std::unique_ptr<TMF> MF;
};

// ---- Layout -------------------------------------------------------------------

TEST_F(MainFormTest, MinimumWindowLaysOutAtDesignSize) {
  // The minimum window is 891 by 621, and the page control is 16 narrower and 102 lower (875 by
  // 519). The chart test checks that same margin again at 1400 by 900.
  EXPECT_EQ(MF->FormHeight(), 621);
  EXPECT_EQ(MF->FormWidth(), 891);
  EXPECT_EQ(MF->PageControl->height(), 519);
  EXPECT_EQ(MF->PageControl->width(), 875);
  EXPECT_EQ(MF->GroupBxCtrl->y(), 517);
  EXPECT_EQ(MF->GroupBoxPrg->height(), 159);
  EXPECT_EQ(MF->ScrollBoxPrg->height(), 110);
  EXPECT_EQ(MF->Edit_ClkSt->y(), 131);
  EXPECT_EQ(MF->GroupBoxSv->y(), 384);
  EXPECT_EQ(MF->GroupBoxdU->y(), MF->GroupBoxLimits->y());
  EXPECT_EQ(MF->Tbl[TblR].MemoTbl->height(), 268);
  // The multiplier edit of the P table sits 117 above 490, which is y 373.
  EXPECT_EQ(MF->Tbl[TblP].EditMltVlTbl->y(), 490 - 117);
  EXPECT_EQ(MF->MemoRwRz0->height(), 460);
  EXPECT_EQ(MF->Memo_Ch1ClkRz->height(), 460);
  // One memo wide at a time.
  EXPECT_EQ(MF->MemoRwRz0->width(), 843);
  // With one memo wide, the raw memo takes 843 pixels and the clock memo starts 4 further on (847)
  // as a 20-pixel strip.
  EXPECT_EQ(MF->Memo_Ch1ClkRz->geometry(), QRect(847, MF->Memo_Ch1ClkRz->y(), 20, 460));
  EXPECT_TRUE(MF->RadioB_RAWRzPreview->isEnabled());
  EXPECT_FALSE(MF->Label_RAWNm->isHidden());
  EXPECT_TRUE(MF->Label_CLKNm->isHidden());
  // The window cannot be made smaller.
  MF->SetFormHeight(400);
  MF->SetFormWidth(100);
  EXPECT_EQ(MF->FormHeight(), 621);
  EXPECT_EQ(MF->FormWidth(), 891);
}

// The program group grows one to one with the window height: 638 is 17 over 621, so the group is
// 159+17=176. The scroll box inside grows only in whole 22-pixel rows, from 110 to 132.
TEST_F(MainFormTest, ProgramRowsGrowByWholeRows) {
  MF->SetFormHeight(638);  // program group 176 high
  EXPECT_EQ(MF->GroupBoxPrg->height(), 176);
  EXPECT_EQ(MF->ScrollBoxPrg->height(), 110);
  MF->SetFormHeight(639);  // 177 high: one more row
  EXPECT_EQ(MF->GroupBoxPrg->height(), 177);
  EXPECT_EQ(MF->ScrollBoxPrg->height(), 132);
  // The cycle edit follows the 18-pixel growth (131 to 149), and its label keeps its 3-pixel
  // offset below the edit's top.
  EXPECT_EQ(MF->Edit_ClkSt->y(), 149);
  EXPECT_EQ(MF->LabelClkStCh1->y(), 152);
  MF->SetFormHeight(3000);  // very tall: 38 extra rows at most
  EXPECT_EQ(MF->FormHeight(), 3000);
  // At 3000 high the row count is capped: 110 + 38×22 = 946, however tall the group itself gets.
  EXPECT_EQ(MF->ScrollBoxPrg->height(), 946);
}

// Below 1399 pixels one memo is wide and the other is a strip, chosen by the preview radio
// buttons. From 1399 both are shown, the raw one 528 wide at x 1 and the clock one at 532. The
// buttons are disabled there because there is nothing to choose.
TEST_F(MainFormTest, ResultMemosSideBySideFrom1399PixelsWide) {
  MF->SetFormWidth(1398);
  EXPECT_EQ(MF->MemoRwRz0->width(), 843);
  EXPECT_TRUE(MF->RadioB_ClkRzPreview->isEnabled());
  EXPECT_TRUE(MF->Label_CLKNm->isHidden());

  MF->SetFormWidth(1399);
  EXPECT_FALSE(MF->RadioB_RAWRzPreview->isEnabled());
  EXPECT_FALSE(MF->RadioB_ClkRzPreview->isEnabled());
  EXPECT_EQ(MF->MemoRwRz0->x(), 1);
  EXPECT_EQ(MF->MemoRwRz0->width(), 528);
  EXPECT_EQ(MF->Memo_Ch1ClkRz->x(), 532);
  EXPECT_EQ(MF->Memo_Ch1ClkRz->width(), 843);
  EXPECT_EQ(MF->Label_CLKNm->x(), 537);
  EXPECT_FALSE(MF->Label_RAWNm->isHidden());
  EXPECT_FALSE(MF->Label_CLKNm->isHidden());

  // Narrow again with the CLK file chosen for preview: the choice takes effect
  // at the next layout of the memos (the refresh pass runs it).
  MF->SetFormWidth(1398);
  MF->RadioB_ClkRzPreview->setChecked(true);
  // Layout is run directly here, so the check does not depend on when the refresh pass runs. The
  // raw memo then becomes the 20-pixel strip and the clock memo starts at 24.
  MF->LayoutResultsMemos();
  EXPECT_EQ(MF->MemoRwRz0->width(), 20);
  EXPECT_EQ(MF->Memo_Ch1ClkRz->x(), 24);
  EXPECT_EQ(MF->Memo_Ch1ClkRz->width(), 843);
  EXPECT_EQ(MF->Label_CLKNm->x(), 27);
  EXPECT_TRUE(MF->Label_RAWNm->isHidden());
  EXPECT_FALSE(MF->Label_CLKNm->isHidden());
}

TEST_F(MainFormTest, ChartsFollowTheWindowSize) {
  MF->SetFormWidth(1400);
  MF->SetFormHeight(900);
  // 1400−16=1384 and 900−102=798: the same margins as at the minimum size.
  EXPECT_EQ(MF->PageControl->size(), QSize(1384, 798));
  EXPECT_EQ(MF->GroupBChrtRw->size(), QSize(1276, 769));
  EXPECT_EQ(MF->ChrtRw->size(), QSize(1268, 752));
  EXPECT_EQ(MF->ButtonChrtRwbmp->pos(), QPoint(1230, 727));
  EXPECT_EQ(MF->GroupBoxChrtCk->size(), QSize(1265, 720));
  EXPECT_EQ(MF->ChrtCk->size(), QSize(1253, 703));
  EXPECT_EQ(MF->GroupBoxAnSt->y(), 719);
  EXPECT_EQ(MF->GroupBAnSt->y(), 628);
  for (QWidget* floating : {static_cast<QWidget*>(MF->GroupB_ChrtRwSt), static_cast<QWidget*>(MF->GroupB_RawView),
                            static_cast<QWidget*>(MF->GroupBAnB), static_cast<QWidget*>(MF->GroupBClkRzOpn)}) {
    // All four floating groups share the control group's top, at any height.
    EXPECT_EQ(floating->y(), MF->GroupBxCtrl->y());
  }
}

// Every control lies inside its parent at the smallest and at a large window,
// so nothing is cut off by the window's layout.
TEST_F(MainFormTest, EveryControlFitsItsParentAtBothSizes) {
  // Only children of these containers are checked. Widgets owned by anything else, such as a combo
  // box's or chart's inner parts, are not held to their parent's rectangle.
  std::set<const QWidget*> containers{MF.get()};
  std::set<const QWidget*> pages;
  for (int i = 0; i < MF->PageControl->count(); ++i) pages.insert(MF->PageControl->widget(i));
  containers.insert(pages.begin(), pages.end());
  for (QGroupBox* g : MF->findChildren<QGroupBox*>()) containers.insert(g);
  containers.insert(MF->ScrollBoxPrg->widget());
  for (QSize size : {QSize(891, 621), QSize(1400, 900)}) {
    MF->SetFormWidth(size.width());
    MF->SetFormHeight(size.height());
    // The tab widget resizes its pages on its own event processing. Without this pass the pages
    // would still have their previous size.
    QApplication::processEvents();  // the page control lays its pages out
    int checked = 0;
    for (QWidget* w : MF->findChildren<QWidget*>()) {
      const QWidget* parent = w->parentWidget();
      // Top-level widgets are skipped, since they have their own window rather than a place inside
      // a parent.
      if (containers.count(parent) == 0 || w->isWindow()) continue;
      if (parent == MF.get() && w == MF->LabelTstFName) continue;
      // Every page has the room of the page in view (the others are laid out
      // when they come into view).
      const QRect room = parent == MF.get()      ? MF->rect()
                         : pages.count(parent) ? MF->PageControl->currentWidget()->rect()
                                               : parent->rect();
      EXPECT_TRUE(room.contains(w->geometry()))
          << w->objectName().toStdString() << " '" << (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text().toStdString() : "")
          << "' " << w->geometry().x() << "," << w->geometry().y() << " " << w->width() << "x" << w->height() << " in "
          << parent->objectName().toStdString() << " " << room.width() << "x" << room.height() << " at " << size.width();
      ++checked;
    }
    // The count guards against a check that passes vacuously, for example if the container set no
    // longer matched any widget.
    EXPECT_GT(checked, 1000);
  }
}

// ---- Page change ----------------------------------------------------------------

TEST_F(MainFormTest, FloatingGroupsFollowTheOperatorsPage) {
  // The charts page is the design page, index 2, as the design-value test confirms.
  EXPECT_EQ(MF->PageControl->currentWidget(), MF->TabSheetCharts);  // design page
  MF->PageControl->setCurrentWidget(MF->TabSheetAnalysis);
  EXPECT_FALSE(MF->GroupBAnB->isHidden());
  EXPECT_FALSE(MF->GroupBClkRzOpn->isHidden());
  EXPECT_TRUE(MF->GroupB_ChrtRwSt->isHidden());
  EXPECT_TRUE(MF->GroupB_RawView->isHidden());
  MF->PageControl->setCurrentWidget(MF->TabSheetCharts);
  EXPECT_FALSE(MF->GroupB_ChrtRwSt->isHidden());
  EXPECT_FALSE(MF->GroupB_RawView->isHidden());
  EXPECT_TRUE(MF->GroupBAnB->isHidden());
  MF->PageControl->setCurrentWidget(MF->TabSheetState);
  for (QWidget* g : {static_cast<QWidget*>(MF->GroupB_ChrtRwSt), static_cast<QWidget*>(MF->GroupB_RawView),
                     static_cast<QWidget*>(MF->GroupBAnB), static_cast<QWidget*>(MF->GroupBClkRzOpn)}) {
    EXPECT_TRUE(g->isHidden());
  }
  // The groups follow the page, not its caption (the captions change with
  // the language).
  const char* russian[] = {"Задачи", "Таблицы", "Графики", "Результаты", "Анализ", "Настройки", "Состояние"};
  // The captions are replaced in Russian, so a handler that matched caption text would stop
  // finding the analysis page. The groups still appearing proves the match is by page.
  for (int i = 0; i < 7; ++i) MF->PageControl->setTabText(i, QString::fromUtf8(russian[i]));
  MF->PageControl->setCurrentWidget(MF->TabSheetAnalysis);
  EXPECT_FALSE(MF->GroupBAnB->isHidden());
  EXPECT_FALSE(MF->GroupBClkRzOpn->isHidden());
  MF->PageControl->setCurrentWidget(MF->TabSheetState);
  // A page set from code runs no page-change handler.
  EXPECT_TRUE(SetActivePageSilently(MF->PageControl, 4));
  EXPECT_TRUE(MF->GroupBAnB->isHidden());
  // There are only 7 pages (0 to 6), so index 7 is refused and the current page stays 4.
  EXPECT_FALSE(SetActivePageSilently(MF->PageControl, 7));
  EXPECT_EQ(MF->PageControl->currentIndex(), 4);
}

// ---- Key filters -------------------------------------------------------------

std::map<std::string, std::string> ExpectedKeyFilters(const TMF& MF) {
  std::map<std::string, std::string> expected;
  expected["Edit_ClkSt"] = "Edit_KeyPress";
  for (const char* e : {"EditMltTmTblI", "EditMltTmTblP", "EditMltVlTblR", "EditMltTmTblR"}) {
    expected[e] = "Edit_KeyPress_Point";
  }
  std::vector<std::string> minus = {"EditUObjMn", "EditUObjMx", "EditICHMx", "EditIDCHMx", "EditTObjMn",
                                    "EditTObjMx", "EditdU", "EditMltVlTblI", "EditMltVlTblP", "EditClVlTrue"};
  for (int k = 1; k <= 48; ++k) {
    const std::string nn = (k < 10 ? "0" : "") + std::to_string(k);
    for (const char* p : {"EditPrm1Stp", "EditPrm2Stp", "EditPrm3Stp"}) minus.push_back(p + nn);
  }
  for (const char* q : {"U", "I", "P", "R", "T", "Q", "E", "Esr"}) {
    minus.push_back(std::string("EditChrtRw") + q + "Max");
    minus.push_back(std::string("EditChrtRw") + q + "Min");
  }
  for (const char* q : {"ESR", "Q", "E", "C", "Ilk", "EFq", "EFe"}) {
    minus.push_back(std::string("Edit_An") + q + "1");
    minus.push_back(std::string("Edit_An") + q + "2");
  }
  // 10 named edits, 3 step edits × 48 rows = 144, 8 chart quantities × 2 = 16, and 7 analysis
  // quantities × 2 = 14 add up to 184.
  EXPECT_EQ(minus.size(), 184u);
  for (const auto& m : minus) expected[m] = "Edit_KeyPress_Mns";
  (void)MF;
  return expected;
}

TEST_F(MainFormTest, KeyFiltersAreBoundToExactlyTheirEdits) {
  const auto expected = ExpectedKeyFilters(*MF);
  int bound = 0;
  for (QLineEdit* edit : MF->findChildren<QLineEdit*>()) {
    // Unnamed edits and those Qt names "qt_…" for its own internal line edits, such as a combo
    // box's, are not the form's and are skipped.
    if (edit->objectName().isEmpty() || edit->objectName().startsWith(QLatin1String("qt_"))) continue;
    const auto it = expected.find(edit->objectName().toStdString());
    const std::string want = it == expected.end() ? "" : it->second;
    // An edit missing from the map expects an empty name, so an extra filter on an unlisted edit
    // fails as surely as a missing one.
    EXPECT_EQ(BoundKeyFilterName(edit).toStdString(), want) << edit->objectName().toStdString();
    if (!want.empty()) ++bound;
  }
  // 189 in all: the cycle edit, the 4 point-only edits and the 184 minus edits.
  EXPECT_EQ(bound, 1 + 4 + 184);
}

// Types into an edit as the operator does, one key per character (the edit
// made usable first).
QString TypeInto(QLineEdit* edit, const QString& keys) {
  edit->show();
  // QWidget drops key events sent to a disabled widget, so a disabled design edit would ignore
  // every key.
  edit->setEnabled(true);
  edit->setFocus();
  // The cursor goes to the end without selecting, so each typed character is appended rather than
  // replacing text.
  edit->end(false);
  for (const QChar ch : keys) {
    // Key_unknown with only the text means the filter decides on the typed character alone, not
    // the key code.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(edit, &press);
    QApplication::sendEvent(edit, &release);
  }
  return edit->text();
}

TEST_F(MainFormTest, KeyFiltersDiscardWhatTheyDoNotKeep) {
  QLineEdit* step = MF->StepRows[4].EditPrm1Stp;  // design text "1"
  // The minus filter keeps digits, '-' and '.', and drops letters, ',', '+', 'E' and space.
  EXPECT_EQ(TypeInto(step, QStringLiteral("a")), QStringLiteral("1"));
  EXPECT_EQ(TypeInto(step, QStringLiteral("x,+E ")), QStringLiteral("1"));
  EXPECT_EQ(TypeInto(step, QStringLiteral("-.5")), QStringLiteral("1-.5"));

  QLineEdit* cycles = MF->Edit_ClkSt;  // design text "10"
  // The cycle edit's filter keeps digits only: both '-' and '.' are dropped.
  EXPECT_EQ(TypeInto(cycles, QStringLiteral("-")), QStringLiteral("10"));
  EXPECT_EQ(TypeInto(cycles, QStringLiteral(".")), QStringLiteral("10"));
  EXPECT_EQ(TypeInto(cycles, QStringLiteral("7")), QStringLiteral("107"));

  QLineEdit* time = MF->Tbl[TblI].EditMltTmTbl;  // design text "1"
  // The point filter keeps '.' but not '-'.
  EXPECT_EQ(TypeInto(time, QStringLiteral("-")), QStringLiteral("1"));
  EXPECT_EQ(TypeInto(time, QStringLiteral(".5")), QStringLiteral("1.5"));

  // Backspace is kept; keys that type nothing (Delete, arrows) pass.
  QTest::keyClick(time, Qt::Key_Backspace);
  // Backspace removes the last character of "1.5", leaving "1.".
  EXPECT_EQ(time->text(), QStringLiteral("1."));
  QTest::keyClick(time, Qt::Key_Home);
  QTest::keyClick(time, Qt::Key_Delete);
  // Home then Delete removes the leading '1', leaving ".".
  EXPECT_EQ(time->text(), QStringLiteral("."));

  // The paste shortcut types a control character and is discarded; text set
  // other than by typing is not filtered.
  QTest::keyClick(cycles, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(cycles->text(), QStringLiteral("107"));
  cycles->setText(QStringLiteral("-x"));
  EXPECT_EQ(cycles->text(), QStringLiteral("-x"));
  // Edits without a filter take any character.
  EXPECT_EQ(TypeInto(MF->Edit_ObjName, QStringLiteral("Cell-7, №2")), QStringLiteral("Cell-7, №2"));
  EXPECT_EQ(TypeInto(MF->Edit_IP[3], QStringLiteral("host.a")), QStringLiteral("host.a"));
}

// ---- Timers and design state -------------------------------------------------

TEST_F(MainFormTest, FourTimersRunFromTheStartTheFifthWaits) {
  // The 100 Hz timer is 10 ms and precise, so its ticks are not coarsened.
  EXPECT_EQ(MF->Timer_100Hz->interval(), 10);
  EXPECT_EQ(MF->Timer_100Hz->timerType(), Qt::PreciseTimer);
  EXPECT_TRUE(MF->Timer_100Hz->isActive());
  EXPECT_EQ(MF->TimerRdr->interval(), 200);
  EXPECT_TRUE(MF->TimerRdr->isActive());
  EXPECT_EQ(MF->TimerConnect->interval(), 1000);
  EXPECT_TRUE(MF->TimerConnect->isActive());
  EXPECT_EQ(MF->ChrtRwTmr->interval(), 100);
  EXPECT_TRUE(MF->ChrtRwTmr->isActive());
  // The clock chart's timer is the only one of the five not running at start.
  EXPECT_FALSE(MF->ChrtCkTmr->isActive());
}

TEST_F(MainFormTest, ControlsStartWithTheirDesignValues) {
  EXPECT_EQ(MF->ComboBLang->count(), 2);
  EXPECT_EQ(MF->UiLanguage(), platform::UiLanguage::English);
  EXPECT_EQ(MF->ComboBLang->itemText(1), QStringLiteral("Русский"));
  // The design items ("В", "мВ") are already in the language of the first
  // refresh pass, run at start-up by the analysis chart's redraw.
  EXPECT_EQ(MF->ComboBdU->itemText(0), QStringLiteral("V"));
  EXPECT_EQ(MF->ComboBdU->currentIndex(), 1);
  EXPECT_EQ(MF->ComboB_HdClk->count(), 13);
  EXPECT_EQ(MF->ComboB_HdClk->currentText(), QStringLiteral("10000"));
  EXPECT_EQ(MF->ComboB_TmFrmt->currentIndex(), 4);
  EXPECT_EQ(MF->ComboBCLK->currentIndex(), 1);
  EXPECT_EQ(MF->ComboB_Ch1RAWPrd->count(), 16);
  EXPECT_EQ(MF->ComboBChrtRwPrmSlct->count(), 25);
  EXPECT_EQ(MF->ComboBRwClkCnt->count(), 3);
  EXPECT_EQ(MF->ComboBRwDt->count(), 6);
  EXPECT_EQ(MF->ComboB_PrllDViewNm->count(), 20);
  EXPECT_EQ(MF->ComboB_PrllDViewNm->itemText(19), QStringLiteral("Slave №19"));
  EXPECT_TRUE(MF->ComboB_PrllDViewNm->isHidden());
  EXPECT_EQ(MF->Edit_ClkSt->text(), QStringLiteral("10"));
  EXPECT_EQ(MF->Edit_ClkSt->maxLength(), 8);
  EXPECT_EQ(MF->Edit_ObjName->maxLength(), 240);
  for (const TableGroupControls& t : MF->Tbl) {
    EXPECT_EQ(t.EditMltVlTbl->text(), QStringLiteral("1"));
    EXPECT_EQ(t.ProgressBarTbl->maximum(), 1000);
    EXPECT_FALSE(t.ButtonFOpnTbl->isEnabled());
  }
  for (int k = 1; k <= 48; ++k) {
    const StepRowWidgets& r = MF->StepRows[static_cast<std::size_t>(k - 1)];
    // Rows 3, 45 and 48 have 17 mode items where every other row has 20.
    EXPECT_EQ(r.ComboBMdStp->count(), (k == 3 || k == 45 || k == 48) ? 17 : 20) << k;
    EXPECT_EQ(r.ComboBMdStp->currentIndex(), 0);
    EXPECT_EQ(r.ComboBESRStp->currentIndex(), 3);
    EXPECT_EQ(r.ComboBESRStp->count(), 16);
    EXPECT_EQ(r.ComboBESRMdStp->count(), 16);
    EXPECT_EQ(r.ComboBPrm2Stp->count(), 4);
    EXPECT_EQ(r.EditPrm2Stp->text(), QStringLiteral("1"));
    EXPECT_FALSE(r.ComboBMdStp->isEnabled());
    EXPECT_TRUE(r.EditPrm1Stp->isHidden());
  }
  // Index 2, the charts page, as set in the design.
  EXPECT_EQ(MF->PageControl->currentIndex(), 2);
  EXPECT_FALSE(MF->BStart->isEnabled());
  EXPECT_FALSE(MF->B_Ch1Stop->isEnabled());
  EXPECT_FALSE(MF->B_Ch1File->isEnabled());
  EXPECT_TRUE(MF->CheckBAuto_IP[0]->isEnabled());
  // The first refresh pass, run at start-up, unlocks the master's row and
  // the parallel box while nothing is linked.
  EXPECT_TRUE(MF->Edit_IP[0]->isEnabled());
  EXPECT_TRUE(MF->CheckB_Prll->isEnabled());
  EXPECT_FALSE(MF->EditPASSWORD->isEnabled());
  EXPECT_EQ(MF->EditPASSWORD->echoMode(), QLineEdit::Password);
  EXPECT_EQ(MF->EditClVlTrue->text(), QStringLiteral("0"));
  EXPECT_TRUE(MF->RadioB_RAWRzPreview->isChecked());
  EXPECT_FALSE(MF->RadioBAnLQ->isChecked());
  EXPECT_EQ(MF->LabelUObj->text(), QStringLiteral(" ?"));  // the control panel's first pass
  EXPECT_EQ(MF->GroupBoxPll->title(), QStringLiteral("     "));
  EXPECT_FALSE(MF->CheckBoxSvMFPstn->isChecked());
  EXPECT_TRUE(MF->MemoRwRz0->isReadOnly());
}

TEST_F(MainFormTest, ListAndRadioSettersKeepTheSystemsRules) {
  // An index past the two items clears the selection to −1 rather than being clamped, and the
  // language becomes None.
  SetItemIndexSilently(MF->ComboBLang, 5);  // outside the items: nothing selected
  EXPECT_EQ(MF->ComboBLang->currentIndex(), -1);
  EXPECT_EQ(MF->UiLanguage(), platform::UiLanguage::None);
  SetItemIndexSilently(MF->ComboBLang, 1);
  EXPECT_EQ(MF->UiLanguage(), platform::UiLanguage::Russian);
  // Clearing one radio button selects nothing else, so the preview group ends with neither button
  // checked.
  SetRadioChecked(MF->RadioB_RAWRzPreview, false);
  EXPECT_FALSE(MF->RadioB_RAWRzPreview->isChecked());
  EXPECT_FALSE(MF->RadioB_ClkRzPreview->isChecked());
  SetRadioChecked(MF->RadioBAnLQ, true);
  // Setting a second button of the same group unchecks the first, while a button in another group
  // keeps its state.
  SetRadioChecked(MF->RadioBAnLE, true);  // the later one of a group wins
  EXPECT_FALSE(MF->RadioBAnLQ->isChecked());
  EXPECT_TRUE(MF->RadioBAnLE->isChecked());
  EXPECT_FALSE(MF->RadioBAnRQ->isChecked());  // another group
}

// ---- First activation and close ---------------------------------------------

TEST_F(MainFormTest, FirstActivationMovesToTheSavedPositionOnce) {
  auto& w = MF->Station.MainWindow;
  // A new window starts with one position restore pending.
  ASSERT_EQ(w.RestorePositionPending, 1);
  w.SavedFormTop = 200;
  w.SavedFormLeft = 300;
  MF->FormActivate();
  EXPECT_EQ(MF->FormTop(), 200);
  EXPECT_EQ(MF->FormLeft(), 300);
  // The first activation applies the saved top and left and clears the flag. The second activation
  // therefore ignores the new saved values, and the window stays at 200, 300.
  EXPECT_EQ(w.RestorePositionPending, 0);
  w.SavedFormTop = 5;
  w.SavedFormLeft = 5;
  MF->FormActivate();
  EXPECT_EQ(MF->FormTop(), 200);
  EXPECT_EQ(MF->FormLeft(), 300);
}

TEST_F(MainFormTest, ActivationOfTheWindowAppliesThePosition) {
  MF->Station.MainWindow.SavedFormTop = 33;
  MF->Station.MainWindow.SavedFormLeft = 44;
  // Making the window active reaches the same restore path as FormActivate. Position is (left,
  // top), which is (44, 33).
  QApplication::setActiveWindow(MF.get());
  EXPECT_EQ(MF->Station.MainWindow.RestorePositionPending, 0);
  EXPECT_EQ(MF->pos(), QPoint(44, 33));
}

TEST_F(MainFormTest, CloseKeepsThePositionOnlyWhenTicked) {
  // The pending restore is cleared first, so activations caused by show cannot move the window
  // away from the position set with move.
  MF->FormActivate();
  MF->move(123, 45);
  MF->Station.MainWindow.SavedFormTop = 77;
  MF->Station.MainWindow.SavedFormLeft = 88;
  // With the box unticked, close leaves the saved 77 and 88 untouched.
  ASSERT_TRUE(MF->close());
  EXPECT_EQ(MF->Station.MainWindow.SavedFormTop, 77);
  EXPECT_EQ(MF->Station.MainWindow.SavedFormLeft, 88);

  MF->show();
  MF->move(123, 45);
  MF->CheckBoxSvMFPstn->setChecked(true);
  ASSERT_TRUE(MF->close());
  // With the box ticked, close stores the current position: y 45 as top and x 123 as left.
  EXPECT_EQ(MF->Station.MainWindow.SavedFormTop, 45);
  EXPECT_EQ(MF->Station.MainWindow.SavedFormLeft, 123);
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(MainFormTest, CloseAsksOnlyWhileTheAnalyzersNeedThePc) {
  auto& st = MF->Station;
  // A linked, running group without table work: no question.
  st.Link.GroupLinked = 1;
  // Being linked and running in mode 10, with no table work and no parallel run, does not make
  // close ask.
  st.Link.GroupMode = 10;
  ASSERT_TRUE(MF->close());
  EXPECT_TRUE(messages.entries.empty());

  // A PC-driven parallel run: OK keeps the window open.
  MF->show();
  st.Run.Parallel.ParallelRunActive = 1;
  // The recorder answers the question with OK, which cancels the close, so close returns false and
  // the window stays visible.
  messages.answers = {true};
  EXPECT_FALSE(MF->close());
  EXPECT_FALSE(MF->isHidden());
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].kind, platform::MessageRecorder::Entry::Kind::Ask);
  // rfind with position 0 is a starts-with test on the question text.
  EXPECT_EQ(messages.entries[0].text.rfind("Parallel operation of the Devices", 0), 0u);

  // Table work and the parallel run, in Russian, Cancel twice: it closes.
  st.Tables.ProgramUsesTables = 1;
  // Index 1 selects Russian through the ordinary setter, so the questions come in Russian.
  MF->ComboBLang->setCurrentIndex(1);
  messages.entries.clear();
  // Each Cancel lets the close go on. Both conditions ask, the table question first, and the
  // window closes after the second.
  messages.answers = {false, false};
  EXPECT_TRUE(MF->close());
  ASSERT_EQ(messages.entries.size(), 2u);
  EXPECT_EQ(messages.entries[0].text.rfind("Работа по таблицам", 0), 0u);
  EXPECT_EQ(messages.entries[1].text.rfind("Параллельная работа Приборов", 0), 0u);
}

// ---- Start-up ----------------------------------------------------------------

TEST(MainFormStartUp, StartsWithoutSettingsFileShowsTheWindowAndClosesCleanly) {
  // This plain test has no fixture, so it sets the quit behaviour itself before closing the
  // window.
  QApplication::setQuitOnLastWindowClosed(false);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString previous = QDir::currentPath();
  // A fresh temporary directory as the working directory guarantees that no settings file is
  // found.
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  {
    platform::MessageRecorder messages;
    // The window lives in the inner block, so it is destroyed before the working directory is
    // restored and the temporary directory is removed.
    TMF MF(TMF::Options{&messages});
    EXPECT_FALSE(MF.isHidden());
    // Both result file names are empty: no memo is loaded, nothing reported.
    EXPECT_TRUE(MF.Station.Run.MemoRwRz0.Empty());
    EXPECT_TRUE(MF.MemoRwRz0->toPlainText().isEmpty());
    // −1 here goes with no raw memo having been loaded.
    EXPECT_EQ(MF.Station.Run.RawMemoCycle, -1);
    for (const auto& e : messages.entries) {
      EXPECT_EQ(e.text.find("results file"), std::string::npos) << e.text;
    }
    const auto& block = MF.Station.Link.LastLogBlockCopy;
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](std::uint8_t b) { return b == 0; }));
    // Close must succeed without any question, since nothing is linked or running.
    EXPECT_TRUE(MF.close());
    EXPECT_TRUE(MF.isHidden());
  }
  QDir::setCurrent(previous);
}

}  // namespace

namespace {

TEST(FileDialogs, FiltersInTheSystemsNotationBecomeToolkitFilters) {
  // A filter in the system's notation alternates description and pattern separated by '|'. Each
  // description is kept, and several are joined with ";;".
  EXPECT_EQ(TFileDialog::ToolkitFilter(QStringLiteral("Text (*.txt)|*.txt")), QStringLiteral("Text (*.txt)"));
  EXPECT_EQ(TFileDialog::ToolkitFilter(QStringLiteral("Tables (*.csv)|*.csv|Text (*.txt)|*.txt")),
            QStringLiteral("Tables (*.csv);;Text (*.txt)"));
  // A description with no parenthesised pattern gets its patterns appended, with ';' turned to
  // spaces: "Pictures|*.bmp;*.png" becomes "Pictures (*.bmp *.png)".
  EXPECT_EQ(TFileDialog::ToolkitFilter(QStringLiteral("Pictures|*.bmp;*.png")),
            QStringLiteral("Pictures (*.bmp *.png)"));
  // An empty filter stays empty.
  EXPECT_EQ(TFileDialog::ToolkitFilter(QString()), QString());
}

}  // namespace
