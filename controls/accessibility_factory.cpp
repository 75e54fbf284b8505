/*
 * Keeps a function-local list of installed factories, so that each factory is handed to Qt only
 * once.
 */
#include "controls/accessibility_factory.h"

#include <QList>

void InstallAccessibilityFactory(QAccessible::InterfaceFactory factory) {
  static QList<QAccessible::InterfaceFactory> installed;
  if (installed.contains(factory)) return;
  installed.append(factory);
  QAccessible::installFactory(factory);
}
