// What the window tells its user about where the keys and passwords of the
// stored profiles are kept, each thing once: that they stay in the registry
// file (readable by the user only) because no desktop keyring is open, and,
// once a keyring is open while the file still holds some, whether to move
// them there. Both are remembered in the settings store, the user's No too,
// so neither comes back at the next start.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "nic/card_session.h"
#include "platform/settings_store.h"
#include "platform/timer_service.h"

// The first look waits for the window's start to settle; a keyring may start
// or be unlocked at any time after, so it is looked for this often.
inline constexpr uint32_t kKeyringFirstLook = 5000;
inline constexpr uint32_t kKeyringOfferPeriod = 60000;
// Where the settings store keeps what was said.
inline constexpr const char* kKeyringOfferSection = "Keyring";
inline constexpr const char* kFileNoticeShownValue = "FileNoticeShown";
inline constexpr const char* kMoveOfferedValue = "MoveOffered";

class KeyringOfferView {
 public:
  virtual ~KeyringOfferView() = default;
  virtual void ShowKeyringNotice(const std::string& text) = 0;
  // True when the user says Yes.
  virtual bool OfferKeyringMove(const std::string& text) = 0;
  // Runs `move` off the window's thread, as it waits on the keyring, then
  // `report` with its outcome back on the window's thread.
  virtual void RunMove(std::function<SecretsMove()> move,
                       std::function<void(const SecretsMove&)> report) = 0;
};

class KeyringOffer {
 public:
  KeyringOffer(CardSession& card, TimerService& timers, SettingsStore settings,
               KeyringOfferView& view);
  ~KeyringOffer();
  KeyringOffer(const KeyringOffer&) = delete;
  KeyringOffer& operator=(const KeyringOffer&) = delete;
  // Looks soon, then every period until the move was offered.
  void Start();
  void Check();

 private:
  bool Said(const char* value) const;
  void Remember(const char* value);

  CardSession& card_;
  TimerService& timers_;
  SettingsStore settings_;
  KeyringOfferView& view_;
  bool looked_ = false;
};
