#include "controls/rendered_images.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include "controls/image_strip.h"

namespace {

const QString kSources = QStringLiteral(WLAN_SOURCE_DIR "/resources");

// Drawn here as Qt's SVG icon engine draws, not through the generator's
// code, so that a fault in that code shows as a difference.
QImage RenderSvg(const QString& path, QSize size) {
  QSvgRenderer renderer(path);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  return image;
}

// The largest difference of any channel of any pixel; INT_MAX when the
// sizes differ.
int LargestDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return INT_MAX;
  const QImage left = a.convertToFormat(QImage::Format_ARGB32);
  const QImage right = b.convertToFormat(QImage::Format_ARGB32);
  int largest = 0;
  for (int y = 0; y < left.height(); ++y)
    for (int x = 0; x < left.width(); ++x) {
      const QRgb l = left.pixel(x, y);
      const QRgb r = right.pixel(x, y);
      for (const int shift : {0, 8, 16, 24})
        largest = std::max(largest, std::abs(int((l >> shift) & 0xff) - int((r >> shift) & 0xff)));
    }
  return largest;
}

QStringList SvgSources() {
  QStringList sources;
  for (const QString& kind : {QStringLiteral("icons"), QStringLiteral("bitmaps")})
    for (const QString& name : QDir(kSources + u'/' + kind, QStringLiteral("*.svg")).entryList())
      sources << kind + u'/' + QFileInfo(name).completeBaseName();
  return sources;
}

// Every picture is compiled in, at each size, as the SVG draws at that size:
// a generator that drew nothing, drew it shifted or at the wrong scale, or a
// picture left out of the build, fails here.
TEST(RenderedImagesTest, EveryPictureIsCompiledInAsItsSvgDrawsAtEachSize) {
  const QStringList sources = SvgSources();
  ASSERT_GE(sources.size(), 15);
  for (const QString& source : sources) {
    const QString folder = QStringLiteral(":/") + source;
    const QStringList files = QDir(folder, QStringLiteral("*.png")).entryList();
    EXPECT_GE(files.size(), 2) << qPrintable(source) << ": one size and twice it at least";
    const QList<QImage> images = ReadRenderedImages(folder);
    EXPECT_EQ(images.size(), files.size()) << qPrintable(source);
    for (const QImage& image : images) {
      EXPECT_LE(
          LargestDifference(image, RenderSvg(kSources + u'/' + source + ".svg", image.size())), 2)
          << qPrintable(source) << " at " << image.width() << "x" << image.height();
    }
  }
}

QImage PngResource(const QString& path) { return QImage(path, "png"); }

TEST(RenderedImagesTest, AnIconOffersEverySizeAndHandsOverTheNearestToTheOneAskedFor) {
  const QIcon icon = LoadRenderedIcon(QStringLiteral(":/icons/312"));
  const QList<QSize> sizes = icon.availableSizes();
  for (const int side : {16, 22, 24, 32, 48, 64}) {
    EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
    EXPECT_TRUE(sizes.contains(QSize(2 * side, 2 * side))) << 2 * side;
  }
  const struct {
    QSize asked;
    int source;  // the rendered size it is drawn from
    QSize handed;
  } cases[] = {
      {{24, 24}, 24, {24, 24}},       // rendered at that size
      {{16, 16}, 16, {16, 16}},       // the smallest
      {{20, 20}, 22, {20, 20}},       // between two: the larger, scaled down
      {{20, 40}, 32, {20, 20}},       // another shape: chosen by area, fitted into it
      {{300, 300}, 128, {128, 128}},  // beyond the largest: the largest, not scaled up
      {{8, 8}, 16, {8, 8}},           // below the smallest
  };
  for (const auto& [asked, source, handed] : cases) {
    EXPECT_EQ(icon.actualSize(asked), handed) << asked.width() << "x" << asked.height();
    const QImage expected = PngResource(QStringLiteral(":/icons/312/%1x%1.png").arg(source))
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                .scaled(handed, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_EQ(LargestDifference(icon.pixmap(asked).toImage(), expected), 0)
        << asked.width() << "x" << asked.height();
  }
  EXPECT_TRUE(LoadRenderedIcon(QStringLiteral(":/icons/none")).isNull());
  EXPECT_TRUE(ReadRenderedImages(QStringLiteral(":/icons/none")).isEmpty());
}

// A button's icon is decoded once and painted from then on; a window icon,
// asked for each size once, leaves nothing behind.
TEST(RenderedImagesTest, AnIconKeepsWhatItDecodedOnlyWhenToldTo) {
  const QString folder = QStringLiteral(":/icons/128");
  const QIcon kept = LoadRenderedIcon(folder);
  EXPECT_EQ(kept.pixmap(32, 32).cacheKey(), kept.pixmap(32, 32).cacheKey());
  const QIcon notKept = LoadRenderedIcon(folder, DecodedSizes::kNotKept);
  const QPixmap first = notKept.pixmap(48, 48);
  const QPixmap again = notKept.pixmap(48, 48);
  EXPECT_NE(first.cacheKey(), again.cacheKey());
  EXPECT_EQ(LargestDifference(first.toImage(), again.toImage()), 0);
  EXPECT_EQ(LargestDifference(first.toImage(), kept.pixmap(48, 48).toImage()), 0);
}

// A disabled button shows its icon as the style greys it, and a
// high-density screen gets the picture rendered at twice the size.
TEST(RenderedImagesTest, AnIconIsGreyedWhenDisabledAndSharpAtTwiceTheDensity) {
  const QIcon icon = LoadRenderedIcon(QStringLiteral(":/icons/305"));
  const QPixmap normal = icon.pixmap(32, 32);
  QStyleOption option;
  option.palette = QApplication::palette();
  const QImage greyed =
      QApplication::style()->generatedIconPixmap(QIcon::Disabled, normal, &option).toImage();
  const QImage disabled = icon.pixmap(32, 32, QIcon::Disabled).toImage();
  EXPECT_EQ(LargestDifference(disabled, greyed), 0);
  EXPECT_GT(LargestDifference(disabled, normal.toImage()), 2);

  QImage target(32, 32, QImage::Format_ARGB32_Premultiplied);
  target.setDevicePixelRatio(2);
  target.fill(Qt::transparent);
  QPainter painter(&target);
  LoadRenderedIcon(QStringLiteral(":/icons/297")).paint(&painter, QRect(0, 0, 16, 16));
  painter.end();
  target.setDevicePixelRatio(1);
  EXPECT_LE(LargestDifference(target, PngResource(QStringLiteral(":/icons/297/32x32.png"))), 2);
}

// The strip of list images is cut into its five squares at each size, each
// square the part of the picture at its place.
TEST(RenderedImagesTest, TheStripIsCutIntoItsSquaresAtEachSize) {
  const QList<QIcon> images = LoadImageStrip(QStringLiteral(":/bitmaps/200"));
  ASSERT_EQ(images.size(), 5);
  for (int i = 0; i < images.size(); ++i) {
    QList<QSize> sizes = images[i].availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {32, 32}})) << i;
    for (const int side : {16, 32}) {
      const QImage strip =
          RenderSvg(kSources + QStringLiteral("/bitmaps/200.svg"), {5 * side, side});
      EXPECT_LE(LargestDifference(images[i].pixmap(side, side).toImage(),
                                  strip.copy(i * side, 0, side, side)),
                2)
          << "image " << i << " at " << side;
    }
  }
  EXPECT_TRUE(LoadImageStrip(QStringLiteral(":/bitmaps/none")).isEmpty());
}

// The generator refuses what it cannot draw faithfully, and writes nothing.
TEST(RenderedImagesTest, TheGeneratorRefusesABadPictureOrSize) {
  QTemporaryDir work;
  const QString icon = kSources + QStringLiteral("/icons/297.svg");
  const QString notSvg = kSources + QStringLiteral("/string_table.h");
  const struct {
    QStringList arguments;
    const char* why;
  } cases[] = {
      {{icon, work.path(), QStringLiteral("32x16")}, "not the picture's shape"},
      {{icon, work.path(), QStringLiteral("16x16"), QStringLiteral("16")}, "not a size"},
      {{icon, work.path(), QStringLiteral("0x0")}, "empty"},
      {{icon, work.path(), QStringLiteral("99999x99999")}, "too large"},
      {{notSvg, work.path(), QStringLiteral("16x16")}, "not an SVG"},
      {{icon, work.path()}, "no size"},
  };
  for (const auto& [arguments, why] : cases) {
    QProcess generator;
    generator.start(QStringLiteral(SVG_TO_PNG_PATH), arguments);
    ASSERT_TRUE(generator.waitForFinished(10000)) << why;
    EXPECT_EQ(generator.exitCode(), 1) << why;
    EXPECT_FALSE(generator.readAllStandardError().isEmpty()) << why;
  }
  EXPECT_TRUE(QDir(work.path()).isEmpty());
  QProcess generator;
  generator.start(QStringLiteral(SVG_TO_PNG_PATH), {icon, work.path(), QStringLiteral("16x16")});
  ASSERT_TRUE(generator.waitForFinished(10000));
  EXPECT_EQ(generator.exitCode(), 0);
  EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList{QStringLiteral("16x16.png")});
}

}  // namespace
