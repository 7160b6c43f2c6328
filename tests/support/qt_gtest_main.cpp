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
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshWorkingDirectory);
  return RUN_ALL_TESTS();
}
