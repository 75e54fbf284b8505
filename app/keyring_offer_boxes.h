// The window's two boxes about where profile keys are kept: a notice with OK,
// and the offer to move them with Yes and No (Esc says No). Both run through
// the modal seam, so tests drive their buttons.
#pragma once

#include <QWidget>
#include <thread>

#include "app/model/keyring_offer.h"

class KeyringOfferBoxes final : public KeyringOfferView {
 public:
  explicit KeyringOfferBoxes(QWidget* parent) : parent_(parent) {}
  // Waits for a move still under way: it uses the window's card session.
  ~KeyringOfferBoxes() override;
  KeyringOfferBoxes(const KeyringOfferBoxes&) = delete;
  KeyringOfferBoxes& operator=(const KeyringOfferBoxes&) = delete;
  void ShowKeyringNotice(const std::string& text) override;
  bool OfferKeyringMove(const std::string& text) override;
  void RunMove(std::function<SecretsMove()> move,
               std::function<void(const SecretsMove&)> report) override;

 private:
  QWidget* parent_;
  std::thread mover_;
};
