// The real card's services' words mapped to an attempt's outcome: what each
// event or state reason says, and "unknown" where it says no more.
#include "raduru/supplicant_outcome.h"

#include <gtest/gtest.h>

#include "raduru/attempt_progress.h"
#include "raduru/raduru_control.h"
#include "raduru/wpa_events.h"

using raduru::AttemptVerdict;

namespace {

// One row of the event table: a wpa_supplicant line, whether the key handshake had started when it
// came, and the verdict VerdictOfWpaEvent must give, or nullopt where the line names no failure.
struct EventCase {
  const char* event;
  // Only some events depend on this flag; in the table a DISCONNECTED with reason=15 blames the
  // key when it is true and gives nullopt when it is false.
  bool handshakeStarted;
  std::optional<AttemptVerdict> expected;
};

}  // namespace

// A code of -1 stands where the line gives no number to keep. TEMP-DISABLED and EAP lines never
// give one, while ASSOC-REJECT and AUTH-REJECT keep their status_code (17, 15) and DISCONNECTED
// keeps its reason (15, 3). A status_code of "1x" or none at all falls back to -1 but keeps the
// step and reason.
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
      {"EAP-MSCHAPV2: failure message: 'FAILED' (retry not allowed, error 691)", true,
       AttemptVerdict{RADURU_STEP_KEY_EXCHANGE, RADURU_REASON_EAP_WRONG_PASSWORD, -1,
                      "MS-CHAPv2 error 691"}},
      // Other MS-CHAPv2 errors (648: the password has expired) tell no wrong password.
      {"EAP-MSCHAPV2: failure message: 'E=648 R=0' (retry not allowed, error 648)", true,
       std::nullopt},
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
  // All rows share one assertion, so the event text is streamed after it to name the row that
  // failed.
  for (const EventCase& c : cases)
    EXPECT_EQ(raduru::VerdictOfWpaEvent(c.event, c.handshakeStarted), c.expected) << c.event;
}

// A network's name is chosen by whoever runs the access point: whatever it
// holds, the reason and the network id come from the event's own fields.
TEST(SupplicantOutcome, ANetworksNameCannotChangeTheReasonOrTheNetwork) {
  // Each row: an event whose quoted ssid imitates fields, the reason WpaEventField must take from
  // it, the text InterpretWpaEvent logs, and the reason VerdictOfWpaEvent gives once the handshake
  // has started.
  const struct {
    const char* event;
    const char* reason;  // WpaEventField "reason"
    const char* logged;  // InterpretWpaEvent's reason
    uint32_t verdict;    // VerdictOfWpaEvent's reason
  } cases[] = {
      {R"(CTRL-EVENT-SSID-TEMP-DISABLED id=1 ssid="rk reason=WRONG_KEY" auth_failures=1 )"
       R"(duration=10 reason=CONN_FAILED)",
       "CONN_FAILED", "network disabled for now: CONN_FAILED", RADURU_REASON_UNKNOWN},
      // A quote in the name comes escaped; the name still ends at the unescaped one.
      {R"(CTRL-EVENT-SSID-TEMP-DISABLED id=1 ssid="a\" reason=WRONG_KEY b=\"" )"
       R"(auth_failures=1 duration=10 reason=CONN_FAILED)",
       "CONN_FAILED", "network disabled for now: CONN_FAILED", RADURU_REASON_UNKNOWN},
      {R"(CTRL-EVENT-SSID-TEMP-DISABLED id=1 ssid="a\\" reason=WRONG_KEY)", "WRONG_KEY",
       "wrong key", RADURU_REASON_WRONG_PSK},
      // And the other way round: the real reason is not hidden by the name.
      {R"(CTRL-EVENT-SSID-TEMP-DISABLED id=1 ssid="x reason=CONN_FAILED" auth_failures=1 )"
       R"(duration=10 reason=WRONG_KEY)",
       "WRONG_KEY", "wrong key", RADURU_REASON_WRONG_PSK},
      // A name whose closing quote never comes holds the rest of the line.
      {R"(CTRL-EVENT-SSID-TEMP-DISABLED id=1 ssid="x reason=WRONG_KEY)", "",
       "network disabled for now: ", RADURU_REASON_UNKNOWN},
      {R"(CTRL-EVENT-SSID-TEMP-DISABLED id=1 ssid="x\)", "",
       "network disabled for now: ", RADURU_REASON_UNKNOWN},
  };
  // The name ends at the first quote that no backslash escapes. `\"` stays inside the name, but
  // `\\"` closes it, because that backslash escapes the one before it; so the third row's
  // reason=WRONG_KEY is a real field. A name that never closes takes the rest of the line, which
  // leaves the reason empty.
  for (const auto& c : cases) {
    EXPECT_EQ(raduru::WpaEventField(c.event, "reason"), c.reason) << c.event;
    EXPECT_EQ(raduru::InterpretWpaEvent(c.event).reason, c.logged) << c.event;
    const auto verdict = raduru::VerdictOfWpaEvent(c.event, true);
    // Every row yields a verdict, even with an empty reason, since TEMP-DISABLED after the
    // handshake began counts as a failure; ASSERT stops the test before an empty optional is
    // dereferenced.
    ASSERT_TRUE(verdict) << c.event;
    EXPECT_EQ(verdict->reason, c.verdict) << c.event;
  }

  // Another network's refusal, named like ours, leaves our attempt alone;
  // so does a name in single quotes that holds our id.
  raduru::ConnectionAttempt attempt;
  // The second argument is the start time: every later call passes a time, and the durations
  // checked elsewhere are measured from it.
  attempt.Begin("rk-net", 0);
  // As the cases in this file use it, the first flag marks a secured network and the second
  // 802.1X; {true, false} is a PSK network.
  const raduru::AttemptKind psk{true, false};
  // Our network id is passed as 1 and the event's own id is 0, so the refusal belongs to another
  // network. The "id=1" inside its quoted name must not be read as the id, and the attempt keeps
  // running.
  raduru::FollowWpaEvent(
      attempt, psk, R"(CTRL-EVENT-SSID-TEMP-DISABLED id=0 ssid="rk id=1" reason=WRONG_KEY)", 1, 10);
  EXPECT_TRUE(attempt.Running());
  // The single-quoted SSID 'x id=0 y' is not read as an id either; the line still moves the
  // attempt on to association.
  raduru::FollowWpaEvent(
      attempt, psk, "Trying to associate with 02:00:00:00:01:00 (SSID='x id=0 y' freq=2437 MHz)", 1,
      20);
  EXPECT_EQ(attempt.step, RADURU_STEP_ASSOCIATION);
}

// The first argument is a NetworkManager state reason, the second tells whether the handshake had
// begun, and the third whether the network uses 802.1X.
TEST(SupplicantOutcome, NetworkManagerReasonsMapOnlyWhatTheySay) {
  using raduru::VerdictOfNmStateReason;
  // Reason 53 gives not-in-range even when no handshake has begun.
  EXPECT_EQ(VerdictOfNmStateReason(53, false, false)->reason, RADURU_REASON_NOT_IN_RANGE);
  // Secrets refused after the handshake began: the key, or 802.1X's credentials.
  EXPECT_EQ(VerdictOfNmStateReason(7, true, false)->reason, RADURU_REASON_WRONG_PSK);
  EXPECT_EQ(VerdictOfNmStateReason(7, true, true)->reason, RADURU_REASON_EAP_REFUSED);
  // Without a handshake a "no secrets" reason still yields a verdict, one whose reason is unknown.
  // The -> dereference depends on a verdict being returned at all.
  EXPECT_EQ(VerdictOfNmStateReason(7, false, false)->reason, RADURU_REASON_UNKNOWN);
  // Each of these four reasons gives both the no-address reason and the address step, whatever the
  // handshake flag says.
  for (uint32_t dhcp : {5u, 15u, 16u, 17u}) {
    EXPECT_EQ(VerdictOfNmStateReason(dhcp, true, false)->reason, RADURU_REASON_NO_ADDRESS) << dhcp;
    EXPECT_EQ(VerdictOfNmStateReason(dhcp, true, false)->step, RADURU_STEP_ADDRESS) << dhcp;
  }
  // Reasons 8 to 11 yield a verdict, but one with an unknown reason, not nullopt.
  for (uint32_t supplicant : {8u, 9u, 10u, 11u})
    EXPECT_EQ(VerdictOfNmStateReason(supplicant, true, false)->reason, RADURU_REASON_UNKNOWN);
  // Not failures: none, unknown, now managed, user requested.
  for (uint32_t other : {0u, 1u, 2u, 39u}) EXPECT_FALSE(VerdictOfNmStateReason(other, true, false));
}

namespace {

// Event sequences as wpa_supplicant 2.10 sent them on a real kernel.
constexpr const char* kTrying[] = {
    "SME: Trying to authenticate with 02:00:00:00:01:00 (SSID='rk-net' freq=2437 MHz)",
    "Trying to associate with 02:00:00:00:01:00 (SSID='rk-net' freq=2437 MHz)",
    "Associated with 02:00:00:00:01:00"};

// One wpa_supplicant run: the network's kind, the events fed after kTrying's three, and the step,
// reason and code the attempt must end with.
struct SequenceCase {
  const char* name;
  raduru::AttemptKind kind;
  std::vector<const char*> events;  // after the three steps of kTrying
  // The final step and reason, compared with the attempt's own fields once every event has been
  // fed.
  uint32_t step, reason;
  // The status or disconnect reason the attempt keeps, -1 where none is kept.
  int32_t code;
};

// NetworkManager tells no more than "no secrets" for a server it does not
// trust; its wpa_supplicant's events say why, and NetworkManager's retries
// and its final reason do not take that back.
TEST(AttemptProgress, NetworkManagerWithItsSupplicantsReasons) {
  // An 802.1X network. Its "no secrets" ending alone would give EAP_REFUSED, as the device-state
  // table below shows.
  const raduru::AttemptKind eap{true, true};
  raduru::ConnectionAttempt attempt;
  // Carried from one FollowNmDeviceState call to the next for the same attempt, and starting at
  // zero. The second Begin below reuses it as it stands.
  uint32_t secretRequests = 0;
  attempt.Begin("rk-net", 0);
  // States 40 and 50 come before any handshake; the last argument is the time in milliseconds.
  raduru::FollowNmDeviceState(attempt, eap, 40, 0, secretRequests, 100);
  raduru::FollowNmDeviceState(attempt, eap, 50, 0, secretRequests, 200);
  // A scan result names no failure, so the attempt stays in progress.
  raduru::FollowNmSupplicantEvent(attempt, eap, "CTRL-EVENT-SCAN-RESULTS", 250);
  EXPECT_EQ(attempt.reason, RADURU_REASON_IN_PROGRESS);
  // The certificate error is the telling event; the EAP failure right after it must not replace
  // the untrusted-server reason.
  raduru::FollowNmSupplicantEvent(
      attempt, eap, "CTRL-EVENT-EAP-TLS-CERT-ERROR reason=1 depth=1 subject='/CN=rk-ca'", 300);
  raduru::FollowNmSupplicantEvent(attempt, eap, "CTRL-EVENT-EAP-FAILURE EAP authentication failed",
                                  310);
  // NetworkManager's own retry, which runs through 60, 40, 50 and 60 again, leaves the reason
  // already recorded.
  for (const uint32_t state : {60u, 40u, 50u, 60u})
    raduru::FollowNmDeviceState(attempt, eap, state, 0, secretRequests, 400);
  // State 120 with reason 7 ends the attempt, but the supplicant's more precise reason stays.
  raduru::FollowNmDeviceState(attempt, eap, 120, 7, secretRequests, 500);
  EXPECT_EQ(attempt.reason, RADURU_REASON_EAP_SERVER_UNTRUSTED);

  // Once connected, a later event does not turn the attempt into a failure.
  attempt.Begin("rk-net", 600);
  // State 100 marks the restarted attempt as connected; after that, failure events leave the
  // reason at CONNECTED.
  raduru::FollowNmDeviceState(attempt, eap, 100, 0, secretRequests, 700);
  raduru::FollowNmSupplicantEvent(attempt, eap, "CTRL-EVENT-EAP-FAILURE EAP authentication failed",
                                  800);
  EXPECT_EQ(attempt.reason, RADURU_REASON_CONNECTED);
}

}  // namespace

// Each case starts at 1000 and feeds events 10 ms apart. The first kTrying line, at 1010, ends the
// scan step, so every case expects a 10 ms scan.
TEST(AttemptProgress, WpaSequencesEndWithTheirMostTellingVerdict) {
  const SequenceCase cases[] = {
      {"open",
       {false, false},
       {"CTRL-EVENT-CONNECTED - Connection to 02:00:00:00:01:00 completed "
        "[id=1 id_str=raduru]"},
       RADURU_STEP_ASSOCIATION,
       RADURU_REASON_CONNECTED,
       -1},
      {"wrong PSK",
       {true, false},
       {"CTRL-EVENT-DISCONNECTED bssid=02:00:00:00:01:00 reason=15",
        "WPA: 4-Way Handshake failed - pre-shared key may be incorrect",
        ("CTRL-EVENT-SSID-TEMP-DISABLED id=1 ssid=\"rk-net\" auth_failures=1 duration=10 "
         "reason=WRONG_KEY"),
        // The daemon's next try gets no further.
        kTrying[0], kTrying[1], kTrying[2]},
       RADURU_STEP_KEY_EXCHANGE,
       RADURU_REASON_WRONG_PSK,
       15},
      {"wrong EAP password",
       {true, true},
       {"CTRL-EVENT-EAP-STARTED EAP authentication started",
        "EAP-MSCHAPV2: failure message: 'FAILED' (retry not allowed, error 691)",
        "CTRL-EVENT-EAP-FAILURE EAP authentication failed",
        "CTRL-EVENT-DISCONNECTED bssid=02:00:00:00:01:00 reason=23",
        ("CTRL-EVENT-SSID-TEMP-DISABLED id=1 ssid=\"rk-net\" auth_failures=1 duration=10 "
         "reason=AUTH_FAILED")},
       RADURU_STEP_KEY_EXCHANGE,
       RADURU_REASON_EAP_WRONG_PASSWORD,
       -1},
      {"untrusted server",
       {true, true},
       {"CTRL-EVENT-EAP-TLS-CERT-ERROR reason=1 depth=1 subject='/CN=rk test CA' "
        "err='self-signed certificate in certificate chain'",
        "CTRL-EVENT-EAP-FAILURE EAP authentication failed",
        "CTRL-EVENT-DISCONNECTED bssid=02:00:00:00:01:00 reason=23",
        "CTRL-EVENT-SSID-TEMP-DISABLED id=1 ssid=\"rk-net\" auth_failures=1 duration=10 "
        "reason=AUTH_FAILED",
        "CTRL-EVENT-SSID-TEMP-DISABLED id=1 ssid=\"rk-net\" auth_failures=2 duration=29 "
        "reason=CONN_FAILED"},
       RADURU_STEP_KEY_EXCHANGE,
       RADURU_REASON_EAP_SERVER_UNTRUSTED,
       -1},
      {"the user's own network",
       {true, false},
       {"CTRL-EVENT-SSID-TEMP-DISABLED id=0 ssid=\"home\" auth_failures=1 reason=WRONG_KEY",
        "CTRL-EVENT-CONNECTED - Connection to 02:00:00:00:02:00 completed [id=0 id_str=]"},
       RADURU_STEP_KEY_EXCHANGE,
       RADURU_REASON_IN_PROGRESS,
       -1},
  };
  // Each case gets a fresh attempt, so no state is carried over between rows.
  for (const SequenceCase& c : cases) {
    raduru::ConnectionAttempt attempt;
    uint64_t now = 1000;
    attempt.Begin("rk-net", now);
    // 1 is our network id. Events about id 0, as in the last case, touch only the step, which is
    // why that case ends at KEY_EXCHANGE still in progress.
    for (const char* event : kTrying) raduru::FollowWpaEvent(attempt, c.kind, event, 1, now += 10);
    // In the wrong-PSK case the DISCONNECTED reason 15 is the kept code, and the daemon's retry
    // through kTrying afterwards does not undo the verdict.
    for (const char* event : c.events) raduru::FollowWpaEvent(attempt, c.kind, event, 1, now += 10);
    EXPECT_EQ(attempt.step, c.step) << c.name;
    EXPECT_EQ(attempt.reason, c.reason) << c.name;
    EXPECT_EQ(attempt.code, c.code) << c.name;
    EXPECT_EQ(attempt.durationsMs[RADURU_STEP_SCAN], 10u) << c.name;
  }
}

TEST(AttemptProgress, NotInRangeUntilTheNetworkAnswers) {
  raduru::ConnectionAttempt attempt;
  const raduru::AttemptKind open{false, false};
  attempt.Begin("rk-net", 0);
  // Not finding the network does not end the attempt: a later state still moves it on.
  raduru::FollowWpaEvent(attempt, open, "CTRL-EVENT-NETWORK-NOT-FOUND", 1, 400);
  EXPECT_EQ(attempt.reason, RADURU_REASON_NOT_IN_RANGE);
  EXPECT_EQ(attempt.step, RADURU_STEP_SCAN);
  // Polled states stand in for events that were missed.
  raduru::FollowWpaState(attempt, open, "ASSOCIATING", false, 900);
  EXPECT_EQ(attempt.reason, RADURU_REASON_IN_PROGRESS);
  raduru::FollowWpaState(attempt, open, "COMPLETED", false, 1000);  // not ours
  EXPECT_TRUE(attempt.Running());
  // The fourth argument tells whether the completed connection is to our network; only then does
  // the attempt end as connected.
  raduru::FollowWpaState(attempt, open, "COMPLETED", true, 1100);
  EXPECT_EQ(attempt.reason, RADURU_REASON_CONNECTED);
  // The scan runs from Begin at 0 to ASSOCIATING at 900; association runs from 900 to the
  // connection at 1100, which is 200 ms.
  EXPECT_EQ(attempt.durationsMs[RADURU_STEP_SCAN], 900u);
  EXPECT_EQ(attempt.durationsMs[RADURU_STEP_ASSOCIATION], 200u);
}

TEST(AttemptProgress, NetworkManagerDeviceStates) {
  // One NetworkManager device state and its reason, fed in order 100 ms apart.
  struct Change {
    uint32_t state, reason;
  };
  struct Case {
    const char* name;
    raduru::AttemptKind kind;
    std::vector<Change> changes;
    uint32_t step, reason;
  };
  // "No secrets before any handshake" differs from "wrong PSK" by reaching state 60 only once
  // instead of twice; with the same final 120/7 it ends unknown rather than blaming the key. For
  // the 802.1X case, 120/7 after a second 60 gives EAP_REFUSED. State 70 moves the step to
  // address, as in "no address". A reason with no mapping (36) gives unknown, not nullopt.
  const Case cases[] = {
      {"activated",
       {true, false},
       {{40, 0}, {50, 0}, {70, 0}, {100, 0}},
       RADURU_STEP_ADDRESS,
       RADURU_REASON_CONNECTED},
      // As NetworkManager 1.42 went: secrets asked for once while preparing.
      {"wrong PSK",
       {true, false},
       {{40, 0}, {50, 0}, {60, 0}, {40, 0}, {50, 0}, {60, 8}, {120, 7}, {30, 0}},
       RADURU_STEP_KEY_EXCHANGE,
       RADURU_REASON_WRONG_PSK},
      // 802.1X gives up after about 25 s and asks again without a reason.
      {"wrong EAP password",
       {true, true},
       {{40, 0}, {50, 0}, {60, 0}, {40, 0}, {50, 0}, {60, 0}, {120, 7}},
       RADURU_STEP_KEY_EXCHANGE,
       RADURU_REASON_EAP_REFUSED},
      {"no secrets before any handshake",
       {true, false},
       {{50, 0}, {60, 0}, {120, 7}},
       RADURU_STEP_KEY_EXCHANGE,
       RADURU_REASON_UNKNOWN},
      {"not found",
       {false, false},
       {{50, 0}, {120, 53}},
       RADURU_STEP_ASSOCIATION,
       RADURU_REASON_NOT_IN_RANGE},
      {"no address",
       {false, false},
       {{50, 0}, {70, 0}, {120, 17}},
       RADURU_STEP_ADDRESS,
       RADURU_REASON_NO_ADDRESS},
      {"a reason with no mapping",
       {false, false},
       {{50, 0}, {120, 36}},
       RADURU_STEP_ASSOCIATION,
       RADURU_REASON_UNKNOWN},
  };
  for (const Case& c : cases) {
    raduru::ConnectionAttempt attempt;
    uint64_t now = 0;
    // Each case starts from zero requests, because the count decides whether a later "no secrets"
    // blames the key.
    uint32_t secretRequests = 0;
    attempt.Begin("rk-net", now);
    for (const Change& change : c.changes)
      raduru::FollowNmDeviceState(attempt, c.kind, change.state, change.reason, secretRequests,
                                  now += 100);
    EXPECT_EQ(attempt.step, c.step) << c.name;
    EXPECT_EQ(attempt.reason, c.reason) << c.name;
  }
}
