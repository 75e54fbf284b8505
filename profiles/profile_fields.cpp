/*
 * Builds the one constant table of profile rows, in blob order, that packing, unpacking, the
 * library's field list and the text checks all read. Each row holds a name, offset, size and type,
 * plus function pointers made from templates over member pointers. Text rows get a function
 * returning a reference to the profile's string. Number rows get a pack function and, unless the
 * value is only derived, an unpack function. A compile-time walk proves that the rows tile the
 * blob and match the secret-field list, and the lookups at the end search the table by name.
 */
#include "profiles/profile_fields.h"

#include <array>

#include "nic/wlan_api.h"

namespace {

// Each instantiation is a separate plain function without captures, so one generic accessor gives
// every member its own function pointer, which a constexpr table can hold.
template <std::string Profile::*Member>
std::string& TextOf(Profile& profile) {
  return profile.*Member;
}

template <size_t Index>
std::string& KeyOf(Profile& profile) {
  return profile.Keys[Index];
}

template <uint32_t Profile::*Member>
uint32_t NumberOf(const Profile& profile) {
  return profile.*Member;
}

template <uint32_t Profile::*Member>
void SetNumber(Profile& profile, uint32_t value) {
  profile.*Member = value;
}

// Array rows take both the member and the index as template arguments, so DNS3 becomes its own
// pair of functions working on element 2.
template <std::array<uint32_t, 8> Profile::*Member, size_t Index>
uint32_t ElementOf(const Profile& profile) {
  return (profile.*Member)[Index];
}

template <std::array<uint32_t, 8> Profile::*Member, size_t Index>
void SetElement(Profile& profile, uint32_t value) {
  (profile.*Member)[Index] = value;
}

constexpr ProfileField Text(std::string_view name, uint32_t offset, uint32_t size,
                            std::string& (*text)(Profile&)) {
  ProfileField field;
  field.name = name;
  field.offset = offset;
  field.size = size;
  field.type = WLAN_FIELD_TYPE_TEXT;
  field.text = text;
  return field;
}

// Number rows always take 4 bytes. A null unpack makes a row write-only, as WepReq is, because
// UnpackProfile checks for it before calling.
constexpr ProfileField Number(std::string_view name, uint32_t offset,
                              uint32_t (*pack)(const Profile&),
                              void (*unpack)(Profile&, uint32_t)) {
  ProfileField field;
  field.name = name;
  field.offset = offset;
  field.size = 4;
  field.type = WLAN_FIELD_TYPE_NUMBER;
  field.pack = pack;
  field.unpack = unpack;
  return field;
}

template <uint32_t Profile::*Member>
constexpr ProfileField Plain(std::string_view name, uint32_t offset) {
  return Number(name, offset, &NumberOf<Member>, &SetNumber<Member>);
}

template <std::array<uint32_t, 8> Profile::*Member, size_t Index>
constexpr ProfileField Element(std::string_view name, uint32_t offset) {
  return Number(name, offset, &ElementOf<Member, Index>, &SetElement<Member, Index>);
}

// The power mode travels as 1 or 2; every other mode means "constantly awake".
constexpr uint32_t PowerSaveCode(uint32_t mode) { return mode == 1 || mode == 2 ? mode : 0; }

// WepReq: the card's key-length code, from the default key's length in bits
// (a key typed as text has two hex digits per character).
uint32_t WepRequirement(const Profile& profile) {
  // A key typed as text counts two hex digits per character. So 5 characters give 10 digits, 40
  // bits and code 2, and 13 characters or 26 hex digits give 104 bits and code 6. Any other
  // length, empty included, gives 0.
  const size_t hexDigits = profile.DefaultKeys.size() * (profile.IsAlpha ? 2 : 1);
  switch (hexDigits * 4) {
    case 40:
      return 2;
    case 104:
      return 6;
    default:
      return 0;
  }
}

constexpr ProfileField DefaultKeysRow() {
  ProfileField field = Text("DefaultKeys", 740, 64, &TextOf<&Profile::DefaultKeys>);
  // Without privacy the default key is neither stored nor overwritten.
  field.present = [](const Profile& p) { return p.IsUsePrivacy != 0; };
  return field;
}

// Some rows convert values. NetworkType unpacks any nonzero value as 1. PSMode turns everything
// but 1 or 2 into 0 in both directions. DefaultKeyId is stored plus one and read back minus one,
// so a stored 0 becomes 255 in the uint8_t.
constexpr std::array<ProfileField, kCommonFieldCount + kChipFieldCount> kFields = {{
    // Common part.
    Text("ProfileName", 0, 64, &TextOf<&Profile::ProfileName>),
    Plain<&Profile::bLinkAnyNet>("bLinkAnyNet", 64),
    Plain<&Profile::bChangeCurrentIP>("bChangeCurrentIP", 68),
    Plain<&Profile::b8021XEnabled>("b8021XEnabled", 72),
    Plain<&Profile::bWPAEnabled>("bWPAEnabled", 76),
    Plain<&Profile::EAPType>("EAPType", 80),
    Plain<&Profile::EAPPhase2>("EAPPhase2", 84),
    Text("PSKKey", 88, 64, &TextOf<&Profile::PSKKey>),
    Text("UserCertificateName", 152, 64, &TextOf<&Profile::UserCertificateName>),
    Text("CAName", 216, 64, &TextOf<&Profile::CAName>),
    Text("DomainName", 280, 64, &TextOf<&Profile::DomainName>),
    Text("LoginName", 344, 64, &TextOf<&Profile::LoginName>),
    Text("UserName", 408, 64, &TextOf<&Profile::UserName>),
    Text("WPAPassword", 472, 64, &TextOf<&Profile::WPAPassword>),
    Element<&Profile::DNS, 0>("DNS1", 536),
    Element<&Profile::DNS, 1>("DNS2", 540),
    Element<&Profile::DNS, 2>("DNS3", 544),
    Element<&Profile::DNS, 3>("DNS4", 548),
    Element<&Profile::DNS, 4>("DNS5", 552),
    Element<&Profile::DNS, 5>("DNS6", 556),
    Element<&Profile::DNS, 6>("DNS7", 560),
    Element<&Profile::DNS, 7>("DNS8", 564),
    Element<&Profile::IP, 0>("IP1", 568),
    Element<&Profile::IP, 1>("IP2", 572),
    Element<&Profile::IP, 2>("IP3", 576),
    Element<&Profile::IP, 3>("IP4", 580),
    Element<&Profile::IP, 4>("IP5", 584),
    Element<&Profile::IP, 5>("IP6", 588),
    Element<&Profile::IP, 6>("IP7", 592),
    Element<&Profile::IP, 7>("IP8", 596),
    Element<&Profile::IPMask, 0>("IPMask1", 600),
    Element<&Profile::IPMask, 1>("IPMask2", 604),
    Element<&Profile::IPMask, 2>("IPMask3", 608),
    Element<&Profile::IPMask, 3>("IPMask4", 612),
    Element<&Profile::IPMask, 4>("IPMask5", 616),
    Element<&Profile::IPMask, 5>("IPMask6", 620),
    Element<&Profile::IPMask, 6>("IPMask7", 624),
    Element<&Profile::IPMask, 7>("IPMask8", 628),
    Element<&Profile::Gateway, 0>("Gateway1", 632),
    Element<&Profile::Gateway, 1>("Gateway2", 636),
    Element<&Profile::Gateway, 2>("Gateway3", 640),
    Element<&Profile::Gateway, 3>("Gateway4", 644),
    Element<&Profile::Gateway, 4>("Gateway5", 648),
    Element<&Profile::Gateway, 5>("Gateway6", 652),
    Element<&Profile::Gateway, 6>("Gateway7", 656),
    Element<&Profile::Gateway, 7>("Gateway8", 660),
    Plain<&Profile::DHCPEnabled>("DHCPEnabled", 664),
    Plain<&Profile::IPSettingEnabled>("IPSettingEnabled", 668),
    // Chip part.
    Text("SSID", 672, 32, &TextOf<&Profile::SSID>),
    Number("NetworkType", 704, &NumberOf<&Profile::NetworkType>,
           [](Profile& p, uint32_t v) { p.NetworkType = v != 0 ? 1 : 0; }),
    Number(
        "Channel", 708,
        // Sign-extended, as the driver reads it as a signed char.
        [](const Profile& p) {
          // Casting through int8_t and then int32_t sign-extends, so channel 200 (0xC8) packs as
          // 0xFFFFFFC8. Unpacking keeps only the low byte, so it reads back as 200.
          return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(p.Channel)));
        },
        [](Profile& p, uint32_t v) { p.Channel = static_cast<uint8_t>(v); }),
    Number(
        "DataRate", 712, [](const Profile& p) { return uint32_t{p.DataRate}; },
        [](Profile& p, uint32_t v) { p.DataRate = static_cast<uint8_t>(v); }),
    Number(
        "PSMode", 716, [](const Profile& p) { return PowerSaveCode(p.PowerMode); },
        [](Profile& p, uint32_t v) { p.PowerMode = PowerSaveCode(v); }),
    Plain<&Profile::FragThresh>("FragThresh", 720),
    Plain<&Profile::RTSThresh>("RTSThresh", 724),
    Plain<&Profile::IsUsePrivacy>("IsUsePrivacy", 728),
    Number(
        "DefaultKeyId", 732, [](const Profile& p) { return uint32_t{p.DefaultKeyId} + 1; },
        [](Profile& p, uint32_t v) { p.DefaultKeyId = static_cast<uint8_t>(v - 1); }),
    Plain<&Profile::IsAlpha>("IsAlpha", 736),
    DefaultKeysRow(),
    Number("WepReq", 804, &WepRequirement, nullptr),
    Plain<&Profile::AuthenMode>("AuthenMode", 808),
    Plain<&Profile::EncryptionStatus>("EncryptionStatus", 812),
    Plain<&Profile::WirelessMode>("WirelessMode", 816),
    Plain<&Profile::WMMQosSupport>("WMMQosSupport", 820),
    Plain<&Profile::WorldCodeEnabled>("WorldCodeEnabled", 824),
    Plain<&Profile::RegionCode>("RegionCode", 828),
    Text("key1", 832, 64, &KeyOf<0>),
    Text("key2", 896, 64, &KeyOf<1>),
    Text("key3", 960, 64, &KeyOf<2>),
    Text("key4", 1024, 64, &KeyOf<3>),
    Plain<&Profile::IsUsePassphrase>("IsUsePassphrase", 1088),
    Plain<&Profile::WEPPassphraseKeyBit>("WEPPassphraseKeyBit", 1092),
    Text("WEPPassphrase", 1096, 64, &TextOf<&Profile::WEPPassphrase>),
}};

// Rows follow each other without gap or overlap, each part ends where the
// blob layout says, every row can move its value both ways, and every name
// fits the library's 32-byte name with its terminator.
constexpr bool RowsTileTheBlob() {
  // next is where the following row must start. Adding each size in turn checks contiguity without
  // a second layout table.
  uint32_t next = 0;
  size_t secrets = 0;
  for (size_t i = 0; i < kFields.size(); ++i) {
    const ProfileField& field = kFields[i];
    if (field.offset != next || field.name.empty() || field.name.size() > 31) return false;
    if (field.type == WLAN_FIELD_TYPE_TEXT && field.text == nullptr) return false;
    // PackProfile calls pack without testing it, so a number row without pack would be a null
    // call. A missing unpack is allowed because UnpackProfile checks for it.
    if (field.type == WLAN_FIELD_TYPE_NUMBER && (field.size != 4 || field.pack == nullptr)) {
      return false;
    }
    // A secret is always text, so that a log can name it and leave it out.
    if (IsSecretField(field.name)) {
      if (field.type != WLAN_FIELD_TYPE_TEXT) return false;
      // The count is compared with the list's size at the end, so a listed secret name that
      // matches no row leaves the count short and fails the check.
      ++secrets;
    }
    next += field.size;
    // This test runs once, after the last common row (i = kCommonFieldCount - 1), where the
    // running offset must equal kCommonBlobSize for the chip part to start at its fixed place.
    if (i + 1 == static_cast<size_t>(kCommonFieldCount) && next != kCommonBlobSize) return false;
  }
  // Every secret the library is told of names a row, so none is missed by a misspelling.
  return next == kProfileBlobSize && secrets == kSecretProfileFields.size();
}
// Any failing row stops the build, so a malformed table never reaches packing or the library.
static_assert(RowsTileTheBlob(), "profile field rows must tile the 672 + 488 byte blob");

}  // namespace

std::span<const ProfileField> ProfileFields() { return kFields; }

// Returns the byte size of the text row with this name. An unknown name and a number row both give
// 0, so the result alone cannot tell them apart.
size_t TextFieldBytes(std::string_view name) {
  for (const ProfileField& field : kFields) {
    if (field.name == name && field.type == WLAN_FIELD_TYPE_TEXT) return field.size;
  }
  return 0;
}

// Checks the text rows in table order and reports only the first problem, either a text longer
// than its row or one holding a NUL byte. A text exactly the row size passes, such as a 32-byte
// SSID. The message names the row and its size, never the text, so a secret's content does not
// appear in it. The profile is non-const because the row accessors take Profile&.
std::optional<std::string> TextThatDoesNotFit(Profile& profile) {
  for (const ProfileField& field : kFields) {
    if (field.type != WLAN_FIELD_TYPE_TEXT) continue;
    const std::string& text = field.text(profile);
    if (text.size() > field.size)
      return std::string(field.name) + " is longer than " + std::to_string(field.size) + " bytes";
    if (text.find('\0') != std::string::npos) return std::string(field.name) + " holds a NUL byte";
  }
  return std::nullopt;
}
