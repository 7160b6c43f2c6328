/*
 * Puts system and RGB colours on Qt widgets through palette roles rather than style sheets. KindOf
 * picks which palette role paints a widget's background. SetRoles writes one colour into a set of
 * roles and colour groups and reports whether anything differed. SetBackgroundColor and
 * SetTextColor call setPalette only when it did. System colours are looked up in the application's
 * palette for that widget, and RGB colours pass straight through.
 */
#include "app/palette.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include <initializer_list>

namespace {

// Palette roles that paint a widget's background.
enum class BackgroundKind { Base, ComboBox, Button, Window };

// The first matching test wins. Edits, spin boxes and any scroll area (lists, memos) paint with
// Base, and push-style buttons with Button. Everything else, check boxes and radio buttons
// included, paints with Window.
BackgroundKind KindOf(const QWidget* w) {
  if (qobject_cast<const QComboBox*>(w)) return BackgroundKind::ComboBox;
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
      qobject_cast<const QAbstractScrollArea*>(w)) {
    return BackgroundKind::Base;
  }
  // Check boxes and radio buttons show the window colour around their mark.
  if (qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QCheckBox*>(w) &&
      !qobject_cast<const QRadioButton*>(w)) {
    return BackgroundKind::Button;
  }
  return BackgroundKind::Window;
}

// Sets the roles to c in the colour groups; false when all already held it.
// Backgrounds keep their colour also on disabled widgets; text colours leave
// the disabled group alone, so disabled texts still look disabled.
constexpr std::initializer_list<QPalette::ColorGroup> kAllGroups = {QPalette::Active, QPalette::Inactive,
                                                                    QPalette::Disabled};
constexpr std::initializer_list<QPalette::ColorGroup> kEnabledGroups = {QPalette::Active, QPalette::Inactive};

// Compares before writing, so a repeated call with the same colour reports false. For example, a
// combo box checks two roles in three groups, which is six entries, and any single difference
// makes the result true.
bool SetRoles(QPalette& palette, std::initializer_list<QPalette::ColorRole> roles, const QColor& c,
              std::initializer_list<QPalette::ColorGroup> groups = kAllGroups) {
  bool changed = false;
  for (QPalette::ColorRole role : roles) {
    for (QPalette::ColorGroup group : groups) {
      if (palette.color(group, role) != c) {
        palette.setColor(group, role, c);
        changed = true;
      }
    }
  }
  return changed;
}

}  // namespace

QColor ToQColor(platform::Color color, const QPalette& palette) {
  // An RGB colour becomes an opaque QColor. A system colour is always read from the Active group
  // of the palette.
  if (!color.IsSystem()) return QColor(color.Red(), color.Green(), color.Blue());
  switch (color.SystemIndex()) {
    case 0x05:  // window (edit) background
      return palette.color(QPalette::Active, QPalette::Base);
    case 0x08:  // window text
      return palette.color(QPalette::Active, QPalette::Text);
    case 0x0F:  // button face
      return palette.color(QPalette::Active, QPalette::Button);
    case 0x12:  // button text
      return palette.color(QPalette::Active, QPalette::ButtonText);
    default:
      return palette.color(QPalette::Active, QPalette::Window);
  }
}

QColor ToQColor(platform::Color color) { return ToQColor(color, QApplication::palette()); }

platform::Color FromQColor(const QColor& color) {
  // toRgb converts a colour held in another spec, such as HSV, so the three components are RGB
  // values in 0 to 255 and fit the byte casts.
  const QColor rgb = color.toRgb();
  return platform::Color::Rgb(static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
                              static_cast<std::uint8_t>(rgb.blue()));
}

void SetBackgroundColor(QWidget* widget, platform::Color color) {
  if (widget == nullptr) return;
  // Resolves system colours against the application's default palette for this widget's class, not
  // the widget's current palette. An earlier custom colour therefore never feeds into the lookup.
  const QColor c = ToQColor(color, QApplication::palette(widget));
  QPalette palette = widget->palette();
  bool changed = false;
  switch (KindOf(widget)) {
    case BackgroundKind::Base:
      changed = SetRoles(palette, {QPalette::Base}, c);
      break;
    case BackgroundKind::ComboBox:
      changed = SetRoles(palette, {QPalette::Base, QPalette::Button}, c);
      break;
    case BackgroundKind::Button:
      changed = SetRoles(palette, {QPalette::Button}, c);
      break;
    case BackgroundKind::Window:
      changed = SetRoles(palette, {QPalette::Window}, c);
      // The Window role is only painted when auto-fill is on. It is switched on once, when a
      // window-kind background is first set.
      if (!widget->autoFillBackground()) widget->setAutoFillBackground(true);
      break;
  }
  // Leaving the palette untouched when nothing changed spares the widget a palette change on every
  // refresh pass that repeats the same colour.
  if (changed) widget->setPalette(palette);
}

void SetTextColor(QWidget* widget, platform::Color color) {
  if (widget == nullptr) return;
  const QColor c = ToQColor(color, QApplication::palette(widget));
  QPalette palette = widget->palette();
  // Three text roles in the Active and Inactive groups, which is six entries. The Disabled group
  // keeps the style's greyed text.
  if (SetRoles(palette, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, c, kEnabledGroups)) {
    widget->setPalette(palette);
  }
}
