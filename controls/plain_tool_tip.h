// Tooltips that show names from the air or from imported files. Qt shows a
// tooltip that looks like markup as rich text, so such a text goes as HTML
// that shows its own characters; any other text goes as it is.
#pragma once

#include <QString>

QString PlainToolTip(const QString& text);
