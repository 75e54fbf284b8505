// One status-tick read of the connection state, against a library that
// answers from a table built up front, so the figure is the adapter's own cost.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "nic/jv_adapter.h"
#include "nic/ndis.h"
#include "platform/bytes.h"
#include "platform/clock.h"

namespace {

// A NicLibrary answering queries from a list of fixed byte answers, keyed by OID and, for
// OID_JV_CUSTOM, by the sub-code the caller put in its buffer; every other call is a no-op
// returning a fixed value.
class TableNicLibrary final : public NicLibrary {
 public:
  // Vendor answers are chosen by sub-code and keep the caller's 8-byte header.
  void Answer(uint32_t oid, std::vector<uint8_t> bytes, uint32_t subcode = 0) {
    // Entries stay in the order added; the first one matching both OID and sub-code is used.
    answers_.push_back({oid, subcode, std::move(bytes)});
  }
  void AnswerU32(uint32_t oid, uint32_t value, uint32_t subcode = 0) {
    std::vector<uint8_t> bytes(4);
    WriteU32LE(bytes, 0, value);
    Answer(oid, std::move(bytes), subcode);
  }

  int MacOIDRequest(uint32_t oid, void* buffer, uint32_t length, uint32_t* bytes, int query,
                    uint32_t* status) override {
    *status = WLAN_NDIS_STATUS_SUCCESS;
    *bytes = length;
    // A set reports success without touching the buffer or the table.
    if (query == WLAN_OID_SET) return 1;
    const bool custom = oid == ndis::OID_JV_CUSTOM;
    // The vendor OID carries its sub-code in the second little-endian 32-bit word of the caller's
    // buffer; plain OIDs match only entries added with sub-code 0.
    const uint32_t subcode =
        custom ? ReadU32LE(ByteSpan(static_cast<const uint8_t*>(buffer), length), 4) : 0;
    for (const Entry& entry : answers_) {
      if (entry.oid != oid || entry.subcode != subcode) continue;
      const size_t offset = custom ? ndis::kCustomDataOffset : 0;
      // An answer too long for the buffer ends the search as unsupported rather than trying a
      // later entry.
      if (offset + entry.bytes.size() > length) break;
      std::memcpy(static_cast<uint8_t*>(buffer) + offset, entry.bytes.data(), entry.bytes.size());
      *bytes = static_cast<uint32_t>(offset + entry.bytes.size());
      return 1;
    }
    *status = WLAN_NDIS_STATUS_NOT_SUPPORTED;
    return 0;
  }

  // Nothing else is reached by a connection-state read.
  int GetNICCount() override { return 0; }
  int GetNICInfo(int, NicInfo*) override { return 0; }
  int SetSelectedNIC(const char*, const ProfileFieldDesc*, const char*, int, int) override {
    return 0;
  }
  int IsCurNICActive() override { return 1; }
  int ReloadNIC() override { return 0; }
  int GetWZCStatus() override { return 0; }
  void EnableWZCService(int) override {}
  int GetWPASuppStatus() override { return 0; }
  int CreateSupplicant() override { return 0; }
  int ReleaseSupplicant() override { return 0; }
  int SupplicantEnd() override { return 0; }
  int ConfigSupplicant(const void*) override { return 0; }
  void SetSupplicantLog(const char*, int) override {}
  int ApplyIPSetting(const void*) override { return 0; }
  void WriteLog(const char*) override {}
  int GetProfileNameList(char*, int*) override { return 0; }
  int GetProfile(const char*, const uint8_t**) override { return 0; }
  int GetLastAppliedProfile(const uint8_t**) override { return 0; }
  int SaveProfile(const uint8_t*, int, int) override { return 0; }
  int RemoveProfile(const char*) override { return 0; }

 private:
  struct Entry {
    uint32_t oid;
    uint32_t subcode;
    std::vector<uint8_t> bytes;
  };
  std::vector<Entry> answers_;
};

// Fills the table with the answers of a card associated with an infrastructure network on 2437000
// kHz, which the read checked at the call site turns into channel 6.
void AnswerConnectedCard(TableNicLibrary& library) {
  std::vector<uint8_t> configuration(ndis::kConfigurationSize);
  WriteU32LE(configuration, ndis::kConfigDsConfig, 2437000);
  library.Answer(ndis::OID_802_11_CONFIGURATION, configuration);
  library.AnswerU32(ndis::OID_GEN_MEDIA_CONNECT_STATUS, ndis::NdisMediaStateConnected);
  library.AnswerU32(ndis::OID_GEN_LINK_SPEED, 540000);
  library.AnswerU32(ndis::OID_802_11_INFRASTRUCTURE_MODE, ndis::Ndis802_11Infrastructure);
  std::vector<uint8_t> ssid(ndis::kSsidRecordSize);
  // 21 is the length of "Conference-Room-North", written after it.
  WriteU32LE(ssid, 0, 21);
  WriteFixedText(ssid, 4, ndis::kSsidMaxLength, "Conference-Room-North");
  library.Answer(ndis::OID_802_11_SSID, ssid);
  library.AnswerU32(ndis::OID_802_11_ENCRYPTION_STATUS, ndis::Ndis802_11Encryption3Enabled);
  library.AnswerU32(ndis::OID_802_11_AUTHENTICATION_MODE, ndis::Ndis802_11AuthModeWPA2PSK);
  library.AnswerU32(ndis::OID_802_11_POWER_MODE, ndis::Ndis802_11PowerModeCAM);
  library.Answer(ndis::OID_802_11_BSSID, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e});
  // -61 passed through as the bit pattern of a signed 32-bit value, since AnswerU32 takes an
  // unsigned one.
  library.AnswerU32(ndis::OID_802_11_RSSI, static_cast<uint32_t>(-61));
  library.AnswerU32(ndis::OID_802_11_NETWORK_TYPE_IN_USE, ndis::Ndis802_11OFDM24);
  library.AnswerU32(ndis::OID_802_11_FRAGMENTATION_THRESHOLD, 2346);
  library.AnswerU32(ndis::OID_802_11_RTS_THRESHOLD, 2347);
  // Link quality 72, which the warm-up read is checked for.
  library.AnswerU32(ndis::OID_JV_CUSTOM, 72, ndis::kSubcodeLinkQuality);
  // What the capability read needs for a channel list, so the channel check walks one.
  library.AnswerU32(ndis::OID_JV_CUSTOM, 0, ndis::kSubcodeAllChannels);
  // Added as raw bytes rather than a 32-bit value; the report lists channels 1 to 11, among them
  // the configured channel 6.
  library.Answer(ndis::OID_JV_CUSTOM, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xFF, 0},
                 ndis::kSubcodeChannelReport);
}

void BM_GetDynamicProperty(benchmark::State& state) {
  FakeClock clock(1000);
  TableNicLibrary library;
  AnswerConnectedCard(library);
  // The clock stays at 1000 throughout, as nothing advances it.
  CJVAdapter adapter(library, clock);
  StaticProperty capabilities;
  // The capability read comes before any dynamic read, so their channel check finds the channel
  // list from the table.
  adapter.GetStaticProperty(capabilities);
  DynamicProperty record;
  adapter.GetDynamicProperty(record);
  // A warm-up read checked against the table: channel 6, quality 72 and a non-empty SSID; a miss
  // means some query fell through to NOT_SUPPORTED and the loop would time failure paths.
  if (record.channel != 6 || record.linkQuality != 72 || record.ssid[0] == '\0') {
    state.SkipWithError("the table did not answer a full read");
    return;
  }
  for (auto _ : state) {
    // The result is kept and memory clobbered, so neither the call nor its writes into record can
    // be optimised away.
    benchmark::DoNotOptimize(adapter.GetDynamicProperty(record));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GetDynamicProperty);

}  // namespace
