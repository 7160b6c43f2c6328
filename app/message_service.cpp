#include "app/message_service.h"

#include <QMessageBox>
#include <QString>
#include <QTimer>

#include "app/main_form.h"

void MessageService::Show(const std::string& text) {
  QMessageBox::information(parent_, QString::fromUtf8(kApplicationTitle), QString::fromStdString(text));
}

void MessageService::Post(const std::string& text) {
  // Shown after the timer slot that raised it has returned.
  QTimer::singleShot(0, [this, text] { Show(text); });
}

bool MessageService::Ask(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle), QString::fromStdString(text),
                  QMessageBox::Ok | QMessageBox::Cancel, parent_);
  return box.exec() == QMessageBox::Ok;
}
