// A widget's context menu by keyboard as well as by mouse: a right click,
// the Menu key (which Qt turns into a context menu event) and Shift+F10 all
// ask for it; the keys at the widget's centre.
#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>

void OfferContextMenu(QWidget* widget,
                      const std::function<void(const QPoint& globalPosition)>& show);
