// The small images of a list come from one bitmap strip: square images side
// by side, left to right, as high as the strip. Each size the strip was
// rendered at (controls/rendered_images.h) is cut alike, so each image gets
// every size.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>

QList<QIcon> LoadImageStrip(const QString& folder);
