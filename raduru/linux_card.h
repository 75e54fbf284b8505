// A real card on Linux: the adapters are the kernel's wireless interfaces in
// station or ad hoc mode, read through nl80211, sysfs and rfkill. Reads need
// no privilege. Changing the card belongs to whoever owns it: the settings
// the program sets fill a pending intent, which is handed to NetworkManager
// or wpa_supplicant where a card's driver would start to associate.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "raduru/backend.h"
#include "raduru/card_owner.h"
#include "raduru/nl80211_records.h"
#include "raduru/nl80211_transport.h"
#include "raduru/oid_answers.h"
#include "raduru/pending_intent.h"
#include "raduru/scan_request.h"
#include "raduru/supplicant_settings.h"

namespace raduru {

// The system's CLOCK_BOOTTIME in ns.
WLAN_EXPORT uint64_t BootTimeNs();

// Where the card looks on the host; tests point these at their own files.
struct LinuxHost {
  std::string sysfs = "/sys";
  std::string rfkillDevice = "/dev/rfkill";
  ScanOwners scanOwners;
  // Where the record of NetworkManager's Autoconnect switched off goes;
  // empty: nowhere, so it is never switched off.
  std::string takeoverFolder;
  // CLOCK_BOOTTIME in ns, the kernel's clock for when a scan entry was heard.
  std::function<uint64_t()> bootTimeNs = BootTimeNs;
};

class LinuxCard final : public CardBackend {
 public:
  // A status round reads one snapshot of the link, taken at most this often.
  static constexpr uint32_t kSnapshotMaxAgeMs = 250;
  // How long an attempt may look for its SSID before its absence from the
  // kernel's scan list counts as "not in range".
  static constexpr uint32_t kNotFoundAfterMs = 10000;

  // `transport` null: the kernel has no nl80211, so there are no adapters.
  LinuxCard(std::unique_ptr<Nl80211Transport> transport, LinuxHost host, Clock& clock);
  LinuxCard(const LinuxCard&) = delete;
  LinuxCard& operator=(const LinuxCard&) = delete;
  ~LinuxCard() override;

  BackendCapabilities Capabilities() const override;
  void SetEventSink(BackendEventSink sink) override;

  int AdapterCount() override;
  bool AdapterInfo(int index, NicInfo& info) override;
  bool SelectAdapter(const std::string& adapterName) override;
  bool IsSelectedActive() override;
  bool ReloadSelected() override;

  bool OidRequest(uint32_t oid, MutableByteSpan buffer, bool query, uint32_t& bytes,
                  uint32_t& status) override;

  // The card's owner runs the supplicant; there is nothing to create.
  bool CreateSupplicant() override { return selected_.has_value(); }
  bool ReleaseSupplicant() override { return selected_.has_value(); }
  bool EndAuthentication() override;
  bool ConfigureSupplicant(ByteSpan config) override;
  int SupplicantStatus() override;
  bool LastConnectionAttempt(ConnectionAttempt& attempt) override;
  void LetOwnerConnect(bool allowed) override;
  bool ApplyIpSettings(ByteSpan settings) override;

 private:
  struct Adapter {
    WirelessInterface interface;
    std::string displayName;  // driver module and bus id
  };

  // The link as one status round sees it.
  struct Snapshot {
    uint32_t takenAt = 0;
    WirelessInterface interface;
    std::optional<StationLink> station;  // the access point, while associated
    std::optional<uint32_t> powerSave;
    uint64_t transmitted = 0;
    uint64_t received = 0;
  };

  // What the associated network's elements say about its security; read
  // from the scan list once per association.
  struct LinkSecurity {
    MacAddress bssid{};
    uint32_t authenticationMode = 0;
    uint32_t encryptionStatus = 0;
  };

  struct Selection {
    explicit Selection(Adapter selected) : adapter(std::move(selected)) {}
    Adapter adapter;
    WiphyCapabilities wiphy;
    std::optional<Snapshot> snapshot;
    std::optional<LinkSecurity> security;
    std::vector<uint8_t> scanList;
    bool gone = false;
    PendingIntent intent;
    std::optional<SupplicantSettings> supplicant;  // since the last ConfigureSupplicant
    std::unique_ptr<CardOwner> owner;
  };

  std::vector<Adapter> ReadAdapters();
  void Emit(BackendEventKind kind, std::string text);
  // The selected adapter's snapshot, refreshed when older than the maximum
  // age; null once the interface has gone.
  const Snapshot* Current();
  void MarkGone();
  bool ReadWiphy(uint32_t wiphy, WiphyCapabilities& capabilities);
  const LinkSecurity& Security(const Snapshot& snapshot);
  // The kernel's scan list for the selected interface; its elements point
  // into the reply buffer, so they last until the next exchange.
  std::optional<std::vector<ScannedBss>> ReadScanResults();
  int Exchange(const Nl80211Request& request);
  std::string NetPath(const std::string& leaf) const;

  // OIDs (linux_card_oids.cpp).
  OidAnswer Query(uint32_t oid, MutableByteSpan buffer);
  OidAnswer Set(uint32_t oid, MutableByteSpan buffer);
  OidAnswer Custom(bool query, MutableByteSpan buffer);
  OidAnswer QueryBssidList(MutableByteSpan buffer);
  OidAnswer QueryRegion(MutableByteSpan data);
  OidAnswer QueryRadio(MutableByteSpan data);
  OidAnswer SetRadio(ByteSpan data);
  OidAnswer RequestScan();

  // The intent to the card's owner (linux_card_owner.cpp).
  CardOwner* Owner(std::string& failure);
  bool Commit();
  bool Disassociate(bool logRefusal = true);
  void LetConnect(CardOwner& owner, bool allowed);
  // Hands back what a process of ours that died left switched off.
  void RestoreLeftoverTakeovers();

  std::unique_ptr<Nl80211Transport> transport_;
  LinuxHost host_;
  Clock& clock_;
  BackendEventSink sink_;
  std::vector<Adapter> adapters_;  // as last listed
  bool listed_ = false;
  std::optional<Selection> selected_;
  std::vector<uint8_t> replies_;  // reused for every exchange
  bool ownerMayConnect_ = true;   // "WZC" on
};

// The Linux card over `transport`, or over the kernel's nl80211 when it is
// null. Without nl80211 the card has no adapters and `unavailable` (may be
// null) says why.
WLAN_EXPORT std::unique_ptr<CardBackend> CreateLinuxCard(
    Clock& clock, LinuxHost host, std::unique_ptr<Nl80211Transport> transport,
    std::string* unavailable);

}  // namespace raduru
