// The owner-painted controls' plain geometry in Qt's terms.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>

#include "controls/model/pixel_geometry.h"

inline QColor ToQColor(RgbColour colour) { return QColor(colour.red, colour.green, colour.blue); }

inline RgbColour ToRgbColour(const QColor& colour) {
  return {static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
          static_cast<uint8_t>(colour.blue())};
}

// The area a fill of `rect` covers: its right and bottom edges are outside.
inline QRect ToQRect(PixelRect rect) {
  return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

inline QPoint ToQPoint(PixelPoint point) { return QPoint(point.x, point.y); }
