// A group box that draws its frame and title into a picture once and then
// paints from it. Texts that change every second sit over a group box, and
// each of their repaints would otherwise lay out and shape its title again
// (most of an idle window's CPU). The picture is drawn again whenever what
// the style draws from changes: size, state, palette, font, title, style or
// screen density.
#pragma once

#include <QGroupBox>
#include <QPixmap>
#include <QStyleOptionGroupBox>

class DrawnOnceGroupBox final : public QGroupBox {
  Q_OBJECT

 public:
  explicit DrawnOnceGroupBox(const QString& title, QWidget* parent = nullptr);

  // How many times the picture was drawn.
  int drawings() const { return drawings_; }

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

  QPixmap picture_;
  Source drawnFrom_;
  int drawings_ = 0;
};
