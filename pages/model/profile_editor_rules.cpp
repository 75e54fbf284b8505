/*
 * Pure checks and mappings for the profile editor: which security button a profile shows, how EAP
 * list items and EAPType codes convert, and the per-page checks that return the message to show or
 * nullopt.
 */
#include "pages/model/profile_editor_rules.h"

#include "nic/ndis.h"

SecurityMethod ShownSecurityMethod(const Profile& profile) {
  // With privacy off the AuthenMode is ignored; with it on, any mode other than the four WPA ones
  // shows as WEP.
  if (profile.IsUsePrivacy == 0) return SecurityMethod::kNone;
  switch (profile.AuthenMode) {
    case ndis::Ndis802_11AuthModeWPA:
    case ndis::Ndis802_11AuthModeWPA2:
      return SecurityMethod::kWpaEap;
    case ndis::Ndis802_11AuthModeWPAPSK:
    case ndis::Ndis802_11AuthModeWPA2PSK:
      return SecurityMethod::kWpaPsk;
    default:
      return SecurityMethod::kWep;
  }
}

int EapItemOf(uint32_t eapType) {
  switch (eapType) {
    case 3:
      return kEapItemTls;
    case 2:
      return kEapItemPeap;
    case 4:
      return kEapItemTtls;
    case 1:
      return kEapItemLeap;
    default:
      // Unknown codes fall to the TLS item, and EapTypeOfItem maps that back to 3, so an unknown
      // code does not survive a round trip.
      return kEapItemTls;
  }
}

uint32_t EapTypeOfItem(int item) {
  switch (item) {
    case kEapItemPeap:
      return 2;
    case kEapItemTtls:
      return 4;
    case kEapItemLeap:
      return 1;
    default:
      return 3;
  }
}

std::optional<std::string> CheckProfileName(std::string_view name, bool checkDuplicate,
                                            std::string_view lastAppliedName) {
  if (name.empty()) return kInvalidProfileNameMessage;
  // This comparison is exact, byte for byte, unlike the ASCII-case-free match of ReplacedProfile.
  if (checkDuplicate && name == lastAppliedName) return kDuplicatedProfileMessage;
  return std::nullopt;
}

std::optional<std::string> CheckGeneralPage(std::string_view ssid, bool adHoc) {
  // An empty SSID passes for infrastructure.
  if (ssid.empty() && adHoc) return kNullAdhocSsidMessage;
  return std::nullopt;
}

std::optional<std::string> CheckSecurityPage(SecurityMethod method, int eapItem,
                                             const Profile& profile) {
  bool passes = true;
  switch (method) {
    case SecurityMethod::kWpaEap:
      // The profile's EAPType must equal the item selected now, so picking another item without
      // configuring it fails.
      passes = profile.IsUsePrivacy != 0 && profile.bWPAEnabled != 0 &&
               profile.EAPType == EapTypeOfItem(eapItem);
      break;
    case SecurityMethod::kWpaPsk:
      passes = profile.IsUsePrivacy != 0 && profile.bWPAEnabled != 0;
      break;
    case SecurityMethod::kWep:
      // WEP needs WPA off and at least one default key.
      passes =
          profile.IsUsePrivacy != 0 && profile.bWPAEnabled == 0 && !profile.DefaultKeys.empty();
      break;
    case SecurityMethod::kNone:
      break;
  }
  if (!passes) return kInvalidConfigurationMessage;
  return std::nullopt;
}

std::optional<std::string> CheckEapCredentials(std::string_view userName, std::string_view password,
                                               std::string_view confirmation) {
  if (auto fault = FindCredentialFault(userName, password, confirmation)) return fault->message;
  return std::nullopt;
}

std::optional<CredentialFault> FindCredentialFault(std::string_view userName,
                                                   std::string_view password,
                                                   std::string_view confirmation) {
  // Checks run in order and the first failure wins: an empty password with an empty confirmation
  // reports the password, not a mismatch.
  if (userName.empty()) return CredentialFault{kInvalidUserNameMessage, CredentialField::kUserName};
  if (password.empty()) return CredentialFault{kInvalidPasswordMessage, CredentialField::kPassword};
  if (password != confirmation)
    return CredentialFault{kPasswordMismatchMessage, CredentialField::kConfirmation};
  return std::nullopt;
}

std::optional<std::string> CheckTlsSelection(bool certificateChosen, std::string_view loginName) {
  // The certificate is checked before the login name.
  if (!certificateChosen) return kNoCertificateMessage;
  if (loginName.empty()) return kInvalidLoginNameMessage;
  return std::nullopt;
}
