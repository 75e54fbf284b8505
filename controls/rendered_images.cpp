#include "controls/rendered_images.h"

#include <QApplication>
#include <QDir>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <utility>

namespace {

QList<QString> PngFiles(const QString& folder) {
  // No name filter: QDir matches one with a regular expression, which loads
  // PCRE2 and its compiled patterns (half a megabyte) for this alone.
  const QDir files(folder, QString(), QDir::Unsorted, QDir::Files);
  QList<QString> paths;
  for (const QString& name : files.entryList())
    if (name.endsWith(QLatin1String(".png"))) paths.append(files.filePath(name));
  return paths;
}

// Named as PNG and not guessed: guessing asks every image-format plugin of
// the Qt installation, which loads them all (the SVG one too).
void ReadAsPng(QImageReader& reader) {
  reader.setFormat("png");
  reader.setAutoDetectImageFormat(false);
}

struct RenderedSize {
  QSize size;
  QString path;
};

// Decodes a size only when it is first asked for, and keeps it in the pixmap
// cache unless told not to: a tray host or a button asks for one size of
// many, and decoding them all cost more than drawing the SVG did. Picks
// sizes as Qt's own pixmap icon engine does: the smallest at least as large
// as asked, else the largest, scaled down to fit.
class RenderedIconEngine final : public QIconEngine {
 public:
  // sizes: not empty.
  RenderedIconEngine(QList<RenderedSize> sizes, DecodedSizes decoded)
      : sizes_(std::move(sizes)), decoded_(decoded) {
    std::sort(sizes_.begin(), sizes_.end(), [](const RenderedSize& a, const RenderedSize& b) {
      return Area(a.size) < Area(b.size);
    });
  }

  QIconEngine* clone() const override { return new RenderedIconEngine(sizes_, decoded_); }
  QString key() const override { return QStringLiteral("RenderedIconEngine"); }

  QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
    QList<QSize> sizes;
    for (const RenderedSize& rendered : sizes_) sizes.append(rendered.size);
    return sizes;
  }

  QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
    return Fitted(Nearest(size).size, size);
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State /*state*/) override {
    const RenderedSize& source = Nearest(size);
    const QSize fitted = Fitted(source.size, size);
    if (fitted.isEmpty()) return {};
    if (decoded_ == DecodedSizes::kNotKept) return Decode(source.path, fitted, mode);
    QString key = QStringLiteral("rendered_icon:%1:%2x%3:%4")
                      .arg(source.path)
                      .arg(fitted.width())
                      .arg(fitted.height())
                      .arg(int{mode});
    if (mode != QIcon::Normal) key += QString::number(QApplication::palette().cacheKey());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    pixmap = Decode(source.path, fitted, mode);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const QPaintDevice* device = painter->device();
    const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
    painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
  }

 private:
  static qint64 Area(QSize size) { return qint64{size.width()} * size.height(); }

  // The picture at `path`, scaled to `fitted` and drawn for `mode`.
  static QPixmap Decode(const QString& path, QSize fitted, QIcon::Mode mode) {
    QImageReader reader(path);
    ReadAsPng(reader);
    QPixmap pixmap = QPixmap::fromImage(reader.read());
    if (pixmap.size() != fitted)
      pixmap = pixmap.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (mode == QIcon::Normal) return pixmap;
    QStyleOption option;
    option.palette = QApplication::palette();
    return QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
  }

  static QSize Fitted(QSize source, QSize asked) {
    if (source.width() > asked.width() || source.height() > asked.height())
      return source.scaled(asked, Qt::KeepAspectRatio);
    return source;
  }

  const RenderedSize& Nearest(QSize asked) const {
    const auto found = std::find_if(
        sizes_.begin(), sizes_.end(),
        [&](const RenderedSize& rendered) { return Area(rendered.size) >= Area(asked); });
    return found != sizes_.end() ? *found : sizes_.back();
  }

  QList<RenderedSize> sizes_;
  DecodedSizes decoded_;
};

}  // namespace

QList<QImage> ReadRenderedImages(const QString& folder) {
  QList<QImage> images;
  for (const QString& path : PngFiles(folder)) {
    QImageReader reader(path);
    ReadAsPng(reader);
    const QImage image = reader.read();
    if (!image.isNull()) images.append(image);
  }
  return images;
}

QIcon LoadRenderedIcon(const QString& folder, DecodedSizes decoded) {
  QList<RenderedSize> sizes;
  for (const QString& path : PngFiles(folder)) {
    QImageReader reader(path);
    ReadAsPng(reader);
    // Only the header is read here.
    const QSize size = reader.size();
    if (!size.isEmpty()) sizes.append({size, path});
  }
  if (sizes.isEmpty()) return {};
  return QIcon(new RenderedIconEngine(std::move(sizes), decoded));
}

QIcon LoadNumberedIcon(int number, DecodedSizes decoded) {
  return LoadRenderedIcon(QStringLiteral(":/icons/%1").arg(number), decoded);
}
