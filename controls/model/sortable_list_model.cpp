/*
 * Holds the list's columns and rows, and reorders the rows in place when a heading is clicked.
 * AddColumns counts a column only when the caller's insert callback accepts it. AddRow pads or
 * trims each row's texts to the number of columns counted so far.
 */
#include "controls/model/sortable_list_model.h"

#include <algorithm>
#include <numeric>

bool SortableListModel::AddColumns(std::string_view spec,
                                   const std::function<bool(const ListColumnSpec&)>& insert) {
  return ForEachSpecColumn(spec, [&](const ListColumnSpec& column) {
    if (!insert(column)) return false;
    ++columnCount_;
    return true;
  });
}

int SortableListModel::AddRow(int image, std::vector<std::string> texts) {
  texts.resize(static_cast<size_t>(columnCount_));
  rows_.push_back({image, std::move(texts)});
  return RowCount() - 1;
}

std::vector<int> SortableListModel::ClickHeading(int column) {
  std::vector<int> order(rows_.size());
  std::iota(order.begin(), order.end(), 0);
  // An unknown column returns the identity order and leaves the sort state untouched.
  if (column < 0 || column >= columnCount_) return order;

  sortState_.Click(column);
  const size_t cell = static_cast<size_t>(column);
  const bool ascending = sortState_.Ascending();
  std::stable_sort(order.begin(), order.end(), [&](int first, int second) {
    return CompareListCells(column, rows_[static_cast<size_t>(first)].texts[cell],
                            rows_[static_cast<size_t>(second)].texts[cell], ascending,
                            compare_) < 0;
  });
  // Moves the rows into sort order: with order {2,0,1}, old row 2 comes first.
  std::vector<ListRow> sorted;
  sorted.reserve(rows_.size());
  for (int index : order) sorted.push_back(std::move(rows_[static_cast<size_t>(index)]));
  rows_ = std::move(sorted);
  return order;
}
