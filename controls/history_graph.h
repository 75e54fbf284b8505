// A small chart of one percentage's recent history, newest at the right; the
// About page feeds two of them every status tick. Clicks on it do nothing.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include "controls/model/history_graph_model.h"

class HistoryGraph : public QWidget {
  Q_OBJECT

 public:
  explicit HistoryGraph(QWidget* parent = nullptr);

  void SetCaption(const QString& caption);
  // Stores the sample; repaints when the line moved.
  void AddSample(int percent);

  const HistoryGraphModel& Model() const { return model_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Taken here so that they do not reach the page under the graph.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  HistoryGraphModel model_;
};
