/*
 * Shows the adapter's scan list as a four-column table so the user can pick an SSID, and hands
 * back either the picked row's SSID or the one passed in. The constructor builds the table and
 * buttons, then calls Refresh. Refresh rebuilds rows_ and the table together, so table row i is
 * rows_[i]. The viewport event filter clears the selection when a click lands outside any row.
 * OnOk passes the selected row index, or -1, to ChosenSsid before accepting.
 */
#include "pages/available_ssid_dialog.h"

#include <QHeaderView>
#include <QMouseEvent>

#include "controls/accessible_names.h"
#include "controls/image_strip.h"
#include "controls/report_list.h"
#include "pages/dialog_controls.h"
#include "pages/model/site_survey_row.h"
#include "platform/visible_text.h"
#include "resources/control_ids.h"

namespace {

// Heading text and the width passed to setColumnWidth for one column; the order matches the four
// texts Refresh writes for each row.
struct Column {
  const char* heading;
  int width;
};
constexpr Column kColumns[] = {
    {"SSID", 70}, {"BSSID", 110}, {"Network Type", 80}, {"Encryption", 60}};

}  // namespace

CAvailableSsidDialog::CAvailableSsidDialog(CardSession& card, const std::string& ssid,
                                           QWidget* parent)
    : QDialog(parent), card_(card), ssid_(ssid) {
  SetUpDialog(*this, ids::available_ssid_dialog::kDialog, "Available SSID", 250, 150);
  list_ = new QTableWidget(0, 4, this);
  list_->setObjectName(QString::fromLatin1(ids::available_ssid_dialog::kList));
  DialogUnits().Place(list_, 7, 7, 236, 114);
  SetUpReportList(*list_);
  list_->setAccessibleName(QStringLiteral("Available SSID"));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setShowGrid(true);
  for (int column = 0; column < 4; ++column) {
    auto* heading = new QTableWidgetItem(QString::fromLatin1(kColumns[column].heading));
    // Every heading but the first is centred.
    heading->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    list_->setHorizontalHeaderItem(column, heading);
    list_->setColumnWidth(column, kColumns[column].width);
  }
  // The filter goes on the viewport, not the table, because the viewport receives the presses on
  // the cell area.
  list_->viewport()->installEventFilter(this);
  // Indexed by each row's image value in Refresh; QList::value yields an empty icon for an index
  // out of range.
  images_ = LoadImageStrip(QStringLiteral(":/bitmaps/200"));

  QPushButton* refresh = AddButton(this, ids::available_ssid_dialog::kRefresh, "Refresh", 7, 128);
  QPushButton* ok = AddOkCancel(*this, 139, 128);
  connect(refresh, &QPushButton::clicked, this, &CAvailableSsidDialog::Refresh);
  connect(ok, &QPushButton::clicked, this, &CAvailableSsidDialog::OnOk);
  // The list is filled once on opening; the Refresh button repeats the fill.
  Refresh();
}

void CAvailableSsidDialog::Refresh() {
  // Without the library there is nothing to read and the list stays as it is.
  if (!card_.IsOpen()) return;
  // rows_ and the table are rebuilt together, so OnOk can use a table row index as an index into
  // rows_.
  rows_.clear();
  // A name a profile cannot hold is not offered for one.
  for (const BssEntry& entry : card_.ReadScanList().value_or(std::vector<BssEntry>{})) {
    SsidPickerRow row = MakeSsidPickerRow(entry);
    if (ProfileCanHoldSsid(row.ssid)) rows_.push_back(std::move(row));
  }
  // Dropping every row first removes the old items before the new rows are inserted.
  list_->setRowCount(0);
  for (const SsidPickerRow& row : rows_) {
    const int index = list_->rowCount();
    list_->insertRow(index);
    // Only the shown text passes through VisibleText; rows_ keeps row.ssid unchanged for
    // ChosenSsid.
    const std::string texts[] = {VisibleText(row.ssid), row.bssid, row.networkType, row.encryption};
    for (int column = 0; column < 4; ++column)
      list_->setItem(index, column, new QTableWidgetItem(FromText(texts[column])));
    list_->item(index, 0)->setIcon(images_.value(row.image));
  }
}

bool CAvailableSsidDialog::eventFilter(QObject* watched, QEvent* event) {
  // A click beside every row leaves no row chosen.
  if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* click = static_cast<QMouseEvent*>(event);
    // indexAt gives an invalid index for a point below the last row or right of the last column.
    if (!list_->indexAt(click->position().toPoint()).isValid()) list_->clearSelection();
  }
  // The press is not swallowed here; the base filter's answer is returned.
  return QDialog::eventFilter(watched, event);
}

void CAvailableSsidDialog::OnOk() {
  const QList<QTableWidgetItem*> selected = list_->selectedItems();
  // selectedItems may hold all four cells of the one selected row, so the first item's row is
  // enough. With nothing selected, -1 is passed and the current ssid_ is the fallback.
  ssid_ = ChosenSsid(rows_, selected.isEmpty() ? -1 : selected.first()->row(), ssid_);
  accept();
}
