#pragma once
// The system's message and question boxes, as core code sees them.
//
// Texts are UTF-8 and exactly as the operator sees them (they begin with two
// blanks). The caption is always the application title. Core code reports
// through this interface; the form layer shows real boxes, tests record.

#include <string>
#include <string_view>
#include <vector>

#include "platform/language.h"

namespace platform {

class IMessages {
 public:
  virtual ~IMessages() = default;
  // A message box shown at once; for operator handlers, start-up and close.
  virtual void Show(const std::string& text) = 0;
  // A message raised inside timer work (link cycle, reconnection): queued and
  // shown after the timer slot returns, so the timers keep running.
  virtual void Post(const std::string& text) = 0;
  // An OK/Cancel question without icon; true only when OK was chosen.
  // Asked only from operator handlers.
  virtual bool Ask(const std::string& text) = 0;
};

// Records every message and answers questions from a script (OK by default).
class MessageRecorder : public IMessages {
 public:
  struct Entry {
    enum class Kind { Show, Post, Ask } kind;
    std::string text;
  };
  void Show(const std::string& text) override { entries.push_back({Entry::Kind::Show, text}); }
  void Post(const std::string& text) override { entries.push_back({Entry::Kind::Post, text}); }
  bool Ask(const std::string& text) override {
    entries.push_back({Entry::Kind::Ask, text});
    if (answers.empty()) return default_answer;
    bool a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& e : entries) t.push_back(e.text);
    return t;
  }
  std::vector<Entry> entries;
  std::vector<bool> answers;  // consumed in order by Ask
  bool default_answer = true;
};

// A message box in the language; nothing for UiLanguage::None.
inline void ShowInLanguage(IMessages& messages, UiLanguage language, std::string_view english,
                           std::string_view russian) {
  if (auto text = InLanguage(language, english, russian)) messages.Show(*text);
}

// A question in the language; false (no question) for UiLanguage::None.
inline bool AskInLanguage(IMessages& messages, UiLanguage language, std::string_view english,
                          std::string_view russian) {
  const auto text = InLanguage(language, english, russian);
  return text && messages.Ask(*text);
}

}  // namespace platform
