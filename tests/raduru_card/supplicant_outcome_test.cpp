// The real card's services' words mapped to an attempt's outcome: what each
// event or state reason says, and "unknown" where it says no more.
#include "raduru/supplicant_outcome.h"

#include <gtest/gtest.h>

#include "raduru/raduru_control.h"

using raduru::AttemptVerdict;

namespace {

struct EventCase {
  const char* event;
  bool handshakeStarted;
  std::optional<AttemptVerdict> expected;
};

}  // namespace

TEST(SupplicantOutcome, WpaEventsGiveTheirStepReasonAndCode) {
  const EventCase cases[] = {
      {"CTRL-EVENT-SSID-TEMP-DISABLED id=0 ssid=\"Home\" auth_failures=1 duration=10 "
       "reason=WRONG_KEY",
       true,
       AttemptVerdict{RADURU_STEP_KEY_EXCHANGE, RADURU_REASON_WRONG_PSK, -1,
                      "4-way handshake failed"}},
      {"CTRL-EVENT-SSID-TEMP-DISABLED id=0 ssid=\"Corp\" auth_failures=2 duration=20 "
       "reason=AUTH_FAILED",
       true,
       AttemptVerdict{RADURU_STEP_KEY_EXCHANGE, RADURU_REASON_EAP_REFUSED, -1,
                      "authentication failed"}},
      {"CTRL-EVENT-SSID-TEMP-DISABLED id=0 ssid=\"x\" reason=CONN_FAILED", false,
       AttemptVerdict{RADURU_STEP_NONE, RADURU_REASON_UNKNOWN, -1,
                      "network disabled for now: CONN_FAILED"}},
      {"CTRL-EVENT-EAP-FAILURE EAP authentication failed", true,
       AttemptVerdict{RADURU_STEP_KEY_EXCHANGE, RADURU_REASON_EAP_REFUSED, -1, "EAP failure"}},
      {"CTRL-EVENT-EAP-TLS-CERT-ERROR reason=1 depth=0 subject='/CN=radius' err='unable to get "
       "local issuer certificate'",
       true,
       AttemptVerdict{RADURU_STEP_KEY_EXCHANGE, RADURU_REASON_EAP_SERVER_UNTRUSTED, -1,
                      "server certificate error"}},
      {"CTRL-EVENT-ASSOC-REJECT bssid=02:00:00:00:01:00 status_code=17", false,
       AttemptVerdict{RADURU_STEP_ASSOCIATION, RADURU_REASON_ASSOC_REFUSED, 17,
                      "association rejected"}},
      {"CTRL-EVENT-AUTH-REJECT 02:00:00:00:01:00 auth_type=1 auth_transaction=4 status_code=15",
       false,
       AttemptVerdict{RADURU_STEP_AUTHENTICATION, RADURU_REASON_AUTH_REFUSED, 15,
                      "authentication rejected"}},
      // A code that is no number is no code.
      {"CTRL-EVENT-ASSOC-REJECT bssid=02:00:00:00:01:00 status_code=1x", false,
       AttemptVerdict{RADURU_STEP_ASSOCIATION, RADURU_REASON_ASSOC_REFUSED, -1,
                      "association rejected"}},
      {"CTRL-EVENT-ASSOC-REJECT bssid=02:00:00:00:01:00", false,
       AttemptVerdict{RADURU_STEP_ASSOCIATION, RADURU_REASON_ASSOC_REFUSED, -1,
                      "association rejected"}},
      {"CTRL-EVENT-NETWORK-NOT-FOUND", false,
       AttemptVerdict{RADURU_STEP_SCAN, RADURU_REASON_NOT_IN_RANGE, -1, "network not found"}},
      // The key is blamed for a disconnection only once the handshake ran.
      {"CTRL-EVENT-DISCONNECTED bssid=02:00:00:00:01:00 reason=15 locally_generated=1", true,
       AttemptVerdict{RADURU_STEP_KEY_EXCHANGE, RADURU_REASON_WRONG_PSK, 15,
                      "4-way handshake timed out"}},
      {"CTRL-EVENT-DISCONNECTED bssid=02:00:00:00:01:00 reason=15 locally_generated=1", false,
       std::nullopt},
      {"CTRL-EVENT-DISCONNECTED bssid=02:00:00:00:01:00 reason=3", true,
       AttemptVerdict{RADURU_STEP_KEY_EXCHANGE, RADURU_REASON_UNKNOWN, 3,
                      "disconnected during the handshake"}},
      {"CTRL-EVENT-CONNECTED - Connection to 02:00:00:00:01:00 completed", true, std::nullopt},
      {"CTRL-EVENT-SCAN-RESULTS", false, std::nullopt},
      {"", false, std::nullopt},
  };
  for (const EventCase& c : cases)
    EXPECT_EQ(raduru::VerdictOfWpaEvent(c.event, c.handshakeStarted), c.expected) << c.event;
}

TEST(SupplicantOutcome, NetworkManagerReasonsMapOnlyWhatTheySay) {
  using raduru::VerdictOfNmStateReason;
  EXPECT_EQ(VerdictOfNmStateReason(53, false)->reason, RADURU_REASON_NOT_IN_RANGE);
  EXPECT_EQ(VerdictOfNmStateReason(7, true)->reason, RADURU_REASON_WRONG_PSK);
  EXPECT_EQ(VerdictOfNmStateReason(7, false)->reason, RADURU_REASON_UNKNOWN);
  for (uint32_t dhcp : {5u, 15u, 16u, 17u}) {
    EXPECT_EQ(VerdictOfNmStateReason(dhcp, true)->reason, RADURU_REASON_NO_ADDRESS) << dhcp;
    EXPECT_EQ(VerdictOfNmStateReason(dhcp, true)->step, RADURU_STEP_ADDRESS) << dhcp;
  }
  for (uint32_t supplicant : {8u, 9u, 10u, 11u})
    EXPECT_EQ(VerdictOfNmStateReason(supplicant, true)->reason, RADURU_REASON_UNKNOWN);
  // Not failures: none, unknown, now managed, user requested.
  for (uint32_t other : {0u, 1u, 2u, 39u}) EXPECT_FALSE(VerdictOfNmStateReason(other, true));
}
