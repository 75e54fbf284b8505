// The arrows of the Profile page's list buttons, drawn here rather than
// looked up in the desktop's icon theme: the shape of the page's disabled
// arrows picture, and no theme folders searched while the window starts.
#pragma once

#include <QColor>
#include <QIcon>

QIcon ArrowIcon(Qt::ArrowType direction, const QColor& color);
