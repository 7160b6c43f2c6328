// The memo view of long texts (TMemo): emptied at once with its long
// document given up off the window's thread, no undo history, and a long
// text not laid out again by a resize that keeps the memo's width.

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractTextDocumentLayout>
#include <QPointer>
#include <QScrollBar>
#include <QTextDocument>
#include <QThreadPool>
#include <QWidget>

#include "app/form_widgets.h"

namespace {

QString Lines(int count) {
  QString text;
  for (int k = 0; k < count; ++k) {
    if (k > 0) text += QLatin1Char('\n');
    text += QStringLiteral("       1      1        %1    3.700  1.000").arg(k);
  }
  return text;
}

// The width the memo's document was last laid out for (at least that of
// its widest line laid out).
qreal LaidOutWidth(const QPlainTextEdit& memo) { return memo.document()->documentLayout()->documentSize().width(); }

TEST(Memo, ClearEmptiesShortAndLongTextsAndTheMemoShowsWhatFollows) {
  for (const int lines : {10, TMemo::kLongText + 1, 50000}) {
    SCOPED_TRACE(lines);
    TMemo memo;
    memo.setLineWrapMode(QPlainTextEdit::NoWrap);
    memo.setPlainText(Lines(lines));
    memo.appendPlainText(QStringLiteral("more"));
    ASSERT_EQ(memo.document()->blockCount(), lines + 1);
    EXPECT_FALSE(memo.document()->isUndoRedoEnabled());
    const QFont font = memo.document()->defaultFont();
    QPointer<QTextDocument> before = memo.document();

    memo.Clear();
    EXPECT_TRUE(memo.toPlainText().isEmpty());
    EXPECT_EQ(memo.document()->blockCount(), 1);
    EXPECT_FALSE(memo.document()->isUndoRedoEnabled());
    EXPECT_EQ(memo.document()->defaultFont(), font);
    memo.appendPlainText(QStringLiteral("next"));
    memo.appendPlainText(QStringLiteral("last"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("next\nlast"));
    // A long text's document is given up whole and deleted off this thread.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(before.isNull(), lines > TMemo::kLongText);
  }
  // Any memo view, a TMemo or not.
  QPlainTextEdit plain;
  plain.setPlainText(QStringLiteral("a\nb"));
  ClearMemo(&plain);
  EXPECT_TRUE(plain.toPlainText().isEmpty());
}

// A memo filled on a page out of view is shown for the first time: the
// toolkit reports a resize from no size at all. A long text keeps the
// layout it had; a short one is laid out for the memo's width.
TEST(Memo, ALongTextIsNotLaidOutAgainWhenItsPageIsFirstShown) {
  for (const int lines : {10, 50000}) {
    SCOPED_TRACE(lines);
    QWidget page;
    page.resize(900, 500);
    auto* memo = new TMemo(&page);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setGeometry(1, 30, 843, 460);
    memo->setPlainText(Lines(lines));
    const qreal before = LaidOutWidth(*memo);
    page.show();
    QApplication::processEvents();
    const int width = memo->viewport()->width();
    ASSERT_NE(before, width);
    EXPECT_EQ(LaidOutWidth(*memo), lines > TMemo::kLongText ? before : width);
    // The scroll bar still reaches every line.
    if (lines > TMemo::kLongText) {
      EXPECT_GT(memo->verticalScrollBar()->maximum(), lines - 100);
    }
  }
}

}  // namespace
