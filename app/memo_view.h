#pragma once
// The memo view of a line list (the result memos, the tables' memos): a
// read-only view that paints the lines of a platform::LineList where they
// are, in the memo's font, never wrapped, with scroll bars both ways.
//
// It holds no copy of the lines: it reads the list whenever it paints, and
// lays out only the lines in sight. Showing a list anew, showing the lines
// added at its end and emptying the view cost the same whatever the list's
// length (a cycle's RAW lines reach a million), so the window's thread, and
// the link cycle that runs on it, never waits for a long memo. How wide the
// widest line is, is learnt from the lines laid out so far: the horizontal
// scroll bar grows as wider lines come into sight.
//
// The operator selects with the mouse (a drag, Shift with a click, a double
// click for a word, a triple click for a line) or with Shift and the
// movement keys, copies with Ctrl+C and selects all with Ctrl+A or from its
// context menu. Each line shows as ShownLine shows it (a very long line cut),
// and that is what toPlainText and a copy give.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>
#include <cstdint>

namespace platform {
class LineList;
}

class QTextLayout;

class TMemo : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TMemo(QWidget* parent = nullptr);
  ~TMemo() override;

  // Shows the lines of `lines` in place of what it showed, from the first
  // line and the left edge, nothing selected. The view reads the list as it
  // paints, so the list stays where it is as long as the view shows it (up
  // to the next ShowLines or Clear); what the list holds is what it shows.
  void ShowLines(const platform::LineList& lines);
  // Shows the lines the list has gained at its end since it was shown. A
  // view in sight whose last line was in sight keeps its last line in
  // sight; otherwise it stays where it was. (A list that has lost lines is
  // shown anew.)
  void ShowAddedLines();
  // Shows nothing.
  void Clear();

  // The operator reads and copies the lines, never edits them.
  bool isReadOnly() const { return true; }

  // The list shown; none after Clear.
  const platform::LineList* ShownList() const { return list_; }
  std::int64_t LineCount() const { return count_; }
  // Line i as shown ("" outside the lines).
  QString LineText(std::int64_t i) const;
  // The lines joined by "\n".
  QString toPlainText() const;
  // The line at the top of the view.
  std::int64_t TopLine() const;

  bool HasSelection() const { return anchor_ != cursor_; }
  QString SelectedText() const;
  void SelectAll();
  // Puts the selected text on the clipboard (nothing when none is selected).
  void Copy() const;

  // How many lines the view has laid out (measured or painted) since it was
  // made: what showing, adding and emptying cost in lines.
  std::int64_t LinesLaidOut() const { return laidOut_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  // A place between characters: a line and a column (UTF-16 units of the
  // line as shown).
  struct Place {
    std::int64_t line = 0;
    qsizetype column = 0;
    friend bool operator==(const Place&, const Place&) = default;
    friend auto operator<=>(const Place&, const Place&) = default;
  };

  // Shows the list (none: nothing) from its first line and the left edge,
  // nothing selected.
  void ShowFromStart(const platform::LineList* lines);
  // Lays out one line as shown, in the view's font; counted.
  void LayOut(QTextLayout& layout, const QString& text) const;
  int LineHeight() const;
  // Lines wholly in sight, at least one.
  int LinesInSight() const;
  void UpdateScrollBars();
  // The place under a point of the viewport (lines above or below it count
  // as the first or last line in sight, or beyond).
  Place PlaceAt(const QPoint& point) const;
  // Moves the selection's moving end; with `extend` false the selection is
  // dropped first.
  void MoveCursor(Place to, bool extend);
  void EnsureVisible(const Place& place);
  bool MoveByKey(QKeyEvent* event);
  void SelectWordAt(const Place& place);
  // The selection's text to the X11 selection, where there is one.
  void ShareSelection() const;
  void DragScroll();

  const platform::LineList* list_ = nullptr;
  std::int64_t count_ = 0;
  Place anchor_;
  Place cursor_;
  // The widest line laid out since the lines were shown, in pixels.
  int widest_ = 0;
  bool scrollBarsDue_ = false;
  bool dragging_ = false;
  QBasicTimer dragTimer_;
  QPoint dragPoint_;
  // A triple click: the moment and place of the last double click.
  QBasicTimer tripleClickTimer_;
  QPoint tripleClickPoint_;
  mutable std::int64_t laidOut_ = 0;
};
