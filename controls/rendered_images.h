// The pictures are drawn as SVG in resources/ and compiled in as PNG files
// rendered at build time (tools/svg_to_png): one resource folder per picture
// holding one file per size it is shown at, e.g. ":/icons/305/32x32.png".
#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

// Every size of one picture, in no particular order; none for a missing folder.
QList<QImage> ReadRenderedImages(const QString& folder);

// Every size of one picture in one icon, which picks the size asked for (and
// twice it on a high-density screen) and decodes only the sizes asked for;
// a null icon for a missing folder.
QIcon LoadRenderedIcon(const QString& folder);
