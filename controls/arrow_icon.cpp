#include "controls/arrow_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

namespace {

constexpr int kSize = 16;

qreal TurnDegrees(Qt::ArrowType direction) {
  switch (direction) {
    case Qt::DownArrow:
      return 90;
    case Qt::LeftArrow:
      return 180;
    case Qt::UpArrow:
      return 270;
    case Qt::RightArrow:
    case Qt::NoArrow:
      break;
  }
  return 0;
}

QPixmap DrawArrow(Qt::ArrowType direction, const QColor& color, int scale) {
  QPixmap pixmap(kSize * scale, kSize * scale);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(scale, scale);
  painter.translate(kSize / 2.0, kSize / 2.0);
  painter.rotate(TurnDegrees(direction));
  painter.translate(-kSize / 2.0, -kSize / 2.0);
  // A right arrow: shaft from x 3 to 8, head to the tip at x 13.
  const QPolygonF right{{3, 6}, {8, 6}, {8, 3}, {13, 8}, {8, 13}, {8, 10}, {3, 10}};
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawPolygon(right);
  return pixmap;
}

}  // namespace

QIcon ArrowIcon(Qt::ArrowType direction, const QColor& color) {
  QIcon icon;
  // Two sizes, so the arrow stays sharp on a screen scaled twice.
  for (const int scale : {1, 2}) icon.addPixmap(DrawArrow(direction, color, scale));
  return icon;
}
