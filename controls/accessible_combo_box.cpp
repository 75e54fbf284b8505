/*
 * Gives non-editable combo boxes an accessible interface whose name comes from the widget's
 * accessible name and whose value is the current text. ComboBoxFactory builds it when Qt asks
 * about a QComboBox, and InstallComboBoxAccessibility registers that factory through the once-only
 * installer.
 */
#include "controls/accessible_combo_box.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

#include "controls/accessibility_factory.h"

namespace {

class AccessibleComboBox : public QAccessibleWidget {
 public:
  explicit AccessibleComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {
    addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
  }

  QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }

  QString text(QAccessible::Text type) const override {
    // Name: the accessible name or the caption tied to it, as for any widget.
    if (type == QAccessible::Value) return combo()->currentText();
    return QAccessibleWidget::text(type);
  }

  // The list it opens, so that its items can be read.
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    // Index 0 is the popup's list view; any other index has no child.
    return index == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Matches by the child's object, so only the popup view's interface gets 0.
    return child != nullptr && child->object() == combo()->view() ? 0 : -1;
  }

  QStringList actionNames() const override {
    // Show-menu comes first, ahead of the base widget's own actions.
    return QStringList{showMenuAction()} << QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == showMenuAction())
      combo()->showPopup();
    else
      QAccessibleWidget::doAction(name);
  }
};

QAccessibleInterface* ComboBoxFactory(const QString&, QObject* object) {
  // Editable combo boxes get nullptr, which leaves them to Qt's own interface.
  if (auto* combo = qobject_cast<QComboBox*>(object); combo != nullptr && !combo->isEditable())
    return new AccessibleComboBox(combo);
  return nullptr;
}

}  // namespace

void InstallComboBoxAccessibility() { InstallAccessibilityFactory(&ComboBoxFactory); }
