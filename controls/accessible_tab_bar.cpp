/*
 * Gives each QTabBar an interface whose children are one AccessibleTab per tab. The bar creates
 * tab interfaces lazily in child(), registers them with QAccessible and deletes them by id when it
 * is destroyed. Each tab holds a guarded pointer to the bar and its index, and it answers from the
 * bar's live state.
 */
#include "controls/accessible_tab_bar.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QTabBar>
#include <vector>

#include "controls/accessibility_factory.h"
#include "controls/accessible_names.h"

namespace {

// A tab has no QObject of its own; it is known by bar and index, and it offers only the action
// interface.
class AccessibleTab : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  AccessibleTab(QTabBar* bar, int index) : bar_(bar), index_(index) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }
  QObject* object() const override { return nullptr; }
  // Invalid once the bar is gone or its count drops to the index or below: index 3 is invalid when
  // the bar has 3 tabs.
  bool isValid() const override { return !bar_.isNull() && index_ < bar_->count(); }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(bar_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  void setText(QAccessible::Text, const QString&) override {}

  QString text(QAccessible::Text type) const override {
    if (!isValid()) return {};
    if (type == QAccessible::Name) return NameOfCaption(bar_->tabText(index_));
    if (type == QAccessible::Description) return bar_->tabToolTip(index_);
    return {};
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    state.selectable = true;
    state.focusable = true;
    // The current tab is the shown one, so it is selected; it is focused only while the bar itself
    // has keyboard focus.
    const bool shown = index_ == bar_->currentIndex();
    state.selected = shown;
    state.focused = shown && bar_->hasFocus();
    state.disabled = !bar_->isTabEnabled(index_);
    state.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
    return state;
  }

  QRect rect() const override {
    if (!isValid()) return {};
    const QRect tab = bar_->tabRect(index_);
    // tabRect is in bar coordinates and accessibility wants screen coordinates, so only the
    // top-left corner is mapped.
    return QRect(bar_->mapToGlobal(tab.topLeft()), tab.size());
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (isValid() && name == pressAction()) bar_->setCurrentIndex(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QTabBar> bar_;
  int index_;
};

class AccessibleTabBar : public QAccessibleWidget {
 public:
  explicit AccessibleTabBar(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
  ~AccessibleTabBar() override {
    // The tab interfaces were registered with QAccessible, and they are released here by their
    // ids.
    for (QAccessible::Id id : tabs_) QAccessible::deleteAccessibleInterface(id);
  }

  QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }

  // Without a name of its own, the bar reads as the tab shown.
  QString text(QAccessible::Text type) const override {
    QString text = QAccessibleWidget::text(type);
    // Falls back to the current tab's text only for Name, only when the base name is empty, and
    // only when a tab is shown (currentIndex -1 means none).
    if (type != QAccessible::Name || !text.isEmpty() || bar()->currentIndex() < 0) return text;
    return NameOfCaption(bar()->tabText(bar()->currentIndex()));
  }

  int childCount() const override { return bar()->count(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= bar()->count()) return nullptr;
    // One interface a tab, kept for the bar's life: screen readers hold on
    // to them by id.
    while (static_cast<int>(tabs_.size()) <= index) {
      tabs_.push_back(QAccessible::registerAccessibleInterface(
          new AccessibleTab(bar(), static_cast<int>(tabs_.size()))));
    }
    return QAccessible::accessibleInterface(tabs_[static_cast<size_t>(index)]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (size_t i = 0; i < tabs_.size(); ++i) {
      if (QAccessible::accessibleInterface(tabs_[i]) == child) return static_cast<int>(i);
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // The global point is mapped into the bar; tabAt gives -1 outside every tab.
    const int index = bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y)));
    return index >= 0 ? child(index) : nullptr;
  }

 private:
  mutable std::vector<QAccessible::Id> tabs_;
};

QAccessibleInterface* TabBarFactory(const QString&, QObject* object) {
  if (auto* bar = qobject_cast<QTabBar*>(object)) return new AccessibleTabBar(bar);
  return nullptr;
}

}  // namespace

void InstallTabBarAccessibility() { InstallAccessibilityFactory(&TabBarFactory); }
