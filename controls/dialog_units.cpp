#include "controls/dialog_units.h"

#include <QFontMetrics>

QFont DialogUnits::TemplateFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}

DialogUnits::DialogUnits() {
  const QFontMetrics metrics(TemplateFont());
  // The average width the way dialog templates measure it: over the 52 letters.
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  baseWidth_ = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
  baseHeight_ = metrics.height();
}
