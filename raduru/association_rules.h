// Whether the card, as it has been set up, gets onto a network: the checks a
// real card and access point make before a link carries data.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bytes.h"
#include "raduru/card_settings.h"
#include "raduru/psk.h"
#include "raduru/scenario.h"
#include "raduru/supplicant_settings.h"

namespace raduru {

// Infrastructure mode 1 joins access points, 0 ad hoc networks, 2 either.
bool ModeAccepts(uint32_t infrastructureMode, bool adHoc);

// Privacy, authentication and ciphers agree, and for WEP the transmit key is
// the network's key (`transmitKeyOpens`, worked out by WepKeyOpens when the
// key arrived). With shared-key authentication a wrong key is refused at
// authentication; with open authentication it would associate but pass no
// data, so it is refused here all the same: the link never comes up.
bool SecurityAccepted(const CardSettings& settings, const ScenarioNetwork& network,
                      bool transmitKeyOpens);

// Why SecurityAccepted said no, as the access point would answer: a WEP
// authentication it refuses (status 13: another algorithm, 15: the shared-key
// challenge failed), or an association it refuses (10: privacy differs, 40:
// no such security element, 42: no common pairwise cipher, 43: another key
// management). Another kind of security than the profile's (10, 40, 43) is a
// security mismatch naming both. Only for settings SecurityAccepted refused.
struct SecurityRefusal {
  uint32_t step = 0;    // RADURU_STEP_AUTHENTICATION or _ASSOCIATION
  uint32_t reason = 0;  // RADURU_REASON_AUTH_REFUSED, _ASSOC_REFUSED or _SECURITY_MISMATCH
  int32_t statusCode = -1;
  std::string detail;
};
SecurityRefusal WhySecurityRefused(const CardSettings& settings, const ScenarioNetwork& network);

// The WEP key is the network's key.
bool WepKeyOpens(ByteSpan key, const ScenarioNetwork& network);

// WPA and WPA2 links (by authentication mode) keep their ports closed until
// the supplicant has authenticated.
bool NeedsSupplicant(uint32_t authenticationMode);
// WPA-PSK and WPA2-PSK: the supplicant proves a pre-shared key, not an account.
bool UsesPreSharedKey(uint32_t authenticationMode);

// The card can start an ad hoc network of its own: open, or WEP with a
// transmit key.
bool CanStartAdHoc(const CardSettings& settings);

// The supplicant's pre-shared key (passphrase or 64 hex digits) gives the
// network's key.
bool PskAccepted(const SupplicantSettings& supplicant, const ScenarioNetwork& network,
                 const PairwiseMasterKey& networkKey);

// One of the network's EAP accounts matches: the client certificate's
// thumbprint for TLS, else user name and password.
bool EapAccepted(const SupplicantSettings& supplicant, const ScenarioNetwork& network);
// The 802.1X server's certificate comes from the root the credential trusts.
bool ServerTrusted(const SupplicantSettings& supplicant, const ScenarioNetwork& network);

}  // namespace raduru
