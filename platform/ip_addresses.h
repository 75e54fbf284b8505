// The IPv4 address of a network card, found by its hardware address, as the
// Card Status page shows it. Real interfaces come from getifaddrs; the virtual
// card has no kernel interface, so it publishes its simulated one in
// <base folder>/virtual-interfaces, one "MAC IPv4" line each
// ("02:00:00:00:00:01 192.168.77.2"), which the lookup also reads.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using MacAddress = std::array<uint8_t, 6>;

struct InterfaceAddress {
  MacAddress mac{};
  // Dotted IPv4 address; "0.0.0.0" for an interface without one, as the
  // platform's adapter list reports it.
  std::string ipv4;
};

// "00:11:22:aa:bb:cc" or with "-" between the pairs; either case.
std::optional<MacAddress> ParseMacAddress(std::string_view text);

// The address of the last interface with this hardware address, in the
// order kernel interfaces first, then the published virtual ones; nullopt
// when none has it (the caller then leaves its text as it was).
std::optional<std::string> FindIPAddress(const MacAddress& mac);

// Adds or replaces the virtual interface with this hardware address. The file
// is replaced atomically. False when the address is not dotted IPv4 or the
// file cannot be written.
bool PublishVirtualInterface(const MacAddress& mac, std::string_view ipv4);
// Removes it again; true when the file no longer lists it.
bool WithdrawVirtualInterface(const MacAddress& mac);
