// Shows a widget and counts the paint events it gets from one action: how a
// test tells that a control fed the same value does not repaint.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>

class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget& widget) : widget_(widget) {
    widget_.show();
    (void)QTest::qWaitForWindowExposed(&widget_);
    Settle();
    widget_.installEventFilter(this);
  }
  ~PaintCounter() override { widget_.removeEventFilter(this); }

  // The paint events that `action` caused once the event loop had its turn.
  template <typename Action>
  int After(Action&& action) {
    paints_ = 0;
    action();
    Settle();
    return paints_;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &widget_ && event->type() == QEvent::Paint) ++paints_;
    return false;
  }

 private:
  static void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }

  QWidget& widget_;
  int paints_ = 0;
};
