#include "controls/drawn_once_group_box.h"

#include <QImage>
#include <QPainter>
#include <iterator>
#include <span>
#include <utility>

namespace {

// The largest inset of the frame's inside tried before giving up on cutting
// the picture: enough to step past rounded corners.
constexpr int kLargestInset = 16;

bool Uniform(const QImage& image, const QRect& area, QRgb colour) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = area.left(); x <= area.right(); ++x)
      if (line[x] != colour) return false;
  }
  return true;
}

// Rounds `area` inward to whole logical pixels of `ratio` device pixels.
QRect AlignedInward(const QRect& area, int ratio) {
  const int left = (area.left() + ratio - 1) / ratio * ratio;
  const int top = (area.top() + ratio - 1) / ratio * ratio;
  const int right = (area.right() + 1) / ratio * ratio;
  const int bottom = (area.bottom() + 1) / ratio * ratio;
  return {QPoint(left, top), QPoint(right - 1, bottom - 1)};
}

// The part of `image` inside the frame that is all one colour (the frame's
// inside, reached from the centre), in device pixels; empty when there is
// none to cut away.
QRect UniformInside(const QImage& image, int ratio) {
  const QPoint centre(image.width() / 2, image.height() / 2);
  if (!image.rect().contains(centre)) return {};
  const QRgb colour = image.pixel(centre);
  const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(centre.y()));
  int left = centre.x();
  int right = centre.x();
  while (left > 0 && row[left - 1] == colour) --left;
  while (right + 1 < image.width() && row[right + 1] == colour) ++right;
  int top = centre.y();
  int bottom = centre.y();
  while (top > 0 && image.pixel(centre.x(), top - 1) == colour) --top;
  while (bottom + 1 < image.height() && image.pixel(centre.x(), bottom + 1) == colour) ++bottom;
  const QRect reach(QPoint(left, top), QPoint(right, bottom));
  for (int inset = 0; inset <= kLargestInset; ++inset) {
    const QRect inside = AlignedInward(reach.adjusted(inset, inset, -inset, -inset), ratio);
    if (inside.isEmpty()) return {};
    if (Uniform(image, inside, colour)) return inside;
  }
  return {};
}

}  // namespace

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

void DrawnOnceGroupBox::Draw(const Source& source) {
  QImage picture(source.option.rect.size() * source.pixelRatio,
                 QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(source.pixelRatio);
  picture.fill(Qt::transparent);
  {
    // As a painter on the widget itself starts.
    QPainter painter(&picture);
    painter.setFont(source.font);
    painter.setPen(palette().color(foregroundRole()));
    painter.setBackground(palette().brush(backgroundRole()));
    style()->drawComplexControl(QStyle::CC_GroupBox, &source.option, &painter, this);
  }
  pieces_.clear();
  inside_ = {};
  // Only the frame and title are kept: the inside, one colour, is filled.
  // A whole picture would hold some hundred kilobytes per box for it.
  const int ratio = static_cast<int>(source.pixelRatio);
  const QRect inside = ratio == source.pixelRatio ? UniformInside(picture, ratio) : QRect();
  const QRect whole = picture.rect();
  const QRect parts[] = {
      inside.isEmpty() ? whole : QRect(0, 0, whole.width(), inside.top()),
      QRect(QPoint(0, inside.bottom() + 1), whole.bottomRight()),
      QRect(QPoint(0, inside.top()), QPoint(inside.left() - 1, inside.bottom())),
      QRect(QPoint(inside.right() + 1, inside.top()), QPoint(whole.right(), inside.bottom())),
  };
  for (const QRect& part : std::span<const QRect>(parts, inside.isEmpty() ? 1 : std::size(parts))) {
    if (part.isEmpty()) continue;
    QPixmap piece = QPixmap::fromImage(picture.copy(part));
    piece.setDevicePixelRatio(source.pixelRatio);
    pieces_.push_back({QPointF(part.topLeft()) / source.pixelRatio, std::move(piece)});
  }
  if (!inside.isEmpty()) {
    inside_ = QRectF(QPointF(inside.topLeft()) / source.pixelRatio,
                     QSizeF(inside.size()) / source.pixelRatio);
    insideColour_ = QColor::fromRgba(qUnpremultiply(picture.pixel(inside.topLeft())));
  }
  ++drawings_;
}

qsizetype DrawnOnceGroupBox::keptBytes() const {
  qsizetype bytes = 0;
  for (const Piece& piece : pieces_)
    bytes += static_cast<qsizetype>(piece.pixmap.width()) * piece.pixmap.height() *
             piece.pixmap.depth() / 8;
  return bytes;
}

void DrawnOnceGroupBox::paintEvent(QPaintEvent* /*event*/) {
  Source source;
  initStyleOption(&source.option);
  source.font = font();
  source.style = style();
  source.pixelRatio = devicePixelRatioF();
  if (drawings_ == 0 || !(source == drawnFrom_)) {
    Draw(source);
    drawnFrom_ = std::move(source);
  }
  // Clipped to the region that needs it.
  QPainter painter(this);
  for (const Piece& piece : pieces_) painter.drawPixmap(piece.at, piece.pixmap);
  if (!inside_.isEmpty() && insideColour_.alpha() != 0) painter.fillRect(inside_, insideColour_);
}
