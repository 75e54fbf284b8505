// What the program has asked of a real card since its last connection: the
// OID sets fill it, and it is handed to the card's owner in one piece where
// a card's driver would act (the SSID for open and WEP networks, the
// supplicant's configuration for WPA and 802.1X).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "raduru/ip_record.h"
#include "raduru/nl80211_records.h"
#include "raduru/oid_answers.h"

namespace raduru {

struct PendingIntent {
  uint32_t infrastructureMode = ndis::Ndis802_11Infrastructure;
  uint32_t frequencyMHz = 0;  // where an ad hoc network is started
  std::array<std::vector<uint8_t>, 4> wepKeys;
  uint32_t wepTransmitKey = 0;
  uint32_t authenticationMode = ndis::Ndis802_11AuthModeOpen;
  uint32_t encryptionStatus = ndis::Ndis802_11WEPDisabled;
  uint32_t powerMode = ndis::Ndis802_11PowerModeCAM;
  std::string ssid;                      // empty: any network
  std::optional<StaticIpv4> staticIpv4;  // nothing: the address comes from DHCP
};

// WPA and WPA2 modes wait for the supplicant's configuration before they
// are committed; the others go at the SSID.
bool CommitsAtSsid(const PendingIntent& intent);

// Neither WEP nor WPA: the only networks "ANY" joins are open ones.
bool IsOpen(const PendingIntent& intent);

// One set OID into the intent, checked against what the wiphy can do.
// Nothing when `oid` does not belong to the intent.
std::optional<OidAnswer> FillIntent(PendingIntent& intent, uint32_t oid, ByteSpan buffer,
                                    const WiphyCapabilities& wiphy);

}  // namespace raduru
