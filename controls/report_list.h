// The look every report list of the window shares: whole rows are picked,
// nothing is edited or wrapped, there are no row numbers, images are 16
// pixels, and a row is as tall as a line of text or an image.
#pragma once

#include <QTableWidget>

inline constexpr int kReportListImageSize = 16;

void SetUpReportList(QTableWidget& list);
