// "Available SSID": the networks in the adapter's current scan list, to pick
// a profile's SSID from. It reads the list the card already has; it does not
// start a scan.
#pragma once

#include <QDialog>
#include <QTableWidget>
#include <string>
#include <vector>

#include "nic/card_session.h"
#include "pages/model/ssid_picker.h"

class CAvailableSsidDialog final : public QDialog {
  Q_OBJECT

 public:
  CAvailableSsidDialog(CardSession& card, const std::string& ssid, QWidget* parent);

  // Read after OK: the chosen SSID's bytes, or the one handed in.
  const std::string& ssid() const { return ssid_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refresh();
  void OnOk();

  CardSession& card_;
  std::string ssid_;
  std::vector<SsidPickerRow> rows_;
  QTableWidget* list_;
  QList<QIcon> images_;
};
