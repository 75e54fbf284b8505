#include "nic/connection_outcome.h"

#include <algorithm>
#include <cstring>

namespace {

template <size_t N>
std::string TextOf(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

}  // namespace

ConnectionOutcome OutcomeFromRecord(const RaduruConnectionOutcome& record) {
  ConnectionOutcome outcome;
  outcome.attempt = record.Attempt;
  outcome.step = record.Step < RADURU_STEP_COUNT ? record.Step : RADURU_STEP_NONE;
  outcome.reason = record.Reason <= RADURU_REASON_TIMED_OUT ? record.Reason : RADURU_REASON_UNKNOWN;
  outcome.code = record.Code;
  outcome.ssid = TextOf(record.Ssid);
  outcome.detail = TextOf(record.Detail);
  std::copy(std::begin(record.DurationsMs), std::end(record.DurationsMs),
            outcome.durationsMs.begin());
  return outcome;
}

ConnectionOutcome TimedOutIfRunning(ConnectionOutcome outcome) {
  if (outcome.Running()) outcome.reason = RADURU_REASON_TIMED_OUT;
  return outcome;
}

const char* StepCode(uint32_t step) {
  switch (step) {
    case RADURU_STEP_SCAN:
      return "scan";
    case RADURU_STEP_AUTHENTICATION:
      return "authentication";
    case RADURU_STEP_ASSOCIATION:
      return "association";
    case RADURU_STEP_KEY_EXCHANGE:
      return "key-exchange";
    case RADURU_STEP_ADDRESS:
      return "address";
    default:
      return "";
  }
}

const char* StepWords(uint32_t step) {
  switch (step) {
    case RADURU_STEP_SCAN:
      return "searching for the network";
    case RADURU_STEP_AUTHENTICATION:
      return "authenticating with the access point";
    case RADURU_STEP_ASSOCIATION:
      return "associating with the access point";
    case RADURU_STEP_KEY_EXCHANGE:
      return "exchanging keys (802.1X and the 4-way handshake)";
    case RADURU_STEP_ADDRESS:
      return "getting an IP address";
    default:
      return "starting";
  }
}

const char* ReasonCode(uint32_t reason) {
  switch (reason) {
    case RADURU_REASON_IN_PROGRESS:
      return "in-progress";
    case RADURU_REASON_CONNECTED:
      return "connected";
    case RADURU_REASON_NOT_IN_RANGE:
      return "not-in-range";
    case RADURU_REASON_OUTSIDE_BANDS:
      return "outside-bands";
    case RADURU_REASON_RADIO_OFF:
      return "radio-off";
    case RADURU_REASON_AUTH_REFUSED:
      return "authentication-refused";
    case RADURU_REASON_ASSOC_REFUSED:
      return "association-refused";
    case RADURU_REASON_WRONG_PSK:
      return "wrong-psk";
    case RADURU_REASON_EAP_WRONG_PASSWORD:
      return "eap-wrong-password";
    case RADURU_REASON_EAP_UNKNOWN_USER:
      return "eap-unknown-user";
    case RADURU_REASON_EAP_SERVER_UNTRUSTED:
      return "eap-server-untrusted";
    case RADURU_REASON_EAP_CERT_REFUSED:
      return "eap-certificate-refused";
    case RADURU_REASON_EAP_REFUSED:
      return "eap-refused";
    case RADURU_REASON_NO_ADDRESS:
      return "no-address";
    case RADURU_REASON_TIMED_OUT:
      return "timed-out";
    default:
      return "unknown";
  }
}

namespace {

const char* Advice(uint32_t reason) {
  switch (reason) {
    case RADURU_REASON_NOT_IN_RANGE:
      return "The network is not in range: no access point with its SSID answered the scan.";
    case RADURU_REASON_OUTSIDE_BANDS:
      return "The network is outside the card's bands or channel plan.";
    case RADURU_REASON_RADIO_OFF:
      return "The card's radio is off; switch it on.";
    case RADURU_REASON_AUTH_REFUSED:
      return "The access point refused authentication: check the WEP key and the open or "
             "shared-key mode.";
    case RADURU_REASON_ASSOC_REFUSED:
      return "The access point refused the association: check the profile's security.";
    case RADURU_REASON_WRONG_PSK:
      return "The pre-shared key is wrong: the 4-way handshake failed.";
    case RADURU_REASON_EAP_WRONG_PASSWORD:
      return "802.1X refused: the password is wrong.";
    case RADURU_REASON_EAP_UNKNOWN_USER:
      return "802.1X refused: the server does not know the user name.";
    case RADURU_REASON_EAP_SERVER_UNTRUSTED:
      return "802.1X stopped: the server's certificate is not trusted.";
    case RADURU_REASON_EAP_CERT_REFUSED:
      return "802.1X refused: the server did not accept our certificate.";
    case RADURU_REASON_EAP_REFUSED:
      return "802.1X refused the credentials.";
    case RADURU_REASON_NO_ADDRESS:
      return "No IP address was assigned.";
    default:
      return "The reason is unknown.";
  }
}

}  // namespace

std::string OutcomeSentence(const ConnectionOutcome& outcome) {
  if (outcome.Connected()) return "Connected.";
  if (outcome.Running()) return std::string("Connecting: ") + StepWords(outcome.step) + ".";
  if (outcome.reason == RADURU_REASON_TIMED_OUT)
    return std::string("Timed out while ") + StepWords(outcome.step) + ".";
  std::string sentence = Advice(outcome.reason);
  if (outcome.reason == RADURU_REASON_ASSOC_REFUSED && outcome.code >= 0)
    sentence += " (status code " + std::to_string(outcome.code) + ")";
  // The library's detail says which setting differs where the reason alone
  // does not.
  const bool detailAddsToReason = outcome.reason == RADURU_REASON_AUTH_REFUSED ||
                                  outcome.reason == RADURU_REASON_ASSOC_REFUSED ||
                                  outcome.reason == RADURU_REASON_EAP_REFUSED ||
                                  outcome.reason == RADURU_REASON_UNKNOWN;
  if (detailAddsToReason && !outcome.detail.empty()) sentence += " " + outcome.detail;
  return sentence;
}
