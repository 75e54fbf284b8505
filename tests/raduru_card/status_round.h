// The OIDs one status tick of the program queries, vendor sub-code aside.
#pragma once

#include <cstdint>

#include "nic/ndis.h"

namespace cardtest {

// Fifteen OIDs, in the order written. As an inline constexpr array, it is one object shared by
// every file that includes this header.
inline constexpr uint32_t kStatusRoundOids[] = {ndis::OID_802_11_CONFIGURATION,
                                                ndis::OID_GEN_MEDIA_CONNECT_STATUS,
                                                ndis::OID_GEN_LINK_SPEED,
                                                ndis::OID_802_11_INFRASTRUCTURE_MODE,
                                                ndis::OID_802_11_SSID,
                                                ndis::OID_802_11_ENCRYPTION_STATUS,
                                                ndis::OID_802_11_AUTHENTICATION_MODE,
                                                ndis::OID_802_11_POWER_MODE,
                                                ndis::OID_802_11_BSSID,
                                                ndis::OID_802_11_RSSI,
                                                ndis::OID_802_11_NETWORK_TYPE_IN_USE,
                                                ndis::OID_802_11_FRAGMENTATION_THRESHOLD,
                                                ndis::OID_802_11_RTS_THRESHOLD,
                                                ndis::OID_GEN_XMIT_OK,
                                                ndis::OID_GEN_RCV_OK};

}  // namespace cardtest
