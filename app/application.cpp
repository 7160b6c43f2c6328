#include "app/application.h"

#include <exception>
#include <string>

#include "app/form_widgets.h"
#include "app/message_service.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QString::fromUtf8(kApplicationTitle));
  // Shown for the program outside its window (task bar, window list).
  setApplicationDisplayName(QString::fromUtf8(kApplicationTitle));
  ApplyStationLook();
  ownMessages_ = std::make_unique<MessageService>(nullptr);
  messages_ = ownMessages_.get();
}

Application::~Application() = default;

void Application::SetExceptionReporter(platform::IMessages* messages) {
  messages_ = messages != nullptr ? messages : ownMessages_.get();
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ReportAndQuit(e.what());
  } catch (...) {
    // A thrown value that is not an exception object: an empty message.
    ReportAndQuit("");
  }
  return false;
}

void Application::ReportAndQuit(const char* message) {
  // One report: while it is shown the loop runs on, and anything else that
  // escapes only ends the program.
  if (!ending_) {
    ending_ = true;
    messages_->Show(message);
  }
  QCoreApplication::exit(0);
}
