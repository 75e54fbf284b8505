/*
 * Builds a Linux environment for the card inside a temporary folder: a sysfs tree for wlan0, an
 * rfkill device file, a wpa folder, and nl80211 answers held in a KernelScript. The harness shares
 * that KernelScript with the FakeKernel it hands to the card. The constructor sets the default
 * answers: wiphy, power save, regulatory, an associated interface and station, a one-entry scan
 * list and an unblocked switch. Tests change these through Associate, Disassociate, SetScan,
 * SetRfkill or kernel(), either before or after Start. Start creates the card with host paths
 * rooted in the folder, collects its events and selects the first adapter. Requests and LogLines
 * then read back what the kernel was asked and what the card logged.
 */
#include "tests/raduru_card/linux_card_harness.h"

#include <gtest/gtest.h>
#include <linux/nl80211.h>
#include <linux/rfkill.h>

#include <filesystem>
#include <fstream>

#include "raduru/linux_card.h"

namespace cardtest {
namespace {

namespace fs = std::filesystem;

// Creates any missing parent folders first, so callers can name a file deep in a tree that does
// not exist yet; the stream truncates an existing file.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// /sys/class/net/wlan0 as the kernel lays it out: statistics, the wiphy with
// its radio switch, and the device with its driver and module.
void MakeSysfs(const fs::path& root) {
  const fs::path net = root / "class/net/wlan0";
  WriteFile(net / "statistics/tx_packets", "1234\n");
  // 4294967301 is 2^32 + 5, too big for 32 bits; linux_card_test reads it whole from an 8-byte
  // query and as 5 from a 4-byte one.
  WriteFile(net / "statistics/rx_packets", "4294967301\n");
  // The switch folder is named rfkill2 after kRfkillIndex; a test that removes it leaves the card
  // with no radio switch.
  fs::create_directories(net / "phy80211" / ("rfkill" + std::to_string(kRfkillIndex)));
  const fs::path device = root / "devices/pci0000:00/0000:03:00.0";
  const fs::path driver = root / "bus/pci/drivers/iwlwifi";
  fs::create_directories(device);
  fs::create_directories(driver);
  fs::create_directories(root / "module/iwlwifi");
  // The chain runs from wlan0's device link to the PCI device, from its driver link to the iwlwifi
  // driver folder, and from that folder's module link to the module; linux_card_test expects
  // wlan0's display name "iwlwifi 0000:03:00.0" from it.
  fs::create_directory_symlink(device, net / "device");
  fs::create_directory_symlink(driver, device / "driver");
  fs::create_directory_symlink(root / "module/iwlwifi", driver / "module");
}

}  // namespace

nlfixture::Bss LinuxHarness::CafeNet() {
  nlfixture::Bss bss;
  bss.capability = 0x0411;  // ESS, privacy, short slot time
  const nlfixture::Bytes rsn = {0x01, 0x00, 0x00, 0x0F, 0xAC, 0x04, 0x01, 0x00, 0x00, 0x0F,
                                0xAC, 0x04, 0x01, 0x00, 0x00, 0x0F, 0xAC, 0x02, 0x00, 0x00};
  bss.elements =
      nlfixture::Concat({nlfixture::SsidElement("CafeNet"),
                         nlfixture::Element(1, {0x82, 0x84, 0x8B, 0x96, 0x0C, 0x12, 0x18, 0x24}),
                         nlfixture::Element(3, {6}), nlfixture::Element(48, rsn),
                         nlfixture::Element(50, {0x30, 0x48, 0x60, 0x6C})});
  bss.status = NL80211_BSS_STATUS_ASSOCIATED;
  return bss;
}

LinuxHarness::LinuxHarness() {
  MakeSysfs(folder_.path() + "/sys");
  fs::create_directories(folder_.path() + "/wpa");
  // A test can replace any of these answers through kernel() before Start, as the regulatory and
  // interface tests do.
  kernel_->answers[NL80211_CMD_GET_WIPHY] = {nlfixture::WiphyReply(nlfixture::AbgWiphy())};
  kernel_->answers[NL80211_CMD_GET_POWER_SAVE] = {nlfixture::PowerSaveReply(NL80211_PS_ENABLED)};
  kernel_->answers[NL80211_CMD_GET_REG] = {nlfixture::RegulatoryReply(NL80211_DFS_FCC)};
  Associate();
  SetScan({CafeNet()});
  SetRfkill(false, false);
}

void LinuxHarness::Start() {
  raduru::LinuxHost host;
  host.sysfs = folder_.path() + "/sys";
  host.rfkillDevice = RfkillPath();
  // The kernel's boot clock runs with the test's clock (ms to ns).
  host.bootTimeNs = [this] { return uint64_t{clock_.TickCount()} * 1000000; };
  // No bus (unless a test gives one) and no supplicant: a scan request falls
  // back to the cached results.
  host.scanOwners.systemBus =
      systemBus_.empty() ? "unix:path=" + folder_.path() + "/no-bus" : systemBus_;
  // The takeover folder is only set when a test has named a bus through UseSystemBus.
  if (!systemBus_.empty()) host.takeoverFolder = folder_.path();
  host.scanOwners.wpaControlDir = folder_.path() + "/wpa";
  host.scanOwners.clientDir = folder_.path();
  // kernel_ is a shared_ptr held by both the harness and the FakeKernel, so answers changed and
  // requests recorded after Start are seen on both sides.
  card_ = raduru::CreateLinuxCard(clock_, host, std::make_unique<nlfixture::FakeKernel>(kernel_),
                                  nullptr);
  card_->SetEventSink([this](const raduru::BackendEvent& event) { events_.push_back(event); });
  // An ASSERT here ends Start early, and the adapter is then left unselected.
  ASSERT_GE(card_->AdapterCount(), 1);
  NicInfo info{};
  ASSERT_TRUE(card_->AdapterInfo(0, info));
  ASSERT_TRUE(card_->SelectAdapter(info.AdapterName));
}

void LinuxHarness::Associate(const nlfixture::Station& station) {
  nlfixture::Interface interface;
  interface.ssid = "CafeNet";
  interface.frequencyMHz = 2437;
  kernel_->answers[NL80211_CMD_GET_INTERFACE] = {nlfixture::InterfaceReply(interface)};
  kernel_->answers[NL80211_CMD_GET_STATION] = {nlfixture::StationReply(station)};
}

void LinuxHarness::Disassociate() {
  // The interface reply comes from a default Interface, without the SSID and 2437 MHz that
  // Associate sets, and the station query gets an empty answer.
  kernel_->answers[NL80211_CMD_GET_INTERFACE] = {nlfixture::InterfaceReply({})};
  kernel_->answers[NL80211_CMD_GET_STATION] = {};
}

void LinuxHarness::SetScan(const std::vector<nlfixture::Bss>& entries) {
  nlfixture::Bytes dump;
  // Each entry's message is appended to one dump that becomes the single answer; an empty list
  // leaves an empty dump.
  for (const auto& entry : entries) {
    const nlfixture::Bytes message = nlfixture::ScanResult(entry);
    dump.insert(dump.end(), message.begin(), message.end());
  }
  kernel_->answers[NL80211_CMD_GET_SCAN] = {dump};
}

void LinuxHarness::SetRfkill(bool soft, bool hard) {
  // Truncating means each call replaces the events written by the previous one.
  std::ofstream file(RfkillPath(), std::ios::binary | std::ios::trunc);
  // Another switch first: only ours may count.
  for (const rfkill_event& event :
       {rfkill_event{0, RFKILL_TYPE_BLUETOOTH, RFKILL_OP_ADD, 1, 1},
        rfkill_event{kRfkillIndex, RFKILL_TYPE_WLAN, RFKILL_OP_ADD, static_cast<uint8_t>(soft),
                     static_cast<uint8_t>(hard)}})
    file.write(reinterpret_cast<const char*>(&event), RFKILL_EVENT_SIZE_V1);
}

// Counts over the requests recorded since the script was made or its requests were last cleared.
size_t LinuxHarness::Requests(uint8_t command) const {
  size_t count = 0;
  for (const auto& request : kernel_->requests) count += request.command == command ? 1 : 0;
  return count;
}

std::vector<std::string> LinuxHarness::LogLines() const {
  std::vector<std::string> lines;
  for (const auto& event : events_)
    if (event.kind == raduru::BackendEventKind::kLog) lines.push_back(event.text);
  return lines;
}

}  // namespace cardtest
