/*
 * Reads the static IPv4 part of an IP settings record. HasStaticIpv4 decides from three 32-bit
 * words whether the record is static. ReadIpRecord then walks eight address/mask slots, turning
 * each mask into a prefix length, and eight gateway and DNS slots, skipping zero entries in each.
 * DottedIpv4 and DescribeStaticIpv4 format the result for messages.
 */
#include "raduru/ip_record.h"

#include <bit>

#include "nic/interface_records.h"

namespace raduru {
namespace {

constexpr size_t kSlots = 8;

bool IsZero(const Ipv4& address) { return address == Ipv4{}; }

// The prefix length of a mask of leading ones; nothing for any other mask.
std::optional<uint32_t> PrefixOf(const Ipv4& mask) {
  const uint32_t bits =
      (uint32_t{mask[0]} << 24) | (uint32_t{mask[1]} << 16) | (uint32_t{mask[2]} << 8) | mask[3];
  const auto ones = static_cast<uint32_t>(std::countl_one(bits));
  if (ones == 0 || std::countr_zero(bits) + ones != 32) return std::nullopt;
  return ones;
}

}  // namespace

Ipv4 ReadIpv4(ByteSpan record, size_t offset) {
  return {ReadU8(record, offset), ReadU8(record, offset + 1), ReadU8(record, offset + 2),
          ReadU8(record, offset + 3)};
}

bool HasStaticIpv4(ByteSpan ipSettings) {
  return ReadU32LE(ipSettings, ip_settings::kIpSettingEnabled) != 0 &&
         ReadU32LE(ipSettings, ip_settings::kDhcpEnabled) == 0 &&
         ReadU32LE(ipSettings, ip_settings::kAddresses) != 0;
}

bool ReadIpRecord(ByteSpan ipSettings, std::optional<StaticIpv4>& address, std::string& refusal) {
  // Emptied first, so a DHCP record and a refused record both leave no settings behind.
  address.reset();
  if (!HasStaticIpv4(ipSettings)) return true;
  StaticIpv4 settings;
  // Each address slot is 8 bytes, the address followed by its mask. A zero address skips its slot,
  // mask unread, so gaps between slots are allowed.
  for (size_t slot = 0; slot < kSlots; ++slot) {
    const Ipv4 ip = ReadIpv4(ipSettings, ip_settings::kAddresses + 8 * slot);
    if (IsZero(ip)) continue;
    const Ipv4 mask = ReadIpv4(ipSettings, ip_settings::kAddresses + 8 * slot + 4);
    const std::optional<uint32_t> prefix = PrefixOf(mask);
    if (!prefix) {
      refusal = "address " + DottedIpv4(ip) + " has the mask " + DottedIpv4(mask) +
                ", which is not a run of leading ones";
      return false;
    }
    settings.addresses.push_back({ip, *prefix});
  }
  // Gateways and DNS servers sit in separate 4-byte slot arrays, read side by side and kept in
  // slot order.
  for (size_t slot = 0; slot < kSlots; ++slot) {
    const Ipv4 gateway = ReadIpv4(ipSettings, ip_settings::kGateways + 4 * slot);
    if (!IsZero(gateway)) settings.gateways.push_back(gateway);
    const Ipv4 server = ReadIpv4(ipSettings, ip_settings::kDns + 4 * slot);
    if (!IsZero(server)) settings.dns.push_back(server);
  }
  // Assigned only after every slot has passed, so a refusal never leaves partial settings.
  address = std::move(settings);
  return true;
}

std::string DottedIpv4(const Ipv4& address) {
  return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." +
         std::to_string(address[2]) + "." + std::to_string(address[3]);
}

std::string DescribeStaticIpv4(const StaticIpv4& address) {
  std::string text;
  for (const StaticIpv4::Address& entry : address.addresses)
    text +=
        (text.empty() ? "" : ", ") + DottedIpv4(entry.address) + "/" + std::to_string(entry.prefix);
  for (const Ipv4& gateway : address.gateways) text += ", gateway " + DottedIpv4(gateway);
  for (const Ipv4& server : address.dns) text += ", DNS " + DottedIpv4(server);
  return text;
}

}  // namespace raduru
