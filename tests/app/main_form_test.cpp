#include "app/main_form.h"

#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <initializer_list>
#include <gtest/gtest.h>

#include "platform/messages.h"

TEST(MainForm, HasTheSevenPages) {
  platform::MessageRecorder messages;  // the first start reports the missing settings file
  TMF MF(TMF::Options{&messages});
  ASSERT_NE(MF.PageControl, nullptr);
  EXPECT_EQ(MF.PageControl->count(), 7);
  // The design title gives way to the first refresh pass's, which the
  // analysis chart's redraw runs before the window shows.
  EXPECT_EQ(MF.windowTitle(), QString::fromUtf8("Qel BATTERY ANALYZER"));
}

// The window and every control take the station's font even when the window
// is the first widget made with the toolkit's default font in force (as in a
// process that has not set the look before).
TEST(MainForm, TheWindowAndItsControlsTakeTheStationsFontWhenMadeFirst) {
  QApplication::setFont(QFont());
  platform::MessageRecorder messages;
  TMF MF(TMF::Options{&messages});
  for (const QWidget* w : std::initializer_list<const QWidget*>{&MF, MF.GroupBoxCl, MF.LabelClIDCHStHL, MF.BStart}) {
    EXPECT_EQ(w->font().family(), QStringLiteral("DejaVu Sans")) << w->objectName().toStdString();
    EXPECT_EQ(w->font().pixelSize(), 11) << w->objectName().toStdString();
  }
}
