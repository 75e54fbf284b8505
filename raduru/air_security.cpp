/*
 * Works out what security a network offers and compares it with a profile's modes.
 * AirSecurityOfElements walks received elements and reads the key-management suites of the first
 * RSN element and the first WPA vendor element. AirSecurityOfNetwork derives the same flags from a
 * scenario entry. SecurityFits decides whether a profile's authentication mode and encryption
 * status can join at all, and SecurityMismatchSentence names both sides in words.
 */
#include "raduru/air_security.h"

#include <algorithm>

#include "model/information_elements.h"
#include "nic/ndis.h"

namespace raduru {
namespace {

constexpr uint8_t kElementRsn = 48;
constexpr uint8_t kElementVendor = 221;
constexpr uint16_t kCapabilityPrivacy = 0x0010;
constexpr uint8_t kOuiRsn[3] = {0x00, 0x0F, 0xAC};
constexpr uint8_t kOuiWpa[3] = {0x00, 0x50, 0xF2};
constexpr uint8_t kWpaVendorType = 1;
// Every suite selector is four bytes: three OUI bytes and a type.
constexpr size_t kSelector = 4;

// AKM suite types (IEEE 802.11 table 9-151); WPA's vendor suites use 1 and 2 alike.
constexpr uint8_t kAkm8021X = 1;
constexpr uint8_t kAkmPskSuite = 2;
constexpr uint8_t kAkmFt8021X = 3;
constexpr uint8_t kAkmFtPsk = 4;
constexpr uint8_t kAkm8021XSha256 = 5;
constexpr uint8_t kAkmPskSha256 = 6;
constexpr uint8_t kAkmSae = 8;
constexpr uint8_t kAkmFtSae = 9;
constexpr uint8_t kAkmOwe = 18;

bool IsOui(ByteSpan body, size_t at, const uint8_t (&oui)[3]) {
  return Fits(body, at, 3) && std::equal(oui, oui + 3, body.begin() + static_cast<long>(at));
}

// Skips a counted selector list at `at`; false when it does not fit.
bool SkipList(ByteSpan body, size_t& at) {
  if (!Fits(body, at, 2)) return false;
  const size_t count = ReadU16LE(body, at);
  at += 2;
  // Compared by division, so a large count read from the air cannot overflow. For example, a count
  // of 3 with 10 bytes left fails, because 10 / 4 is 2.
  if (count > (body.size() - at) / kSelector) return false;
  at += count * kSelector;
  return true;
}

// The key-management list of a WPA or RSN body whose version field is at `at`.
void ReadKeyManagement(ByteSpan body, size_t at, const uint8_t (&oui)[3], AirSecurity& air) {
  // Skips the version (2 bytes) and the group cipher (4), then the pairwise list. If any part does
  // not fit, no key-management flag is set, but the caller has already marked the element as seen.
  at += 2 + kSelector;  // version, group cipher
  if (!SkipList(body, at) || !Fits(body, at, 2)) return;
  const size_t count = ReadU16LE(body, at);
  at += 2;
  // Reads only as many selectors as fit, so an overlong count is cut short rather than rejected;
  // selectors under another OUI are skipped.
  for (size_t i = 0; i < count && Fits(body, at, kSelector); ++i, at += kSelector) {
    if (!IsOui(body, at, oui)) continue;
    const uint8_t type = body[at + 3];
    // The flags are or-ed together across both elements, so PSK in WPA and 802.1X in RSN leaves
    // both set.
    air.psk |= type == kAkmPskSuite || type == kAkmFtPsk || type == kAkmPskSha256;
    air.ieee8021x |= type == kAkm8021X || type == kAkmFt8021X || type == kAkm8021XSha256;
    air.sae |= type == kAkmSae || type == kAkmFtSae;
    air.owe |= type == kAkmOwe;
  }
}

bool UsesPsk(uint32_t mode) {
  return mode == ndis::Ndis802_11AuthModeWPAPSK || mode == ndis::Ndis802_11AuthModeWPA2PSK;
}

const char* ProfileWords(uint32_t mode, uint32_t encryption) {
  switch (mode) {
    case ndis::Ndis802_11AuthModeWPA2PSK:
      return "WPA2-PSK";
    case ndis::Ndis802_11AuthModeWPAPSK:
      return "WPA-PSK";
    case ndis::Ndis802_11AuthModeWPA2:
      return "WPA2 with 802.1X";
    case ndis::Ndis802_11AuthModeWPA:
      return "WPA with 802.1X";
    default:
      return encryption == ndis::Ndis802_11WEPEnabled ? "WEP" : "no security";
  }
}

// PSK is named before SAE, OWE and 802.1X, so a network offering both PSK and SAE reads as
// WPA2-PSK. An element with no recognised key management names only the version.
const char* AirWords(const AirSecurity& air) {
  if (air.rsn || air.wpa) {
    const char* version = air.rsn ? "WPA2" : "WPA";
    if (air.psk) return air.rsn ? "WPA2-PSK" : "WPA-PSK";
    if (air.sae) return "WPA3-SAE";
    if (air.owe) return "OWE";
    if (air.ieee8021x) return air.rsn ? "WPA2 with 802.1X" : "WPA with 802.1X";
    return version;
  }
  return air.privacy ? "WEP" : "no security";
}

}  // namespace

AirSecurity AirSecurityOfElements(ByteSpan elements, uint16_t capability) {
  AirSecurity air;
  air.privacy = (capability & kCapabilityPrivacy) != 0;
  ElementIterator walk(elements);
  while (const std::optional<InformationElement> element = walk.Next()) {
    const ByteSpan body = element->body;
    // Later RSN or WPA elements are ignored once the first of their kind has been read.
    if (element->id == kElementRsn && !air.rsn) {
      air.rsn = true;
      ReadKeyManagement(body, 0, kOuiRsn, air);
    } else if (element->id == kElementVendor && !air.wpa && IsOui(body, 0, kOuiWpa) &&
               Fits(body, 3, 1) && body[3] == kWpaVendorType) {
      air.wpa = true;
      ReadKeyManagement(body, 4, kOuiWpa, air);
    }
  }
  return air;
}

AirSecurity AirSecurityOfNetwork(const ScenarioNetwork& network) {
  AirSecurity air;
  // A WPA or RSN entry implies privacy even when the scenario leaves privacy unset.
  air.privacy = network.privacy || network.wpa || network.rsn;
  air.wpa = network.wpa.has_value();
  air.rsn = network.rsn.has_value();
  for (const auto* suites : {&network.wpa, &network.rsn}) {
    if (!*suites) continue;
    for (uint8_t akm : (*suites)->keyManagement) {
      // Only PSK and 802.1X are derived from a scenario entry; sae and owe stay false.
      air.psk |= akm == kAkmPsk;
      air.ieee8021x |= akm == kAkmIeee8021x;
    }
  }
  return air;
}

bool SecurityFits(uint32_t mode, uint32_t encryption, const AirSecurity& air) {
  switch (mode) {
    case ndis::Ndis802_11AuthModeWPA2PSK:
    case ndis::Ndis802_11AuthModeWPA2:
      // WPA2 modes need an RSN element, WPA modes a WPA one; PSK modes then need PSK, the others
      // 802.1X.
      return air.rsn && (UsesPsk(mode) ? air.psk : air.ieee8021x);
    case ndis::Ndis802_11AuthModeWPAPSK:
    case ndis::Ndis802_11AuthModeWPA:
      return air.wpa && (UsesPsk(mode) ? air.psk : air.ieee8021x);
    default:
      // Non-WPA modes: WEP needs the privacy bit and no WPA or RSN element; any other encryption
      // status needs a network without privacy.
      if (encryption == ndis::Ndis802_11WEPEnabled) return air.privacy && !air.wpa && !air.rsn;
      return !air.privacy;
  }
}

std::string SecurityMismatchSentence(const AirSecurity& air, uint32_t mode, uint32_t encryption) {
  return std::string("The network in the air uses ") + AirWords(air) + "; the profile uses " +
         ProfileWords(mode, encryption) + ".";
}

}  // namespace raduru
