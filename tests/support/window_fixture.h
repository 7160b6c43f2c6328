#pragma once
// A main window for a test: made in a fresh working folder (its settings
// file goes there), its messages recorded, its link cycle timer stopped so
// that the test runs what a cycle would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "app/main_form.h"
#include "platform/messages.h"

namespace windowtest {

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { QApplication::setQuitOnLastWindowClosed(false); }
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    MF = std::make_unique<TMF>(TMF::Options{&messages});
    MF->Timer_100Hz->stop();
    // The first start in an empty folder reports the missing settings file.
    messages.entries.clear();
  }
  void TearDown() override {
    MF.reset();
    QDir::setCurrent(previous);
  }

  QTemporaryDir dir;
  QString previous;
  platform::MessageRecorder messages;
  std::unique_ptr<TMF> MF;
};

}  // namespace windowtest
