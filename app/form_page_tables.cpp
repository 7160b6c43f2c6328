// The Tables page: one group per profile table (current I, power P,
// resistance R), each with its file buttons, the table's text, its
// statistics, its multipliers and its execution display. The rows of the
// lower part follow the group's height (window layout).

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "app/form_build.h"
#include "app/form_widgets.h"
#include "app/main_form.h"
#include "app/window_layout.h"

using namespace formbuild;

namespace {

// Per-table texts. The letter is appended to every object name, and the rest are captions and the
// open dialog's title.
struct TableTexts {
  const char* letter;
  const char* group;
  const char* tableMin;
  const char* tableMax;
  const char* valueMultiplier;
  const char* execMin;
  const char* execMax;
  const char* value;
  const char* dialogTitle;
};

// The order I, P, R is also each group's index i. That index places the group at x i*290 and
// selects its entry in Tbl.
const TableTexts kTables[3] = {
    {"I", " Table I ", "Min. current according to the table:", "Max. current according to the table:",
     "Current multiplier:", "Minimum current for execution:", "Maximum current for execution:", "Current:",
     "Selecting a current table (current profile)"},
    {"P", " Table P ", "Min. power according to the table:", "Max. power according to the table:",
     "Power multiplier:", "Minimum power for execution:", "Maximum power for execution:", "Power:",
     "Selecting a power table (power profile)"},
    {"R", " Table R ", "Min. resistance according to the tbl:", "Max. resistance according to the tbl:",
     "Resistance multiplier:", "Minimum resistance for execution:", "Maximum resistance for execution:",
     "Resistance:", "Selecting a resistance table (resistance profile)"},
};

}  // namespace

// Builds three identical groups side by side. Every lower row is placed from the group's bottom,
// so the window layout can move the rows when the group's height changes.
void TMF::BuildTablesPage() {
  using station::TableRow;
  constexpr int kGroupW = 290;
  // The group height at design. top(row) subtracts a row's offset from it, so each lower row keeps
  // a fixed distance from the group's bottom edge.
  constexpr int kDesignHeight = station::kMinFormHeight - 131;
  auto top = [](TableRow row) { return kDesignHeight - station::TableRowOffset(row); };
  constexpr int kCaptionX = 8;
  constexpr int kValueX = 214;
  constexpr int kEditX = 176;

  // The groups sit at x 0, 290 and 580, ending at 870.
  for (int i = 0; i < 3; ++i) {
    const TableTexts& tx = kTables[i];
    TableGroupControls& t = Tbl[static_cast<std::size_t>(i)];
    // For example, "GroupBTbl" plus "I" gives "GroupBTblI".
    auto name = [&tx](const char* base) { return QString::fromLatin1(base) + QString::fromLatin1(tx.letter); };
    t.GroupBTbl = Group(TabSheetTables, name("GroupBTbl"), QString::fromLatin1(tx.group), i * kGroupW, 0,
                        kGroupW, kDesignHeight);
    QWidget* g = t.GroupBTbl;
    // The page's longest captions ("Max. resistance according to the
    // tbl:", "Множитель сопротивления:") must end before the values and
    // edits that follow them on their rows: the groups take a font one
    // pixel smaller than the window's (the memo keeps its own).
    QFont font = g->font();
    // The font is never smaller than 8 px. A font sized in points makes pixelSize() return -1,
    // which this also turns into 8.
    font.setPixelSize(std::max(font.pixelSize() - 1, 8));
    g->setFont(font);
    t.ButtonFOpnTbl = Button(g, name("ButtonFOpnTbl"), QStringLiteral("Open..."), 6, 17, 84, 21);
    t.ButtonFClsTbl = Button(g, name("ButtonFClsTbl"), QStringLiteral("Close"), 94, 17, 84, 21);
    t.ButtonFOpnTbl->setEnabled(false);
    t.ButtonFClsTbl->setEnabled(false);
    t.LabelFlTbl = Label(g, name("LabelFlTbl"), QStringLiteral("?"), kCaptionX, 39);
    // The memo is 278 px wide and takes what the lower rows leave: its height is
    // kDesignHeight-222.
    t.MemoTbl = Memo(g, name("MemoTbl"), 6, 53, kGroupW - 12, kDesignHeight - 222);

    t.LabelAnTbl = Label(g, name("LabelAnTbl"), QStringLiteral("Analysis of the table:"), kCaptionX, top(TableRow::Analysis));
    t.LabelAnRsltTbl = BoldLabel(g, name("LabelAnRsltTbl"), 144, top(TableRow::Analysis));
    t.LabelMnTblTbl = Label(g, name("LabelMnTblTbl"), QString::fromLatin1(tx.tableMin), kCaptionX, top(TableRow::TableMin));
    t.LabelMnVlTblTbl = Label(g, name("LabelMnVlTblTbl"), QStringLiteral("?"), kValueX, top(TableRow::TableMin));
    t.LabelMxTblTbl = Label(g, name("LabelMxTblTbl"), QString::fromLatin1(tx.tableMax), kCaptionX, top(TableRow::TableMax));
    t.LabelMxVlTblTbl = Label(g, name("LabelMxVlTblTbl"), QStringLiteral("?"), kValueX, top(TableRow::TableMax));
    t.LabelDrtTblTbl = Label(g, name("LabelDrtTblTbl"), QStringLiteral("Duration according to the table:"), kCaptionX,
                             top(TableRow::TableDuration));
    t.LabelDrtVlTblTbl = Label(g, name("LabelDrtVlTblTbl"), QStringLiteral("?"), kValueX, top(TableRow::TableDuration));
    t.LabelMultVlTbl = Label(g, name("LabelMultVlTbl"), QString::fromLatin1(tx.valueMultiplier), kCaptionX,
                             top(TableRow::ValueMultiplierLabel));
    t.EditMltVlTbl = Edit(g, name("EditMltVlTbl"), kEditX, top(TableRow::ValueMultiplierEdit), 80, 10, QStringLiteral("1"));
    t.LabelMultTTbl = Label(g, name("LabelMultTTbl"), QStringLiteral("Time multiplier:"), kCaptionX,
                            top(TableRow::TimeMultiplierLabel));
    t.EditMltTmTbl = Edit(g, name("EditMltTmTbl"), kEditX, top(TableRow::TimeMultiplierEdit), 80, 10, QStringLiteral("1"));
    // Both multiplier edits start at "1" and stay disabled until enabled elsewhere.
    t.EditMltVlTbl->setEnabled(false);
    t.EditMltTmTbl->setEnabled(false);
    t.LabelMnTbl = Label(g, name("LabelMnTbl"), QString::fromLatin1(tx.execMin), kCaptionX, top(TableRow::ExecMin));
    t.LabelMnVlTbl = Label(g, name("LabelMnVlTbl"), QStringLiteral("?"), kValueX, top(TableRow::ExecMin));
    t.LabelMxTbl = Label(g, name("LabelMxTbl"), QString::fromLatin1(tx.execMax), kCaptionX, top(TableRow::ExecMax));
    t.LabelMxVlTbl = Label(g, name("LabelMxVlTbl"), QStringLiteral("?"), kValueX, top(TableRow::ExecMax));
    t.LabelDrtTbl = Label(g, name("LabelDrtTbl"), QStringLiteral("Duration for execution:"), kCaptionX,
                          top(TableRow::ExecDuration));
    t.LabelDrtVlTbl = Label(g, name("LabelDrtVlTbl"), QStringLiteral("?"), kValueX, top(TableRow::ExecDuration));
    t.LabelPrgsTbl = Label(g, name("LabelPrgsTbl"), QStringLiteral("Execution:"), kCaptionX, top(TableRow::ProgressLabel));
    // The bar runs from x 86 and is 290-94=196 px wide, ending 8 px inside the group's right edge.
    t.ProgressBarTbl = Progress(g, name("ProgressBarTbl"), 86, top(TableRow::ProgressBar), kGroupW - 94, 12, 1000);
    t.LabelLTmTbl = Label(g, name("LabelLTmTbl"), QStringLiteral("Time:"), 6, top(TableRow::TimeAndValue));
    t.LabelTmTbl = Label(g, name("LabelTmTbl"), QStringLiteral("?"), 48, top(TableRow::TimeAndValue));
    t.LabelLVlTbl = Label(g, name("LabelLVlTbl"), QString::fromLatin1(tx.value), 116, top(TableRow::TimeAndValue));
    t.LabelVlTbl = Label(g, name("LabelVlTbl"), QStringLiteral("?"), 214, top(TableRow::TimeAndValue));

    // The name is converted to Latin-1 bytes to fit the constructor's char pointer. The dialog is
    // parented to the form.
    t.OpenDialogTbl = new TFileDialog(TFileDialog::Kind::Open, name("OpenDialogTbl").toLatin1().constData(), this);
    t.OpenDialogTbl->Title = QString::fromLatin1(tx.dialogTitle);
    // The filter is a list of description|pattern pairs.
    t.OpenDialogTbl->Filter = QStringLiteral("Tables (*.csv)|*.csv|Text (*.txt)|*.txt");
  }
}
