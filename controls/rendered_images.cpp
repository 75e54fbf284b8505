#include "controls/rendered_images.h"

#include <QDir>
#include <QImageReader>
#include <QPixmap>

QList<QImage> ReadRenderedImages(const QString& folder) {
  QList<QImage> images;
  const QDir files(folder, QStringLiteral("*.png"), QDir::Unsorted, QDir::Files);
  for (const QString& name : files.entryList()) {
    // Named as PNG and not guessed: guessing asks every image-format plugin
    // of the Qt installation, which loads them all (the SVG one too).
    QImageReader reader(files.filePath(name), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull()) images.append(image);
  }
  return images;
}

QIcon LoadRenderedIcon(const QString& folder) {
  QIcon icon;
  for (const QImage& image : ReadRenderedImages(folder)) icon.addPixmap(QPixmap::fromImage(image));
  return icon;
}
