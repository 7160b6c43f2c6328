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

// Messages is the recorder the window reports to (a MessageRecorder or a
// test's own kind of one).
template <typename Messages = platform::MessageRecorder>
class WindowTestWith : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { QApplication::setQuitOnLastWindowClosed(false); }
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    MF = NewWindow();
    // The first start in an empty folder reports the missing settings file.
    messages.entries.clear();
  }
  // Another window in the same folder (its settings file is the one the
  // last window saved), reporting to the same recorder.
  std::unique_ptr<TMF> NewWindow() {
    auto form = std::make_unique<TMF>(TMF::Options{&messages});
    form->Timer_100Hz->stop();
    return form;
  }
  void TearDown() override {
    MF.reset();
    QDir::setCurrent(previous);
  }

  QTemporaryDir dir;
  QString previous;
  Messages messages;
  std::unique_ptr<TMF> MF;
};

using WindowTest = WindowTestWith<>;

}  // namespace windowtest
