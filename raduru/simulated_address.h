// The IPv4 address the virtual card's interface has while a link is up, so
// the utility can show one as it would for a real card.
#pragma once

#include <string>

#include "platform/bytes.h"

namespace raduru {

// The first static address of the IP settings record when static addresses
// are enabled and DHCP is not; otherwise what a DHCP server of network
// `networkIndex` would lease adapter `adapterIndex`, or a link-local address
// for an ad hoc network the card started (`networkIndex` < 0).
std::string SimulatedIpv4(ByteSpan ipSettings, int networkIndex, size_t adapterIndex);

}  // namespace raduru
