/*
 * Writes computed properties onto Qt widgets, changing a property only when the widget holds
 * another value. Each setter returns 1 for a write and 0 otherwise, so callers can total the real
 * changes. FormApplier indexes a window's objects by objectName once, at construction. Apply then
 * resolves each ControlWrite by name and runs the setters in a fixed order: lists, selection,
 * position, caption, filter, then colours, enabling and visibility last. Names that resolve to
 * nothing are collected in unresolved_, and all counts are added to changes_.
 */
#include "refresh/applier_form.h"

#include <algorithm>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QTabWidget>
#include <QWidget>

#include "app/form_widgets.h"
#include "app/palette.h"

namespace formapply {

namespace {


// The tab widget a page belongs to (a page's parent is the tab widget's
// page stack), null for any other widget.
QTabWidget* TabsOfPage(QWidget* w) {
  // A tab page sits inside the tab widget's internal stack, so the tab widget is the grandparent.
  // The indexOf check rejects widgets that merely sit inside that stack without being a page.
  QWidget* stack = w->parentWidget();
  if (stack == nullptr) return nullptr;
  auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
  return tabs != nullptr && tabs->indexOf(w) >= 0 ? tabs : nullptr;
}

// Runs a palette setter and tells whether it gave the widget another
// palette (the setters leave one that already shows the colour alone).
template <typename Setter>
int PaletteChange(QWidget* w, Setter set) {
  // Compares by shared palette data. If the setter leaves the palette untouched, the new palette
  // is still a copy of the old one and no change is counted.
  const QPalette before = w->palette();
  set();
  return w->palette().isCopyOf(before) ? 0 : 1;
}

}  // namespace

int SetCaption(QObject* target, const QString& text) {
  // The order of casts matters. Buttons and check boxes go through QAbstractButton, group boxes
  // before the generic widget case, and a tab page before the window-title case.
  if (auto* label = qobject_cast<QLabel*>(target)) {
    if (label->text() == text) return 0;
    label->setText(text);
    return 1;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(target)) {
    if (button->text() == text) return 0;
    button->setText(text);
    return 1;
  }
  if (auto* group = qobject_cast<QGroupBox*>(target)) {
    if (group->title() == text) return 0;
    group->setTitle(text);
    return 1;
  }
  if (auto* w = qobject_cast<QWidget*>(target)) {
    if (QTabWidget* tabs = TabsOfPage(w)) {
      const int index = tabs->indexOf(w);
      if (tabs->tabText(index) == text) return 0;
      tabs->setTabText(index, text);
      return 1;
    }
    if (w->isWindow()) {
      if (w->windowTitle() == text) return 0;
      w->setWindowTitle(text);
      return 1;
    }
    // Any other widget, such as an edit or a combo, has no caption to set and reports 0.
    return 0;
  }
  // Reached only for targets that are not QWidgets; the dialog's Title field is compared and set
  // directly.
  if (auto* dialog = dynamic_cast<TFileDialog*>(target)) {
    if (dialog->Title == text) return 0;
    dialog->Title = text;
    return 1;
  }
  return 0;
}

int SetFilter(TFileDialog* dialog, const QString& filter) {
  // A null dialog, for example a write aimed at a name that is not a file dialog, changes nothing.
  if (dialog == nullptr || dialog->Filter == filter) return 0;
  dialog->Filter = filter;
  return 1;
}

int SetBackground(QWidget* widget, platform::Color color) {
  return PaletteChange(widget, [&] { SetBackgroundColor(widget, color); });
}

int SetFontColor(QWidget* widget, platform::Color color) {
  return PaletteChange(widget, [&] { SetTextColor(widget, color); });
}

// WA_ForceDisabled reflects only the widget's own setEnabled(false), not a disabled parent. A
// control inside a disabled group therefore still reads as enabled here.
bool OwnEnabled(const QWidget* widget) { return !widget->testAttribute(Qt::WA_ForceDisabled); }
// isHidden follows the widget's own hidden flag rather than its ancestors' visibility.
bool OwnShown(const QWidget* widget) { return !widget->isHidden(); }

int SetEnabled(QWidget* widget, bool enabled) {
  if (OwnEnabled(widget) == enabled) return 0;
  widget->setEnabled(enabled);
  return 1;
}

int SetShown(QWidget* widget, bool shown) {
  if (OwnShown(widget) == shown) return 0;
  widget->setVisible(shown);
  return 1;
}

int SetItems(QComboBox* combo, const std::vector<std::string>& wanted) {
  // The selection is read before any text is replaced so it can be restored if the combo moved it.
  const int selected = combo->currentIndex();
  // Counts beyond the shorter list are ignored. A longer wanted list adds no items, and a shorter
  // one leaves the extra items alone.
  const int n = std::min(combo->count(), static_cast<int>(wanted.size()));
  int changes = 0;
  for (int i = 0; i < n; ++i) {
    const QString text = FromUtf8(wanted[static_cast<std::size_t>(i)]);
    if (combo->itemText(i) == text) continue;
    combo->setItemText(i, text);
    ++changes;
  }
  // Replacing a text keeps the selection; setting the recorded index back
  // changes nothing and runs no handler (handlers run on the operator's
  // choice only).
  if (combo->currentIndex() != selected) SetItemIndexSilently(combo, selected);
  return changes;
}

int SetItemChanges(QComboBox* combo, const std::vector<station::ItemChange>& changes) {
  int n = 0;
  for (const station::ItemChange& change : changes) {
    // Negative indexes and indexes at or past count() are skipped, as are items that already hold
    // the text.
    if (change.index < 0 || change.index >= combo->count()) continue;
    const QString text = FromUtf8(change.text);
    if (combo->itemText(change.index) == text) continue;
    combo->setItemText(change.index, text);
    ++n;
  }
  return n;
}

int SetSelected(QComboBox* combo, int index) {
  // Any out-of-range index becomes -1, so a stale index clears the selection rather than failing.
  if (index < 0 || index >= combo->count()) index = -1;
  if (combo->currentIndex() == index) return 0;
  SetItemIndexSilently(combo, index);
  return 1;
}

int SetPosition(QProgressBar* bar, int position) {
  // For a bar with range 0 to 100, position 150 becomes 100 and is written only if the bar does
  // not already show 100.
  const int value = std::clamp(position, bar->minimum(), bar->maximum());
  if (bar->value() == value) return 0;
  bar->setValue(value);
  return 1;
}

}  // namespace formapply

FormApplier::FormApplier(QObject& window) {
  // The window is registered first. emplace keeps the first object under a name, so a child
  // sharing the window's name, or a second child with another's name, is not reachable through
  // Find.
  controls_.emplace(window.objectName().toStdString(), &window);
  // findChildren searches recursively, so widgets nested inside groups and pages are indexed too.
  // Objects with an empty objectName are skipped.
  for (QObject* child : window.findChildren<QObject*>()) {
    const QString name = child->objectName();
    if (!name.isEmpty()) controls_.emplace(name.toStdString(), child);
  }
}

QObject* FormApplier::Find(const std::string& name) const {
  const auto it = controls_.find(name);
  return it != controls_.end() ? it->second : nullptr;
}

int FormApplier::Apply(const station::FormView& view) {
  using namespace formapply;
  int n = 0;
  for (const station::ControlWrite& write : view.Writes()) {
    QObject* target = Find(write.name);
    if (target == nullptr) {
      // A name is recorded on every Apply that misses it, so repeated passes add repeated entries.
      unresolved_.push_back(write.name);
      continue;
    }
    auto* w = qobject_cast<QWidget*>(target);
    // Texts and colours before showing: a control shown in this pass
    // appears as it is meant to look.
    if (write.items) {
      if (auto* combo = qobject_cast<QComboBox*>(target)) n += SetItems(combo, *write.items);
    }
    if (write.selected) {
      if (auto* combo = qobject_cast<QComboBox*>(target)) n += SetSelected(combo, *write.selected);
    }
    if (write.position) {
      if (auto* bar = qobject_cast<QProgressBar*>(target)) n += SetPosition(bar, *write.position);
    }
    if (write.text) n += SetCaption(target, QString::fromStdString(*write.text));
    if (write.filter) n += SetFilter(dynamic_cast<TFileDialog*>(target), QString::fromStdString(*write.filter));
    // Colours, enabling and visibility need a QWidget. Other objects, such as a file dialog, stop
    // after their caption and filter.
    if (w == nullptr) continue;
    if (write.color) n += SetBackground(w, *write.color);
    if (write.font_color) n += SetFontColor(w, *write.font_color);
    if (write.enabled) n += SetEnabled(w, *write.enabled);
    if (write.shown) n += SetShown(w, *write.shown);
  }
  // The running total keeps growing across Apply calls until ResetChanges, alongside whatever
  // Count adds.
  changes_ += n;
  return n;
}
