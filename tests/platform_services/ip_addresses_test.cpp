/*
 * Tests for parsing MAC address text and looking up an IPv4 address by hardware address. Published
 * virtual interfaces are kept in a "virtual-interfaces" file in the per-test TempBaseFolder.
 * Publish and Withdraw rewrite that file, and FindIPAddress reads it. For a MAC that also belongs
 * to a kernel interface, a published entry answers instead of the kernel's address until it is
 * withdrawn.
 */
#include "platform/ip_addresses.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/support/test_support.h"

namespace {

// The two addresses differ only in their last byte, so a lookup that matched a prefix would
// confuse them.
constexpr MacAddress kCard = {0x02, 0x00, 0x00, 0xAB, 0xCD, 0x01};
constexpr MacAddress kOther = {0x02, 0x00, 0x00, 0xAB, 0xCD, 0x02};

TEST(MacAddressText, Parse) {
  EXPECT_EQ(ParseMacAddress("02:00:00:ab:cd:01"), kCard);
  // Dashes work as well as colons, and hex digits in either case.
  EXPECT_EQ(ParseMacAddress("02-00-00-AB-CD-01"), kCard);
  // Refused: missing or extra groups, mixed separators, a non-hex digit, a different grouping, and
  // a space in place of a digit.
  for (const char* bad : {"", "02:00:00:ab:cd", "02:00:00:ab:cd:01:", "02:00-00:ab:cd:01",
                          "02:00:00:ab:cd:0g", "0200.00ab.cd01xx", "02:00:00:ab:cd: 1"})
    EXPECT_EQ(ParseMacAddress(bad), std::nullopt) << bad;
}

TEST(VirtualInterfaces, PublishedAddressIsFoundReplacedAndWithdrawn) {
  TempBaseFolder base;
  EXPECT_EQ(FindIPAddress(kCard), std::nullopt);
  ASSERT_TRUE(PublishVirtualInterface(kCard, "192.168.77.2"));
  ASSERT_TRUE(PublishVirtualInterface(kOther, "10.1.2.3"));
  EXPECT_EQ(FindIPAddress(kCard), "192.168.77.2");
  // Publishing the same MAC again replaces its address instead of adding a second entry.
  ASSERT_TRUE(PublishVirtualInterface(kCard, "192.168.77.9"));
  EXPECT_EQ(FindIPAddress(kCard), "192.168.77.9");
  EXPECT_EQ(FindIPAddress(kOther), "10.1.2.3");

  // Malformed address text is refused and leaves the earlier entry in place, as the next check
  // shows.
  EXPECT_FALSE(PublishVirtualInterface(kCard, "192.168.77"));
  EXPECT_FALSE(PublishVirtualInterface(kCard, "192.168.77.2 extra"));
  EXPECT_EQ(FindIPAddress(kCard), "192.168.77.9");

  ASSERT_TRUE(WithdrawVirtualInterface(kCard));
  EXPECT_EQ(FindIPAddress(kCard), std::nullopt);
  EXPECT_EQ(FindIPAddress(kOther), "10.1.2.3");
  // Withdrawing an entry that is already gone still reports success.
  EXPECT_TRUE(WithdrawVirtualInterface(kCard));

  // Only the file itself remains: no temporary left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(base.path()), {}), 1);
}

TEST(VirtualInterfaces, DamagedLinesAreSkipped) {
  TempBaseFolder base;
  std::ofstream(base.path() + "/virtual-interfaces", std::ios::binary)
      << "garbage\n"
      << "02:00:00:ab:cd:01 300.1.1.1\n"
      << "02:00:00:ab:cd:01\n"
      << "02:00:00:ab:cd:01 1.2.3.4 5.6.7.8\n"
      << "02-00-00-AB-CD-02   10.0.0.7\r\n"
      << std::string(65536 - 148, 'x') << "\n"
      << "02:00:00:ab:cd:01 192.168.0.55\n";
  // The dashed, upper-case MAC with extra spaces and a CRLF ending still parses.
  EXPECT_EQ(FindIPAddress(kOther), "10.0.0.7");
  // Cut by the size such a file can have ("...192.168.0.5|5"): not read.
  EXPECT_EQ(FindIPAddress(kCard), std::nullopt);
}

// The address the kernel gives an interface, asked in a second way.
std::string KernelAddressOf(const std::string& interface) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  ifreq request{};
  // request was zeroed and at most IFNAMSIZ - 1 bytes are copied, so the name stays terminated.
  std::strncpy(request.ifr_name, interface.c_str(), IFNAMSIZ - 1);
  request.ifr_addr.sa_family = AF_INET;
  const bool ok = fd >= 0 && ioctl(fd, SIOCGIFADDR, &request) == 0;
  if (fd >= 0) close(fd);
  if (!ok) return "0.0.0.0";
  // inet_ntoa returns a static buffer; it is copied into the returned string at once.
  return inet_ntoa(reinterpret_cast<const sockaddr_in*>(&request.ifr_addr)->sin_addr);
}

// A virtual interface listed with a kernel interface's hardware address comes
// after it, so it answers while it is published.
TEST(KernelInterfaces, AddressFoundByHardwareAddress) {
  TempBaseFolder base;
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net")) {
    const std::string name = entry.path().filename();
    std::string text;
    std::getline(std::ifstream(entry.path() / "address"), text);
    const auto mac = ParseMacAddress(text);
    // Skips loopback and any interface whose address file does not parse as a MAC.
    if (name == "lo" || !mac) continue;
    ++checked;
    EXPECT_EQ(FindIPAddress(*mac), KernelAddressOf(name)) << name;
    ASSERT_TRUE(PublishVirtualInterface(*mac, "192.0.2.7"));
    EXPECT_EQ(FindIPAddress(*mac), "192.0.2.7") << name;
    ASSERT_TRUE(WithdrawVirtualInterface(*mac));
    EXPECT_EQ(FindIPAddress(*mac), KernelAddressOf(name)) << name;
  }
  // Skips rather than passing when no interface was checked.
  if (checked == 0) GTEST_SKIP() << "no network interface with a hardware address";
}

}  // namespace
