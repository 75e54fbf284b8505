/*
 * Draws a history graph from its HistoryGraphModel. paintEvent reads the model's fixed frame,
 * labels, grid and line. AddSample repaints only when the model reports that the line moved, and
 * it announces changes of the raw percentage to screen readers. For a tooltip, the model names the
 * sample under the pointer and the SampleText callback gives the words.
 */
#include "controls/history_graph.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QToolTip>

#include "controls/qt_pixel_geometry.h"

namespace {

// The frame and the caption band under it.
constexpr QSize kGraphSize(290, 105);

void DrawLabel(QPainter& painter, PixelRect box, int alignment, std::string_view text) {
  // The view's length is passed because a string_view need not end in a null; TextSingleLine keeps
  // a long caption on one line.
  painter.drawText(ToQRect(box), alignment | Qt::TextSingleLine,
                   QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace

HistoryGraph::HistoryGraph(QWidget* parent) : QWidget(parent) {
  // paintEvent fills the whole rectangle first, so Qt need not erase behind it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(kGraphSize);
  setFocusPolicy(Qt::StrongFocus);
  InstallLevelAccessibility();
}

bool HistoryGraph::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  // This is nullopt outside the frame or left of the oldest shown sample. With that, with no
  // callback, or with empty words, the tooltip is hidden and the event ignored, but true is still
  // returned, so QWidget::event never handles a tooltip here.
  const std::optional<int> age = model_.SampleAgeAt(help->pos().x());
  const QString text = age && sampleText_ ? sampleText_(*age) : QString();
  if (text.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), text, this);
  }
  return true;
}

QSize HistoryGraph::sizeHint() const { return kGraphSize; }

void HistoryGraph::SetCaption(const QString& caption) {
  model_.SetCaption(caption.toStdString());
  setAccessibleName(caption);
  update();
}

void HistoryGraph::AddSample(int percent) {
  // The raw percentage is compared, not the drawn line. Example: 200 then 300 both clamp to 99, so
  // the line may stay put while the change is still announced.
  const int before = model_.Latest();
  if (model_.AddSample(percent)) update();
  if (model_.Latest() != before) AnnounceLevelChange(this, model_.Latest());
}

void HistoryGraph::paintEvent(QPaintEvent*) {
  using Model = HistoryGraphModel;
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(Model::kBackground));

  const QColor frameColour = ToQColor(Model::kFrameColour);
  const PixelRect frame = Model::kFrame;
  painter.setPen(QPen(frameColour, 1));
  painter.setBrush(ToQColor(Model::kBackground));
  // A stroked rectangle covers one pixel more than its size.
  painter.drawRect(ToQRect(frame).adjusted(0, 0, -1, -1));

  // drawText uses the pen, so the colour is set before each label: the caption takes the line
  // colour, the scale labels the frame colour.
  painter.setPen(ToQColor(Model::kLineColour));
  DrawLabel(painter, Model::CaptionBox(width(), height()), Qt::AlignCenter, model_.Caption());
  painter.setPen(frameColour);
  DrawLabel(painter, Model::kTopLabelBox, Qt::AlignRight | Qt::AlignBottom, Model::kTopLabel);
  DrawLabel(painter, Model::BottomLabelBox(height()), Qt::AlignRight | Qt::AlignTop,
            Model::kBottomLabel);

  painter.setPen(QPen(frameColour, 1, Qt::DotLine));
  // The lines start at kFrame.top and step by kGridSpacing while above kFrame.bottom: y = 10, 29,
  // 48, 67. Each stops one pixel short of the frame's right edge, as the stroked frame does.
  for (int y : Model::GridLines()) painter.drawLine(frame.left, y, frame.right - 1, y);

  QPolygon line;
  for (const PixelPoint& point : model_.Line()) line << ToQPoint(point);
  painter.setPen(QPen(ToQColor(Model::kLineColour), 1));
  painter.drawPolyline(line);

  // This is drawn last, so the dotted focus box lies over everything and surrounds the whole
  // widget rather than the frame.
  if (hasFocus()) {
    painter.setPen(QPen(frameColour, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void HistoryGraph::mousePressEvent(QMouseEvent* event) { event->accept(); }
void HistoryGraph::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void HistoryGraph::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
