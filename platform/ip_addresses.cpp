/*
 * Looks up the IPv4 address of a hardware address in two lists: the kernel's interfaces from
 * getifaddrs, and a small file in the base folder where virtual interfaces are published. Both
 * lists are read fresh on every call, so nothing is cached between calls. Publishing and
 * withdrawing each read the file, edit the list by hardware address and write the whole list back
 * through ReplaceFileAtomically. A reader therefore sees either the old content or the new one.
 */
#include "platform/ip_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>

#include <algorithm>
#include <cstdio>

#include "platform/atomic_file.h"
#include "platform/base_folder.h"
#include "platform/file_head.h"

namespace {

// Cap on the bytes read from the virtual-interfaces file. The longest line is 17 + 1 + 15 + 1 = 34
// bytes, so the cap holds about 1900 entries.
constexpr size_t kMaxVirtualInterfacesFile = 64 * 1024;
constexpr const char* kNoAddress = "0.0.0.0";

std::string VirtualInterfacesPath() { return BaseFolder() + "/virtual-interfaces"; }

// The inet_pton/inet_ntop round trip gives inet_ntop's form of the address, so texts that parse to
// the same address store and compare equal. The copy is needed because a string_view need not end
// in a NUL.
std::optional<std::string> CanonicalIPv4(std::string_view text) {
  in_addr address{};
  const std::string copy(text);
  if (inet_pton(AF_INET, copy.c_str(), &address) != 1) return std::nullopt;
  char canonical[INET_ADDRSTRLEN];
  if (inet_ntop(AF_INET, &address, canonical, sizeof canonical) == nullptr) return std::nullopt;
  return canonical;
}

// 18 bytes is 17 characters plus the NUL. The lower-case, colon-separated form is one that
// ParseMacAddress accepts, so a written file reads back.
std::string MacText(const MacAddress& mac) {
  char text[18];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3],
                mac[4], mac[5]);
  return text;
}

// An address label ("eth0:1") belongs to its interface ("eth0").
std::string_view InterfaceOf(std::string_view name) { return name.substr(0, name.find(':')); }

// Works in two passes over one getifaddrs list. The first pass collects non-loopback link-layer
// entries, and the second gives each of them the first IPv4 address whose label's interface part
// matches. The result keeps the list's order and is empty when getifaddrs fails.
std::vector<InterfaceAddress> KernelInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return {};
  struct Found {
    std::string name;
    MacAddress mac;
    std::optional<std::string> ipv4;
  };
  std::vector<Found> found;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET ||
        (entry->ifa_flags & IFF_LOOPBACK) != 0)
      continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    // Only 6-byte hardware addresses fit a MacAddress; other lengths are skipped.
    if (link->sll_halen != 6) continue;
    Found item{entry->ifa_name, {}, std::nullopt};
    std::copy_n(link->sll_addr, 6, item.mac.begin());
    found.push_back(std::move(item));
  }
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN];
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) == nullptr) continue;
    for (Found& item : found)
      if (!item.ipv4 && item.name == InterfaceOf(entry->ifa_name)) item.ipv4 = text;
  }
  // Freed only after both passes, which copy every name and address they keep into strings.
  freeifaddrs(list);
  std::vector<InterfaceAddress> interfaces;
  for (Found& item : found) interfaces.push_back({item.mac, item.ipv4.value_or(kNoAddress)});
  return interfaces;
}

// The words of `line` between blanks, as a stream reads them.
std::vector<std::string_view> Words(std::string_view line) {
  constexpr std::string_view kBlanks = " \t\r\v\f";
  std::vector<std::string_view> words;
  for (size_t at = line.find_first_not_of(kBlanks); at != std::string_view::npos;
       at = line.find_first_not_of(kBlanks, at)) {
    // find_first_of returns npos for the last word, and the min turns that into the line's end.
    // For example, " a\tb " gives "a" and "b".
    const size_t end = std::min(line.find_first_of(kBlanks, at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// Lines that do not hold a hardware address and an IPv4 address are skipped,
// and so is anything past the size such a file can reasonably have. Read
// every few seconds while a virtual card is connected: no streams.
std::vector<InterfaceAddress> VirtualInterfaces() {
  std::string content = ReadFileHead(VirtualInterfacesPath(), kMaxVirtualInterfacesFile);
  // A line cut by the size limit could read as a different address.
  if (content.size() == kMaxVirtualInterfacesFile) content.erase(content.rfind('\n') + 1);
  std::vector<InterfaceAddress> interfaces;
  std::string_view rest(content);
  while (!rest.empty()) {
    const size_t end = std::min(rest.find('\n'), rest.size());
    const std::vector<std::string_view> words = Words(rest.substr(0, end));
    // When the last line has no newline, end equals the size, and the min keeps remove_prefix
    // within bounds.
    rest.remove_prefix(std::min(end + 1, rest.size()));
    // Blank lines and lines with one word or three or more words are skipped.
    if (words.size() != 2) continue;
    const auto mac = ParseMacAddress(words[0]);
    const auto address = CanonicalIPv4(words[1]);
    if (mac && address) interfaces.push_back({*mac, *address});
  }
  return interfaces;
}

// Writes each entry as "mac ipv4\n". An empty list writes an empty file.
bool WriteVirtualInterfaces(const std::vector<InterfaceAddress>& interfaces) {
  const std::string folder = BaseFolder();
  if (!EnsurePrivateFolder(folder)) return false;
  std::string content;
  for (const InterfaceAddress& item : interfaces)
    content += MacText(item.mac) + " " + item.ipv4 + "\n";
  return ReplaceFileAtomically(VirtualInterfacesPath(), content);
}

}  // namespace

std::optional<MacAddress> ParseMacAddress(std::string_view text) {
  // 17 characters are six hex pairs plus five separators.
  if (text.size() != 17) return std::nullopt;
  const auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // The first separator fixes the one used throughout, so "00:11-22:aa:bb:cc" is rejected.
  const char separator = text[2];
  if (separator != ':' && separator != '-') return std::nullopt;
  MacAddress mac{};
  for (size_t i = 0; i < 6; ++i) {
    const size_t at = i * 3;
    // Pair i starts at i * 3, so its separator sits at i * 3 - 1. For i = 3, the pair is at 9 and
    // 10 and the separator is at 8.
    if (i > 0 && text[at - 1] != separator) return std::nullopt;
    const int high = nibble(text[at]);
    const int low = nibble(text[at + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    mac[i] = static_cast<uint8_t>((high << 4) | low);
  }
  return mac;
}

std::optional<std::string> FindIPAddress(const MacAddress& mac) {
  // Returns the last match, so a later duplicate wins.
  const auto lastWith = [&mac](const std::vector<InterfaceAddress>& interfaces) {
    std::optional<std::string> address;
    for (const InterfaceAddress& item : interfaces)
      if (item.mac == mac) address = item.ipv4;
    return address;
  };
  // The virtual interfaces come last, so one of them answers without a walk
  // of the kernel's (the Card Status page asks every few seconds).
  if (std::optional<std::string> address = lastWith(VirtualInterfaces())) return address;
  // The kernel is walked only when no virtual entry has this address.
  return lastWith(KernelInterfaces());
}

bool PublishVirtualInterface(const MacAddress& mac, std::string_view ipv4) {
  const auto address = CanonicalIPv4(ipv4);
  if (!address) return false;
  std::vector<InterfaceAddress> interfaces = VirtualInterfaces();
  // Removing every earlier line for this address before appending keeps at most one line per
  // address in the file.
  std::erase_if(interfaces, [&](const InterfaceAddress& item) { return item.mac == mac; });
  interfaces.push_back({mac, *address});
  return WriteVirtualInterfaces(interfaces);
}

bool WithdrawVirtualInterface(const MacAddress& mac) {
  std::vector<InterfaceAddress> interfaces = VirtualInterfaces();
  // Nothing is written when the address was not listed, so the folder and file are left untouched.
  if (std::erase_if(interfaces, [&](const InterfaceAddress& item) { return item.mac == mac; }) == 0)
    return true;
  return WriteVirtualInterfaces(interfaces);
}
