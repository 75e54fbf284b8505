// Why the card found no network to join: it knows the air exactly, so each
// failed attempt says which check stopped it.
#include <algorithm>

#include "raduru/association_rules.h"
#include "raduru/virtual_card.h"

namespace raduru {

// Fails the attempt with the first check that ruled out every network; a network refused on
// security alone outranks one outside the bands, which outranks finding none. The wanted SSID must
// be set, as StartSearch ensures before calling.
void VirtualCard::DiagnoseNoFit(Adapter& adapter, uint64_t at) {
  ConnectionAttempt& attempt = adapter.attempt;
  if (!adapter.present) return;
  if (!RadioOn(adapter)) {
    attempt.Fail(RADURU_REASON_RADIO_OFF, -1, "The card's radio is off.", at);
    return;
  }
  const std::string& wanted = *adapter.wantedSsid;
  const Network* refused = nullptr;  // the strongest heard whose security does not fit
  bool outsideBands = false;
  for (const Network& network : state_.networks) {
    const ScenarioNetwork& config = network.config;
    // Same name filter as PickNetwork: an empty wanted SSID matches only open networks that show
    // their name.
    if (!network.present ||
        (wanted.empty() ? config.hidden || config.privacy : config.ssid != wanted))
      continue;
    // Reached only once the name matched, so outsideBands means the wanted network exists but the
    // card cannot tune to it.
    if (!SupportsNetworkType(*adapter.config, config.networkType) ||
        !adapter.channels.CanTune(config.frequencyKHz)) {
      outsideBands = true;
      continue;
    }
    if (!Hears(adapter, network) || !ModeAccepts(adapter.settings.infrastructureMode, config.adHoc))
      continue;
    // Networks that get this far are heard in a fitting mode, so security is what PickNetwork
    // refused them for; the strongest one explains the failure.
    if (refused == nullptr || network.signalDbm > refused->signalDbm) refused = &network;
  }
  if (refused != nullptr) {
    const SecurityRefusal why = WhySecurityRefused(adapter.settings, refused->config);
    attempt.Fail(why.reason, why.statusCode, why.detail, at, why.step);
  } else if (outsideBands) {
    attempt.Fail(RADURU_REASON_OUTSIDE_BANDS, -1,
                 "The network is on a band or channel the card cannot use.", at);
  } else {
    attempt.Fail(RADURU_REASON_NOT_IN_RANGE, -1, "No access point with this SSID was found.", at);
  }
}

void VirtualCard::RecordCredentialRefusal(Adapter& adapter, uint8_t verdict, uint64_t at) {
  ConnectionAttempt& attempt = adapter.attempt;
  // A pre-shared-key link ignores the EAP bits. Otherwise an untrusted server comes before a
  // refused certificate, then an unknown user; a known user whose verdict lacked kAccountOpens
  // gets the wrong-password reason.
  if (UsesPreSharedKey(adapter.linkSettings.authenticationMode)) {
    attempt.Fail(RADURU_REASON_WRONG_PSK, -1,
                 "The 4-way handshake failed: the pre-shared key is wrong.", at);
  } else if ((verdict & kServerUntrusted) != 0) {
    attempt.Fail(RADURU_REASON_EAP_SERVER_UNTRUSTED, -1,
                 "The authentication server's certificate is not from the profile's trusted root.",
                 at);
  } else if ((verdict & kEapByCertificate) != 0) {
    attempt.Fail(RADURU_REASON_EAP_CERT_REFUSED, -1,
                 "The authentication server refused our certificate.", at);
  } else if ((verdict & kEapUserKnown) == 0) {
    attempt.Fail(RADURU_REASON_EAP_UNKNOWN_USER, -1,
                 "The authentication server does not know the user name.", at);
  } else {
    attempt.Fail(RADURU_REASON_EAP_WRONG_PASSWORD, -1,
                 "The authentication server refused the password.", at);
  }
}

}  // namespace raduru
