// What a screen reader finds in a window or dialog, read in-process through
// Qt's accessibility interfaces.
#pragma once

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QProgressBar>
#include <QWidget>
#include <string>
#include <vector>

#include "controls/gradient_level_bar.h"
#include "controls/history_graph.h"

// A control the user works with or reads a value from, rather than a part
// of one (a list's viewport and headers, a combo box's popup).
inline bool IsInteractive(const QWidget& widget) {
  for (const QWidget* up = widget.parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (qobject_cast<const QAbstractItemView*>(up) != nullptr ||
        qobject_cast<const QComboBox*>(up) != nullptr)
      return false;
  }
  // A container that hands its focus on (a tab widget to its tab bar).
  if (widget.focusProxy() != nullptr) return false;
  return widget.focusPolicy() != Qt::NoFocus || qobject_cast<const QProgressBar*>(&widget) ||
         qobject_cast<const GradientLevelBar*>(&widget) ||
         qobject_cast<const HistoryGraph*>(&widget);
}

inline QString AccessibleText(QObject* object, QAccessible::Text text) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
  return face != nullptr ? face->text(text) : QString();
}

// "class objectName" of every interactive control under `root` that a screen
// reader would find without a name.
inline std::vector<std::string> UnnamedControls(QWidget& root) {
  std::vector<std::string> unnamed;
  for (QWidget* widget : root.findChildren<QWidget*>()) {
    if (!widget->isWindow() && IsInteractive(*widget) &&
        AccessibleText(widget, QAccessible::Name).trimmed().isEmpty()) {
      unnamed.push_back(std::string(widget->metaObject()->className()) + " " +
                        widget->objectName().toStdString());
    }
  }
  return unnamed;
}

// The name of every combo box under `root` that reads its current item as
// its name.
inline std::vector<std::string> CombosNamedByTheirItem(QWidget& root) {
  std::vector<std::string> wrong;
  for (QComboBox* combo : root.findChildren<QComboBox*>()) {
    const QString name = AccessibleText(combo, QAccessible::Name);
    if (!combo->currentText().isEmpty() && name == combo->currentText())
      wrong.push_back(combo->objectName().toStdString() + " \"" + name.toStdString() + "\"");
  }
  return wrong;
}

// The value a screen reader reads of `control` through the value interface.
inline double AccessibleValue(QWidget* control) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
  if (face == nullptr || face->valueInterface() == nullptr) return -1;
  return face->valueInterface()->currentValue().toDouble();
}
