/*
 * Registers a factory that gives every main window a Qt accessible interface with the Window role
 * and returns nullptr for any other object.
 */
#include "app/window_accessibility.h"

#include <QAccessibleWidget>

#include "app/main_dlg.h"
#include "controls/accessibility_factory.h"

namespace {

QAccessibleInterface* WindowFactory(const QString&, QObject* object) {
  if (auto* window = qobject_cast<CMainDlg*>(object)) {
    return new QAccessibleWidget(window, QAccessible::Window);
  }
  return nullptr;
}

}  // namespace

void InstallWindowAccessibility() { InstallAccessibilityFactory(&WindowFactory); }
