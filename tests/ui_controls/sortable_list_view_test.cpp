/*
 * Drives a shown SortableListView through real header clicks, with a fixture that builds its six
 * columns from a heading,width specification. The tests check the columns and the numeric sorting
 * of the channel column. They also check that the selection follows its row across sorts, that
 * rows show their images, and that clearing empties both the table and its model.
 */
#include "controls/sortable_list_view.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPixmap>
#include <QTest>

namespace {

// Each entry is a heading and a width in pixels, entries separated by semicolons.
const QString kSpec =
    QStringLiteral("SSID,80;BSSID,80;CH,80;Encryption,80;Network Type,80;Signal,80");

class SortableListViewTest : public testing::Test {
 protected:
  SortableListViewTest() {
    list_.resize(500, 200);
    list_.AddColumns(kSpec);
    // Shown and exposed before any test, so that header clicks land on a laid-out viewport.
    list_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&list_));
  }

  void ClickHeading(int column) {
    QHeaderView* header = list_.horizontalHeader();
    // Ten pixels into the section at half the header's height lands inside the heading, clear of
    // the section edges.
    const QPoint inside(header->sectionViewportPosition(column) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, inside);
  }
  QStringList Column(int column) const {
    QStringList texts;
    for (int row = 0; row < list_.rowCount(); ++row) texts << list_.item(row, column)->text();
    return texts;
  }
  QList<int> SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : list_.selectionModel()->selectedRows()) rows << index.row();
    return rows;
  }

  SortableListView list_;
};

TEST_F(SortableListViewTest, AddsTheColumnsOfTheSpecification) {
  ASSERT_EQ(list_.columnCount(), 6);
  EXPECT_EQ(list_.horizontalHeaderItem(4)->text(), QStringLiteral("Network Type"));
  EXPECT_EQ(list_.columnWidth(5), 80);
}

TEST_F(SortableListViewTest, HeadingClicksSortByChannelNumberAndKeepTheSelection) {
  // AddRow answers the row index it filled; its first argument picks the image.
  EXPECT_EQ(list_.AddRow(1, {"Lab", "00-11", "11 (G)"}), 0);
  EXPECT_EQ(list_.AddRow(1, {"Home", "00-22", "6 (B)"}), 1);
  EXPECT_EQ(list_.AddRow(0, {"Peer", "00-33", "36 (G)"}), 2);
  list_.selectRow(1);

  ClickHeading(2);
  // Sorted as numbers the order is 6 < 11 < 36; sorted as text, "11" would come before "6".
  EXPECT_EQ(Column(2), QStringList({"6 (B)", "11 (G)", "36 (G)"}));
  EXPECT_EQ(Column(0), QStringList({"Home", "Lab", "Peer"}));
  // Home, selected at row 1, moves to row 0, and the selection and current row follow it. The
  // second click reverses the order and Home ends at row 2.
  EXPECT_EQ(SelectedRows(), QList<int>{0});
  EXPECT_EQ(list_.currentRow(), 0);

  ClickHeading(2);
  EXPECT_EQ(Column(2), QStringList({"36 (G)", "11 (G)", "6 (B)"}));
  EXPECT_EQ(SelectedRows(), QList<int>{2});
  EXPECT_EQ(list_.currentRow(), 2);

  ClickHeading(0);
  EXPECT_EQ(Column(0), QStringList({"Home", "Lab", "Peer"}));
  EXPECT_EQ(SelectedRows(), QList<int>{0});
}

TEST_F(SortableListViewTest, RowsShowTheirImageAndGoAwayTogether) {
  QPixmap red(16, 16);
  red.fill(Qt::red);
  list_.SetImages({QIcon(), QIcon(red)});
  list_.AddRow(1, {"Lab"});
  list_.AddRow(7, {"Peer"});  // no such image
  EXPECT_FALSE(list_.item(0, 0)->icon().isNull());
  EXPECT_TRUE(list_.item(1, 0)->icon().isNull());
  // Columns given no value stay empty, here Signal, with only the SSID supplied.
  EXPECT_EQ(list_.item(0, 5)->text(), QString());

  list_.DeleteAllRows();
  EXPECT_EQ(list_.rowCount(), 0);
  // DeleteAllRows clears the model as well, so row numbering starts again at 0.
  EXPECT_EQ(list_.Model().RowCount(), 0);
  EXPECT_EQ(list_.AddRow(0, {"Next"}), 0);
}

}  // namespace
