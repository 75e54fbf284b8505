// The sortable list's rules: its column specification, the heading-click sort
// state, and the comparison of two cells of one column.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct ListColumnSpec {
  std::string heading;
  int width = 0;
};

// Walks "Heading,width;Heading,width;..." and hands each column to `insert`
// in order. False as soon as `insert` refuses a column; true when no further
// comma is found, so a last entry without ";" still counts.
bool ForEachSpecColumn(std::string_view spec,
                       const std::function<bool(const ListColumnSpec&)>& insert);

// The leading decimal integer of `text` as the standard conversion reads it
// (blanks, a sign, digits; 0 without digits), held at the ends of the range.
long LeadingInteger(std::string_view text);

// The channel column's remark: from the first "(" on (the whole text without
// one), the parentheses removed and the surrounding blanks trimmed.
std::string ChannelRemark(std::string_view text);

// Compares two texts: below, at or above zero like strcmp.
using TextComparison = std::function<int(const std::string&, const std::string&)>;

// The C library's locale-aware, case-sensitive comparison.
int CollateTexts(const std::string& first, const std::string& second);

// The column holding channel texts such as "11 (G)", sorted by number.
inline constexpr int kChannelColumn = 2;

// Negative when `first` belongs before `second` in the given direction.
int CompareListCells(int column, const std::string& first, const std::string& second,
                     bool ascending, const TextComparison& compare);

// The heading-click state: no sort yet; clicking the sorted column again
// reverses it, clicking another column sorts that one ascending.
class ListSortState {
 public:
  void Click(int column);
  int Column() const { return column_; }
  bool Ascending() const { return ascending_; }

 private:
  int column_ = -1;
  bool ascending_ = true;
};
