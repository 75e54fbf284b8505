#include "controls/image_strip.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QList<QIcon> LoadImageStrip(const QString& path, int imageSize) {
  QSvgRenderer renderer(path);
  const QSize size = renderer.defaultSize();
  if (!renderer.isValid() || imageSize <= 0 || size.height() <= 0) return {};
  QImage strip(size, QImage::Format_ARGB32_Premultiplied);
  strip.fill(Qt::transparent);
  QPainter painter(&strip);
  renderer.render(&painter);
  painter.end();
  QList<QIcon> images;
  for (int x = 0; x + imageSize <= size.width(); x += imageSize)
    images.append(QIcon(QPixmap::fromImage(strip.copy(x, 0, imageSize, imageSize))));
  return images;
}
