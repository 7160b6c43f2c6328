/*
 * Paints a read-only, unwrapped view of a line list by reading the list and laying out only the
 * lines that a paint event's rectangle covers. The vertical scroll bar counts lines, so its value
 * is the index of the top line. The horizontal one counts pixels and grows as painting and
 * EnsureVisible learn of wider lines through widest_. A selection is two places, anchor_ and
 * cursor_, ordered by line and then column; the mouse, key and menu handlers move them and ask for
 * a repaint, and the drag and triple-click timers come back through timerEvent. The scroll bar
 * ranges must be redone whenever count_, widest_, the font or the viewport size changes.
 */
#include "app/memo_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <climits>
#include <cmath>

#include "app/form_widgets.h"
#include "platform/text_files.h"

namespace {

// Between the frame and the text, as a text edit leaves it.
constexpr int kMargin = 4;
// A line is laid out this wide at most: it is never wrapped.
constexpr qreal kUnwrappedWidth = 1e6;
// The horizontal scroll bar's step, in pixels.
constexpr int kHorizontalStep = 20;
// While a drag is held beyond the lines in sight, the view scrolls a line
// this often.
constexpr int kDragScrollMs = 50;

// Floor of a / b for b > 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

TMemo::TMemo(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  horizontalScrollBar()->setSingleStep(kHorizontalStep);
  // A single vertical step is one line, because the vertical value is a line index rather than
  // pixels.
  verticalScrollBar()->setSingleStep(1);
  UpdateScrollBars();
}

TMemo::~TMemo() = default;

void TMemo::ShowLines(const platform::LineList& lines) { ShowFromStart(&lines); }

// widest_ is reset because widths learnt from the old lines say nothing of the new ones. The
// ranges are redone before the values are set to 0, so the values land inside the new ranges.
void TMemo::ShowFromStart(const platform::LineList* lines) {
  list_ = lines;
  count_ = lines == nullptr ? 0 : lines->Count();
  anchor_ = cursor_ = Place{};
  widest_ = 0;
  UpdateScrollBars();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
}

// No line is laid out here, so adding costs the same whatever the list's length.
void TMemo::ShowAddedLines() {
  if (list_ == nullptr || list_->Count() == count_) return;
  // A list that shrank may have lost the lines the selection or the top line point at, so it is
  // shown anew from the start.
  if (list_->Count() < count_) {
    ShowLines(*list_);
    return;
  }
  const std::int64_t before = count_;
  const std::int64_t top = TopLine();
  const bool inSight = top + LinesInSight() >= before;
  const bool follow = isVisible() && inSight;
  count_ = list_->Count();
  UpdateScrollBars();
  if (follow) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  // Lines added below those in sight are not painted until they come into
  // sight.
  if (inSight) viewport()->update();
}

void TMemo::Clear() { ShowFromStart(nullptr); }

QString TMemo::LineText(std::int64_t i) const {
  // The list may have lost lines that the view has not been told of yet.
  if (list_ == nullptr || i < 0 || i >= count_ || i >= list_->Count()) return {};
  // Both count_ and the list's own count bound i, since either may be the smaller one between a
  // change to the list and ShowAddedLines.
  return ShownLine(list_->Line(i));
}

QString TMemo::toPlainText() const {
  QString text;
  for (std::int64_t i = 0; i < count_; ++i) {
    if (i > 0) text += QLatin1Char('\n');
    text += LineText(i);
  }
  return text;
}

std::int64_t TMemo::TopLine() const { return verticalScrollBar()->value(); }

QString TMemo::SelectedText() const {
  if (!HasSelection()) return {};
  // std::minmax uses Place's ordering (line, then column), so `from` comes first whichever way the
  // selection was made.
  const auto [from, to] = std::minmax(anchor_, cursor_);
  QString text;
  for (std::int64_t i = from.line; i <= to.line; ++i) {
    const QString line = LineText(i);
    // Columns are clamped to the line's size, and the length below to zero, so a place beyond a
    // line's end yields an empty piece rather than an out-of-range slice.
    const qsizetype begin = i == from.line ? std::min(from.column, line.size()) : 0;
    const qsizetype end = i == to.line ? std::min(to.column, line.size()) : line.size();
    if (i > from.line) text += QLatin1Char('\n');
    text += line.mid(begin, std::max<qsizetype>(end - begin, 0));
  }
  return text;
}

void TMemo::SelectAll() {
  if (count_ == 0) return;
  anchor_ = Place{};
  // This selects from the document's start to the end of its last line.
  cursor_ = Place{count_ - 1, LineText(count_ - 1).size()};
  viewport()->update();
}

void TMemo::Copy() const {
  if (HasSelection()) QGuiApplication::clipboard()->setText(SelectedText());
}

void TMemo::ShareSelection() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Only clipboards with a separate selection buffer, such as X11's, take it; elsewhere this does
  // nothing.
  if (HasSelection() && clipboard->supportsSelection()) clipboard->setText(SelectedText(), QClipboard::Selection);
}

// ---- Layout -----------------------------------------------------------------------

void TMemo::LayOut(QTextLayout& layout, const QString& text) const {
  // laidOut_ is mutable so that const callers such as PlaceAt still count their layouts.
  ++laidOut_;
  // Absolute left alignment and a fixed left-to-right direction make x positions depend only on
  // the text. This keeps PlaceAt, EnsureVisible and painting in agreement. NoWrap and the huge
  // line width keep each line as a single QTextLine.
  QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(Qt::LeftToRight);
  layout.setText(text);
  layout.setFont(font());
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(kUnwrappedWidth);
    line.setPosition(QPointF(0, 0));
  }
  layout.endLayout();
}

// The value is at least 1 so that the divisions by it elsewhere never divide by zero.
int TMemo::LineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

// Example: a viewport 205 pixels high with a line spacing of 20 gives (205 - 4 - 1) / 20 = 10
// lines.
int TMemo::LinesInSight() const { return std::max(1, (viewport()->height() - kMargin - 1) / LineHeight()); }

void TMemo::UpdateScrollBars() {
  scrollBarsDue_ = false;
  const int inSight = LinesInSight();
  QScrollBar* vertical = verticalScrollBar();
  // The maximum puts the last line at the bottom. Example: 100 lines and 10 in sight give a range
  // of 0 to 90. The clamp keeps an empty list at 0 and a huge one within int.
  vertical->setRange(0, static_cast<int>(std::clamp<std::int64_t>(count_ - inSight, 0, INT_MAX)));
  vertical->setPageStep(inSight);
  QScrollBar* horizontal = horizontalScrollBar();
  const int width = viewport()->width();
  // The range lets the widest line's end, plus both margins, scroll into view.
  horizontal->setRange(0, std::max(0, widest_ + 2 * kMargin - width));
  horizontal->setPageStep(std::max(1, width));
}

void TMemo::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QPalette& colours = palette();
  painter.setPen(colours.color(QPalette::Text));
  const int height = LineHeight();
  const std::int64_t top = TopLine();
  const QRect area = event->rect();
  // FloorDiv rounds rows inside the top margin down. Example: with a height of 20 and area.top() =
  // 0, FloorDiv(-4, 20) = -1 is raised to 0, so painting starts at the top line.
  const std::int64_t first = top + std::max<std::int64_t>(0, FloorDiv(area.top() - kMargin, height));
  // Example: area.bottom() = 203 gives FloorDiv(199, 20) + 1 = 10 lines. A line only partly in
  // sight is still painted, and nothing is painted past count_.
  const std::int64_t end = std::min(count_, top + FloorDiv(area.bottom() - kMargin, height) + 1);
  const qreal left = kMargin - horizontalScrollBar()->value();
  const auto [from, to] = std::minmax(anchor_, cursor_);
  const int widestBefore = widest_;
  for (std::int64_t i = first; i < end; ++i) {
    const QString text = LineText(i);
    QTextLayout layout;
    LayOut(layout, text);
    const QTextLine line = layout.lineAt(0);
    widest_ = std::max(widest_, static_cast<int>(std::ceil(line.naturalTextWidth())));
    QList<QTextLayout::FormatRange> selections;
    if (HasSelection() && i >= from.line && i <= to.line) {
      QTextLayout::FormatRange selected;
      selected.start = static_cast<int>(i == from.line ? std::min(from.column, text.size()) : 0);
      // A selection that goes on past the line takes its line break too.
      const qsizetype stop = i == to.line ? std::min(to.column, text.size()) : text.size() + 1;
      // The length may be zero, for example when the selection ends at column 0 of this line.
      selected.length = static_cast<int>(stop - selected.start);
      selected.format.setBackground(colours.brush(QPalette::Highlight));
      selected.format.setForeground(colours.brush(QPalette::HighlightedText));
      selections.push_back(selected);
    }
    layout.draw(&painter, QPointF(left, kMargin + static_cast<qreal>((i - top) * height)), selections);
  }
  // A wider line came into sight: the horizontal scroll bar follows, once
  // this paint is over.
  if (widest_ > widestBefore && !scrollBarsDue_) {
    // The range is changed in a queued call rather than during the paint. scrollBarsDue_ keeps at
    // most one call pending, and any earlier UpdateScrollBars clears it, so the queued call then
    // does nothing.
    scrollBarsDue_ = true;
    QMetaObject::invokeMethod(
        this, [this] { if (scrollBarsDue_) UpdateScrollBars(); }, Qt::QueuedConnection);
  }
}

void TMemo::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

// Every line's position is worked out from the scroll values at paint time, so a scroll only needs
// a full repaint.
void TMemo::scrollContentsBy(int, int) { viewport()->update(); }

void TMemo::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // A new font changes both the line height and every width, so the widths learnt so far are
  // dropped.
  if (event->type() == QEvent::FontChange) {
    widest_ = 0;
    UpdateScrollBars();
    viewport()->update();
  }
}

// ---- Selection ------------------------------------------------------------------------

TMemo::Place TMemo::PlaceAt(const QPoint& point) const {
  if (count_ == 0) return Place{};
  const std::int64_t line = TopLine() + FloorDiv(point.y() - kMargin, LineHeight());
  if (line < 0) return Place{};
  // Points below the last line map to the end of the document, so dragging past it selects through
  // the last line.
  if (line >= count_) return Place{count_ - 1, LineText(count_ - 1).size()};
  const QString text = LineText(line);
  QTextLayout layout;
  LayOut(layout, text);
  // x is moved into the layout's coordinates by undoing the margin and the horizontal scroll.
  const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
  return Place{line, std::clamp<qsizetype>(layout.lineAt(0).xToCursor(x), 0, text.size())};
}

void TMemo::MoveCursor(Place to, bool extend) {
  // When the cursor stays put and nothing is selected, or the selection is being extended, nothing
  // changes and no repaint is asked for. A plain click on the cursor of a selection still falls
  // through and collapses it.
  if (to == cursor_ && (extend || !HasSelection())) return;
  cursor_ = to;
  if (!extend) anchor_ = to;
  viewport()->update();
}

void TMemo::EnsureVisible(const Place& place) {
  QScrollBar* vertical = verticalScrollBar();
  const int inSight = LinesInSight();
  if (place.line < vertical->value()) {
    vertical->setValue(static_cast<int>(place.line));
  } else if (place.line >= vertical->value() + inSight) {
    vertical->setValue(static_cast<int>(place.line - inSight + 1));
  }
  const QString text = LineText(place.line);
  QTextLayout layout;
  LayOut(layout, text);
  const QTextLine line = layout.lineAt(0);
  const int width = static_cast<int>(std::ceil(line.naturalTextWidth()));
  // Bringing a place into sight may reveal a line wider than any painted so far, so the range
  // grows first and the value set below fits in it.
  if (width > widest_) {
    widest_ = width;
    UpdateScrollBars();
  }
  QScrollBar* horizontal = horizontalScrollBar();
  const int x = static_cast<int>(line.cursorToX(static_cast<int>(place.column)));
  const int shown = viewport()->width() - 2 * kMargin;
  if (x < horizontal->value()) {
    horizontal->setValue(x);
  } else if (x > horizontal->value() + shown) {
    horizontal->setValue(x - shown);
  }
}

void TMemo::SelectWordAt(const Place& place) {
  const QString text = LineText(place.line);
  if (text.isEmpty()) return;
  // The column is clamped to the last character, so a double click past a line's end selects its
  // last word.
  qsizetype at = std::min(place.column, text.size() - 1);
  QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
  words.setPosition(at);
  qsizetype begin = words.isAtBoundary() ? at : words.toPreviousBoundary();
  words.setPosition(at);
  qsizetype end = words.toNextBoundary();
  // A boundary finder returns -1 when there is no boundary in that direction, so the selection
  // then runs to the line's start or end.
  if (begin < 0) begin = 0;
  if (end < 0) end = text.size();
  anchor_ = Place{place.line, begin};
  cursor_ = Place{place.line, end};
  viewport()->update();
}

bool TMemo::MoveByKey(QKeyEvent* event) {
  if (count_ == 0) return false;
  // A keyboard selection begins where the view is when nothing selected
  // is in sight.
  const auto fromHere = [this] {
    // If nothing is selected and the cursor has scrolled out of sight, the keyboard selection
    // begins at the top line in sight instead.
    if (HasSelection() || (cursor_.line >= TopLine() && cursor_.line < TopLine() + LinesInSight())) return cursor_;
    return Place{TopLine(), 0};
  };
  const auto lineEnd = [this](std::int64_t line) { return LineText(line).size(); };
  const auto onLine = [&](std::int64_t line, qsizetype column) {
    // The line and the column are both clamped, so Page Up or Down near either end stops on the
    // first or last line, at most at its end.
    const std::int64_t l = std::clamp<std::int64_t>(line, 0, count_ - 1);
    return Place{l, std::min(column, lineEnd(l))};
  };
  Place at = fromHere();
  Place to;
  if (event == QKeySequence::SelectNextChar) {
    // At a line's end the cursor moves to the start of the next line; at the end of the document
    // it stays.
    to = at.column < lineEnd(at.line) ? Place{at.line, at.column + 1}
                                      : (at.line + 1 < count_ ? Place{at.line + 1, 0} : at);
  } else if (event == QKeySequence::SelectPreviousChar) {
    to = at.column > 0 ? Place{at.line, at.column - 1} : (at.line > 0 ? Place{at.line - 1, lineEnd(at.line - 1)} : at);
  } else if (event == QKeySequence::SelectNextLine) {
    to = onLine(at.line + 1, at.column);
  } else if (event == QKeySequence::SelectPreviousLine) {
    to = onLine(at.line - 1, at.column);
  } else if (event == QKeySequence::SelectNextPage) {
    to = onLine(at.line + LinesInSight(), at.column);
  } else if (event == QKeySequence::SelectPreviousPage) {
    to = onLine(at.line - LinesInSight(), at.column);
  } else if (event == QKeySequence::SelectStartOfLine) {
    to = Place{at.line, 0};
  } else if (event == QKeySequence::SelectEndOfLine) {
    to = Place{at.line, lineEnd(at.line)};
  } else if (event == QKeySequence::SelectStartOfDocument) {
    to = Place{};
  } else if (event == QKeySequence::SelectEndOfDocument) {
    to = Place{count_ - 1, lineEnd(count_ - 1)};
  } else {
    // Keys that are not selection keys are left to keyPressEvent's other branches.
    return false;
  }
  // The anchor is set only when there is no selection yet, so repeated Shift moves extend the same
  // selection.
  if (!HasSelection()) anchor_ = at;
  cursor_ = to;
  EnsureVisible(to);
  viewport()->update();
  return true;
}

void TMemo::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::SelectAll) {
    SelectAll();
  } else if (event == QKeySequence::Copy) {
    Copy();
  } else if (MoveByKey(event)) {
  } else if (event->key() == Qt::Key_Space && (event->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier) {
    // As a read-only text: Space pages down, Shift+Space up.
    verticalScrollBar()->triggerAction(event->modifiers() == Qt::ShiftModifier ? QAbstractSlider::SliderPageStepSub
                                                                               : QAbstractSlider::SliderPageStepAdd);
  } else if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Home) {
    // Only unmodified Home and End reach this branch and scroll the whole view; with Shift they
    // were already taken by MoveByKey as selection keys.
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
  } else if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_End) {
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  } else {
    // The arrows and the page keys scroll.
    QAbstractScrollArea::keyPressEvent(event);
    // The base class decides whether the event is accepted, so it is not accepted below.
    return;
  }
  event->accept();
}

void TMemo::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  const QPoint point = event->position().toPoint();
  const Place place = PlaceAt(point);
  // A press counts as a triple click only while the window opened by the last double click is
  // running and close to where that double click was.
  if (tripleClickTimer_.isActive() &&
      (point - tripleClickPoint_).manhattanLength() < QApplication::startDragDistance()) {
    // A triple click selects the line.
    tripleClickTimer_.stop();
    anchor_ = Place{place.line, 0};
    cursor_ = Place{place.line, LineText(place.line).size()};
    viewport()->update();
    ShareSelection();
    return;
  }
  // With Shift, the press extends the selection from its anchor; without it, the press drops the
  // selection.
  MoveCursor(place, (event->modifiers() & Qt::ShiftModifier) != 0);
  dragging_ = true;
  dragPoint_ = point;
}

void TMemo::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
    QAbstractScrollArea::mouseMoveEvent(event);
    return;
  }
  dragPoint_ = event->position().toPoint();
  MoveCursor(PlaceAt(dragPoint_), true);
  // The timer runs only while the pointer is above or below the viewport; moving back inside stops
  // it.
  const bool beyond = dragPoint_.y() < 0 || dragPoint_.y() >= viewport()->height();
  if (beyond && !dragTimer_.isActive()) {
    dragTimer_.start(kDragScrollMs, this);
  } else if (!beyond) {
    dragTimer_.stop();
  }
}

void TMemo::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    return;
  }
  dragging_ = false;
  dragTimer_.stop();
  ShareSelection();
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    return;
  }
  tripleClickPoint_ = event->position().toPoint();
  tripleClickTimer_.start(QApplication::doubleClickInterval(), this);
  SelectWordAt(PlaceAt(tripleClickPoint_));
  // A press has set dragging_ just before this, so clearing it keeps the move and release that
  // follow from dragging the word selection away.
  dragging_ = false;
  ShareSelection();
}

void TMemo::DragScroll() {
  QScrollBar* vertical = verticalScrollBar();
  if (dragPoint_.y() < 0) {
    vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
  } else if (dragPoint_.y() >= viewport()->height()) {
    vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  }
  // The cursor is placed again at the same point after each scroll, so a held drag extends the
  // selection by one line per tick.
  MoveCursor(PlaceAt(dragPoint_), true);
}

void TMemo::timerEvent(QTimerEvent* event) {
  if (event->timerId() == dragTimer_.timerId()) {
    DragScroll();
  } else if (event->timerId() == tripleClickTimer_.timerId()) {
    // The timer serves only as an "is active" window for the triple click, so when it expires it
    // is simply stopped.
    tripleClickTimer_.stop();
  } else {
    QAbstractScrollArea::timerEvent(event);
  }
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
  auto* menu = new QMenu(this);
  // popup() does not block, and the menu deletes itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction* copy = menu->addAction(tr("&Copy"), this, [this] { Copy(); });
  copy->setShortcut(QKeySequence::Copy);
  copy->setEnabled(HasSelection());
  menu->addSeparator();
  QAction* all = menu->addAction(tr("Select All"), this, [this] { SelectAll(); });
  all->setShortcut(QKeySequence::SelectAll);
  all->setEnabled(count_ > 0);
  menu->popup(event->globalPos());
}
