// Renders an SVG picture to PNG files at fixed sizes, at build time, so the
// program shows its pictures without loading an SVG renderer.
//
//   svg_to_png INPUT.svg OUTPUT_FOLDER WIDTHxHEIGHT...
//     writes OUTPUT_FOLDER/WIDTHxHEIGHT.png for each size. A size whose
//     aspect ratio differs from the picture's is refused rather than drawn
//     stretched. Exits 1 with a message on any failure.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QSaveFile>
#include <QStringList>
#include <QSvgRenderer>
#include <cstdio>

namespace {

int Fail(const QString& message) {
  std::fprintf(stderr, "svg_to_png: %s\n", qPrintable(message));
  return 1;
}

QSize ParseSize(const QString& text) {
  const QStringList parts = text.split(QLatin1Char('x'));
  if (parts.size() != 2) return {};
  bool widthOk = false;
  bool heightOk = false;
  const QSize size(parts[0].toInt(&widthOk), parts[1].toInt(&heightOk));
  if (!widthOk || !heightOk || size.isEmpty() || size.width() > 4096 || size.height() > 4096)
    return {};
  return size;
}

// Drawn as Qt's own SVG icon engine draws a picture: the whole view box
// onto a transparent image of the size asked for.
QImage Render(QSvgRenderer& renderer, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  return image;
}

bool Write(const QImage& image, const QString& path) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

}  // namespace

int main(int argc, char** argv) {
  const QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() < 4)
    return Fail(QStringLiteral("usage: svg_to_png INPUT.svg OUTPUT_FOLDER WIDTHxHEIGHT..."));
  QSvgRenderer renderer(arguments[1]);
  const QSize own = renderer.defaultSize();
  if (!renderer.isValid() || own.isEmpty())
    return Fail(QStringLiteral("%1 is not a picture").arg(arguments[1]));
  // Every size is checked before any file is written, so a refusal leaves nothing behind.
  QList<QSize> sizes;
  for (qsizetype i = 3; i < arguments.size(); ++i) {
    const QSize size = ParseSize(arguments[i]);
    if (size.isEmpty()) return Fail(QStringLiteral("%1 is not a size").arg(arguments[i]));
    if (qint64{size.width()} * own.height() != qint64{size.height()} * own.width())
      return Fail(QStringLiteral("%1 does not have the shape of %2 (%3x%4)")
                      .arg(arguments[i], arguments[1])
                      .arg(own.width())
                      .arg(own.height()));
    sizes.append(size);
  }
  const QDir folder(arguments[2]);
  if (!folder.mkpath(QStringLiteral(".")))
    return Fail(QStringLiteral("cannot make %1").arg(arguments[2]));
  for (const QSize size : sizes) {
    const QString path =
        folder.filePath(QStringLiteral("%1x%2.png").arg(size.width()).arg(size.height()));
    if (!Write(Render(renderer, size), path))
      return Fail(QStringLiteral("cannot write %1").arg(path));
  }
  return 0;
}
