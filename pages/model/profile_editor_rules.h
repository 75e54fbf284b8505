// What the profile editor checks before it lets a profile go: the name, the
// General page and the Security page. Each check answers the message to show,
// or nothing when the page may be left.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "profiles/profile.h"

inline constexpr const char* kInvalidProfileNameMessage = "Invalid Profile Name";
inline constexpr const char* kDuplicatedProfileMessage = "Duplicated Profile.";
inline constexpr const char* kNullAdhocSsidMessage =
    "NULL SSID is not allowed, when apply Adhoc mode.";
inline constexpr const char* kInvalidConfigurationMessage =
    "Invalid configuration. \nPlease check!";
inline constexpr const char* kInvalidUserNameMessage = "Invalid User Name!";
inline constexpr const char* kInvalidPasswordMessage = "Invalid Pasword!";
inline constexpr const char* kPasswordMismatchMessage = "Password doesn't match.";
inline constexpr const char* kNoCertificateMessage = "Please assign a certificate.";
inline constexpr const char* kInvalidLoginNameMessage = "Invalid Login Name!";

// The Security page's four radio buttons.
enum class SecurityMethod { kWpaEap, kWpaPsk, kWep, kNone };

// EAP list items; item 3 stands for the method of the "Leap Property" dialog.
inline constexpr int kEapItemTls = 0;
inline constexpr int kEapItemPeap = 1;
inline constexpr int kEapItemTtls = 2;
inline constexpr int kEapItemLeap = 3;

// The button the Security page shows for a profile.
SecurityMethod ShownSecurityMethod(const Profile& profile);
// The EAP item of an EAPType code; codes without an item give item 0.
int EapItemOf(uint32_t eapType);
// The EAPType code an EAP item stands for.
uint32_t EapTypeOfItem(int item);

// `checkDuplicate`: the editor is new, or the profile is not the one applied
// last; then the last applied profile's name may not be taken.
std::optional<std::string> CheckProfileName(std::string_view name, bool checkDuplicate,
                                            std::string_view lastAppliedName);

std::optional<std::string> CheckGeneralPage(std::string_view ssid, bool adHoc);

// A method only passes after its details were configured. Leaving with
// "None" passes; the caller then resets the profile's security.
std::optional<std::string> CheckSecurityPage(SecurityMethod method, int eapItem,
                                             const Profile& profile);

// The PEAP/TTLS and LEAP dialogs: a user name, a password, and the same
// password typed again (compared exactly).
std::optional<std::string> CheckEapCredentials(std::string_view userName, std::string_view password,
                                               std::string_view confirmation);

// The same check, also naming the field the dialog puts the focus on.
enum class CredentialField { kUserName, kPassword, kConfirmation };
struct CredentialFault {
  std::string message;
  CredentialField field = CredentialField::kUserName;
};
std::optional<CredentialFault> FindCredentialFault(std::string_view userName,
                                                   std::string_view password,
                                                   std::string_view confirmation);

// The TLS dialog: a certificate chosen, and a login name.
std::optional<std::string> CheckTlsSelection(bool certificateChosen, std::string_view loginName);
