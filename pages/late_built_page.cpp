#include "pages/late_built_page.h"

#include <QMetaObject>

LateBuiltPage::LateBuiltPage(QWidget* parent) : QWidget(parent) {
  // Queued: the window's first map goes out during its show(), before this.
  QMetaObject::invokeMethod(
      this, [this] { EnsureControls(); }, Qt::QueuedConnection);
}

void LateBuiltPage::EnsureControls() {
  if (built_) return;
  built_ = true;
  BuildControls();
  if (!isVisible()) return;
  // Children added to a page that shows stay hidden until shown, as Qt
  // leaves them; those the page hid on purpose stay so.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide)) child->show();
}

void LateBuiltPage::showEvent(QShowEvent* event) {
  EnsureControls();
  QWidget::showEvent(event);
}
