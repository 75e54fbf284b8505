// The editor's "Security" page without its widgets: the four methods, the EAP
// list, the check when the page is left, and which details dialog
// "Configure..." opens with what, and how its result is stored.
#pragma once

#include <optional>
#include <string>

#include "pages/model/profile_editor_rules.h"
#include "profiles/profile.h"
#include "security/profile_security.h"
#include "security/psk.h"
#include "security/wep_keys.h"

enum class SecurityDialog { kWepKeys, kPreSharedKey, kTls, kPeap, kTtls, kLeap };

class SecurityPageModel {
 public:
  explicit SecurityPageModel(Profile& profile) : profile_(profile) {}

  // The page became active: the method and EAP item from the profile.
  void Show();

  SecurityMethod method() const { return method_; }
  int eapItem() const { return eapItem_; }
  // WPA needs an infrastructure network.
  bool WpaMethodsEnabled() const { return profile_.NetworkType != 0; }
  bool EapListEnabled() const { return method_ == SecurityMethod::kWpaEap; }
  bool ConfigureEnabled() const { return method_ != SecurityMethod::kNone; }

  // A radio button was clicked: it alone is checked, and the profile's
  // privacy follows whether its material is the method's.
  void Choose(SecurityMethod method);
  void ChooseEapItem(int item) { eapItem_ = item; }

  // Leaving the page (tab change or OK): the message when the method was not
  // configured; "None" drops the profile's security.
  std::optional<std::string> Leave();

  SecurityDialog ConfigureDialog() const;
  EapMethod ChosenEapMethod() const;

  WepKeySet WepKeysForDialog() const;
  void StoreWepKeys(const WepKeySet& set) { StoreWepKeySet(profile_, set); }
  const std::string& StoredPreSharedKey() const { return profile_.PSKKey; }
  bool StoredWpa2PreSharedKey() const { return UsesWpa2Psk(profile_); }
  void StorePreSharedKeyOf(const std::string& key, bool wpa2) {
    StorePreSharedKey(profile_, key, wpa2);
  }
  EapSettings EapSettingsForChosenMethod() const;
  void StoreEap(const EapSettings& settings) { StoreEapSettings(profile_, settings); }

 private:
  Profile& profile_;
  SecurityMethod method_ = SecurityMethod::kNone;
  int eapItem_ = kEapItemTls;
};
