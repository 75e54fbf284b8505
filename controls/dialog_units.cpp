#include "controls/dialog_units.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

QFont DialogUnits::TemplateFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}

DialogUnits::DialogUnits() {
  // Every page, field and button makes one, and shaping the letters each time
  // was a visible share of start-up: measured once per screen density.
  static qreal measuredDpi = -1;
  static int measuredWidth = 0;
  static int measuredHeight = 0;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal dpi = screen != nullptr ? screen->logicalDotsPerInch() : 0;
  if (dpi != measuredDpi) {
    const QFontMetrics metrics(TemplateFont());
    // The average width the way dialog templates measure it: over the 52 letters.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    measuredWidth = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    measuredHeight = metrics.height();
    measuredDpi = dpi;
  }
  baseWidth_ = measuredWidth;
  baseHeight_ = measuredHeight;
}
