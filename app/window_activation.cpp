/*
 * Shows, raises and activates the window; under Wayland, a window that was already visible and is
 * still not active 300 ms later is hidden and shown again.
 */
#include "app/window_activation.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Long enough for the compositor to answer an activation request.
constexpr int kActivationAnswerMs = 300;

}  // namespace

void BringWindowForward(QWidget& window) {
  const bool wasShowing = window.isVisible();
  window.show();
  window.raise();
  window.activateWindow();
  if (!wasShowing || QGuiApplication::platformName() != QLatin1String("wayland")) return;
  // The window as context and the QPointer drop the retry if the window is gone first.
  QTimer::singleShot(kActivationAnswerMs, &window, [target = QPointer<QWidget>(&window)] {
    if (!target || !target->isVisible() || target->isActiveWindow()) return;
    target->hide();
    target->show();
  });
}
