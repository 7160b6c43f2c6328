#include "app/main_form.h"

#include <QTabWidget>
#include <gtest/gtest.h>

TEST(MainForm, HasTheSevenPages) {
  TMF MF;
  ASSERT_NE(MF.PageControl, nullptr);
  EXPECT_EQ(MF.PageControl->count(), 7);
  EXPECT_EQ(MF.windowTitle(), QString::fromUtf8("Анализатор ХИТ"));
}
