// The sortable list's own copy of its columns and rows, sorted by heading
// clicks. The list view shows the rows in this model's order.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/model/list_sort_rules.h"

struct ListRow {
  int image = 0;
  std::vector<std::string> texts;  // one per column
};

class SortableListModel {
 public:
  explicit SortableListModel(TextComparison compare = CollateTexts)
      : compare_(std::move(compare)) {}

  // Adds the columns of `spec` through `insert`, counting each one inserted;
  // false when `insert` refuses one.
  bool AddColumns(std::string_view spec, const std::function<bool(const ListColumnSpec&)>& insert);
  int ColumnCount() const { return columnCount_; }

  // Appends a row holding one text per column (missing ones empty, extra ones
  // dropped); returns its index.
  int AddRow(int image, std::vector<std::string> texts);
  void DeleteAllRows() { rows_.clear(); }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  const ListRow& Row(int index) const { return rows_[static_cast<size_t>(index)]; }

  // A click on heading `column`: sorts the rows, keeping rows that compare
  // equal in their order. Returns, for each new position, the row's index
  // before the sort. A column the list does not have changes nothing.
  std::vector<int> ClickHeading(int column);
  const ListSortState& SortState() const { return sortState_; }

 private:
  TextComparison compare_;
  int columnCount_ = 0;
  std::vector<ListRow> rows_;
  ListSortState sortState_;
};
