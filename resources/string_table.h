// The program's string table: every text the windows show, by resource id,
// exactly as the program has always spelled them.
#pragma once

#include <string>
#include <string_view>

namespace strings {
inline constexpr int kCaption = 103;  // "802.11 Wireless LAN Card Utility"
inline constexpr int kDisconnect = 104;
inline constexpr int kConnected = 105;
inline constexpr int kExcellent = 106;
inline constexpr int kGood = 108;
inline constexpr int kFair = 109;
inline constexpr int kSignalFormat = 110;  // "Signal %s"
inline constexpr int kDisableRadio = 111;
inline constexpr int kEnableRadio = 112;
inline constexpr int kNoSignal = 114;
inline constexpr int kSsidPrefix = 115;  // "SSID : "
inline constexpr int kSignalStrength = 166;
inline constexpr int kLinkQuality = 167;

// Texts of the Site Survey and Profile pages. Only their wording is known, so
// the ids are this program's own.
inline constexpr int kSiteSurveyColumns = 2001;  // "SSID,80;BSSID,80;..."
inline constexpr int kEncryptionNone = 2002;
inline constexpr int kEncryptionWep = 2003;
inline constexpr int kEncryptionWpa = 2004;
inline constexpr int kEncryptionWpaPsk = 2005;
inline constexpr int kEncryptionWpa2 = 2006;
inline constexpr int kEncryptionWpa2Psk = 2007;
inline constexpr int kInfrastructure = 2008;
inline constexpr int kAdHoc = 2009;
inline constexpr int kProfileColumns = 2010;  // headings separated by "\n"
inline constexpr int kPrivacyOn = 2011;
inline constexpr int kPrivacyOff = 2012;
inline constexpr int kNoInfrastructureProfile = 2013;
inline constexpr int kNoAdhocProfile = 2014;
inline constexpr int kDeleteProfileQuestion = 2015;
inline constexpr int kApplyActiveListQuestion = 2016;
inline constexpr int kProfileNotSaved = 2017;
inline constexpr int kProfileNotRemoved = 2018;
inline constexpr int kActiveListNotSaved = 2019;
inline constexpr int kEncryptionWpa3Sae = 2020;
inline constexpr int kEncryptionOwe = 2021;
}  // namespace strings

// The text of `id`; empty for an id the table does not hold.
std::string_view LoadResourceString(int id);

// `format` with its one "%s" replaced by `argument`.
std::string FormatResourceString(int id, std::string_view argument);
