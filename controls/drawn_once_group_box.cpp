#include "controls/drawn_once_group_box.h"

#include <QPainter>
#include <utility>

DrawnOnceGroupBox::DrawnOnceGroupBox(const QString& title, QWidget* parent)
    : QGroupBox(title, parent) {}

bool DrawnOnceGroupBox::Source::operator==(const Source& other) const {
  const QStyleOptionGroupBox& a = option;
  const QStyleOptionGroupBox& b = other.option;
  return a.state == b.state && a.rect == b.rect && a.direction == b.direction &&
         a.palette.cacheKey() == b.palette.cacheKey() && a.text == b.text &&
         a.textAlignment == b.textAlignment && a.textColor == b.textColor &&
         a.subControls == b.subControls && a.activeSubControls == b.activeSubControls &&
         a.features == b.features && a.lineWidth == b.lineWidth &&
         a.midLineWidth == b.midLineWidth && font == other.font && style == other.style &&
         pixelRatio == other.pixelRatio;
}

void DrawnOnceGroupBox::paintEvent(QPaintEvent* /*event*/) {
  Source source;
  initStyleOption(&source.option);
  source.font = font();
  source.style = style();
  source.pixelRatio = devicePixelRatioF();
  if (picture_.isNull() || !(source == drawnFrom_)) {
    picture_ = QPixmap(source.option.rect.size() * source.pixelRatio);
    picture_.setDevicePixelRatio(source.pixelRatio);
    picture_.fill(Qt::transparent);
    // As a painter on the widget itself starts.
    QPainter painter(&picture_);
    painter.setFont(source.font);
    painter.setPen(palette().color(foregroundRole()));
    painter.setBackground(palette().brush(backgroundRole()));
    style()->drawComplexControl(QStyle::CC_GroupBox, &source.option, &painter, this);
    drawnFrom_ = std::move(source);
    ++drawings_;
  }
  // Clipped to the region that needs it.
  QPainter(this).drawPixmap(0, 0, picture_);
}
