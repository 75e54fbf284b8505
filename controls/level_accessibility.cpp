/*
 * Makes level controls readable to Qt accessibility. A factory wraps any widget that is a
 * ShownLevel in AccessibleLevel, which reports it as a progress bar with a value from 0 to 100 in
 * steps of 1, read live from LevelPercent. AnnounceLevelChange pushes value changes to an active
 * screen reader.
 */
#include "controls/level_accessibility.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QWidget>

#include "controls/accessibility_factory.h"

namespace {

// The percentage a control shows now.
int LevelOf(const QWidget* control) {
  const auto* level = dynamic_cast<const ShownLevel*>(control);
  // Any widget that is not a ShownLevel reads as 0.
  return level != nullptr ? level->LevelPercent() : 0;
}

class AccessibleLevel : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit AccessibleLevel(QWidget* control)
      : QAccessibleWidget(control, QAccessible::ProgressBar) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text type) const override {
    // Example: a level of 42 reads as "42 %".
    if (type == QAccessible::Value) return QStringLiteral("%1 %").arg(LevelOf(widget()));
    return QAccessibleWidget::text(type);
  }

  QVariant currentValue() const override { return LevelOf(widget()); }
  // Read only: the card sets the level, not the user.
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return 100; }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface* LevelFactory(const QString&, QObject* object) {
  auto* control = qobject_cast<QWidget*>(object);
  // Returning nullptr declines, so Qt tries its other factories for any other object.
  if (control == nullptr || dynamic_cast<ShownLevel*>(control) == nullptr) return nullptr;
  return new AccessibleLevel(control);
}

}  // namespace

void InstallLevelAccessibility() { InstallAccessibilityFactory(&LevelFactory); }

void AnnounceLevelChange(QWidget* control, int value) {
  // Without an active assistive client, no event is built or sent.
  if (!QAccessible::isActive()) return;
  QAccessibleValueChangeEvent event(control, value);
  QAccessible::updateAccessibility(&event);
}
