/*
 * Cuts each rendered size of a strip into square cells and gathers each cell's sizes into one
 * icon.
 */
#include "controls/image_strip.h"

#include <QPixmap>

#include "controls/rendered_images.h"

QList<QIcon> LoadImageStrip(const QString& folder) {
  QList<QIcon> images;
  for (const QImage& strip : ReadRenderedImages(folder)) {
    const int side = strip.height();
    const int cells = strip.width() / side;
    // The first strip fixes the icon count; later strips fill only that many.
    if (images.isEmpty()) images.resize(cells);
    for (int i = 0; i < cells && i < images.size(); ++i)
      images[i].addPixmap(QPixmap::fromImage(strip.copy(i * side, 0, side, side)));
  }
  return images;
}
