// The resource numbers of the windows, pages, dialogs and their controls.
// Each is its widget's objectName, so the code that builds a window and the
// tests that find its controls both name them from here. Numbers are unique
// within one window or dialog only: the same number names different controls
// in different dialogs.
#pragma once

#include <array>

namespace ids {

// The pair every editor dialog ends with.
inline constexpr const char* kOk = "1";
// kOk and kCancel sit outside every window's namespace, and no control listed below uses "1" or
// "2", so a test can look for them in any editor dialog.
inline constexpr const char* kCancel = "2";

namespace main_window {
// Every value is a decimal number held as text because it is compared with a widget's objectName,
// not used as an integer. kWindow names the window itself; the others name its controls, its tray
// menu and three menu commands.
inline constexpr const char* kWindow = "229";
inline constexpr const char* kLogo = "1000";
inline constexpr const char* kAdapterCaption = "1001";
inline constexpr const char* kAdapters = "1002";
inline constexpr const char* kPages = "1103";
inline constexpr const char* kPrivacyIcon = "1032";
inline constexpr const char* kSignalCaption = "1003";
inline constexpr const char* kSignalBar = "1005";
inline constexpr const char* kLinkCaption = "1004";
inline constexpr const char* kLinkBar = "1006";
inline constexpr const char* kRadio = "1020";
// The tray menu and the three commands share the objectName space with the window's controls, so
// their numbers must differ from every other name in this namespace.
inline constexpr const char* kTrayMenu = "246";
inline constexpr const char* kAboutCommand = "32775";
inline constexpr const char* kAutoRunCommand = "32776";
inline constexpr const char* kExitCommand = "57665";
}  // namespace main_window

// The window's boxes about where profile keys are kept: ours, so named
// rather than numbered.
namespace keyring_offer {
// Plain words rather than numbers, so they can never match a numbered name in the same window.
inline constexpr const char* kNotice = "keyringNotice";
inline constexpr const char* kMoveOffer = "keyringMoveOffer";
}  // namespace keyring_offer

namespace status_page {
// kTxLinkSpeed here and kUserName in leap_dialog are both "1014"; that is allowed only because
// they live in different windows, so code must always pick the name through its window's
// namespace.
inline constexpr const char* kPage = "107";
inline constexpr const char* kSsid = "1364";
inline constexpr const char* kBssid = "1031";
inline constexpr const char* kChannel = "1033";
inline constexpr const char* kTxLinkSpeed = "1014";
inline constexpr const char* kRxLinkSpeed = "1018";
inline constexpr const char* kTxThroughput = "1021";
inline constexpr const char* kRxThroughput = "1023";
inline constexpr const char* kDomain = "1039";
inline constexpr const char* kIpAddress = "1041";
inline constexpr const char* kResetCard = "1086";
}  // namespace status_page

namespace profile_page {
inline constexpr const char* kPage = "231";
inline constexpr const char* kProfiles = "1040";
inline constexpr const char* kActiveList = "1067";
inline constexpr const char* kNew = "1046";
inline constexpr const char* kModify = "1042";
inline constexpr const char* kDelete = "1044";
inline constexpr const char* kAddToActive = "1048";
inline constexpr const char* kRemoveFromActive = "1050";
inline constexpr const char* kMoveUp = "1052";
inline constexpr const char* kMoveDown = "1054";
inline constexpr const char* kArrowsPicture = "1362";
inline constexpr const char* kInfrastructure = "1062";
inline constexpr const char* kAdHoc = "1065";
inline constexpr const char* kUndo = "1056";
inline constexpr const char* kUndoPicture = "1363";
inline constexpr const char* kApply = "1059";
// Ours, without a resource number.
inline constexpr const char* kTransferMenu = "profileTransferMenu";
// The transfer menu and these three dialogs carry word names; kExportDialog also exists in
// about_page with another value, so only the namespace tells them apart.
inline constexpr const char* kExportDialog = "exportProfilesDialog";
inline constexpr const char* kImportDialog = "importProfilesDialog";
inline constexpr const char* kShareDialog = "shareQrDialog";
}  // namespace profile_page

namespace site_survey_page {
inline constexpr const char* kPage = "232";
inline constexpr const char* kList = "1233";
inline constexpr const char* kProgress = "1088";
inline constexpr const char* kHint = "1091";
inline constexpr const char* kScan = "1034";
// Ours, without a resource number.
inline constexpr const char* kChannelView = "channelView";
// Word names beside the numbered scan controls, so they cannot match a numbered control on this
// page.
inline constexpr const char* kChannelsToggle = "channelsToggle";
}  // namespace site_survey_page

namespace about_page {
inline constexpr const char* kPage = "233";
inline constexpr const char* kDriverGroup = "1068";
inline constexpr const char* kDriverVersion = "1104";
inline constexpr const char* kDriverDate = "1105";
inline constexpr const char* kUtilityGroup = "1069";
inline constexpr const char* kUtilityVersion = "1106";
inline constexpr const char* kUtilityDate = "1108";
inline constexpr const char* kLibraryVersion = "1109";
inline constexpr const char* kLibraryVersionCaption = "1076";
inline constexpr const char* kCardGroup = "1070";
inline constexpr const char* kMacAddress = "1110";
inline constexpr const char* kSignalGraph = "1084";
inline constexpr const char* kLinkGraph = "1087";
// The graph menu and its export dialog carry word names while the graphs themselves keep numbers.
inline constexpr const char* kGraphMenu = "linkGraphMenu";
inline constexpr const char* kExportDialog = "exportLinkHistoryDialog";
}  // namespace about_page

namespace profile_editor {
// kDialog names the editor dialog itself; kProfileName and kPages are controls inside it.
inline constexpr const char* kDialog = "240";
inline constexpr const char* kProfileName = "1064";
inline constexpr const char* kPages = "1114";
}  // namespace profile_editor

namespace general_page {
inline constexpr const char* kPage = "234";
// Differs from status_page's kSsid ("1364"): same name, different window, different control.
inline constexpr const char* kSsid = "1029";
inline constexpr const char* kPickSsid = "1057";
inline constexpr const char* kNetworkType = "1115";
}  // namespace general_page

namespace security_page {
inline constexpr const char* kPage = "236";
// The four security choices are separate controls; their numbers do not follow the order they are
// listed in.
inline constexpr const char* kWpaEap = "1117";
inline constexpr const char* kWpaPsk = "1116";
inline constexpr const char* kWep = "1112";
inline constexpr const char* kNone = "1111";
inline constexpr const char* kEapType = "1118";
inline constexpr const char* kConfigure = "1113";
}  // namespace security_page

namespace available_ssid_dialog {
inline constexpr const char* kDialog = "237";
inline constexpr const char* kList = "1060";
inline constexpr const char* kRefresh = "1075";
}  // namespace available_ssid_dialog

namespace wep_key_dialog {
inline constexpr const char* kDialog = "238";
inline constexpr const char* kFormat = "1043";
inline constexpr const char* kKeyIndex = "1045";
inline constexpr const char* kPassphrase = "1357";
inline constexpr const char* kBitSize = "1358";
// kKeys and kKeySizes are parallel: index i names the i-th key field and its size control, for
// indices 0 to 3, so one loop can reach both.
inline constexpr std::array<const char*, 4> kKeys = {"1047", "1049", "1051", "1053"};
inline constexpr std::array<const char*, 4> kKeySizes = {"1055", "1058", "1061", "1063"};
}  // namespace wep_key_dialog

namespace pre_shared_key_dialog {
inline constexpr const char* kDialog = "241";
// "1361" is the kWpa2 name in this dialog and in the LEAP, TLS and PEAP dialogs, so a test finds
// the WPA2 control by the same name in each.
inline constexpr const char* kKey = "1119";
inline constexpr const char* kWpa2 = "1361";
}  // namespace pre_shared_key_dialog

namespace leap_dialog {
inline constexpr const char* kDialog = "243";
inline constexpr const char* kUserName = "1014";
inline constexpr const char* kPassword = "1120";
inline constexpr const char* kConfirmation = "1122";
inline constexpr const char* kWpa2 = "1361";
}  // namespace leap_dialog

namespace tls_dialog {
inline constexpr const char* kDialog = "244";
// kAuthority, kDomain and kLoginName have different numbers here and in peap_dialog ("1132",
// "1090", "1130"), so the dialog's namespace must be used, not a shared guess.
inline constexpr const char* kAuthority = "1131";
inline constexpr const char* kCertificates = "1124";
inline constexpr const char* kIssuedTo = "1126";
inline constexpr const char* kIssuedBy = "1127";
inline constexpr const char* kExpiryDate = "1128";
inline constexpr const char* kFriendlyName = "1129";
inline constexpr const char* kDomain = "1125";
inline constexpr const char* kLoginName = "1015";
inline constexpr const char* kWpa2 = "1361";
}  // namespace tls_dialog

namespace peap_dialog {
inline constexpr const char* kDialog = "245";
inline constexpr const char* kAuthority = "1132";
inline constexpr const char* kUserName = "1016";
inline constexpr const char* kPassword = "1121";
inline constexpr const char* kConfirmation = "1123";
inline constexpr const char* kDomain = "1090";
inline constexpr const char* kLoginName = "1130";
// Only the PEAP dialog has an inner-method control.
inline constexpr const char* kInnerMethod = "1133";
inline constexpr const char* kWpa2 = "1361";
}  // namespace peap_dialog

}  // namespace ids
