// The adapter object for the chip family this program drives. Its driver
// answers a vendor OID with the link quality, the region, the channel report
// and the radio switch; the chip also brings its own profile rows and defaults.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "nic/adapter.h"

class CJVAdapter : public CAdapter {
 public:
  CJVAdapter(NicLibrary& library, const Clock& clock);
  ~CJVAdapter() override;

  // Adds the link quality and refreshes the adapter's own copy of the record.
  bool GetDynamicProperty(DynamicProperty& record) override;
  // Adds the driver version, region, channel list and the chip's option
  // lists, and makes the record the adapter's capability cache.
  bool GetStaticProperty(StaticProperty& record) override;

  int GetProfileFieldCount() override;
  void GetProfileFieldTable(std::span<ProfileFieldDesc> rows) override;
  void PackProfile(Profile& profile, MutableByteSpan blob) override;
  void UnpackProfile(ByteSpan blob, Profile& profile) override;
  // Also keeps the result as the adapter's default profile.
  void LoadDefaultProfile(Profile& profile) override;
  int GetProfileSize() override;

  // The radio switch: non-zero on, 0 off. Nothing when the card did not answer.
  std::optional<uint32_t> GetRadio();
  bool SetRadio(uint32_t on);

 private:
  // Vendor OID request: the buffer's first two words are filled in here
  // (buffer length, sub-code); the data follows from byte 8.
  OidResult CustomRequest(uint32_t subcode, MutableByteSpan buffer, int query);
  // A query in a zeroed buffer of `size` bytes; the first data word on success.
  std::optional<uint32_t> QueryCustomU32(uint32_t subcode, size_t size);
};
