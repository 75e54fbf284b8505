// The selected wireless card as the user interface sees it. It turns OID
// requests into the connection-state and capability records, keeps the scan
// result list (its base class) filled, and sets a profile's OIDs on the card.
// Every request goes through the adapter library's MacOIDRequest.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/bss_description_list.h"
#include "nic/adapter_records.h"
#include "nic/nic_library.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "profiles/profile.h"

class CAdapter : public CBSSDescriptionList {
 public:
  CAdapter(NicLibrary& library, const Clock& clock);
  ~CAdapter() override;

  // Scan-list filters, driven by the cached band filter and channel list.
  bool IsValidNetworkType(uint32_t type) override;
  bool IsValidChannel(uint8_t channel) override;

  // The card's statistics beyond the frame counts are not read; kept for
  // chip classes that have more to offer.
  virtual bool ReadStatistics();
  // Sets the profile's configuration, rates, mode, power, thresholds, WEP
  // key, encryption, authentication and SSID. True when the SSID was taken.
  // A WEP profile's authentication mode becomes automatic open/shared.
  virtual bool ApplyProfile(Profile& profile);
  // False only when the card reported an SSID longer than 32 bytes; the
  // fields after the SSID then keep their previous values.
  virtual bool GetDynamicProperty(DynamicProperty& record);
  virtual bool GetStaticProperty(StaticProperty& record);

  // Profile layout. The base adapter has no profile rows of its own: its
  // table is empty, so nothing is packed or unpacked; chip classes supply rows.
  virtual int GetProfileFieldCount();
  virtual void GetProfileFieldTable(std::span<ProfileFieldDesc> rows);
  virtual void PackProfile(Profile& profile, MutableByteSpan blob);
  virtual void UnpackProfile(ByteSpan blob, Profile& profile);
  virtual void LoadDefaultProfile(Profile& profile);
  virtual int OnProfileApplied(const Profile& profile);
  virtual int GetProfileSize();

  // Reads a new BSSID list into the scan list, at most once per 5 s.
  // True when a list was read.
  bool RefreshBSS();
  // Asks the card to scan; the answer comes with a later RefreshBSS.
  void StartScan();
  // False when `index` is outside the scan list.
  bool GetBSSEntry(int index, BssEntry& entry);
  // Frames sent and received since the previous call (the whole counts on the
  // first). False, outputs untouched, when a counter could not be read.
  bool GetTxRxCounts(uint32_t& transmitted, uint32_t& received);
  void SetDriverVersion(std::string_view version);

  const StaticProperty& StaticCache() const { return staticCache_; }
  const DynamicProperty& DynamicCache() const { return dynamicCache_; }
  const Profile& DefaultProfile() const { return defaultProfile_; }

 protected:
  struct OidResult {
    bool ok = false;
    uint32_t bytes = 0;   // written (query), read (set), or needed when too short
    uint32_t status = 0;  // NDIS status on failure
  };
  OidResult QueryOid(uint32_t oid, MutableByteSpan buffer);
  OidResult SetOid(uint32_t oid, MutableByteSpan buffer);
  // A 4-byte query whose buffer starts as `preset`; the value on success.
  std::optional<uint32_t> QueryU32(uint32_t oid, uint32_t preset);
  bool SetU32(uint32_t oid, uint32_t value);

  const std::string& DriverVersion() const { return driverVersion_; }
  void StoreStaticCache(const StaticProperty& record) { staticCache_ = record; }
  void StoreDynamicCache(const DynamicProperty& record) { dynamicCache_ = record; }
  void StoreDefaultProfile(const Profile& profile) { defaultProfile_ = profile; }

 private:
  OidResult Request(uint32_t oid, MutableByteSpan buffer, int query);
  void MergeBssidList(ByteSpan answer);
  void SetDefaultWepKey(const Profile& profile);

  NicLibrary& library_;
  StaticProperty staticCache_;
  DynamicProperty dynamicCache_;
  std::string driverVersion_;
  uint32_t previousTransmitCount_ = 0;
  uint32_t previousReceiveCount_ = 0;
  uint32_t lastListRefresh_;
  Profile defaultProfile_;
};
