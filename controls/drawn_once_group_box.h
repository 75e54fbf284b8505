// A group box that draws its frame and title into a picture once and then
// paints from it. Texts that change every second sit over a group box, and
// each of their repaints would otherwise lay out and shape its title again
// (most of an idle window's CPU). The picture is drawn again whenever what
// the style draws from changes: size, state, palette, font, title, style or
// screen density.
#pragma once

#include <QColor>
#include <QGroupBox>
#include <QPixmap>
#include <QRectF>
#include <QStyleOptionGroupBox>
#include <vector>

class DrawnOnceGroupBox final : public QGroupBox {
  Q_OBJECT

 public:
  explicit DrawnOnceGroupBox(const QString& title, QWidget* parent = nullptr);

  // How many times the picture was drawn.
  int drawings() const { return drawings_; }
  // The bytes of picture kept to paint from.
  qsizetype keptBytes() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // What the picture was drawn from.
  struct Source {
    QStyleOptionGroupBox option;
    QFont font;
    const QStyle* style = nullptr;
    qreal pixelRatio = 0;
    bool operator==(const Source& other) const;
  };

  // A part of the picture and where it goes, in the widget's pixels.
  struct Piece {
    QPointF at;
    QPixmap pixmap;
  };

  void Draw(const Source& source);

  // The frame and title around an inside of one colour, or the whole
  // picture when its inside is not one colour.
  std::vector<Piece> pieces_;
  QRectF inside_;
  QColor insideColour_;
  Source drawnFrom_;
  int drawings_ = 0;
};
