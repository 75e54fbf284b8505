// The "Card Status" page: the selected card's connection and identity as
// text, and "Reset Card". The texts come from CardStatusTexts; this class
// only shows them.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "pages/model/address_lookup_pace.h"
#include "pages/model/card_reset.h"
#include "pages/model/card_status.h"
#include "pages/page_services.h"

class CPageStatus final : public QWidget {
  Q_OBJECT

 public:
  explicit CPageStatus(const PageServices& services, QWidget* parent = nullptr);

  // After every status tick and when the page is shown.
  void Refresh();
  const CardStatusTexts& texts() const { return texts_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* AddField(const char* id, const char* label, int x, int y, int labelWidth, int width);

  CardSession& card_;
  CardStatusTexts texts_;
  CardReset reset_;
  AddressLookupPace addressLookup_;
  QLabel* ssid_;
  QLabel* bssid_;
  QLabel* channel_;
  QLabel* txLinkSpeed_;
  QLabel* rxLinkSpeed_;
  QLabel* txThroughput_;
  QLabel* rxThroughput_;
  QLabel* domain_;
  QLabel* ipAddress_;
  QPushButton* resetButton_;
};
