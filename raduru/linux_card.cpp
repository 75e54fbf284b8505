// The Linux card's adapters, selection and link snapshot.
#include "raduru/linux_card.h"

#include <linux/nl80211.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "model/information_elements.h"
#include "nic/ndis.h"
#include "raduru/rfkill_switch.h"

namespace raduru {
namespace {

constexpr uint32_t kAdapterKind = 6;

// A missing or unreadable file yields an empty string.
std::string FirstLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// "1234" gives 1234; empty or non-numeric text gives 0, since strtoull then leaves end at the
// start of the text.
uint64_t ReadCounter(const std::string& path) {
  const std::string text = FirstLine(path);
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  return end != text.c_str() ? value : 0;
}

// The last part of where a sysfs link points: a driver, module or bus id.
std::string LinkName(const std::string& path) {
  // A missing link yields an empty string instead of throwing; a target ending in /module/foo
  // yields foo.
  std::error_code error;
  const std::filesystem::path target = std::filesystem::read_symlink(path, error);
  return error ? std::string() : target.filename().string();
}

std::string KernelRelease() {
  utsname name{};
  return uname(&name) == 0 ? name.release : "";
}

// Station and ad hoc interfaces only; access point, monitor and other types are never listed as
// adapters.
bool IsClientInterface(const WirelessInterface& interface) {
  return interface.iftype == NL80211_IFTYPE_STATION || interface.iftype == NL80211_IFTYPE_ADHOC;
}

}  // namespace

uint64_t BootTimeNs() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  constexpr uint64_t kNsPerSecond = 1000000000;
  return static_cast<uint64_t>(now.tv_sec) * kNsPerSecond + static_cast<uint64_t>(now.tv_nsec);
}

LinuxCard::LinuxCard(std::unique_ptr<Nl80211Transport> transport, LinuxHost host, Clock& clock)
    : transport_(std::move(transport)), host_(std::move(host)), clock_(clock) {}

LinuxCard::~LinuxCard() = default;

// The card's owner authenticates; an address from DHCP is all it takes.
BackendCapabilities LinuxCard::Capabilities() const {
  return BackendCapabilities{.supplicant = true, .ipSettings = true, .hotPlugEvents = true};
}

void LinuxCard::SetEventSink(BackendEventSink sink) {
  // Restoration runs only when no sink was held before, and only after the sink is stored, so its
  // events are delivered.
  const bool first = !sink_;
  sink_ = std::move(sink);
  // At the library's load, once what it does can be logged.
  if (first) RestoreLeftoverTakeovers();
}

void LinuxCard::Emit(BackendEventKind kind, std::string text) {
  if (sink_) sink_(BackendEvent{kind, std::move(text)});
}

// Each exchange overwrites replies_, so views parsed from it last only until the next call;
// without a transport the answer is -ENODEV.
int LinuxCard::Exchange(const Nl80211Request& request) {
  if (!transport_) return -ENODEV;
  return transport_->Exchange(request, replies_);
}

// Needs a selection. With sysfs /sys, interface wlan0 and leaf statistics/tx_packets this yields
// /sys/class/net/wlan0/statistics/tx_packets.
std::string LinuxCard::NetPath(const std::string& leaf) const {
  return host_.sysfs + "/class/net/" + selected_->adapter.interface.name + "/" + leaf;
}

// A failed dump gives no adapters. The display name joins the driver (module link, else driver
// link) and the bus id with a space; with one missing only the other is used, and with both
// missing it becomes "nl80211 wlan0".
std::vector<LinuxCard::Adapter> LinuxCard::ReadAdapters() {
  std::vector<Adapter> adapters;
  if (Exchange(Nl80211Request::For(NL80211_CMD_GET_INTERFACE).Dump()) != 0) return adapters;
  ForEachReply(replies_, [&](uint8_t command, ByteSpan attributes) {
    if (command != NL80211_CMD_NEW_INTERFACE) return;
    std::optional<WirelessInterface> interface = ParseInterface(attributes);
    if (!interface || !IsClientInterface(*interface) || interface->name.empty()) return;
    const std::string device = host_.sysfs + "/class/net/" + interface->name + "/device";
    std::string driver = LinkName(device + "/driver/module");
    if (driver.empty()) driver = LinkName(device + "/driver");
    const std::string bus = LinkName(device);
    std::string display = driver.empty() || bus.empty() ? driver + bus : driver + " " + bus;
    if (display.empty()) display = "nl80211 " + interface->name;
    adapters.push_back({std::move(*interface), std::move(display)});
  });
  std::sort(adapters.begin(), adapters.end(), [](const Adapter& a, const Adapter& b) {
    return a.interface.ifindex < b.interface.ifindex;
  });
  return adapters;
}

// Each call relists and replaces adapters_, which AdapterInfo's indices then refer to. Newcomers
// are matched by name; adapters that vanished raise no event here.
int LinuxCard::AdapterCount() {
  std::vector<Adapter> adapters = ReadAdapters();
  // The first listing finds what was there; later ones report newcomers.
  if (listed_) {
    for (const Adapter& adapter : adapters) {
      const bool known = std::any_of(adapters_.begin(), adapters_.end(), [&](const Adapter& old) {
        return old.interface.name == adapter.interface.name;
      });
      if (!known) Emit(BackendEventKind::kAdapterArrived, adapter.interface.name);
    }
  }
  listed_ = true;
  adapters_ = std::move(adapters);
  return static_cast<int>(adapters_.size());
}

bool LinuxCard::AdapterInfo(int index, NicInfo& info) {
  // Zeroed before the index check, so a refused index leaves the record blank.
  std::memset(&info, 0, sizeof info);
  if (index < 0 || static_cast<size_t>(index) >= adapters_.size()) return false;
  const Adapter& adapter = adapters_[static_cast<size_t>(index)];
  info.AdapterKind = kAdapterKind;
  CopyToFixed(info.DisplayName, adapter.displayName);
  CopyToFixed(info.AdapterName, adapter.interface.name);
  char driverKey[32];
  // The wiphy number is kept to four digits: wiphy 3 gives nl80211\0003 and wiphy 12345 gives
  // nl80211\2345.
  std::snprintf(driverKey, sizeof driverKey, "nl80211\\%04u", adapter.interface.wiphy % 10000);
  CopyToFixed(info.DriverKey, driverKey);
  CopyToFixed(info.DriverVersion, KernelRelease());
  return true;
}

// A name missing from the last listing is sought once in a fresh one. Selecting replaces the
// previous selection along with its snapshot, intent and owner; a wiphy that does not describe
// itself is only logged.
bool LinuxCard::SelectAdapter(const std::string& adapterName) {
  const auto named = [&adapterName](const Adapter& adapter) {
    return adapter.interface.name == adapterName;
  };
  auto found = std::find_if(adapters_.begin(), adapters_.end(), named);
  if (found == adapters_.end()) {
    adapters_ = ReadAdapters();
    found = std::find_if(adapters_.begin(), adapters_.end(), named);
  }
  if (found == adapters_.end()) return false;
  selected_.emplace(*found);
  if (!ReadWiphy(found->interface.wiphy, selected_->wiphy))
    Emit(BackendEventKind::kLog, "Adapter " + adapterName + ": the wiphy did not describe itself");
  return true;
}

bool LinuxCard::ReadWiphy(uint32_t wiphy, WiphyCapabilities& capabilities) {
  // Reset first so a failure leaves no stale values; a split dump may send several NEW_WIPHY
  // messages, each merged in.
  capabilities = WiphyCapabilities{};
  if (Exchange(Nl80211Request::For(NL80211_CMD_GET_WIPHY).Dump().OnWiphy(wiphy).SplitWiphy()) != 0)
    return false;
  bool described = false;
  ForEachReply(replies_, [&](uint8_t command, ByteSpan attributes) {
    if (command != NL80211_CMD_NEW_WIPHY) return;
    MergeWiphy(attributes, capabilities);
    described = true;
  });
  return described;
}

bool LinuxCard::IsSelectedActive() { return Current() != nullptr; }

bool LinuxCard::ReloadSelected() {
  if (Current() == nullptr) return false;
  // Nothing to restart without privilege; start afresh from the kernel's view.
  selected_->snapshot.reset();
  selected_->security.reset();
  ReadWiphy(selected_->adapter.interface.wiphy, selected_->wiphy);
  Emit(BackendEventKind::kLog, "Adapter " + selected_->adapter.interface.name + " reread");
  return Current() != nullptr;
}

void LinuxCard::MarkGone() {
  // The gone flag stays set for this selection, so Current() returns null until another adapter is
  // selected.
  selected_->gone = true;
  selected_->snapshot.reset();
  Emit(BackendEventKind::kAdapterRemoved, selected_->adapter.interface.name);
}

const LinuxCard::Snapshot* LinuxCard::Current() {
  if (!selected_ || selected_->gone) return nullptr;
  const uint32_t now = clock_.TickCount();
  std::optional<Snapshot>& snapshot = selected_->snapshot;
  // Snapshots are reused while younger than kSnapshotMaxAgeMs: one taken at tick 1000 is returned
  // as is at 1200 and refetched at 1250.
  if (snapshot && TicksSince(now, snapshot->takenAt) < kSnapshotMaxAgeMs) return &*snapshot;

  const uint32_t ifindex = selected_->adapter.interface.ifindex;
  const int result = Exchange(Nl80211Request::For(NL80211_CMD_GET_INTERFACE).OnInterface(ifindex));
  std::optional<WirelessInterface> interface;
  ForEachReply(replies_, [&](uint8_t command, ByteSpan attributes) {
    if (command == NL80211_CMD_NEW_INTERFACE) interface = ParseInterface(attributes);
  });
  // Interface numbers are not reused at once, so another name behind the
  // same number is another netdev: ours is gone.
  if (result == -ENODEV ||
      (result == 0 && interface && interface->name != selected_->adapter.interface.name)) {
    MarkGone();
    return nullptr;
  }
  // Any other failure drops the snapshot without marking the adapter gone, so the next call asks
  // the kernel again.
  if (result != 0 || !interface) {
    snapshot.reset();
    return nullptr;
  }
  Snapshot fresh;
  fresh.takenAt = now;
  fresh.interface = std::move(*interface);
  // Only the first station reply is kept; without one the link reads as disconnected.
  if (Exchange(Nl80211Request::For(NL80211_CMD_GET_STATION).Dump().OnInterface(ifindex)) == 0) {
    ForEachReply(replies_, [&](uint8_t command, ByteSpan attributes) {
      if (command == NL80211_CMD_NEW_STATION && !fresh.station)
        fresh.station = ParseStation(attributes);
    });
    // Until WPA's handshake opens the port the link carries no data: a card
    // reports itself connected only then.
    if (fresh.station && fresh.station->authorized == false) fresh.station.reset();
  }
  // The last power-save reply wins; a failed request leaves powerSave empty, which Query reads as
  // not enabled.
  if (Exchange(Nl80211Request::For(NL80211_CMD_GET_POWER_SAVE).OnInterface(ifindex)) == 0) {
    ForEachReply(replies_, [&](uint8_t, ByteSpan attributes) {
      fresh.powerSave = ParsePowerSave(attributes);
    });
  }
  if (selected_->owner) selected_->owner->ReadEvents();
  // Counters come from sysfs and read 0 when the file is missing or unreadable.
  fresh.transmitted = ReadCounter(NetPath("statistics/tx_packets"));
  fresh.received = ReadCounter(NetPath("statistics/rx_packets"));
  snapshot = std::move(fresh);
  return &*snapshot;
}

// Cached per BSSID: while the station's MAC matches the cache, no scan is read. Without a station,
// open and disabled are cached with a zero BSSID.
const LinuxCard::LinkSecurity& LinuxCard::Security(const Snapshot& snapshot) {
  std::optional<LinkSecurity>& security = selected_->security;
  if (!snapshot.station) {
    security = LinkSecurity{{}, ndis::Ndis802_11AuthModeOpen, ndis::Ndis802_11WEPDisabled};
    return *security;
  }
  if (security && security->bssid == snapshot.station->mac) return *security;
  security = LinkSecurity{snapshot.station->mac, ndis::Ndis802_11AuthModeOpen,
                          ndis::Ndis802_11WEPDisabled};
  // If the scan fails or lacks the BSSID, open and disabled stay the answer for this BSSID until
  // it changes or the adapter is reloaded.
  const std::optional<std::vector<ScannedBss>> scan = ReadScanResults();
  if (!scan) return *security;
  const std::vector<ScannedBss>& entries = *scan;
  const auto bss = std::find_if(entries.begin(), entries.end(), [&](const ScannedBss& entry) {
    return entry.bssid == snapshot.station->mac;
  });
  if (bss == entries.end()) return *security;
  const bool adHoc = snapshot.interface.iftype == NL80211_IFTYPE_ADHOC;
  const SecuritySummary summary = SummarizeSecurity(
      bss->elements, adHoc ? ndis::Ndis802_11IBSS : ndis::Ndis802_11Infrastructure);
  // SAE has no mode of its own here; it is a passphrase network like PSK.
  const bool psk = (summary.KeyMgmt & (kKeyMgmtPsk | kKeyMgmtSae)) != 0 &&
                   (summary.KeyMgmt & kKeyMgmt8021X) == 0;
  // PSK or SAE counts as passphrase only without 802.1X: WPA2 with PSK alone gives WPA2PSK, with
  // PSK and 802.1X gives WPA2. Any other WPA version leaves the mode open.
  if (summary.WpaVersion == kWpaVersionWpa2)
    security->authenticationMode =
        psk ? ndis::Ndis802_11AuthModeWPA2PSK : ndis::Ndis802_11AuthModeWPA2;
  else if (summary.WpaVersion == kWpaVersionWpa)
    security->authenticationMode =
        psk ? ndis::Ndis802_11AuthModeWPAPSK : ndis::Ndis802_11AuthModeWPA;
  // The strongest pairwise cipher decides: CCMP over TKIP, and without either the privacy bit
  // means WEP; with none of these the status stays disabled.
  if ((summary.PairwiseCipher & kCipherCcmp) != 0)
    security->encryptionStatus = ndis::Ndis802_11Encryption3Enabled;
  else if ((summary.PairwiseCipher & kCipherTkip) != 0)
    security->encryptionStatus = ndis::Ndis802_11Encryption2Enabled;
  else if ((bss->capability & ndis::kCapabilityPrivacy) != 0)
    security->encryptionStatus = ndis::Ndis802_11WEPEnabled;
  return *security;
}

std::optional<std::vector<ScannedBss>> LinuxCard::ReadScanResults() {
  const uint32_t ifindex = selected_->adapter.interface.ifindex;
  if (Exchange(Nl80211Request::For(NL80211_CMD_GET_SCAN).Dump().OnInterface(ifindex)) != 0)
    return std::nullopt;
  std::vector<ScannedBss> entries = ParseScanDump(replies_);
  // Entries are aged against the current boot time, the clock the kernel stamps them with.
  AgeByLastFrame(entries, host_.bootTimeNs());
  return entries;
}

bool LinuxCard::OidRequest(uint32_t oid, MutableByteSpan buffer, bool query, uint32_t& bytes,
                           uint32_t& status) {
  // Without a current snapshot (no selection, adapter gone or kernel read failed) the answer is
  // NotReady; Query and Custom dereference the snapshot, so this check must come first.
  OidAnswer answer = NotReady();
  if (Current() != nullptr) answer = query ? Query(oid, buffer) : Set(oid, buffer);
  bytes = answer.bytes;
  status = answer.status;
  return answer.status == WLAN_NDIS_STATUS_SUCCESS;
}

std::unique_ptr<CardBackend> CreateLinuxCard(Clock& clock, LinuxHost host,
                                             std::unique_ptr<Nl80211Transport> transport,
                                             std::string* unavailable) {
  // A given transport is used as is; a null one opens the kernel's nl80211, and if none is had the
  // card still exists, with every exchange failing and no adapters.
  if (!transport) transport = OpenNl80211(unavailable);
  return std::make_unique<LinuxCard>(std::move(transport), std::move(host), clock);
}

}  // namespace raduru
