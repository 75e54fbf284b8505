// A report-style list that sorts its rows when a heading is clicked (again to
// reverse), with the selection following the rows. Rows and columns go in
// through AddColumns, AddRow and DeleteAllRows only: the list keeps its own
// copy of every cell, and the cells show that copy in its sorted order.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTableWidget>

#include "controls/model/sortable_list_model.h"

class SortableListView : public QTableWidget {
  Q_OBJECT

 public:
  explicit SortableListView(QWidget* parent = nullptr);

  // "Heading,width;Heading,width;..." (widths in pixels); false when a column
  // could not be added.
  bool AddColumns(const QString& spec);
  // A row with the small image `image` and one text per column; returns its index.
  int AddRow(int image, const QStringList& texts);
  void DeleteAllRows();
  // The small images that rows name by index; applies to rows added later.
  void SetImages(const QList<QIcon>& images) { images_ = images; }

  const SortableListModel& Model() const { return model_; }

 private:
  void SortByHeading(int column);
  void ShowRow(int row);

  SortableListModel model_;
  QList<QIcon> images_;
};
