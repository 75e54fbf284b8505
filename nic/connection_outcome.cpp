/*
 * Turns the library's connection-outcome record into a ConnectionOutcome, folding steps and
 * reasons outside the known range to NONE and UNKNOWN. Two tables, indexed by the step and reason
 * values, give the stable codes for scripts and the words and advice for people. Refused and
 * TimedOutIfRunning classify or adjust an outcome. OutcomeSentence builds the user's sentence from
 * the step words, the reason's advice, the 802.11 status code and the library's detail text.
 */
#include "nic/connection_outcome.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Reads a fixed char field up to its first NUL, or all N bytes when the field is full without one,
// so the read never runs past the field.
template <size_t N>
std::string TextOf(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

}  // namespace

ConnectionOutcome OutcomeFromRecord(const RaduruConnectionOutcome& record) {
  ConnectionOutcome outcome;
  outcome.attempt = record.Attempt;
  // Clamping here keeps every later lookup in kSteps and kReasons inside the tables. kReasons
  // holds exactly RADURU_REASON_SECURITY_MISMATCH + 1 entries.
  outcome.step = record.Step < RADURU_STEP_COUNT ? record.Step : RADURU_STEP_NONE;
  outcome.reason =
      record.Reason <= RADURU_REASON_SECURITY_MISMATCH ? record.Reason : RADURU_REASON_UNKNOWN;
  outcome.code = record.Code;
  outcome.ssid = TextOf(record.Ssid);
  outcome.detail = TextOf(record.Detail);
  std::copy(std::begin(record.DurationsMs), std::end(record.DurationsMs),
            outcome.durationsMs.begin());
  return outcome;
}

bool ConnectionOutcome::Refused() const {
  // IEEE 802.11 status 15: the shared-key challenge failed, so the WEP key is
  // wrong. Other authentication refusals may be the card still trying the
  // other WEP authentication mode.
  constexpr int32_t kChallengeFailure = 15;
  switch (reason) {
    case RADURU_REASON_AUTH_REFUSED:
      return code == kChallengeFailure;
    case RADURU_REASON_WRONG_PSK:
    case RADURU_REASON_EAP_WRONG_PASSWORD:
    case RADURU_REASON_EAP_UNKNOWN_USER:
    case RADURU_REASON_EAP_SERVER_UNTRUSTED:
    case RADURU_REASON_EAP_CERT_REFUSED:
    case RADURU_REASON_EAP_REFUSED:
    case RADURU_REASON_SECURITY_MISMATCH:
      return true;
    default:
      return false;
  }
}

ConnectionOutcome TimedOutIfRunning(ConnectionOutcome outcome) {
  // Only an attempt still in progress changes; its step is kept, so OutcomeSentence can say which
  // step it timed out at.
  if (outcome.Running()) outcome.reason = RADURU_REASON_TIMED_OUT;
  return outcome;
}

namespace {

// By RADURU_STEP_*: the step's code for scripts and its words for people.
struct StepText {
  const char* code;
  const char* words;
};
// StepOf indexes this table by the step value, so the entries must stay in RADURU_STEP_* order.
// Entry 0 is the fallback for unknown steps.
constexpr std::array<StepText, RADURU_STEP_COUNT> kSteps{{
    {"", "starting"},
    {"scan", "searching for the network"},
    {"authentication", "authenticating with the access point"},
    {"association", "associating with the access point"},
    {"key-exchange", "exchanging keys (802.1X and the 4-way handshake)"},
    {"address", "getting an IP address"},
}};

// By RADURU_REASON_*: the reason's code and what the user is told of it.
struct ReasonText {
  const char* code;
  const char* advice;
};
constexpr const char* kUnknownAdvice = "The reason is unknown.";
// ReasonOf indexes this table by the reason value, so the entries must stay in RADURU_REASON_*
// order up to SECURITY_MISMATCH. States with no specific advice share kUnknownAdvice.
constexpr std::array<ReasonText, RADURU_REASON_SECURITY_MISMATCH + 1> kReasons{{
    {"in-progress", kUnknownAdvice},
    {"connected", kUnknownAdvice},
    {"not-in-range",
     "The network is not in range: no access point with its SSID answered the scan."},
    {"outside-bands", "The network is outside the card's bands or channel plan."},
    {"radio-off", "The card's radio is off; switch it on."},
    {"authentication-refused",
     "The access point refused authentication: check the WEP key and the open or "
     "shared-key mode."},
    {"association-refused",
     "The access point refused the association: check the profile's security."},
    {"wrong-psk", "The pre-shared key is wrong: the 4-way handshake failed."},
    {"eap-wrong-password", "802.1X refused: the password is wrong."},
    {"eap-unknown-user", "802.1X refused: the server does not know the user name."},
    {"eap-server-untrusted", "802.1X stopped: the server's certificate is not trusted."},
    {"eap-certificate-refused", "802.1X refused: the server did not accept our certificate."},
    {"eap-refused", "802.1X refused the credentials."},
    {"no-address", "No IP address was assigned."},
    {"unknown", kUnknownAdvice},
    {"timed-out", kUnknownAdvice},
    {"security-mismatch", "The profile's security does not match the network's."},
}};

// A step beyond the table falls back to entry 0, which gives an empty code and "starting".
const StepText& StepOf(uint32_t step) { return kSteps[step < kSteps.size() ? step : 0]; }

const ReasonText& ReasonOf(uint32_t reason) {
  // A reason beyond the table falls back to the UNKNOWN entry. Example: reason 99 yields the code
  // "unknown" and kUnknownAdvice.
  return kReasons[reason < kReasons.size() ? reason : RADURU_REASON_UNKNOWN];
}

}  // namespace

const char* StepCode(uint32_t step) { return StepOf(step).code; }

const char* StepWords(uint32_t step) { return StepOf(step).words; }

const char* ReasonCode(uint32_t reason) { return ReasonOf(reason).code; }

std::string OutcomeSentence(const ConnectionOutcome& outcome) {
  // Connected and running are checked first. A timeout is told by its step, because its table
  // advice is only the unknown text.
  if (outcome.Connected()) return "Connected.";
  if (outcome.Running()) return std::string("Connecting: ") + StepWords(outcome.step) + ".";
  if (outcome.reason == RADURU_REASON_TIMED_OUT)
    return std::string("Timed out while ") + StepWords(outcome.step) + ".";
  std::string sentence = ReasonOf(outcome.reason).advice;
  // Only association refusals name the status code, and only when one was reported (-1 means
  // none). Example: code 17 appends " (status code 17)".
  if (outcome.reason == RADURU_REASON_ASSOC_REFUSED && outcome.code >= 0)
    sentence += " (status code " + std::to_string(outcome.code) + ")";
  // The library's detail says which setting differs where the reason alone
  // does not.
  const bool detailAddsToReason = outcome.reason == RADURU_REASON_AUTH_REFUSED ||
                                  outcome.reason == RADURU_REASON_ASSOC_REFUSED ||
                                  outcome.reason == RADURU_REASON_EAP_REFUSED ||
                                  outcome.reason == RADURU_REASON_SECURITY_MISMATCH ||
                                  outcome.reason == RADURU_REASON_UNKNOWN;
  if (detailAddsToReason && !outcome.detail.empty()) sentence += " " + outcome.detail;
  return sentence;
}
