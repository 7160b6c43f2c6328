// An exception that escapes an event handler is shown to the operator, then
// the message loop ends with 0. Each case runs in its own process.

#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/application.h"
#include "platform/messages.h"

namespace {

Application* app = nullptr;

int RunLoopThrowing(void (*thrower)(), platform::MessageRecorder& messages) {
  app->SetExceptionReporter(&messages);
  QTimer::singleShot(0, thrower);
  // A guard against a loop that does not end: a different exit code.
  QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });
  return QApplication::exec();
}

TEST(Application, ExceptionObjectIsShownAndEndsTheLoop) {
  platform::MessageRecorder messages;
  const int rc = RunLoopThrowing([] { throw std::runtime_error("  Something broke"); }, messages);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"  Something broke"});
}

TEST(Application, ThrownValueIsShownWithAnEmptyMessage) {
  platform::MessageRecorder messages;
  const int rc = RunLoopThrowing([] { throw 42; }, messages);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{""});
}

}  // namespace

int main(int argc, char** argv) {
  // No case needs a screen: headless unless a platform is named, so that
  // ctest can list the cases (--gtest_list_tests) on any computer.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  Application application(argc, argv);
  app = &application;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
