#pragma once
// Message and question boxes of the form layer (see platform/messages.h).
//
// Every box carries the application title as caption and the text exactly
// as given, without icon. Show and Ask are modal at once. Post is for
// messages raised inside timer work: Qt does not fire a timer again while
// its own slot is still running, so a modal box opened from the link cycle
// would stop the link cycle for as long as it is open. Posted messages are
// therefore queued and shown once the slot has returned, in order, one box
// at a time; the timers keep running while each box is open.

#include <QPointer>
#include <QWidget>
#include <deque>
#include <memory>
#include <string>

#include "platform/messages.h"

// The application title: the caption of every box, and the title of the
// application and of its window.
inline constexpr const char* kApplicationTitle = "Анализатор ХИТ";

class MessageService : public platform::IMessages {
 public:
  explicit MessageService(QWidget* parent = nullptr);
  ~MessageService() override;
  MessageService(const MessageService&) = delete;
  MessageService& operator=(const MessageService&) = delete;

  void Show(const std::string& text) override;
  void Post(const std::string& text) override;
  bool Ask(const std::string& text) override;

  // Number of posted messages not yet shown (the one on screen excluded).
  std::size_t PendingCount() const { return pending_.size(); }

 private:
  void ShowPending();

  QPointer<QWidget> parent_;
  // Receiver of the deferred call; deleting it with the service cancels a
  // call not yet made.
  std::unique_ptr<QObject> context_;
  std::deque<std::string> pending_;
  bool scheduled_ = false;
  bool showing_ = false;
};
