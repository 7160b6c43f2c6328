#include "app/main_form.h"

#include <QTabWidget>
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
