#include "pages/page_status.h"

#include <QGroupBox>

#include "controls/dialog_units.h"
#include "controls/drawn_once_group_box.h"
#include "platform/visible_text.h"
#include "resources/control_ids.h"

namespace {

QString Text(const std::string& text) { return QString::fromStdString(VisibleText(text)); }

}  // namespace

CPageStatus::CPageStatus(const PageServices& services, QWidget* parent)
    : QWidget(parent), card_(services.card), reset_(services.card, services.timers) {
  setObjectName(QString::fromLatin1(ids::status_page::kPage));
  setFont(DialogUnits::TemplateFont());
  const DialogUnits du;

  auto* connecting = new DrawnOnceGroupBox(QStringLiteral("Connecting Information"), this);
  du.Place(connecting, 7, 4, 368, 108);
  ssid_ = AddField(ids::status_page::kSsid, "SSID:", 18, 18, 64, 280);
  bssid_ = AddField(ids::status_page::kBssid, "BSSID:", 18, 32, 64, 280);
  channel_ = AddField(ids::status_page::kChannel, "Current Channel:", 18, 46, 64, 100);

  auto* linkSpeed = new DrawnOnceGroupBox(QStringLiteral("Link Speed ( Mbit / Sec )"), this);
  du.Place(linkSpeed, 16, 62, 170, 44);
  txLinkSpeed_ = AddField(ids::status_page::kTxLinkSpeed, "Tx:", 26, 76, 20, 120);
  rxLinkSpeed_ = AddField(ids::status_page::kRxLinkSpeed, "Rx:", 26, 90, 20, 120);
  auto* throughput = new DrawnOnceGroupBox(QStringLiteral("Throughput ( Frames / Sec )"), this);
  du.Place(throughput, 196, 62, 170, 44);
  txThroughput_ = AddField(ids::status_page::kTxThroughput, "Tx:", 206, 76, 20, 120);
  rxThroughput_ = AddField(ids::status_page::kRxThroughput, "Rx:", 206, 90, 20, 120);
  // Counts that change every second are not for selecting, and a selectable
  // label lays its text out as a whole document at every change.
  for (QLabel* count : {txThroughput_, rxThroughput_})
    count->setTextInteractionFlags(Qt::NoTextInteraction);

  auto* card = new DrawnOnceGroupBox(QStringLiteral("Card Information"), this);
  du.Place(card, 7, 116, 368, 38);
  domain_ = AddField(ids::status_page::kDomain, "Freq. Domain:", 18, 128, 64, 110);
  ipAddress_ = AddField(ids::status_page::kIpAddress, "IP Address:", 196, 128, 50, 110);
  for (QGroupBox* box : {connecting, linkSpeed, throughput, card}) box->lower();

  resetButton_ = new QPushButton(QStringLiteral("Reset Card"), this);
  resetButton_->setObjectName(QString::fromLatin1(ids::status_page::kResetCard));
  du.Place(resetButton_, 305, 157, 70, 15);
  connect(resetButton_, &QPushButton::clicked, this, [this] { reset_.ResetCard(); });
  resetButton_->setEnabled(false);
}

QLabel* CPageStatus::AddField(const char* id, const char* label, int x, int y, int labelWidth,
                              int width) {
  const DialogUnits du;
  auto* caption = new QLabel(QString::fromLatin1(label), this);
  du.Place(caption, x, y, labelWidth, 10);
  auto* field = new QLabel(this);
  field->setObjectName(QString::fromLatin1(id));
  field->setTextFormat(Qt::PlainText);
  field->setTextInteractionFlags(Qt::TextSelectableByMouse);
  du.Place(field, x + labelWidth + 2, y, width, 10);
  // The caption names the field for a screen reader (labelled-by), which
  // still reads the field's text as its own.
  caption->setBuddy(field);
  return field;
}

void CPageStatus::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  addressLookup_.Restart();
  Refresh();
}

void CPageStatus::Refresh() {
  // Out of view the texts still follow the card, but the address is looked
  // up again only when the page comes into view (showing it restarts the pace).
  texts_.Refresh(ReadCardStatusInput(card_, isVisible() ? &addressLookup_ : nullptr));

  ssid_->setText(Text(texts_.ssid));
  bssid_->setText(Text(texts_.bssid));
  channel_->setText(Text(texts_.channel));
  txLinkSpeed_->setText(Text(texts_.txLinkSpeed));
  rxLinkSpeed_->setText(Text(texts_.rxLinkSpeed));
  txThroughput_->setText(Text(texts_.txThroughput));
  rxThroughput_->setText(Text(texts_.rxThroughput));
  domain_->setText(Text(texts_.domain));
  ipAddress_->setText(Text(texts_.ipAddress));
  resetButton_->setEnabled(texts_.resetEnabled);
}
