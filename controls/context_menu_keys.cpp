/*
 * Routes both Qt's custom context-menu request and a Shift+F10 shortcut to one callback, which is
 * given a global position.
 */
#include "controls/context_menu_keys.h"

#include <QAbstractScrollArea>
#include <QKeySequence>
#include <QShortcut>

void OfferContextMenu(QWidget* widget,
                      const std::function<void(const QPoint& globalPosition)>& show) {
  widget->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports the position in its viewport.
  auto* scrollArea = qobject_cast<QAbstractScrollArea*>(widget);
  // For a scroll area the mouse position arrives in viewport coordinates, so it is mapped from the
  // viewport.
  QWidget* area = scrollArea != nullptr ? scrollArea->viewport() : widget;
  QObject::connect(widget, &QWidget::customContextMenuRequested, widget,
                   [area, show](const QPoint& at) { show(area->mapToGlobal(at)); });
  // As a WidgetShortcut, it fires only while this widget has focus.
  auto* menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), widget, nullptr, nullptr,
                                Qt::WidgetShortcut);
  QObject::connect(menuKey, &QShortcut::activated, widget,
                   [widget, show] { show(widget->mapToGlobal(widget->rect().center())); });
}
