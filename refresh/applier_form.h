#pragma once
// Puts what the refresh pass computes on the window's widgets, writing a
// property only where the widget does not already hold it: a pass touches
// about 1,500 properties five times a second, and a steady window must see
// none of them written.
//
// - Visibility and enabling are compared with the widget's own flags (never
//   isVisible(), which is false on a page out of view and before the window
//   shows).
// - Colours go through palettes (app/palette.h), never style sheets.
// - A list's items are brought to the wanted texts in place, item by item;
//   none is added or removed, and the selected index stays (replacing an
//   item's text runs no operator handler).
//
// Each setter returns the number of properties it changed.

#include <QString>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/colors.h"
#include "program/step_texts.h"
#include "refresh/form_view.h"

class QComboBox;
class QObject;
class QProgressBar;
class QWidget;
class TFileDialog;

namespace formapply {

// The caption of a label, button, check box, radio button or group box,
// the tab of a page of a tab widget, the title of a top-level window or of
// a file dialog. Other objects are left alone (0).
int SetCaption(QObject* target, const QString& text);
// The filter of a file dialog.
int SetFilter(TFileDialog* dialog, const QString& filter);
// Background and text colours.
int SetBackground(QWidget* widget, platform::Color color);
int SetFontColor(QWidget* widget, platform::Color color);
// The widget's own enabled and shown flags.
int SetEnabled(QWidget* widget, bool enabled);
int SetShown(QWidget* widget, bool shown);
bool OwnEnabled(const QWidget* widget);
bool OwnShown(const QWidget* widget);
// The list's items made the wanted texts where both have an item; the
// selection is read first and set back.
int SetItems(QComboBox* combo, const std::vector<std::string>& wanted);
// Single items replaced (an index outside the list is left out).
int SetItemChanges(QComboBox* combo, const std::vector<station::ItemChange>& changes);
// The selected item (an index outside the items leaves nothing selected);
// runs no operator handler.
int SetSelected(QComboBox* combo, int index);
// The position of a progress bar, limited to the bar's range (a bar
// ignores a value outside it and would keep showing the old one).
int SetPosition(QProgressBar* bar, int position);

}  // namespace formapply

// Applies FormViews to the widgets of one window, finding each control by
// its component name (the widget's objectName; the window itself under its
// own name).
class FormApplier {
 public:
  explicit FormApplier(QObject& window);

  // Puts the view on the widgets; returns the number of properties changed.
  // A name that no control of the window has is recorded in Unresolved()
  // and otherwise left out.
  int Apply(const station::FormView& view);

  // The control of that name, null when there is none.
  QObject* Find(const std::string& name) const;

  // Properties changed since the counter was last reset, by Apply and by
  // what the pass reports through Count().
  int Changes() const { return changes_; }
  void Count(int changes) { changes_ += changes; }
  void ResetChanges() { changes_ = 0; }

  const std::vector<std::string>& Unresolved() const { return unresolved_; }

 private:
  std::unordered_map<std::string, QObject*> controls_;
  std::vector<std::string> unresolved_;
  int changes_ = 0;
};
