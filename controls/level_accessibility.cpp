#include "controls/level_accessibility.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

#include "controls/accessibility_factory.h"
#include "controls/gradient_level_bar.h"
#include "controls/history_graph.h"

namespace {

// The level a control shows now and the range it shows it in.
struct Level {
  int value = 0;
  int minimum = 0;
  int maximum = 100;
};

Level LevelOf(const QWidget* control) {
  if (const auto* bar = qobject_cast<const GradientLevelBar*>(control)) {
    return {bar->Model().Percent(), 0, 100};
  }
  if (const auto* graph = qobject_cast<const HistoryGraph*>(control)) {
    return {graph->Model().Latest(), 0, 100};
  }
  return {};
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
    if (type == QAccessible::Value) return QStringLiteral("%1 %").arg(LevelOf(widget()).value);
    return QAccessibleWidget::text(type);
  }

  QVariant currentValue() const override { return LevelOf(widget()).value; }
  // Read only: the card sets the level, not the user.
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return LevelOf(widget()).maximum; }
  QVariant minimumValue() const override { return LevelOf(widget()).minimum; }
  QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface* LevelFactory(const QString&, QObject* object) {
  if (qobject_cast<GradientLevelBar*>(object) != nullptr ||
      qobject_cast<HistoryGraph*>(object) != nullptr) {
    return new AccessibleLevel(static_cast<QWidget*>(object));
  }
  return nullptr;
}

}  // namespace

void InstallLevelAccessibility() { InstallAccessibilityFactory(&LevelFactory); }

void AnnounceLevelChange(QWidget* control, int value) {
  if (!QAccessible::isActive()) return;
  QAccessibleValueChangeEvent event(control, value);
  QAccessible::updateAccessibility(&event);
}
