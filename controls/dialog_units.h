// Window templates are laid out in dialog units of their font (Arial 8, here
// its metric twin Liberation Sans): a horizontal unit is a quarter of the
// font's average character width, a vertical unit an eighth of its height.
// They are turned into Qt's device-independent pixels once; Qt scales those
// for high-density screens, so controls move and grow with the scale.
#pragma once

#include <QFont>
#include <QRect>
#include <QWidget>

class DialogUnits {
 public:
  // Measures the template font.
  DialogUnits();
  DialogUnits(int baseWidth, int baseHeight) : baseWidth_(baseWidth), baseHeight_(baseHeight) {}

  int X(int units) const { return (units * baseWidth_ + 2) / 4; }
  int Y(int units) const { return (units * baseHeight_ + 4) / 8; }
  QRect Rect(int x, int y, int width, int height) const {
    return QRect(X(x), Y(y), X(width), Y(height));
  }
  // Places `widget` at the template rectangle.
  void Place(QWidget* widget, int x, int y, int width, int height) const {
    widget->setGeometry(Rect(x, y, width, height));
  }

  // The template font, for every control of a page.
  static QFont TemplateFont();

 private:
  int baseWidth_;
  int baseHeight_;
};
