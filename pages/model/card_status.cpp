/*
 * ReadCardStatusInput takes one snapshot from the card, asking the pace whether the address is
 * due, and CardStatusTexts::Refresh turns that snapshot into the page's texts. Fields a refresh
 * does not assign keep their previous values.
 */
#include "pages/model/card_status.h"

#include <algorithm>

#include "model/regulatory.h"
#include "nic/ndis.h"
#include "platform/bytes.h"
#include "platform/ip_addresses.h"

// "00:11:22:33:44:55" becomes "00-11-22-33-44-55".
std::string DashedMacText(std::string text) {
  std::replace(text.begin(), text.end(), ':', '-');
  return text;
}

void CardStatusTexts::Refresh(const CardStatusInput& input) {
  // An unusable card shows an empty SSID, "N/A" as domain and zeroed connection texts.
  if (!input.usable) {
    ssid.clear();
    domain = "N/A";
    resetEnabled = false;
    ClearConnection();
    return;
  }
  resetEnabled = true;
  domain = std::string(RegionDisplayName(input.capabilities.regionCode));

  // The SSID field doubles as the state line while no network is joined.
  if (input.status.mediaState != ndis::NdisMediaStateConnected) {
    ClearConnection();
    ssid = input.radioOn ? "Scanning......" : "Radio is off.";
    return;
  }
  bssid = DashedMacText(FromFixed(input.status.bssid));
  ssid = FromFixed(input.status.ssid);
  channel = std::to_string(input.status.channel);
  rxLinkSpeed = "NA";
  txLinkSpeed = std::to_string(input.status.linkSpeed);
  // The card reports 5.5 Mb/s truncated to 5.
  if (txLinkSpeed == "5") txLinkSpeed = "5.5";
  txThroughput = std::to_string(input.transmittedFrames);
  rxThroughput = std::to_string(input.receivedFrames);
  // A connected refresh without an address keeps the previous one; it is cleared only when the
  // card is disconnected or unusable.
  if (input.ipAddress) ipAddress = *input.ipAddress;
}

void CardStatusTexts::ClearConnection() {
  bssid = "00-00-00-00-00-00";
  channel = "0";
  txLinkSpeed.clear();
  rxLinkSpeed.clear();
  ipAddress.clear();
  txThroughput = "0";
  rxThroughput = "0";
}

CardStatusInput ReadCardStatusInput(CardSession& card, AddressLookupPace* pace) {
  CardStatusInput input;
  input.usable = card.IsAdapterUsable();
  const bool connected =
      input.usable && card.StatusRecord().mediaState == ndis::NdisMediaStateConnected;
  // A disconnected or unusable reading makes the next connected refresh look the address up at
  // once.
  if (!connected && pace != nullptr) pace->Restart();
  if (!input.usable) return input;
  input.status = card.StatusRecord();
  input.capabilities = card.StaticRecord();
  input.radioOn = card.RadioState() != 0;
  const FrameRates frames = card.GetTxRxFrames();
  input.transmittedFrames = frames.transmitted;
  input.receivedFrames = frames.received;
  // Due is called only while connected, so only connected ticks count towards the next lookup.
  if (connected && pace != nullptr && pace->Due(FromFixed(input.status.bssid)))
    input.ipAddress = FindIPAddress(input.capabilities.macAddress);
  return input;
}
