// The memo view of a line list (TMemo): it shows the list where it is, lays
// out only the lines in sight whatever the list's length, follows the last
// line as lines are added while it is at the bottom, and lets the operator
// select and copy.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/form_widgets.h"
#include "app/memo_view.h"
#include "app/palette.h"
#include "platform/text_files.h"

namespace {

std::string ResultLine(std::int64_t k) { return "       1      1        " + std::to_string(k) + "    3.700  1.000"; }

platform::LineList Lines(std::int64_t count) {
  platform::LineList lines;
  for (std::int64_t k = 0; k < count; ++k) lines.Append(ResultLine(k));
  return lines;
}

// A memo as the window has it (its font, its scroll bar), on a page shown.
struct ShownMemo {
  ShownMemo() {
    page.resize(900, 500);
    memo = new TMemo(&page);
    memo->setFont(FixedPitchFont());
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setGeometry(1, 30, 843, 460);
    page.show();
    QApplication::processEvents();
  }
  // Every event handled, every paint done.
  void Settle() const {
    QApplication::processEvents();
    memo->viewport()->repaint();
    QApplication::processEvents();
  }
  int LineHeight() const { return memo->fontMetrics().lineSpacing(); }
  // At most the lines a paint of the whole view lays out.
  std::int64_t LinesInView() const { return memo->viewport()->height() / LineHeight() + 1; }
  bool AtBottom() const { return memo->verticalScrollBar()->value() == memo->verticalScrollBar()->maximum(); }
  // The middle of a place between characters, in the viewport (4 pixels of
  // margin, a fixed-pitch font).
  QPoint At(std::int64_t line, int column) const {
    const QString text = memo->LineText(line);
    const int x = 4 + memo->fontMetrics().horizontalAdvance(text.left(column)) - memo->horizontalScrollBar()->value();
    const int y = 4 + static_cast<int>(line - memo->TopLine()) * LineHeight() + LineHeight() / 2;
    return {x, y};
  }

  QWidget page;
  TMemo* memo = nullptr;
};

// Showing, adding to and emptying a memo lays out the lines in sight and no
// others, for ten lines as for a million; every line is the list's.
TEST(Memo, ShowsAddsAndEmptiesLayingOutOnlyTheLinesInSight) {
  for (const std::int64_t count : {10, 1000000}) {
    SCOPED_TRACE(count);
    ShownMemo m;
    platform::LineList list = Lines(count);
    const std::int64_t before = m.memo->LinesLaidOut();
    m.memo->ShowLines(list);
    m.Settle();
    EXPECT_EQ(m.memo->LineCount(), count);
    EXPECT_LE(m.memo->LinesLaidOut() - before, 2 * m.LinesInView());
    EXPECT_EQ(m.memo->TopLine(), 0);
    EXPECT_EQ(m.memo->LineText(0).toStdString(), list.Line(0));
    EXPECT_EQ(m.memo->LineText(count - 1).toStdString(), list.Line(count - 1));
    EXPECT_EQ(m.memo->LineText(count), "");

    // Lines added below those in sight are not laid out.
    const std::int64_t shown = m.memo->LinesLaidOut();
    for (int k = 0; k < 1000; ++k) list.Append("added " + std::to_string(k));
    m.memo->ShowAddedLines();
    QApplication::processEvents();
    EXPECT_EQ(m.memo->LineCount(), count + 1000);
    EXPECT_EQ(m.memo->LineText(count + 999), "added 999");
    if (count > m.LinesInView()) {
      EXPECT_EQ(m.memo->LinesLaidOut(), shown);
    }

    const std::int64_t full = m.memo->LinesLaidOut();
    m.memo->Clear();
    m.Settle();
    EXPECT_EQ(m.memo->LineCount(), 0);
    EXPECT_EQ(m.memo->ShownList(), nullptr);
    EXPECT_EQ(m.memo->toPlainText(), "");
    EXPECT_EQ(m.memo->LinesLaidOut(), full);
  }
}

// The text is the list's lines joined by line breaks, each as a memo shows
// a line (a very long one cut); what the list holds now is what is shown.
TEST(Memo, ItsTextIsTheListsLinesAsShown) {
  ShownMemo m;
  const std::string longLine(5000, 'x');
  platform::LineList list;
  for (const std::string& line : {std::string(), std::string("a"), longLine, std::string("Кириллица")}) list.Append(line);
  m.memo->ShowLines(list);
  EXPECT_EQ(m.memo->toPlainText(), "\na\n" + ShownLine(longLine) + "\nКириллица");
  EXPECT_LT(m.memo->LineText(2).size(), 5000);
  // A list that lost lines is shown anew.
  list.Clear();
  list.Append("b");
  m.memo->ShowAddedLines();
  EXPECT_EQ(m.memo->toPlainText(), "b");
}

// Lines added while the view shows its last line keep the last line in
// sight, as a text view does when text is added at its end; otherwise the
// view stays where it was. A list shown anew is shown from its first line.
TEST(Memo, AddedLinesAreFollowedOnlyFromTheBottomOfAViewInSight) {
  struct Case {
    const char* what;
    std::int64_t lines;
    bool scrolledToBottom;
    bool hidden;
    bool follows;
  };
  const Case cases[] = {
      {"at the bottom", 1000, true, false, true},
      {"all lines in sight", 3, false, false, true},
      {"scrolled up", 1000, false, false, false},
      {"at the bottom of a page out of sight", 1000, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShownMemo m;
    platform::LineList list = Lines(c.lines);
    m.memo->ShowLines(list);
    m.Settle();
    if (c.scrolledToBottom) m.memo->verticalScrollBar()->setValue(m.memo->verticalScrollBar()->maximum());
    if (c.hidden) m.page.hide();
    const std::int64_t top = m.memo->TopLine();
    for (int k = 0; k < 200; ++k) list.Append("added");
    m.memo->ShowAddedLines();
    if (c.hidden) m.page.show();
    m.Settle();
    if (c.follows) {
      EXPECT_TRUE(m.AtBottom());
      EXPECT_GT(m.memo->TopLine(), top);
    } else {
      EXPECT_EQ(m.memo->TopLine(), top);
    }
    m.memo->ShowLines(list);
    EXPECT_EQ(m.memo->TopLine(), 0);
  }
}

// The operator selects with the mouse and the keyboard and copies the
// selection as the lines show it.
TEST(Memo, SelectsWithMouseAndKeysAndCopies) {
  ShownMemo m;
  platform::LineList list;
  for (const char* line : {"alpha beta", "gamma delta", "epsilon", "zeta eta"}) list.Append(line);
  m.memo->ShowLines(list);
  m.Settle();
  QWidget* viewport = m.memo->viewport();
  QClipboard* clipboard = QGuiApplication::clipboard();
  const auto copied = [&] {
    clipboard->clear();
    QTest::keyClick(m.memo, Qt::Key_C, Qt::ControlModifier);
    return clipboard->text();
  };

  // A drag from inside the first line to inside the third.
  QTest::mousePress(viewport, Qt::LeftButton, {}, m.At(0, 6));
  QTest::mouseMove(viewport, m.At(1, 2));
  QTest::mouseMove(viewport, m.At(2, 3));
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, m.At(2, 3));
  EXPECT_EQ(m.memo->SelectedText(), "beta\ngamma delta\neps");
  EXPECT_EQ(copied(), "beta\ngamma delta\neps");
  // Shift with a click moves the selection's end.
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, m.At(3, 4));
  EXPECT_EQ(copied(), "beta\ngamma delta\nepsilon\nzeta");
  // A click alone drops the selection: nothing is copied.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, m.At(1, 1));
  EXPECT_FALSE(m.memo->HasSelection());
  EXPECT_EQ(copied(), "");
  // Shift with the movement keys selects from the click.
  QTest::keyClick(m.memo, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(m.memo, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(copied(), "amma delta\nepsilon");
  // A double click selects a word.
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, m.At(3, 6));
  EXPECT_EQ(copied(), "eta");
  // Select All from the keyboard, and from the context menu.
  QTest::keyClick(m.memo, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(copied(), "alpha beta\ngamma delta\nepsilon\nzeta eta");
  QTest::mouseClick(viewport, Qt::LeftButton, {}, m.At(0, 0));
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, m.At(0, 2), viewport->mapToGlobal(m.At(0, 2)));
  QApplication::sendEvent(viewport, &menuEvent);
  auto* menu = m.memo->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_FALSE(actions[0]->isEnabled());  // Copy, nothing selected
  actions[2]->trigger();                  // Select All
  menu->close();
  EXPECT_EQ(copied(), "alpha beta\ngamma delta\nepsilon\nzeta eta");
}

// Selecting all of a million lines selects without reading them; only the
// copy reads them.
TEST(Memo, SelectingAllOfALongListCostsNoMoreThanItsLinesInSight) {
  ShownMemo m;
  const platform::LineList list = Lines(1000000);
  m.memo->ShowLines(list);
  m.Settle();
  const std::int64_t before = m.memo->LinesLaidOut();
  m.memo->SelectAll();
  m.Settle();
  EXPECT_TRUE(m.memo->HasSelection());
  EXPECT_LE(m.memo->LinesLaidOut() - before, 2 * m.LinesInView());
  EXPECT_TRUE(m.memo->SelectedText().endsWith(QString::fromStdString(ResultLine(999999))));
}

// The memo paints in its palette's colours: the base behind the lines (a
// background colour set on it too), the text colour, the highlight of a
// selection; and a line wider than the view gives it a horizontal scroll
// bar.
TEST(Memo, PaintsInItsColoursWithScrollBarsForWhatItHolds) {
  ShownMemo m;
  platform::LineList list;
  list.Append("0123456789");
  list.Append(std::string(300, 'w'));
  list.Append("selected");
  m.memo->ShowLines(list);
  SetBackgroundColor(m.memo, platform::clYellow);
  m.Settle();
  EXPECT_GT(m.memo->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(m.memo->font().family(), FixedPitchFont().family());

  QTest::mouseClick(m.memo->viewport(), Qt::LeftButton, {}, m.At(2, 0));
  QTest::mouseClick(m.memo->viewport(), Qt::LeftButton, Qt::ShiftModifier, m.At(2, 8));
  const QImage image = m.memo->viewport()->grab().toImage();
  const QPalette colours = m.memo->palette();
  const auto count = [&image](const QRect& area, const std::function<bool(QColor)>& wanted) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) n += wanted(image.pixelColor(x, y)) ? 1 : 0;
    }
    return n;
  };
  const int h = m.LineHeight();
  const QRect firstLine(4, 4, 60, h);
  const QRect thirdLine(4, 4 + 2 * h, 40, h);
  const QRect belowLines(4, 4 + 4 * h, 200, h);
  EXPECT_EQ(image.pixelColor(belowLines.center()), QColor(255, 255, 0));
  EXPECT_EQ(count(belowLines, [](QColor c) { return c != QColor(255, 255, 0); }), 0);
  EXPECT_GT(count(firstLine, [](QColor c) { return c.lightness() < 100; }), 10);
  EXPECT_GT(count(thirdLine, [&](QColor c) { return c == colours.color(QPalette::Highlight); }), 50);
}

}  // namespace
