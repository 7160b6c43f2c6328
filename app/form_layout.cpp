// Window layout of the main form: the resize handling, the result memo
// placement, the floating groups of the page change, and labels that follow
// their text.

#include <QCheckBox>
#include <QChartView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>

#include "app/main_form.h"
#include "app/memo_view.h"
#include "app/window_layout.h"

namespace {

// Each helper changes one coordinate of the widget and keeps its other position or size value.
void SetTop(QWidget* w, int top) { w->move(w->x(), top); }
void SetHeight(QWidget* w, int height) { w->resize(w->width(), height); }
void SetLeft(QWidget* w, int left) { w->move(left, w->y()); }
void SetWidth(QWidget* w, int width) { w->resize(width, w->height()); }

}  // namespace

void TMF::FormResize() {
  using station::TableRow;
  // The positions and sizes below come from one layout computed from the form's current height and
  // width.
  const station::FormLayout l = station::ComputeFormLayout(FormHeight(), FormWidth());

  SetTop(GroupBxCtrl, l.GroupBxCtrlTop);
  PageControl->resize(l.PageControlWidth, l.PageControlHeight);

  // Tasks page
  SetTop(GroupBoxSv, l.GroupBoxSvTop);
  SetTop(GroupBoxEnd, l.GroupBoxEndTop);
  SetHeight(GroupBoxPrg, l.GroupBoxPrgHeight);
  SetTop(GroupBoxLimits, l.GroupBoxLimitsTop);
  SetTop(GroupBoxdU, l.GroupBoxdUTop);
  // The clock edit and the two program buttons share one row, so they get one top.
  for (QWidget* w : {static_cast<QWidget*>(Edit_ClkSt), static_cast<QWidget*>(B_PrgLoadCh1),
                     static_cast<QWidget*>(B_PrgSaveCh1)}) {
    SetTop(w, l.ProgramButtonsTop);
  }
  SetTop(LabelClkStCh1, l.ProgramLabelsTop);
  SetTop(LabelPrgCh1, l.ProgramLabelsTop);
  SetHeight(ScrollBoxPrg, l.ScrollBoxPrgHeight);

  // Tables page
  auto row = [&l](TableRow r) { return l.TableGroupHeight - station::TableRowOffset(r); };
  for (TableGroupControls& t : Tbl) {
    SetHeight(t.GroupBTbl, l.TableGroupHeight);
    SetHeight(t.MemoTbl, l.TableMemoHeight);
    // Each caption label and its value label share a row.
    SetTop(t.LabelAnTbl, row(TableRow::Analysis));
    SetTop(t.LabelAnRsltTbl, row(TableRow::Analysis));
    SetTop(t.LabelMnTblTbl, row(TableRow::TableMin));
    SetTop(t.LabelMnVlTblTbl, row(TableRow::TableMin));
    SetTop(t.LabelMxTblTbl, row(TableRow::TableMax));
    SetTop(t.LabelMxVlTblTbl, row(TableRow::TableMax));
    SetTop(t.LabelDrtTblTbl, row(TableRow::TableDuration));
    SetTop(t.LabelDrtVlTblTbl, row(TableRow::TableDuration));
    SetTop(t.EditMltVlTbl, row(TableRow::ValueMultiplierEdit));
    SetTop(t.LabelMultVlTbl, row(TableRow::ValueMultiplierLabel));
    SetTop(t.EditMltTmTbl, row(TableRow::TimeMultiplierEdit));
    SetTop(t.LabelMultTTbl, row(TableRow::TimeMultiplierLabel));
    SetTop(t.LabelMnTbl, row(TableRow::ExecMin));
    SetTop(t.LabelMnVlTbl, row(TableRow::ExecMin));
    SetTop(t.LabelMxTbl, row(TableRow::ExecMax));
    SetTop(t.LabelMxVlTbl, row(TableRow::ExecMax));
    SetTop(t.LabelDrtTbl, row(TableRow::ExecDuration));
    SetTop(t.LabelDrtVlTbl, row(TableRow::ExecDuration));
    SetTop(t.LabelPrgsTbl, row(TableRow::ProgressLabel));
    SetTop(t.ProgressBarTbl, row(TableRow::ProgressBar));
    SetTop(t.LabelLTmTbl, row(TableRow::TimeAndValue));
    SetTop(t.LabelTmTbl, row(TableRow::TimeAndValue));
    SetTop(t.LabelLVlTbl, row(TableRow::TimeAndValue));
    SetTop(t.LabelVlTbl, row(TableRow::TimeAndValue));
  }

  // Graphs page
  GroupBChrtRw->resize(l.GroupBChrtRwWidth, l.GroupBChrtRwHeight);
  ChrtRw->resize(l.ChrtRwWidth, l.ChrtRwHeight);
  ButtonChrtRwbmp->move(l.ButtonChrtRwbmpLeft, l.ButtonChrtRwbmpTop);
  // The floating groups are children of the form rather than the page, so their top follows the
  // form's layout even while they are hidden.
  SetTop(GroupB_ChrtRwSt, l.FloatingGroupsTop);
  SetTop(GroupB_RawView, l.FloatingGroupsTop);

  // Results page
  LayoutResultsMemos();

  // Analysis page
  SetTop(GroupBoxAnSt, l.GroupBoxAnStTop);
  GroupBoxChrtCk->resize(l.GroupBoxChrtCkWidth, l.GroupBoxChrtCkHeight);
  ChrtCk->resize(l.ChrtCkWidth, l.ChrtCkHeight);
  ButtonChrtCkBmp->move(l.ButtonChrtCkBmpLeft, l.ButtonChrtCkBmpTop);
  SetTop(GroupBAnSt, l.GroupBAnStTop);
  SetTop(GroupBAnB, l.FloatingGroupsTop);
  SetTop(GroupBClkRzOpn, l.FloatingGroupsTop);
}

void TMF::LayoutResultsMemos() {
  const station::ResultMemosLayout m = station::ComputeResultMemos(
      PageControl->height(), FormWidth(), RadioB_RAWRzPreview->isChecked(), RadioB_ClkRzPreview->isChecked());
  SetHeight(MemoRwRz0, m.MemoHeight);
  SetHeight(Memo_Ch1ClkRz, m.MemoHeight);
  RadioB_RAWRzPreview->setEnabled(m.PreviewRadiosEnabled);
  RadioB_ClkRzPreview->setEnabled(m.PreviewRadiosEnabled);
  SetLeft(Label_CLKNm, m.ClkLabelLeft);
  // When the layout is not arranged, only the memo heights, the preview radios' enabled state and
  // the CLK label's left edge change; widths and label visibility stay as they were.
  if (!m.Arranged) return;
  SetWidth(MemoRwRz0, m.RawMemoWidth);
  // Only the left edge and width change; the top and the height set just above are kept.
  Memo_Ch1ClkRz->setGeometry(m.ClkMemoLeft, Memo_Ch1ClkRz->y(), m.ClkMemoWidth, Memo_Ch1ClkRz->height());
  Label_RAWNm->setVisible(m.RawLabelVisible);
  Label_CLKNm->setVisible(m.ClkLabelVisible);
}

void TMF::PageControlChange() {
  const int page = PageControl->currentIndex();
  // Each floating pair is shown only on its own page and hidden on every other page.
  const bool graphs = page == PageControl->indexOf(TabSheetCharts);
  const bool analysis = page == PageControl->indexOf(TabSheetAnalysis);
  GroupB_ChrtRwSt->setVisible(graphs);
  GroupB_RawView->setVisible(graphs);
  GroupBAnB->setVisible(analysis);
  GroupBClkRzOpn->setVisible(analysis);
}

void TMF::FitLabels() {
  for (QLabel* label : autoSizeLabels_) {
    const QSize hint = label->sizeHint();
    // Labels already at their size hint are skipped.
    if (hint == label->size()) continue;
    // A right-aligned label keeps its right edge. At x 198 and width 40 its right edge is 238, so
    // a hint 52 wide moves it to x 186.
    if (label->alignment() & Qt::AlignRight) {
      const int right = label->x() + label->width();
      label->setGeometry(right - hint.width(), label->y(), hint.width(), hint.height());
    } else {
      // Other labels keep their top-left corner and grow or shrink to the right.
      label->resize(hint);
    }
  }
}
