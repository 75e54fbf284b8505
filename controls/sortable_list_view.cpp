/*
 * Shows a SortableListModel in a table, so the model's rows and the table's rows must match index
 * for index. AddColumns and AddRow change the model first and then the table. ShowRow copies a
 * model row's texts and image into the table row at the same index. A heading click sorts the
 * model, rewrites every table row from it, and moves the saved selection and current row to their
 * rows' new places. Texts are compared through QString::localeAwareCompare.
 */
#include "controls/sortable_list_view.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <vector>

#include "controls/report_list.h"

namespace {

int LocaleAwareCompare(const std::string& first, const std::string& second) {
  return QString::localeAwareCompare(QString::fromStdString(first), QString::fromStdString(second));
}

}  // namespace

SortableListView::SortableListView(QWidget* parent)
    : QTableWidget(parent), model_(LocaleAwareCompare) {
  SetUpReportList(*this);
  setShowGrid(true);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(true);
  // The list's own rules sort it; Qt's sorting stays off.
  setSortingEnabled(false);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &SortableListView::SortByHeading);
}

bool SortableListView::AddColumns(const QString& spec) {
  return model_.AddColumns(spec.toStdString(), [this](const ListColumnSpec& column) {
    const int index = columnCount();
    insertColumn(index);
    setHorizontalHeaderItem(index, new QTableWidgetItem(QString::fromStdString(column.heading)));
    setColumnWidth(index, column.width);
    // Reports success only when the table really gained this column, so the model's column count
    // never runs ahead of the table's.
    return columnCount() == index + 1;
  });
}

int SortableListView::AddRow(int image, const QStringList& texts) {
  std::vector<std::string> cells;
  cells.reserve(static_cast<size_t>(texts.size()));
  for (const QString& text : texts) cells.push_back(text.toStdString());
  const int row = model_.AddRow(image, std::move(cells));
  insertRow(row);
  for (int column = 0; column < model_.ColumnCount(); ++column) {
    // The empty items come first because ShowRow sets the text of each existing item and
    // dereferences it.
    setItem(row, column, new QTableWidgetItem);
  }
  ShowRow(row);
  return row;
}

void SortableListView::DeleteAllRows() {
  model_.DeleteAllRows();
  setRowCount(0);
}

void SortableListView::ShowRow(int row) {
  const ListRow& cells = model_.Row(row);
  for (int column = 0; column < model_.ColumnCount(); ++column) {
    item(row, column)->setText(QString::fromStdString(cells.texts[static_cast<size_t>(column)]));
  }
  // An index the image list does not hold shows no image.
  if (QTableWidgetItem* first = item(row, 0)) first->setIcon(images_.value(cells.image));
}

void SortableListView::SortByHeading(int column) {
  QItemSelectionModel* selection = selectionModel();
  // Taken before the sort because ShowRow rewrites only the texts, which would leave the selection
  // on the old positions.
  const QModelIndexList selected = selection->selectedRows();
  const int current = currentRow();

  const std::vector<int> previous = model_.ClickHeading(column);
  std::vector<int> moved(previous.size());
  for (size_t row = 0; row < previous.size(); ++row) {
    // previous maps each new position to its old row, and this inverts it: previous {2,0,1} gives
    // moved {1,2,0}.
    moved[static_cast<size_t>(previous[row])] = static_cast<int>(row);
    ShowRow(static_cast<int>(row));
  }

  const auto rowIndex = [&](int row) { return model()->index(moved[static_cast<size_t>(row)], 0); };
  selection->clearSelection();
  for (const QModelIndex& index : selected) {
    selection->select(rowIndex(index.row()),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // NoUpdate moves the current row without undoing the selection just rebuilt.
  if (current >= 0) selection->setCurrentIndex(rowIndex(current), QItemSelectionModel::NoUpdate);
}
