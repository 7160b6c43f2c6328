#include "app/main_form.h"

#include <QTabWidget>
#include <gtest/gtest.h>

#include "platform/messages.h"

TEST(MainForm, HasTheSevenPages) {
  platform::MessageRecorder messages;  // the first start reports the missing settings file
  TMF MF(TMF::Options{&messages});
  ASSERT_NE(MF.PageControl, nullptr);
  EXPECT_EQ(MF.PageControl->count(), 7);
  EXPECT_EQ(MF.windowTitle(), QString::fromUtf8("Анализатор ХИТ"));
}
