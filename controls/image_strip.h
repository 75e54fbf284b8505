// The small images of a list come from one bitmap strip: square images side
// by side, left to right. The strip is drawn on a transparent image at its
// own size and cut into squares.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>

QList<QIcon> LoadImageStrip(const QString& path, int imageSize = 16);
