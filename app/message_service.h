#pragma once
// Message and question boxes of the form layer (see platform/messages.h).

#include "platform/messages.h"

class QWidget;

class MessageService : public platform::IMessages {
 public:
  explicit MessageService(QWidget* parent = nullptr) : parent_(parent) {}
  void Show(const std::string& text) override;
  void Post(const std::string& text) override;
  bool Ask(const std::string& text) override;

 private:
  QWidget* parent_;
};
