#include "controls/report_list.h"

#include <QHeaderView>
#include <algorithm>

void SetUpReportList(QTableWidget& list) {
  list.setEditTriggers(QAbstractItemView::NoEditTriggers);
  list.setSelectionBehavior(QAbstractItemView::SelectRows);
  list.setWordWrap(false);
  // Tab leaves the list for the next control; the arrows move within it.
  list.setTabKeyNavigation(false);
  list.setIconSize(QSize(kReportListImageSize, kReportListImageSize));
  list.verticalHeader()->hide();
  list.verticalHeader()->setDefaultSectionSize(
      std::max(list.fontMetrics().height(), kReportListImageSize) + 4);
}
