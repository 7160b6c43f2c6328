#include "app/message_service.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTimer>

namespace {

// Runs one modal box; true when its OK button was pressed. The box lives on
// the heap: when its parent window is destroyed while the box is open, the
// parent deletes it, and it must not be deleted a second time.
bool RunBox(QWidget* parent, const std::string& text, QMessageBox::StandardButtons buttons) {
  QPointer<QMessageBox> box = new QMessageBox(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle),
                                              QString::fromStdString(text), buttons, parent);
  box->setTextFormat(Qt::PlainText);
  box->exec();
  if (!box) return false;
  const bool ok = box->clickedButton() != nullptr && box->clickedButton() == box->button(QMessageBox::Ok);
  delete box;
  return ok;
}

}  // namespace

MessageService::MessageService(QWidget* parent) : parent_(parent), context_(std::make_unique<QObject>()) {}

MessageService::~MessageService() = default;

void MessageService::Show(const std::string& text) { RunBox(parent_, text, QMessageBox::Ok); }

void MessageService::Post(const std::string& text) {
  pending_.push_back(text);
  if (scheduled_ || showing_) return;
  scheduled_ = true;
  QTimer::singleShot(0, context_.get(), [this] { ShowPending(); });
}

void MessageService::ShowPending() {
  scheduled_ = false;
  showing_ = true;
  // The service may be destroyed while a box is open (the window closes);
  // then nothing of it may be touched afterwards.
  const QPointer<QObject> alive(context_.get());
  while (!pending_.empty()) {
    const std::string text = std::move(pending_.front());
    pending_.pop_front();
    Show(text);
    if (!alive) return;
  }
  showing_ = false;
}

bool MessageService::Ask(const std::string& text) {
  return RunBox(parent_, text, QMessageBox::Ok | QMessageBox::Cancel);
}
