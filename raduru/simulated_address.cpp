#include "raduru/simulated_address.h"

#include "nic/interface_records.h"

namespace raduru {
namespace {

using ip_settings::kDhcpEnabled;
constexpr size_t kFirstAddress = ip_settings::kAddresses;
constexpr size_t kStaticEnabled = ip_settings::kIpSettingEnabled;

std::string Dotted(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c) + "." +
         std::to_string(d);
}

}  // namespace

bool HasStaticIpv4(ByteSpan ipSettings) {
  return ReadU32LE(ipSettings, kStaticEnabled) != 0 && ReadU32LE(ipSettings, kDhcpEnabled) == 0 &&
         ReadU32LE(ipSettings, kFirstAddress) != 0;
}

std::string SimulatedIpv4(ByteSpan ipSettings, int networkIndex, size_t adapterIndex) {
  // Addresses are kept in network byte order: the first octet comes first.
  if (HasStaticIpv4(ipSettings)) {
    return Dotted(ReadU8(ipSettings, kFirstAddress), ReadU8(ipSettings, kFirstAddress + 1),
                  ReadU8(ipSettings, kFirstAddress + 2), ReadU8(ipSettings, kFirstAddress + 3));
  }
  const uint32_t host = 100 + static_cast<uint32_t>(adapterIndex % 100);
  if (networkIndex < 0) return Dotted(169, 254, 77, host);
  return Dotted(192, 168, 10 + static_cast<uint32_t>(networkIndex) % 200, host);
}

}  // namespace raduru
