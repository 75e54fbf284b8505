#include "raduru/attempt_progress.h"

#include <charconv>
#include <optional>
#include <string>

#include "raduru/supplicant_outcome.h"
#include "raduru/wpa_events.h"

namespace raduru {
namespace {

// NMDeviceState values an activation passes through.
constexpr uint32_t kNmConfig = 50;
constexpr uint32_t kNmNeedAuth = 60;
constexpr uint32_t kNmIpConfig = 70;
constexpr uint32_t kNmSecondaries = 90;
constexpr uint32_t kNmActivated = 100;
constexpr uint32_t kNmFailed = 120;
constexpr uint32_t kNmReasonNone = 0;

// The network id an event names as "id=N"; nullopt when it names none.
std::optional<int> EventNetworkId(std::string_view event) {
  std::string_view text = WpaEventField(event, "id");
  // CTRL-EVENT-CONNECTED puts it in brackets: "[id=1 id_str=raduru]".
  if (text.empty() && WpaEventIs(event, "CTRL-EVENT-CONNECTED")) {
    const size_t at = event.find("[id=");
    if (at == std::string_view::npos) return std::nullopt;
    text = event.substr(at + 4);
    text = text.substr(0, text.find_first_of(" ]"));
  }
  int id = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return id;
}

bool HandshakeStarted(const ConnectionAttempt& attempt, AttemptKind kind) {
  return kind.keyed && attempt.step >= RADURU_STEP_KEY_EXCHANGE;
}

// One failure is told by several events, the most telling first (a refused
// certificate, then "EAP failure", then the disconnection): a later verdict
// replaces an earlier one only when it says more.
bool SaysMore(uint32_t next, uint32_t current) {
  if (current == RADURU_REASON_IN_PROGRESS) return true;
  if (next == RADURU_REASON_UNKNOWN) return false;
  if (current == RADURU_REASON_UNKNOWN) return true;
  return current == RADURU_REASON_EAP_REFUSED && next >= RADURU_REASON_EAP_WRONG_PASSWORD &&
         next <= RADURU_REASON_EAP_CERT_REFUSED;
}

void Apply(ConnectionAttempt& attempt, const AttemptVerdict& verdict, const char* owner,
           uint64_t now) {
  if (!SaysMore(verdict.reason, attempt.reason)) return;
  attempt.Fail(verdict.reason, verdict.code, std::string(owner) + ": " + verdict.detail + ".", now,
               verdict.step);
}

}  // namespace

void FollowWpaEvent(ConnectionAttempt& attempt, AttemptKind kind, std::string_view event, int ours,
                    uint64_t now) {
  const std::optional<int> id = EventNetworkId(event);
  // Another network's events (the user's own) say nothing about ours.
  if (id && *id != ours) return;
  if (WpaEventIs(event, "SME: Trying to authenticate with")) {
    attempt.Reach(RADURU_STEP_AUTHENTICATION, now);
  } else if (WpaEventIs(event, "Trying to associate with")) {
    attempt.Reach(RADURU_STEP_ASSOCIATION, now);
  } else if (WpaEventIs(event, "Associated with")) {
    if (kind.keyed) attempt.Reach(RADURU_STEP_KEY_EXCHANGE, now);
  } else if (WpaEventIs(event, "CTRL-EVENT-CONNECTED")) {
    if (id) attempt.Succeed(now);
  } else if (const std::optional<AttemptVerdict> verdict =
                 VerdictOfWpaEvent(event, HandshakeStarted(attempt, kind))) {
    Apply(attempt, *verdict, "wpa_supplicant", now);
  }
}

void FollowWpaState(ConnectionAttempt& attempt, AttemptKind kind, std::string_view wpaState,
                    bool oursCurrent, uint64_t now) {
  if (wpaState == "AUTHENTICATING") {
    attempt.Reach(RADURU_STEP_AUTHENTICATION, now);
  } else if (wpaState == "ASSOCIATING") {
    attempt.Reach(RADURU_STEP_ASSOCIATION, now);
  } else if (wpaState == "ASSOCIATED" || wpaState == "4WAY_HANDSHAKE" ||
             wpaState == "GROUP_HANDSHAKE") {
    if (oursCurrent)
      attempt.Reach(kind.keyed ? RADURU_STEP_KEY_EXCHANGE : RADURU_STEP_ASSOCIATION, now);
  } else if (wpaState == "COMPLETED" && oursCurrent) {
    attempt.Succeed(now);
  }
}

void FollowNmDeviceState(ConnectionAttempt& attempt, AttemptKind kind, uint32_t state,
                         uint32_t reason, uint32_t& secretRequests, uint64_t now) {
  // NetworkManager's configuration stage covers authentication, association
  // and the handshake alike. It asks for the secrets once as it prepares,
  // and again (for 802.1X without a reason) once the handshake or the
  // authentication server refused them.
  if (state == kNmConfig) {
    attempt.Reach(RADURU_STEP_ASSOCIATION, now);
  } else if (state == kNmNeedAuth) {
    if (++secretRequests > 1 || reason != kNmReasonNone)
      attempt.Reach(RADURU_STEP_KEY_EXCHANGE, now);
  } else if (state >= kNmIpConfig && state <= kNmSecondaries) {
    attempt.Reach(RADURU_STEP_ADDRESS, now);
  } else if (state == kNmActivated) {
    attempt.Succeed(now);
  } else if (state == kNmFailed) {
    const std::optional<AttemptVerdict> verdict =
        VerdictOfNmStateReason(reason, HandshakeStarted(attempt, kind), kind.eap);
    Apply(attempt,
          verdict.value_or(AttemptVerdict{RADURU_STEP_NONE, RADURU_REASON_UNKNOWN, -1,
                                          "reason " + std::to_string(reason)}),
          "NetworkManager", now);
  }
}

void FollowNmSupplicantEvent(ConnectionAttempt& attempt, AttemptKind kind, std::string_view event,
                             uint64_t now) {
  if (const std::optional<AttemptVerdict> verdict =
          VerdictOfWpaEvent(event, HandshakeStarted(attempt, kind)))
    Apply(attempt, *verdict, "wpa_supplicant", now);
}

}  // namespace raduru
