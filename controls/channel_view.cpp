/*
 * Paints channel occupancy from geometry that ChannelViewModel computes. Each paint asks the model
 * for hills, ticks, bars and captions at the current size and draws them with Qt. SetOccupancy
 * feeds the model, refreshes the accessible description from the model's summary and schedules a
 * repaint, so the picture and the words stay in step.
 */
#include "controls/channel_view.h"

#include <QPainter>
#include <QPolygon>

#include "controls/qt_pixel_geometry.h"

namespace {

constexpr QSize kPreferredSize(520, 300);
constexpr QSize kSmallestSize(260, 160);
constexpr RgbColour kBackground{255, 255, 255};
constexpr RgbColour kAxisColour{96, 96, 96};
// Hills are filled faintly so that the ones behind still show.
constexpr int kHillFillAlpha = 60;

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ChannelView::ChannelView(QWidget* parent) : QWidget(parent) {
  // paintEvent fills the whole rect with the background first, so Qt need not erase it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Reachable by Tab, so a screen reader can read the description.
  setFocusPolicy(Qt::TabFocus);
  setAccessibleName(tr("Channel occupancy"));
  // Set from the empty model, so a description exists before the first SetOccupancy.
  setAccessibleDescription(Text(model_.Summary()));
}

QSize ChannelView::sizeHint() const { return kPreferredSize; }

QSize ChannelView::minimumSizeHint() const { return kSmallestSize; }

void ChannelView::SetOccupancy(ChannelOccupancy occupancy, std::vector<std::string> ssids) {
  model_.SetOccupancy(std::move(occupancy), std::move(ssids));
  setAccessibleDescription(Text(model_.Summary()));
  update();
}

void ChannelView::paintEvent(QPaintEvent*) {
  const ChannelViewPaint paint = model_.Paint(width(), height());
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(kBackground));
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor axis = ToQColor(kAxisColour);
  const int lineHeight = ChannelViewModel::kCaptionHeight;

  // The least crowded band is drawn first, so hills and axes lie over it.
  painter.fillRect(ToQRect(paint.leastCrowdedBand),
                   ToQColor(ChannelViewModel::kLeastCrowdedColour));
  for (const NetworkHill& hill : paint.hills) {
    // Each hill is a trapezoid whose flat top spans the middle half: left 100 and right 180 give
    // shoulder 20, so the top runs from 120 to 160.
    const int shoulder = (hill.right - hill.left) / 4;
    const QPolygon outline(
        {QPoint(hill.left, hill.baseline), QPoint(hill.left + shoulder, hill.top),
         QPoint(hill.right - shoulder, hill.top), QPoint(hill.right, hill.baseline)});
    QColor fill = ToQColor(hill.colour);
    fill.setAlpha(kHillFillAlpha);
    painter.setBrush(fill);
    painter.setPen(QPen(ToQColor(hill.colour), 1.5));
    painter.drawPolygon(outline);
    // The label sits in a strip kHillLabelHeight tall just above the hill's top, as wide as the
    // hill.
    painter.drawText(QRect(hill.left, hill.top - ChannelViewModel::kHillLabelHeight,
                           hill.right - hill.left, ChannelViewModel::kHillLabelHeight),
                     Qt::AlignCenter | Qt::TextSingleLine, Text(hill.label));
  }

  // Pen and brush are reset here, so that axes and text do not take the last hill's fill.
  painter.setPen(axis);
  painter.setBrush(Qt::NoBrush);
  const PixelRect& plot24 = paint.plot24;
  painter.drawLine(plot24.left, plot24.bottom, plot24.right, plot24.bottom);
  for (const ChannelTick& tick : paint.ticks24) {
    painter.drawLine(tick.x, plot24.bottom, tick.x, plot24.bottom + 3);
    // The box for the label is two caption heights wide, centred on the tick, and starts 2 pixels
    // below the axis.
    painter.drawText(QRect(tick.x - lineHeight, plot24.bottom + 2, 2 * lineHeight,
                           ChannelViewModel::kAxisLabelHeight),
                     Qt::AlignCenter, Text(tick.label));
  }
  painter.drawText(
      QRect(plot24.left, plot24.top - lineHeight, plot24.right - plot24.left, lineHeight),
      Qt::AlignLeft | Qt::AlignVCenter, Text(paint.caption24));

  const PixelRect& plot5 = paint.plot5;
  painter.drawText(QRect(plot5.left, plot5.top - lineHeight, plot5.right - plot5.left, lineHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, Text(paint.caption5));
  painter.drawLine(plot5.left, plot5.bottom, plot5.right, plot5.bottom);
  for (const ChannelBar& bar : paint.bars5) {
    // Each 5 GHz bar has its label under the axis and its count in a strip just above the bar.
    painter.fillRect(ToQRect(bar.rect), QColor(40, 90, 200));
    painter.drawText(QRect(bar.labelX - lineHeight, plot5.bottom + 2, 2 * lineHeight,
                           ChannelViewModel::kAxisLabelHeight),
                     Qt::AlignCenter, Text(bar.label));
    painter.drawText(
        QRect(bar.labelX - lineHeight, bar.rect.top - ChannelViewModel::kHillLabelHeight,
              2 * lineHeight, ChannelViewModel::kHillLabelHeight),
        Qt::AlignCenter, Text(bar.count));
  }
}
