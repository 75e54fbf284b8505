/*
 * Checks the pieces behind SortableListModel: ForEachSpecColumn reads "heading,width;" column
 * specs, LeadingInteger and ChannelRemark yield the keys that channel cells sort by, and
 * ListSortState tracks which heading was clicked and in which direction. The fixture builds a
 * three-column list with a bytewise comparison. Its tests show that ClickHeading returns the old
 * row indices in their new order, that rows are padded or cut to the column count, and that equal
 * rows keep their order in either direction.
 */
#include "controls/model/sortable_list_model.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Bytewise(const std::string& first, const std::string& second) {
  // A strcmp ordering, so uppercase sorts before lowercase: "Lab" comes before "lab".
  return std::strcmp(first.c_str(), second.c_str());
}

std::vector<ListColumnSpec> ColumnsOf(std::string_view spec, bool* result = nullptr) {
  std::vector<ListColumnSpec> columns;
  // The callback always returns true, so every column is collected. If asked, result receives
  // ForEachSpecColumn's own return value.
  const bool ok = ForEachSpecColumn(spec, [&](const ListColumnSpec& column) {
    columns.push_back(column);
    return true;
  });
  if (result) *result = ok;
  return columns;
}

TEST(ForEachSpecColumn, ReadsHeadingsAndWidths) {
  struct Case {
    const char* spec;
    std::vector<std::pair<std::string, int>> columns;
  };
  const Case cases[] = {
      {"SSID,80;BSSID,80;CH,80;Encryption,80;Network Type,80;Signal,80",
       {{"SSID", 80},
        {"BSSID", 80},
        {"CH", 80},
        {"Encryption", 80},
        {"Network Type", 80},
        {"Signal", 80}}},
      {"A,10;B,20", {{"A", 10}, {"B", 20}}},  // the last entry without ";"
      {"A,10;", {{"A", 10}}},
      {"A,10;no comma", {{"A", 10}}},
      {"", {}},
      {"A,x;B, 12px;C,-3", {{"A", 0}, {"B", 12}, {"C", -3}}},  // read as atoi reads
      {",5", {{"", 5}}},
      {"A,99999999999", {{"A", INT_MAX}}},
  };
  for (const Case& c : cases) {
    bool ok = false;
    const std::vector<ListColumnSpec> columns = ColumnsOf(c.spec, &ok);
    EXPECT_TRUE(ok) << c.spec;
    ASSERT_EQ(columns.size(), c.columns.size()) << c.spec;
    for (size_t i = 0; i < columns.size(); ++i) {
      EXPECT_EQ(columns[i].heading, c.columns[i].first) << c.spec;
      EXPECT_EQ(columns[i].width, c.columns[i].second) << c.spec;
    }
  }
}

TEST(SortableListModel, StopsAtTheFirstColumnThatCannotBeAdded) {
  SortableListModel list(Bytewise);
  int offered = 0;
  EXPECT_FALSE(
      list.AddColumns("A,1;B,2;C,3", [&](const ListColumnSpec&) { return ++offered < 2; }));
  EXPECT_EQ(offered, 2);
  EXPECT_EQ(list.ColumnCount(), 1);
}

TEST(LeadingInteger, ReadsLikeTheStandardConversion) {
  struct Case {
    const char* text;
    long value;
  };
  const Case cases[] = {
      {"6 (B)", 6}, {"11 (G)", 11}, {"  42x", 42}, {"-3", -3},
      {"+7", 7},    {"abc", 0},     {"", 0},       {"99999999999999999999999", LONG_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(LeadingInteger(c.text), c.value) << c.text;
}

TEST(ChannelRemark, TakesTheParenthesisedPartTrimmed) {
  struct Case {
    const char* text;
    const char* remark;
  };
  const Case cases[] = {
      {"6 (B)", "B"}, {"11 ( G ) ", "G"}, {"36", "36"},         {" 36 ", "36"},
      {"1 (x", "x"},  {"a)b", "ab"},      {"1 (a (b))", "a b"}, {"  ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ChannelRemark(c.text), c.remark) << c.text;
}

TEST(ListSortState, SameHeadingReversesAndAnotherStartsAscending) {
  ListSortState state;
  EXPECT_EQ(state.Column(), -1);
  struct Step {
    int click;
    bool ascending;
  };
  // The first click on column 0 gives ascending, and each further click on it flips the direction.
  // A click on 3 starts ascending, and going back to 0 starts ascending again rather than resuming
  // 0's direction.
  const Step steps[] = {{0, true}, {0, false}, {0, true}, {0, false}, {3, true}, {0, true}};
  for (const Step& step : steps) {
    state.Click(step.click);
    EXPECT_EQ(state.Column(), step.click);
    EXPECT_EQ(state.Ascending(), step.ascending);
  }
}

class SortableListModelTest : public testing::Test {
 protected:
  SortableListModelTest() : list_(Bytewise) {
    // The accepting callback lets all three columns in, so every row has SSID, BSSID and CH texts.
    list_.AddColumns("SSID,80;BSSID,80;CH,80", [](const ListColumnSpec&) { return true; });
  }

  void AddRows(const std::vector<std::vector<std::string>>& rows) {
    for (const auto& row : rows) list_.AddRow(0, row);
  }
  std::vector<std::string> Column(int column) const {
    std::vector<std::string> texts;
    for (int row = 0; row < list_.RowCount(); ++row) {
      texts.push_back(list_.Row(row).texts[static_cast<size_t>(column)]);
    }
    return texts;
  }

  SortableListModel list_;
};

TEST_F(SortableListModelTest, ChannelColumnSortsByNumberThenRemark) {
  AddRows({{"a", "", "11 (G)"},
           {"b", "", "6 (G)"},
           {"c", "", "36 (G)"},
           {"d", "", "6 (B)"},
           {"e", "", "1 (B)"}});
  // Cells sort by LeadingInteger, then by ChannelRemark, so "6 (B)" comes before "6 (G)". The
  // returned vector lists the old row indices in their new order.
  EXPECT_EQ(list_.ClickHeading(2), (std::vector<int>{4, 3, 1, 0, 2}));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"1 (B)", "6 (B)", "6 (G)", "11 (G)", "36 (G)"}));
  list_.ClickHeading(2);
  // The second click on the same heading sorts descending, and the other columns move with their
  // rows.
  EXPECT_EQ(Column(2), (std::vector<std::string>{"36 (G)", "11 (G)", "6 (G)", "6 (B)", "1 (B)"}));
  EXPECT_EQ(Column(0), (std::vector<std::string>{"c", "a", "b", "d", "e"}));
}

TEST_F(SortableListModelTest, TextColumnsSortByTheComparisonKeepingEqualRowsInOrder) {
  AddRows({{"Lab", "1"}, {"Home", "2"}, {"Lab", "3"}, {"Cafe", "4"}, {"lab", "5"}});
  list_.ClickHeading(0);
  // Rows 1 and 3 are both "Lab" and keep their order. Bytewise, "lab" sorts after both.
  EXPECT_EQ(Column(1), (std::vector<std::string>{"4", "2", "1", "3", "5"}));
  list_.ClickHeading(0);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"lab", "Lab", "Lab", "Home", "Cafe"}));
  // Descending is not the ascending list reversed: the equal "Lab" rows stay 1 then 3.
  EXPECT_EQ(Column(1), (std::vector<std::string>{"5", "1", "3", "2", "4"}));
}

TEST_F(SortableListModelTest, RowsHoldOneTextPerColumn) {
  // A short row is padded with "" up to the three columns, extra texts are dropped, and the image
  // index is stored with the row.
  EXPECT_EQ(list_.AddRow(1, {"only"}), 0);
  EXPECT_EQ(list_.AddRow(0, {"a", "b", "c", "extra"}), 1);
  EXPECT_EQ(list_.Row(0).texts, (std::vector<std::string>{"only", "", ""}));
  EXPECT_EQ(list_.Row(0).image, 1);
  EXPECT_EQ(list_.Row(1).texts, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(SortableListModelTest, HeadingTheListDoesNotHaveChangesNothing) {
  AddRows({{"b"}, {"a"}});
  list_.ClickHeading(0);
  for (int column : {-1, 3}) {
    // A column outside 0..2 leaves the rows in place, returning 0 and 1, and keeps the sort column
    // and direction.
    EXPECT_EQ(list_.ClickHeading(column), (std::vector<int>{0, 1}));
    EXPECT_EQ(list_.SortState().Column(), 0);
    EXPECT_TRUE(list_.SortState().Ascending());
  }
}

TEST_F(SortableListModelTest, DeletingAllRowsKeepsColumnsAndSortState) {
  AddRows({{"b"}, {"a"}});
  list_.ClickHeading(0);
  list_.DeleteAllRows();
  EXPECT_EQ(list_.RowCount(), 0);
  EXPECT_EQ(list_.ColumnCount(), 3);
  // Because the sort state survives DeleteAllRows, clicking column 0 again flips it to descending.
  list_.ClickHeading(0);
  EXPECT_FALSE(list_.SortState().Ascending());
  // After deleting all rows, row indices start again from 0.
  EXPECT_EQ(list_.AddRow(0, {"c"}), 0);
}

}  // namespace
