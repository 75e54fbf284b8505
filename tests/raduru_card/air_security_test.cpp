// The security a network in the air offers, read from its elements, against
// the profile modes that can join it, and the words a mismatch names them by.
#include "raduru/air_security.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "nic/ndis.h"
#include "tests/raduru_card/nl80211_fixtures.h"

namespace {

using nlfixture::Bytes;
using nlfixture::Element;

// Capability words for the cases: kPrivacy differs from kOpen in one bit (0x10), and with no
// security elements a network carrying it is read as WEP, while one with kOpen is read as no
// security.
constexpr uint16_t kOpen = 0x0401;
constexpr uint16_t kPrivacy = 0x0411;

// An RSN body with CCMP and the given AKM suite types.
Bytes Rsn(std::initializer_list<uint8_t> akms) {
  // Version 1, the group suite and a pairwise count of one followed by that suite; the AKM count
  // that follows is a little-endian 16-bit value, and each AKM is a four-byte suite ending in its
  // type.
  Bytes body = {0x01, 0x00, 0x00, 0x0F, 0xAC, 0x04, 0x01, 0x00, 0x00, 0x0F, 0xAC, 0x04};
  body.push_back(static_cast<uint8_t>(akms.size()));
  body.push_back(0x00);
  for (uint8_t akm : akms) body.insert(body.end(), {0x00, 0x0F, 0xAC, akm});
  return Element(48, body);
}

// A vendor-specific element (221) in the WPA layout: selector and type, version 1, a group suite,
// one pairwise suite, then one AKM suite whose last byte is `akm`.
Bytes Wpa(uint8_t akm) {
  return Element(221, {0x00, 0x50, 0xF2, 0x01, 0x01, 0x00, 0x00, 0x50, 0xF2, 0x02, 0x01,
                       0x00, 0x00, 0x50, 0xF2, 0x02, 0x01, 0x00, 0x00, 0x50, 0xF2, akm});
}

// A profile mode as the card's set requests carry it, and the words the mismatch sentence names it
// by.
struct Profile {
  uint32_t mode;
  uint32_t encryption;
  const char* words;
};
const Profile kOpenProfile{ndis::Ndis802_11AuthModeOpen, ndis::Ndis802_11WEPDisabled,
                           "no security"};
const Profile kWep{ndis::Ndis802_11AuthModeAutoSwitch, ndis::Ndis802_11WEPEnabled, "WEP"};
const Profile kWpaPsk{ndis::Ndis802_11AuthModeWPAPSK, ndis::Ndis802_11Encryption2Enabled,
                      "WPA-PSK"};
const Profile kWpa2Psk{ndis::Ndis802_11AuthModeWPA2PSK, ndis::Ndis802_11Encryption3Enabled,
                       "WPA2-PSK"};
const Profile kWpa2Eap{ndis::Ndis802_11AuthModeWPA2, ndis::Ndis802_11Encryption3Enabled,
                       "WPA2 with 802.1X"};

}  // namespace

TEST(AirSecurity, WhichProfilesFitWhichNetworksAndHowAMismatchIsTold) {
  // Each case gives the security elements and capability of one network, the words the sentence
  // names it by, and the profiles that may join it; an empty `fit` means no profile fits.
  const struct {
    const char* name;
    uint16_t capability;
    Bytes elements;
    const char* words;
    std::vector<Profile> fit;
  } cases[] = {
      {"open", kOpen, {}, "no security", {kOpenProfile}},
      {"WEP", kPrivacy, {}, "WEP", {kWep}},
      {"WPA2-PSK", kPrivacy, Rsn({2}), "WPA2-PSK", {kWpa2Psk}},
      {"WPA2-PSK-SHA256", kPrivacy, Rsn({6}), "WPA2-PSK", {kWpa2Psk}},
      {"WPA2 802.1X", kPrivacy, Rsn({1}), "WPA2 with 802.1X", {kWpa2Eap}},
      {"WPA and WPA2",
       kPrivacy,
       nlfixture::Concat({Wpa(2), Rsn({2})}),
       "WPA2-PSK",
       {kWpaPsk, kWpa2Psk}},
      {"WPA only", kPrivacy, Wpa(2), "WPA-PSK", {kWpaPsk}},
      {"SAE only", kPrivacy, Rsn({8}), "WPA3-SAE", {}},
      {"OWE", kPrivacy, Rsn({18}), "OWE", {}},
      {"SAE first, then PSK", kPrivacy, Rsn({8, 2}), "WPA2-PSK", {kWpa2Psk}},
      // A key-management list longer than its element is read as far as it goes.
      {"cut short",
       kPrivacy,
       Element(48, {0x01, 0x00, 0x00, 0x0F, 0xAC, 0x04, 0x01, 0x00, 0x00, 0x0F, 0xAC, 0x04, 0x09,
                    0x00, 0x00, 0x0F, 0xAC, 0x02}),
       "WPA2-PSK",
       {kWpa2Psk}},
  };
  // Every network is checked against all five profiles, so each absent entry in `fit` is an
  // expected refusal.
  for (const auto& c : cases) {
    const raduru::AirSecurity air = raduru::AirSecurityOfElements(c.elements, c.capability);
    for (const Profile& profile : {kOpenProfile, kWep, kWpaPsk, kWpa2Psk, kWpa2Eap}) {
      // Fit is decided by authentication mode alone; the encryption status is passed to
      // SecurityFits but plays no part in the expectation.
      const bool fits = std::any_of(c.fit.begin(), c.fit.end(),
                                    [&](const Profile& f) { return f.mode == profile.mode; });
      EXPECT_EQ(raduru::SecurityFits(profile.mode, profile.encryption, air), fits)
          << c.name << " / " << profile.words;
      // The sentence is formed for fitting profiles too, so its wording must not depend on whether
      // the profile fits.
      EXPECT_EQ(raduru::SecurityMismatchSentence(air, profile.mode, profile.encryption),
                std::string("The network in the air uses ") + c.words + "; the profile uses " +
                    profile.words + ".")
          << c.name;
    }
  }
}
