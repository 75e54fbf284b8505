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

// Whether an icon keeps the sizes it decoded for the next ask.
enum class DecodedSizes {
  kKept,     // painted again and again: buttons, the tray
  kNotKept,  // asked once per size, as a window icon is when its window is
             // made; kept, its dozen sizes would hold some 150 KB for nothing
};

// Every size of one picture in one icon, which picks the size asked for (and
// twice it on a high-density screen) and decodes only the sizes asked for;
// a null icon for a missing folder.
QIcon LoadRenderedIcon(const QString& folder, DecodedSizes decoded = DecodedSizes::kKept);

// The icon of that number, from ":/icons/<number>".
QIcon LoadNumberedIcon(int number, DecodedSizes decoded = DecodedSizes::kKept);
