#pragma once
// The application object of the station: its title, and the last guard of
// the message loop. An exception that escapes an event handler is shown to
// the operator and then ends the program (the message loop returns 0).

#include <QApplication>
#include <memory>

namespace platform {
class IMessages;
}

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  ~Application() override;

  // Where the escaped exception is reported; the application's own message
  // box when null.
  void SetExceptionReporter(platform::IMessages* messages);

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void ReportAndQuit(const char* message);

  std::unique_ptr<platform::IMessages> ownMessages_;
  platform::IMessages* messages_ = nullptr;
  bool ending_ = false;
};
