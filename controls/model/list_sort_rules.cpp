/*
 * Parses the list's column spec, compares two cells for sorting and tracks the clicked heading.
 * CompareListCells swaps its operands for a descending sort, and in the channel column it orders
 * by leading number before comparing remarks.
 */
#include "controls/model/list_sort_rules.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr std::string_view kBlanks = " \t";

int ClampToInt(long value) {
  // long may be wider than int, so a width beyond int's range is held at its ends.
  return static_cast<int>(
      std::clamp<long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

bool ForEachSpecColumn(std::string_view spec,
                       const std::function<bool(const ListColumnSpec&)>& insert) {
  for (;;) {
    const size_t comma = spec.find(',');
    if (comma == std::string_view::npos) return true;
    const size_t semicolon = spec.find(';', comma + 1);
    // Without a ";" the width runs to the end. Example: "Name,120;Signal,60" gives ("Name", 120),
    // then ("Signal", 60), then true.
    const std::string_view width = spec.substr(comma + 1, semicolon - (comma + 1));
    const ListColumnSpec column{std::string(spec.substr(0, comma)),
                                ClampToInt(LeadingInteger(width))};
    if (!insert(column)) return false;
    if (semicolon == std::string_view::npos) return true;
    spec.remove_prefix(semicolon + 1);
  }
}

long LeadingInteger(std::string_view text) {
  // The text is copied so that strtol sees a terminating null.
  const std::string terminated(text);
  return std::strtol(terminated.c_str(), nullptr, 10);
}

std::string ChannelRemark(std::string_view text) {
  const size_t open = text.find('(');
  if (open != std::string_view::npos) text.remove_prefix(open);
  std::string remark;
  for (char c : text) {
    if (c != '(' && c != ')') remark.push_back(c);
  }
  const size_t first = remark.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  const size_t last = remark.find_last_not_of(kBlanks);
  return remark.substr(first, last - first + 1);
}

int CollateTexts(const std::string& first, const std::string& second) {
  return std::strcoll(first.c_str(), second.c_str());
}

int CompareListCells(int column, const std::string& first, const std::string& second,
                     bool ascending, const TextComparison& compare) {
  const std::string& left = ascending ? first : second;
  const std::string& right = ascending ? second : first;
  if (column != kChannelColumn) return compare(left, right);
  const long leftNumber = LeadingInteger(left);
  const long rightNumber = LeadingInteger(right);
  // Example: ascending, "6" comes before "11 (G)"; "11 (G)" and "11 (N)" tie, so "G" is compared
  // with "N".
  if (leftNumber != rightNumber) return leftNumber < rightNumber ? -1 : 1;
  return compare(ChannelRemark(left), ChannelRemark(right));
}

void ListSortState::Click(int column) {
  // The first click on any column sorts it ascending, as column_ starts at -1.
  ascending_ = column == column_ ? !ascending_ : true;
  column_ = column;
}
