// The Results page: the RAW and CLK result memos with their column headings
// and the choice of the memo shown wide on a narrow window.

#include <QLabel>
#include <QRadioButton>

#include "app/form_build.h"
#include "app/form_widgets.h"
#include "app/main_form.h"

using namespace formbuild;

void TMF::BuildResultsPage() {
  QWidget* page = TabSheetResults;
  RadioB_RAWRzPreview = Radio(page, QStringLiteral("RadioB_RAWRzPreview"), QStringLiteral("Show RAW-results file"), 4, 0, 230);
  RadioB_ClkRzPreview = Radio(page, QStringLiteral("RadioB_ClkRzPreview"), QStringLiteral("Show CLK-results file"), 240, 0, 260);
  RadioB_RAWRzPreview->setChecked(true);

  // The headings are the result files' column heading lines (time format
  // "HHH:MM:SS.0" at design), in the memos' font so that they stand over
  // the columns.
  Label_RAWNm = Label(page, QStringLiteral("Label_RAWNm"),
                      QStringLiteral("   Cycle   Step        Time    U,V    I,A  T,°C  ESR,Ohm    Q,Ah    E,Wh"), 7,
                      16);
  Label_CLKNm = Label(page, QStringLiteral("Label_CLKNm"),
                      QStringLiteral("   Cycle   Step         Drt   Ue,V   Ie,A Ta,°C ESRa,Ohm    Q,Ah    E,Wh      "
                                     "C,F ESRc,Ohm ESRd,Ohm Ilk,A EFq,% EFe,%"),
                      27, 16);
  for (QLabel* heading : {Label_RAWNm, Label_CLKNm}) {
    heading->setFont(FixedPitchFont());
    heading->adjustSize();
  }
  Label_CLKNm->hide();

  MemoRwRz0 = Memo(page, QStringLiteral("MemoRwRz0"), 1, 30, 843, 460);
  Memo_Ch1ClkRz = Memo(page, QStringLiteral("Memo_Ch1ClkRz"), 847, 30, 20, 460);
}
