// A level bar painted as colour bands with the percentage over it; the main
// window shows the averaged signal strength and link quality in two of them.
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include "controls/level_accessibility.h"
#include "controls/model/gradient_level_bar_model.h"

class GradientLevelBar : public QWidget, public ShownLevel {
  Q_OBJECT

 public:
  explicit GradientLevelBar(QWidget* parent = nullptr);

  // The position goes back to `lower`.
  void SetRange(int lower, int upper);
  // An empty `text` shows the percentage.
  void SetPosition(int value, const QString& text = {});
  void SetBackgroundColour(const QColor& colour);

  const GradientLevelBarModel& Model() const { return model_; }
  int LevelPercent() const override { return model_.Percent(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  GradientLevelBarModel model_;
  QFont font_;
};
