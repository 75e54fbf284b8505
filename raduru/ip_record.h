// The IP settings record a profile hands to the card: whether the address
// comes from DHCP or is static, and the static IPv4 settings it names.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nic/wlan_api.h"
#include "platform/bytes.h"

namespace raduru {

// Octets in the order they are written (the record keeps addresses in
// network byte order: the first octet first).
using Ipv4 = std::array<uint8_t, 4>;

struct StaticIpv4 {
  struct Address {
    Ipv4 address{};
    uint32_t prefix = 0;
  };
  std::vector<Address> addresses;
  std::vector<Ipv4> gateways;
  std::vector<Ipv4> dns;
};

Ipv4 ReadIpv4(ByteSpan record, size_t offset);

// Static addresses are enabled, DHCP is not, and the first address is set;
// any other record leaves the address to DHCP.
bool HasStaticIpv4(ByteSpan ipSettings);

// The static settings of a WLAN_IP_SETTINGS_SIZE-byte record; nothing when
// the address comes from DHCP. False, with `refusal` saying why, when a
// static address has a mask that is not a run of leading ones.
WLAN_EXPORT bool ReadIpRecord(ByteSpan ipSettings, std::optional<StaticIpv4>& address,
                              std::string& refusal);

WLAN_EXPORT std::string DottedIpv4(const Ipv4& address);
// "10.0.0.7/24, gateway 10.0.0.1, DNS 10.0.0.1", for the log.
WLAN_EXPORT std::string DescribeStaticIpv4(const StaticIpv4& address);

}  // namespace raduru
