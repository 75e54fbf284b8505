// Whoever owns a real card's interface and connects it for us: one of these
// per interface, chosen by who manages it (NetworkManager, else
// wpa_supplicant).
#pragma once

#include <optional>
#include <string>

#include "raduru/certificate_blobs.h"
#include "raduru/connection_attempt.h"
#include "raduru/pending_intent.h"
#include "raduru/supplicant_settings.h"

namespace raduru {

class CardOwner {
 public:
  virtual ~CardOwner() = default;
  virtual const char* Name() const = 0;
  // Replaces our network with the one the intent describes and starts it.
  virtual bool Commit(const PendingIntent& intent,
                      const std::optional<SupplicantSettings>& supplicant,
                      const EapCertificates& certificates, std::string& failure) = 0;
  // Disconnects our network only; the user's own stays.
  virtual bool Drop(std::string& failure) = 0;
  // 1 no network of ours, 2 configured ... 4 refused, 5 authenticated.
  virtual int Status() = 0;
  // Takes in what the owner has reported since, without waiting.
  virtual void ReadEvents() {}
  // The attempt the last commit began, as far as the owner has told it.
  virtual const ConnectionAttempt& Attempt() = 0;
  // Whether a static address in the intent reaches the interface.
  virtual bool SetsStaticAddress() const { return false; }
  // "WZC off" (`allowed` false): the owner stops connecting the card by
  // itself while our program drives it; on: it may again. An owner that
  // never competes with our network has nothing to switch.
  virtual bool LetConnect(bool /*allowed*/, std::string& /*failure*/) { return true; }
};

}  // namespace raduru
