// A small chart of one percentage's recent history, newest at the right; the
// About page feeds two of them every status tick. Clicks on it do nothing;
// it takes the focus, so that its context menu can be reached by keyboard,
// and its tooltip tells of the sample under the pointer.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

#include "controls/level_accessibility.h"
#include "controls/model/history_graph_model.h"

class HistoryGraph : public QWidget, public ShownLevel {
  Q_OBJECT

 public:
  explicit HistoryGraph(QWidget* parent = nullptr);

  // The words for the sample `ticksBack` samples before the newest; empty
  // for none.
  using SampleText = std::function<QString(int ticksBack)>;

  void SetCaption(const QString& caption);
  void SetSampleText(SampleText sampleText) { sampleText_ = std::move(sampleText); }
  // Stores the sample; repaints when the line moved.
  void AddSample(int percent);

  const HistoryGraphModel& Model() const { return model_; }
  int LevelPercent() const override { return model_.Latest(); }
  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // Taken here so that they do not reach the page under the graph.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  HistoryGraphModel model_;
  SampleText sampleText_;
};
