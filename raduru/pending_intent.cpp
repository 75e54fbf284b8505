/*
 * Turns set OIDs into fields of a PendingIntent. FillIntent reads the u32 or record and checks the
 * value's range, then whether the wiphy's cipher suites, channels or ad hoc support allow it. Only
 * on success does it change the intent, so a refused set leaves the intent as it was.
 * CommitsAtSsid and IsOpen classify the gathered intent by its authentication and encryption
 * values.
 */
#include "raduru/pending_intent.h"

#include <algorithm>

#include "raduru/set_records.h"

namespace raduru {
namespace {

// Cipher suite selectors (OUI 00-0F-AC).
constexpr uint32_t kSuiteWep40 = 0x000FAC01;
constexpr uint32_t kSuiteTkip = 0x000FAC02;
constexpr uint32_t kSuiteCcmp = 0x000FAC04;
constexpr uint32_t kSuiteWep104 = 0x000FAC05;

bool HasCipher(const WiphyCapabilities& wiphy, uint32_t suite) {
  return std::find(wiphy.cipherSuites.begin(), wiphy.cipherSuites.end(), suite) !=
         wiphy.cipherSuites.end();
}

// A frequency counts only if some channel has exactly that value and is not disabled.
bool CanTune(const WiphyCapabilities& wiphy, uint32_t mhz) {
  return std::any_of(wiphy.channels.begin(), wiphy.channels.end(),
                     [mhz](const WiphyChannel& c) { return c.frequencyMHz == mhz && !c.disabled; });
}

// Every u32 set needs 4 bytes; a shorter buffer gets an invalid-length refusal naming 4.
std::optional<uint32_t> ReadU32Setting(ByteSpan buffer, OidAnswer& refusal) {
  if (buffer.size() < 4) {
    refusal = BadLength(4);
    return std::nullopt;
  }
  return ReadU32LE(buffer, 0);
}

}  // namespace

bool CommitsAtSsid(const PendingIntent& intent) {
  // Relies on the NDIS order, where Open, Shared and AutoSwitch come before the WPA modes.
  return intent.authenticationMode <= ndis::Ndis802_11AuthModeAutoSwitch;
}

bool IsOpen(const PendingIntent& intent) {
  // Shared or AutoSwitch authentication still counts as open when WEP is not enabled.
  return intent.authenticationMode < ndis::Ndis802_11AuthModeWPA &&
         intent.encryptionStatus != ndis::Ndis802_11WEPEnabled;
}

std::optional<OidAnswer> FillIntent(PendingIntent& intent, uint32_t oid, ByteSpan buffer,
                                    const WiphyCapabilities& wiphy) {
  // Filled only by a reader that returns nothing, and returned just in that case.
  OidAnswer refusal;
  switch (oid) {
    case ndis::OID_802_11_INFRASTRUCTURE_MODE: {
      const std::optional<uint32_t> mode = ReadU32Setting(buffer, refusal);
      if (!mode) return refusal;
      if (*mode > ndis::Ndis802_11AutoUnknown) return BadData();
      // Ad hoc is refused as unsupported, not as bad data, when the wiphy cannot do it.
      if (*mode == ndis::Ndis802_11IBSS && !wiphy.adHoc) return NotSupported();
      intent.infrastructureMode = *mode;
      return Success(4);
    }
    case ndis::OID_802_11_AUTHENTICATION_MODE: {
      const std::optional<uint32_t> mode = ReadU32Setting(buffer, refusal);
      if (!mode) return refusal;
      if (*mode > ndis::Ndis802_11AuthModeWPA2PSK) return BadData();
      intent.authenticationMode = *mode;
      return Success(4);
    }
    case ndis::OID_802_11_ENCRYPTION_STATUS: {
      const std::optional<uint32_t> status = ReadU32Setting(buffer, refusal);
      if (!status) return refusal;
      // Each enabled status needs a matching suite: WEP needs WEP-40 or WEP-104, Encryption2 needs
      // TKIP and Encryption3 needs CCMP. Disabled always passes.
      const bool supported =
          *status == ndis::Ndis802_11WEPDisabled ||
          (*status == ndis::Ndis802_11WEPEnabled &&
           (HasCipher(wiphy, kSuiteWep40) || HasCipher(wiphy, kSuiteWep104))) ||
          (*status == ndis::Ndis802_11Encryption2Enabled && HasCipher(wiphy, kSuiteTkip)) ||
          (*status == ndis::Ndis802_11Encryption3Enabled && HasCipher(wiphy, kSuiteCcmp));
      // Range is checked before support, so an out-of-range value is bad data. Any other in-range
      // status, such as a key-absent one, is not supported.
      if (*status > ndis::Ndis802_11Encryption3KeyAbsent) return BadData();
      if (!supported) return NotSupported();
      intent.encryptionStatus = *status;
      return Success(4);
    }
    case ndis::OID_802_11_POWER_MODE: {
      const std::optional<uint32_t> mode = ReadU32Setting(buffer, refusal);
      if (!mode) return refusal;
      if (*mode > ndis::Ndis802_11PowerModeFast_PSP) return BadData();
      intent.powerMode = *mode;
      return Success(4);
    }
    case ndis::OID_802_11_ADD_WEP: {
      const std::optional<WepKeyRecord> record = ReadWepRecord(buffer, refusal);
      if (!record) return refusal;
      // The new key replaces the slot's old one; the transmit flag also moves the transmit key to
      // that slot.
      intent.wepKeys[record->slot].assign(record->key.begin(), record->key.end());
      if (record->transmit) intent.wepTransmitKey = record->slot;
      // Counts the header plus the key bytes actually taken.
      return Success(static_cast<uint32_t>(ndis::kWepHeaderSize + record->key.size()));
    }
    case ndis::OID_802_11_REMOVE_WEP: {
      const std::optional<uint32_t> slot = ReadWepSlot(buffer, refusal);
      if (!slot) return refusal;
      intent.wepKeys[*slot].clear();
      return Success(4);
    }
    case ndis::OID_802_11_CONFIGURATION: {
      if (buffer.size() < ndis::kConfigurationSize) return BadLength(ndis::kConfigurationSize);
      // DSConfig is in kHz, and integer division drops the remainder: 2437000 becomes 2437 MHz.
      const uint32_t mhz = ReadU32LE(buffer, ndis::kConfigDsConfig) / 1000;
      // Only an ad hoc network of our own is started on it; the rest is the AP's.
      if (!CanTune(wiphy, mhz)) return BadData();
      intent.frequencyMHz = mhz;
      return Success(ndis::kConfigurationSize);
    }
    case ndis::OID_802_11_SSID: {
      std::optional<std::string> ssid = ReadSsidRecord(buffer, refusal);
      if (!ssid) return refusal;
      intent.ssid = std::move(*ssid);
      return SsidAccepted(buffer);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace raduru
