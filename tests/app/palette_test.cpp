/*
 * Tests the palette helpers on real widgets. ToQColor and FromQColor convert between the colour
 * type and QColor, resolving system colours through a palette. SetBackgroundColor and SetTextColor
 * choose the palette role by widget kind. PaletteChanges counts the PaletteChange events a widget
 * receives, which shows whether setting a colour that is already in place still touches the
 * palette.
 */
#include "app/palette.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using namespace platform;

// Counts the palette changes a widget receives.
class PaletteChanges : public QObject {
 public:
  // The filter is installed when the object is built, so count starts at zero and covers only the
  // calls made after it.
  explicit PaletteChanges(QWidget* w) { w->installEventFilter(this); }
  int count = 0;

 protected:
  // Returns false so the event still reaches the widget; the filter only counts and never
  // consumes.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::PaletteChange) ++count;
    return false;
  }
};

// Plain colours map to fixed RGB values, while clWindow and clBtnFace read the Base and Button
// roles of the palette passed in. FromQColor ignores alpha, so (64, 64, 64, 10) comes back as
// plain Rgb(64, 64, 64).
TEST(Palette, RgbAndSystemColours) {
  EXPECT_EQ(ToQColor(InvalidFieldColor), QColor(255, 175, 175));
  EXPECT_EQ(ToQColor(clLime), QColor(0, 255, 0));
  EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
  QPalette p;
  p.setColor(QPalette::Base, QColor(1, 2, 3));
  p.setColor(QPalette::Button, QColor(4, 5, 6));
  EXPECT_EQ(ToQColor(clWindow, p), QColor(1, 2, 3));
  EXPECT_EQ(ToQColor(clBtnFace, p), QColor(4, 5, 6));
  EXPECT_EQ(FromQColor(QColor(255, 175, 175)), InvalidFieldColor);
  EXPECT_EQ(FromQColor(QColor(64, 64, 64, 10)), Color::Rgb(64, 64, 64));
}

// Both the Active and Disabled groups turn red. Setting clWindow afterwards brings Base back to
// the edit's original colour.
TEST(Palette, EditBackgroundGoesRedAndBackToTheWindowColour) {
  QLineEdit edit;
  const QColor normal = edit.palette().color(QPalette::Base);
  SetBackgroundColor(&edit, InvalidFieldColor);
  EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Base), QColor(255, 175, 175));
  EXPECT_EQ(edit.palette().color(QPalette::Disabled, QPalette::Base), QColor(255, 175, 175));
  SetBackgroundColor(&edit, clWindow);
  EXPECT_EQ(edit.palette().color(QPalette::Base), normal);
}

// A combo gets both Button and Base, a plain text edit Base, and a push button Button. A frame
// gets Window with autoFillBackground switched on; clBtnFace there resolves through the
// application palette's Button role.
TEST(Palette, EachKindOfWidgetGetsItsBackgroundRole) {
  QComboBox combo;
  SetBackgroundColor(&combo, clYellow);
  EXPECT_EQ(combo.palette().color(QPalette::Button), QColor(255, 255, 0));
  EXPECT_EQ(combo.palette().color(QPalette::Base), QColor(255, 255, 0));

  QPlainTextEdit memo;
  SetBackgroundColor(&memo, clYellow);
  EXPECT_EQ(memo.palette().color(QPalette::Base), QColor(255, 255, 0));

  QPushButton button;
  SetBackgroundColor(&button, clYellow);
  EXPECT_EQ(button.palette().color(QPalette::Button), QColor(255, 255, 0));

  QFrame panel;
  SetBackgroundColor(&panel, clLime);
  EXPECT_TRUE(panel.autoFillBackground());
  EXPECT_EQ(panel.palette().color(QPalette::Window), QColor(0, 255, 0));
  SetBackgroundColor(&panel, clBtnFace);
  EXPECT_EQ(panel.palette().color(QPalette::Window), QApplication::palette(&panel).color(QPalette::Button));
}

TEST(Palette, TextColourOfLabelsAndEdits) {
  QLabel label;
  SetTextColor(&label, clRed);
  EXPECT_EQ(label.palette().color(QPalette::Active, QPalette::WindowText), QColor(255, 0, 0));
  // Disabled texts keep their disabled look.
  EXPECT_EQ(label.palette().color(QPalette::Disabled, QPalette::WindowText),
            QApplication::palette(&label).color(QPalette::Disabled, QPalette::WindowText));
  QLineEdit edit;
  SetTextColor(&edit, clGreen);
  EXPECT_EQ(edit.palette().color(QPalette::Text), QColor(0, 128, 0));
}

// The first calls must raise at least one PaletteChange, ten repeats must raise none, and a new
// colour must raise more. A null widget is accepted and ignored.
TEST(Palette, SettingTheSameColourAgainChangesNothing) {
  QLabel label;
  PaletteChanges changes(&label);
  SetBackgroundColor(&label, clLime);
  SetTextColor(&label, clBlack);
  const int after_first = changes.count;
  EXPECT_GE(after_first, 1);
  for (int i = 0; i < 10; ++i) {
    SetBackgroundColor(&label, clLime);
    SetTextColor(&label, clBlack);
  }
  EXPECT_EQ(changes.count, after_first);
  SetBackgroundColor(&label, clRed);
  EXPECT_GT(changes.count, after_first);
  SetBackgroundColor(nullptr, clRed);  // no widget: nothing happens
}

}  // namespace
