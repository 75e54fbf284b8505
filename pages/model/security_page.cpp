/*
 * Keeps the Security page's method and EAP list item in step with the edited profile, which it
 * holds by reference and changes in place. Show reads both from the profile, and Choose turns the
 * privacy flag on or off. Leave checks the choice and may reset the security. The dialog getters
 * map the choice to a details dialog and its data.
 */
#include "pages/model/security_page.h"

void SecurityPageModel::Show() {
  // The EAP item falls back to TLS unless the profile's method is WPA-EAP.
  eapItem_ = kEapItemTls;
  method_ = ShownSecurityMethod(profile_);
  if (method_ == SecurityMethod::kWpaEap) eapItem_ = EapItemOf(profile_.EAPType);
}

void SecurityPageModel::Choose(SecurityMethod method) {
  method_ = method;
  const uint32_t eapType = profile_.EAPType;
  switch (method) {
    case SecurityMethod::kWpaEap:
      // Privacy is on only when the stored EAP type fits the method: any type but none or PSK for
      // WPA-EAP, the PSK type for WPA-PSK, none for WEP. kNone leaves the flag alone until Leave
      // resets the security.
      profile_.IsUsePrivacy = eapType != kEapNone && eapType != kEapPreSharedKey ? 1 : 0;
      break;
    case SecurityMethod::kWpaPsk:
      profile_.IsUsePrivacy = eapType == kEapPreSharedKey ? 1 : 0;
      break;
    case SecurityMethod::kWep:
      profile_.IsUsePrivacy = eapType == kEapNone ? 1 : 0;
      break;
    case SecurityMethod::kNone:
      break;
  }
}

std::optional<std::string> SecurityPageModel::Leave() {
  if (auto message = CheckSecurityPage(method_, eapItem_, profile_)) return message;
  // The check runs first, so a failed check leaves the profile as it was.
  if (method_ == SecurityMethod::kNone) ResetSecurity(profile_);
  return std::nullopt;
}

EapMethod SecurityPageModel::ChosenEapMethod() const {
  return static_cast<EapMethod>(EapTypeOfItem(eapItem_));
}

SecurityDialog SecurityPageModel::ConfigureDialog() const {
  switch (method_) {
    case SecurityMethod::kWpaEap:
      switch (ChosenEapMethod()) {
        case EapMethod::Tls:
          return SecurityDialog::kTls;
        case EapMethod::Peap:
          return SecurityDialog::kPeap;
        case EapMethod::Ttls:
          return SecurityDialog::kTtls;
        case EapMethod::Leap:
          return SecurityDialog::kLeap;
      }
      // An EAP method outside the four cases falls through to the WEP keys dialog, as WEP and None
      // do.
      break;
    case SecurityMethod::kWpaPsk:
      return SecurityDialog::kPreSharedKey;
    case SecurityMethod::kWep:
    case SecurityMethod::kNone:
      break;
  }
  return SecurityDialog::kWepKeys;
}

WepKeySet SecurityPageModel::WepKeysForDialog() const {
  WepKeySet set;
  set.DefaultKeyId = profile_.DefaultKeyId;
  set.Passphrase = profile_.WEPPassphrase;
  set.Keys = profile_.Keys;
  set.IsUsePassphrase = profile_.IsUsePassphrase;
  set.IsAlpha = profile_.IsAlpha;
  return set;
}

EapSettings SecurityPageModel::EapSettingsForChosenMethod() const {
  return EapSettingsForDialog(profile_, ChosenEapMethod());
}
