/*
 * Turns what wpa_supplicant's control events and NetworkManager's device state reasons say about a
 * failed connection attempt into an AttemptVerdict: the step that failed, the reason, the 802.11
 * code when the event gives one, and a short detail. VerdictOfWpaEvent tests the event's name
 * against a fixed sequence and returns on the first match. VerdictOfNmStateReason switches on the
 * numeric reason. Both return nullopt for input that does not end an attempt. When a failure is
 * certain but its cause is not, Unknown builds the verdict with RADURU_REASON_UNKNOWN. Code reads
 * status and reason fields strictly, so a malformed field becomes -1 and is never mistaken for a
 * real code.
 */
#include "raduru/supplicant_outcome.h"

#include <charconv>

#include "raduru/raduru_control.h"
#include "raduru/wpa_events.h"

namespace raduru {
namespace {

// IEEE 802.11 reason code 15: the 4-way handshake timed out.
constexpr int32_t kReasonFourWayTimeout = 15;

// NetworkManager's NMDeviceStateReason values that describe a failure.
constexpr uint32_t kNmIpConfigUnavailable = 5;
constexpr uint32_t kNmNoSecrets = 7;
constexpr uint32_t kNmSupplicantDisconnect = 8;
constexpr uint32_t kNmSupplicantConfigFailed = 9;
constexpr uint32_t kNmSupplicantFailed = 10;
constexpr uint32_t kNmSupplicantTimeout = 11;
constexpr uint32_t kNmDhcpStartFailed = 15;
constexpr uint32_t kNmDhcpError = 16;
constexpr uint32_t kNmDhcpFailed = 17;
constexpr uint32_t kNmSsidNotFound = 53;

// A status or reason code of 0 to 65535; -1 when absent or not a number.
int32_t Code(std::string_view text) {
  // Returns -1 for any text that is not wholly a number in range: "" fails to parse, "15x" leaves
  // characters after the number, "-3" falls below 0 and "70000" rises above 65535. "15" gives 15.
  int32_t value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 65535)
    return -1;
  return value;
}

// The code starts at -1. A caller may overwrite it afterwards, as the disconnection case does.
AttemptVerdict Unknown(uint32_t step, std::string detail) {
  return {step, RADURU_REASON_UNKNOWN, -1, std::move(detail)};
}

}  // namespace

std::optional<AttemptVerdict> VerdictOfWpaEvent(std::string_view event, bool handshakeStarted) {
  if (WpaEventIs(event, "CTRL-EVENT-NETWORK-NOT-FOUND"))
    return AttemptVerdict{RADURU_STEP_SCAN, RADURU_REASON_NOT_IN_RANGE, -1, "network not found"};
  if (WpaEventIs(event, "CTRL-EVENT-AUTH-REJECT"))
    return AttemptVerdict{RADURU_STEP_AUTHENTICATION, RADURU_REASON_AUTH_REFUSED,
                          Code(WpaEventField(event, "status_code")), "authentication rejected"};
  if (WpaEventIs(event, "CTRL-EVENT-ASSOC-REJECT"))
    return AttemptVerdict{RADURU_STEP_ASSOCIATION, RADURU_REASON_ASSOC_REFUSED,
                          Code(WpaEventField(event, "status_code")), "association rejected"};
  if (WpaEventIs(event, "CTRL-EVENT-EAP-TLS-CERT-ERROR"))
    return AttemptVerdict{RADURU_STEP_KEY_EXCHANGE, RADURU_REASON_EAP_SERVER_UNTRUSTED, -1,
                          "server certificate error"};
  // MS-CHAPv2's error 691: the server checked the response and refused it.
  if (WpaEventIs(event, "EAP-MSCHAPV2: failure message:") &&
      event.find("error 691)") != std::string_view::npos)
    return AttemptVerdict{RADURU_STEP_KEY_EXCHANGE, RADURU_REASON_EAP_WRONG_PASSWORD, -1,
                          "MS-CHAPv2 error 691"};
  if (WpaEventIs(event, "CTRL-EVENT-EAP-FAILURE"))
    return AttemptVerdict{RADURU_STEP_KEY_EXCHANGE, RADURU_REASON_EAP_REFUSED, -1, "EAP failure"};
  // A temporarily disabled network blames the key only for WRONG_KEY and the credentials only for
  // AUTH_FAILED. Any other reason is reported as unknown with no step, and the raw reason text
  // goes into the detail.
  if (WpaEventIs(event, "CTRL-EVENT-SSID-TEMP-DISABLED")) {
    const std::string_view reason = WpaEventField(event, "reason");
    // WRONG_KEY is raised only by a failed 4-way handshake.
    if (reason == "WRONG_KEY")
      return AttemptVerdict{RADURU_STEP_KEY_EXCHANGE, RADURU_REASON_WRONG_PSK, -1,
                            "4-way handshake failed"};
    if (reason == "AUTH_FAILED")
      return AttemptVerdict{RADURU_STEP_KEY_EXCHANGE, RADURU_REASON_EAP_REFUSED, -1,
                            "authentication failed"};
    return Unknown(RADURU_STEP_NONE, "network disabled for now: " + std::string(reason));
  }
  // A disconnection counts as the attempt's end only once the handshake has begun. Before that it
  // falls through to nullopt.
  if (WpaEventIs(event, "CTRL-EVENT-DISCONNECTED") && handshakeStarted) {
    const int32_t reason = Code(WpaEventField(event, "reason"));
    // Reason 15, a handshake timeout, is taken to mean the pre-shared key was wrong. Any other
    // reason, for example 3, stays unknown but keeps its number in code. A missing or malformed
    // reason leaves code at -1.
    if (reason == kReasonFourWayTimeout)
      return AttemptVerdict{RADURU_STEP_KEY_EXCHANGE, RADURU_REASON_WRONG_PSK, reason,
                            "4-way handshake timed out"};
    AttemptVerdict verdict = Unknown(RADURU_STEP_KEY_EXCHANGE, "disconnected during the handshake");
    verdict.code = reason;
    return verdict;
  }
  return std::nullopt;
}

// Maps NetworkManager's numeric reason through the switch. Only the reasons listed below produce a
// verdict.
std::optional<AttemptVerdict> VerdictOfNmStateReason(uint32_t reason, bool handshakeStarted,
                                                     bool eap) {
  switch (reason) {
    case kNmSsidNotFound:
      return AttemptVerdict{RADURU_STEP_SCAN, RADURU_REASON_NOT_IN_RANGE, -1, "SSID not found"};
    // Missing secrets are read three ways. After the handshake began on an 802.1X connection, the
    // credentials were refused. After it began on any other connection, the pre-shared key was
    // wrong. Before the handshake, the cause stays unknown.
    case kNmNoSecrets:
      // NetworkManager asks for new secrets when the handshake refused the
      // key; before the handshake it only means none were given.
      if (handshakeStarted && eap)
        return AttemptVerdict{RADURU_STEP_KEY_EXCHANGE, RADURU_REASON_EAP_REFUSED, -1,
                              "credentials refused"};
      if (handshakeStarted)
        return AttemptVerdict{RADURU_STEP_KEY_EXCHANGE, RADURU_REASON_WRONG_PSK, -1,
                              "secrets refused"};
      return Unknown(RADURU_STEP_KEY_EXCHANGE, "no secrets");
    // Every IP-configuration and DHCP failure maps to the same address-step verdict.
    case kNmIpConfigUnavailable:
    case kNmDhcpStartFailed:
    case kNmDhcpError:
    case kNmDhcpFailed:
      return AttemptVerdict{RADURU_STEP_ADDRESS, RADURU_REASON_NO_ADDRESS, -1, "no IP address"};
    // Supplicant failures name no cause, so they stay unknown. The detail keeps the number: reason
    // 10 gives "supplicant failed (NetworkManager reason 10)".
    case kNmSupplicantDisconnect:
    case kNmSupplicantConfigFailed:
    case kNmSupplicantFailed:
    case kNmSupplicantTimeout:
      return Unknown(RADURU_STEP_KEY_EXCHANGE,
                     "supplicant failed (NetworkManager reason " + std::to_string(reason) + ")");
    // Reasons not listed, including those outside the failure set, end no attempt.
    default:
      return std::nullopt;
  }
}

}  // namespace raduru
