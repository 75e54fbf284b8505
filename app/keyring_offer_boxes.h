// The window's two boxes about where profile keys are kept: a notice with OK,
// and the offer to move them with Yes and No (Esc says No). Both run through
// the modal seam, so tests drive their buttons.
#pragma once

#include <QWidget>

#include "app/model/keyring_offer.h"

class KeyringOfferBoxes final : public KeyringOfferView {
 public:
  explicit KeyringOfferBoxes(QWidget* parent) : parent_(parent) {}
  void ShowKeyringNotice(const std::string& text) override;
  bool OfferKeyringMove(const std::string& text) override;

 private:
  QWidget* parent_;
};
