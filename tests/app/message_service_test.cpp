// The message service with real boxes, offscreen. Boxes are closed by a
// helper timer that plays the operator.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/message_service.h"

namespace {

QMessageBox* OpenBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

int OpenBoxCount() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMessageBox*>(w) && w->isVisible()) ++n;
  }
  return n;
}

// Every 5 ms looks at the box on screen and lets `act` decide whether and
// how to close it.
class Operator {
 public:
  explicit Operator(std::function<void(QMessageBox*)> act) : act_(std::move(act)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (QMessageBox* box = OpenBox()) act_(box);
    });
    timer_.start();
  }

 private:
  std::function<void(QMessageBox*)> act_;
  QTimer timer_;
};

// Runs the event loop until done() or a generous time limit (a failing
// test must not hang the suite).
bool RunUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

TEST(MessageService, PostedMessagesWaitForTheTimerSlotAndKeepTimersRunning) {
  MessageService messages;
  QTimer link_cycle;
  link_cycle.setInterval(1);
  int ticks = 0;
  bool box_open_inside_slot = false;
  QObject::connect(&link_cycle, &QTimer::timeout, [&] {
    ++ticks;
    if (ticks == 1) {
      messages.Post("  first");
      messages.Post("  second");
      // Post returns at once; nothing is on screen while the slot runs.
      box_open_inside_slot = OpenBox() != nullptr;
    }
  });

  struct Seen {
    std::string text;
    QString caption;
    QMessageBox::Icon icon;
    int boxes_open;
  };
  std::vector<Seen> seen;
  int ticks_when_opened = -1;
  Operator op([&](QMessageBox* box) {
    if (seen.empty() || seen.back().text != box->text().toStdString()) {
      seen.push_back({box->text().toStdString(), box->windowTitle(), box->icon(), OpenBoxCount()});
      ticks_when_opened = ticks;
    }
    // Close only after the link cycle has ticked a few times under the box.
    if (ticks >= ticks_when_opened + 3) box->button(QMessageBox::Ok)->click();
  });

  link_cycle.start();
  ASSERT_TRUE(RunUntil([&] { return seen.size() == 2 && OpenBox() == nullptr; }));
  link_cycle.stop();

  EXPECT_FALSE(box_open_inside_slot);
  EXPECT_EQ(seen[0].text, "  first");
  EXPECT_EQ(seen[1].text, "  second");
  for (const Seen& s : seen) {
    EXPECT_EQ(s.caption, QString::fromUtf8("Анализатор ХИТ"));
    EXPECT_EQ(s.icon, QMessageBox::NoIcon);
    EXPECT_EQ(s.boxes_open, 1);  // one box at a time
  }
  EXPECT_GE(ticks, 7);  // the timer went on while the boxes were open
  EXPECT_EQ(messages.PendingCount(), 0u);
}

TEST(MessageService, AMessagePostedWhileABoxIsOpenFollowsIt) {
  MessageService messages;
  std::vector<std::string> seen;
  Operator op([&](QMessageBox* box) {
    seen.push_back(box->text().toStdString());
    if (seen.size() == 1) messages.Post("  third");  // raised by timer work under the open box
    box->button(QMessageBox::Ok)->click();
  });
  messages.Post("  first");
  messages.Post("  second");
  ASSERT_TRUE(RunUntil([&] { return seen.size() == 3 && OpenBox() == nullptr; }));
  EXPECT_EQ(seen, (std::vector<std::string>{"  first", "  second", "  third"}));
}

TEST(MessageService, OnlyOkCountsAsYes) {
  MessageService messages;
  struct Case {
    std::function<void(QMessageBox*)> answer;
    bool expected;
  };
  const std::vector<Case> cases = {
      {[](QMessageBox* b) { b->button(QMessageBox::Ok)->click(); }, true},
      {[](QMessageBox* b) { b->button(QMessageBox::Cancel)->click(); }, false},
      {[](QMessageBox* b) {
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(b, &escape);
       },
       false},
      {[](QMessageBox* b) { b->close(); }, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Information;
    int buttons = 0;
    Operator op([&](QMessageBox* box) {
      caption = box->windowTitle();
      text = box->text();
      icon = box->icon();
      buttons = static_cast<int>(box->buttons().size());
      cases[i].answer(box);
    });
    EXPECT_EQ(messages.Ask("  Keep <b>running</b>?"), cases[i].expected) << i;
    EXPECT_EQ(caption, QString::fromUtf8("Анализатор ХИТ"));
    EXPECT_EQ(text, QString("  Keep <b>running</b>?"));  // exactly as given, shown as plain text
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(buttons, 2);
  }
}

TEST(MessageService, ShowIsModalAtOnce) {
  MessageService messages;
  QString text;
  Operator op([&](QMessageBox* box) {
    text = box->text();
    box->button(QMessageBox::Ok)->click();
  });
  messages.Show("  Файл настроек не удалось перезаписать!");
  EXPECT_EQ(text, QString::fromUtf8("  Файл настроек не удалось перезаписать!"));
}

TEST(MessageService, DestroyedServiceShowsNothingMore) {
  int shown = 0;
  {
    MessageService messages;
    messages.Post("  never shown");
  }
  Operator op([&](QMessageBox* box) {
    ++shown;
    box->close();
  });
  QElapsedTimer clock;
  clock.start();
  RunUntil([&] { return clock.elapsed() >= 50; });
  EXPECT_EQ(shown, 0);
}

}  // namespace
