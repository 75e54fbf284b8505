// How crowded the channels are, drawn from a scan: the Site Survey page shows
// it beside its list. Its geometry is ChannelViewModel's; a screen reader
// reads the same in words as the view's description.
#pragma once

#include <QSize>
#include <QWidget>
#include <string>
#include <vector>

#include "controls/model/channel_view_model.h"

class ChannelView : public QWidget {
  Q_OBJECT

 public:
  explicit ChannelView(QWidget* parent = nullptr);

  // `ssids` index for index with the networks the occupancy was measured on.
  void SetOccupancy(ChannelOccupancy occupancy, std::vector<std::string> ssids);

  const ChannelViewModel& Model() const { return model_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ChannelViewModel model_;
};
