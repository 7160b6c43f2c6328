// gtest main for tests that need widgets: one QApplication for the binary.
//
// Every test runs in an empty working directory of its own, removed after
// it: the main window reads and writes Settings.bin in the working
// directory, so no test may see what another one left there.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

class FreshWorkingDirectory : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    previous_ = QDir::currentPath();
    dir_ = std::make_unique<QTemporaryDir>();
    if (dir_->isValid()) QDir::setCurrent(dir_->path());
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    QDir::setCurrent(previous_);
    dir_.reset();
  }

 private:
  QString previous_;
  std::unique_ptr<QTemporaryDir> dir_;
};

}  // namespace

int main(int argc, char** argv) {
  // The headless platform's own screen (800 x 800) is smaller than the main
  // window's minimum size; the tests run on one 1920 x 1080 screen, as a
  // station's display would be.
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" STATION_TEST_SCREENS);
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshWorkingDirectory);
  return RUN_ALL_TESTS();
}
