// Registering our own accessibility interfaces with Qt.
#pragma once

#include <QAccessible>

// Registers `factory`, once however often it is called: the windows and
// dialogs that need an interface register it as they are built.
void InstallAccessibilityFactory(QAccessible::InterfaceFactory factory);
