/*
 * Wraps GradientLevelBarModel in a widget. The setters change the model and repaint only when the
 * model reports a change. paintEvent draws the background, bands and text that the model computes
 * for the current size. A change of position that moves the shown percentage is announced for
 * accessibility.
 */
#include "controls/gradient_level_bar.h"

#include <QPainter>

#include "controls/qt_pixel_geometry.h"

namespace {

constexpr int kFontPixelSize = 12;

QFont BarFont() {
  QFont font;
  font.setStyleHint(QFont::SansSerif);
  font.setFamily(QStringLiteral("Sans Serif"));
  font.setPixelSize(kFontPixelSize);
  font.setWeight(QFont::ExtraLight);  // weight 200
  return font;
}

}  // namespace

GradientLevelBar::GradientLevelBar(QWidget* parent)
    : QWidget(parent), model_(ToRgbColour(palette().color(QPalette::Button))), font_(BarFont()) {
  // Every pixel is painted, so the background is never erased first: no flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  InstallLevelAccessibility();
}

void GradientLevelBar::SetRange(int lower, int upper) {
  if (model_.SetRange(lower, upper)) update();
}

void GradientLevelBar::SetPosition(int value, const QString& text) {
  // The shown percent is kept from before the change, so nothing is announced when it stays the
  // same, as when 50 stays 50.
  const int shown = model_.Percent();
  if (!model_.SetPosition(value, text.toStdString())) return;
  update();
  if (model_.Percent() != shown) AnnounceLevelChange(this, model_.Percent());
}

void GradientLevelBar::SetBackgroundColour(const QColor& colour) {
  if (model_.SetBackgroundColour(ToRgbColour(colour))) update();
}

void GradientLevelBar::paintEvent(QPaintEvent*) {
  const GradientBarPaint paint = model_.Paint(width(), height());
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(paint.background));
  for (const LevelBand& band : paint.bands) {
    painter.fillRect(ToQRect(band.rect), ToQColor(band.colour));
  }
  // With empty text, only the bands are drawn.
  if (paint.text.empty()) return;
  const int alignment = paint.textPlacement == LevelTextPlacement::kCentred
                            ? Qt::AlignCenter
                            : Qt::AlignLeft | Qt::AlignVCenter;
  painter.setFont(font_);
  painter.setPen(ToQColor(paint.textColour));
  painter.drawText(rect(), alignment | Qt::TextSingleLine, QString::fromStdString(paint.text));
}
