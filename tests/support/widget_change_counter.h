#pragma once
// Counts what happens to a set of widgets while the counter lives: palette,
// enabling, showing and hiding, font, style and window title changes, list
// items replaced and selections moved; and, at Count(), every caption (read
// by the function given) that differs from what it was at the start. For
// tests that a steady pass writes nothing.

#include <QAbstractItemModel>
#include <QComboBox>
#include <QEvent>
#include <QObject>
#include <QStringList>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

class WidgetChangeCounter : public QObject {
 public:
  WidgetChangeCounter(std::vector<QWidget*> widgets, std::function<QStringList()> captions)
      : widgets_(std::move(widgets)), captions_(std::move(captions)), before_(captions_()) {
    for (QWidget* w : widgets_) {
      w->installEventFilter(this);
      if (auto* combo = qobject_cast<QComboBox*>(w)) {
        connections_.push_back(
            QObject::connect(combo->model(), &QAbstractItemModel::dataChanged, [this] { ++changes; }));
        connections_.push_back(QObject::connect(combo, &QComboBox::currentIndexChanged, [this] { ++changes; }));
      }
    }
  }
  ~WidgetChangeCounter() override {
    for (QWidget* w : widgets_) w->removeEventFilter(this);
    for (const auto& connection : connections_) QObject::disconnect(connection);
  }
  WidgetChangeCounter(const WidgetChangeCounter&) = delete;
  WidgetChangeCounter& operator=(const WidgetChangeCounter&) = delete;

  // Changes seen, captions included.
  int Count() const {
    int n = changes;
    const QStringList now = captions_();
    for (qsizetype i = 0; i < now.size() && i < before_.size(); ++i) n += now[i] != before_[i] ? 1 : 0;
    return n + static_cast<int>(std::abs(now.size() - before_.size()));
  }
  int changes = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::PaletteChange:
      case QEvent::EnabledChange:
      case QEvent::ShowToParent:
      case QEvent::HideToParent:
      case QEvent::FontChange:
      case QEvent::StyleChange:
      case QEvent::WindowTitleChange:
        ++changes;
        break;
      default:
        break;
    }
    return false;
  }

 private:
  std::vector<QWidget*> widgets_;
  std::function<QStringList()> captions_;
  QStringList before_;
  std::vector<QMetaObject::Connection> connections_;
};
