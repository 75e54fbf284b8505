#include "raduru/simulated_address.h"

#include "nic/interface_records.h"
#include "raduru/ip_record.h"

namespace raduru {

std::string SimulatedIpv4(ByteSpan ipSettings, int networkIndex, size_t adapterIndex) {
  // Addresses are kept in network byte order: the first octet comes first.
  if (HasStaticIpv4(ipSettings)) return DottedIpv4(ReadIpv4(ipSettings, ip_settings::kAddresses));
  const auto host = static_cast<uint8_t>(100 + adapterIndex % 100);
  if (networkIndex < 0) return DottedIpv4({169, 254, 77, host});
  return DottedIpv4({192, 168, static_cast<uint8_t>(10 + networkIndex % 200), host});
}

}  // namespace raduru
