/*
 * Tracks one connection attempt through its steps. Begin starts it at the scan; Reach moves it
 * forward, Fail stops it with a reason and Succeed closes it. Each move adds the time since
 * stepStartMs to the step being left. An attempt numbered 0 and one that has succeeded both ignore
 * every call but Begin.
 */
#include "raduru/connection_attempt.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace raduru {
namespace {

// Clamps instead of wrapping. Going from 5000 to 3000 gives 0, and a gap over 4294967295 ms gives
// that maximum.
uint32_t Elapsed(uint64_t from, uint64_t to) {
  return static_cast<uint32_t>(
      std::min<uint64_t>(to >= from ? to - from : 0, std::numeric_limits<uint32_t>::max()));
}

// Cuts to N - 1 bytes and always writes a NUL, so the array holds a terminated string even when
// the text is longer.
template <size_t N>
void CopyText(const std::string& text, char (&target)[N]) {
  const size_t n = std::min(text.size(), N - 1);
  std::memcpy(target, text.data(), n);
  target[n] = '\0';
}

}  // namespace

void ConnectionAttempt::Begin(const std::string& wantedSsid, uint64_t at) {
  // Read before the reset, which zeroes `number`, so the new attempt is one past the last.
  const uint32_t next = number + 1;
  *this = ConnectionAttempt{};
  number = next;
  ssid = wantedSsid;
  step = RADURU_STEP_SCAN;
  stepStartMs = at;
}

void ConnectionAttempt::Reach(uint32_t next, uint64_t at) {
  // Moves only forward: at step 2, Reach(2) or Reach(1) does nothing. A failed attempt can still
  // move forward, which clears its verdict below.
  if (number == 0 || reason == RADURU_REASON_CONNECTED || next <= step) return;
  // `step` starts as RADURU_STEP_NONE, and this bound keeps the index inside durationsMs.
  if (step < RADURU_STEP_COUNT) durationsMs[step] += Elapsed(stepStartMs, at);
  step = next;
  stepStartMs = at;
  reason = RADURU_REASON_IN_PROGRESS;
  code = -1;
  detail.clear();
}

void ConnectionAttempt::Fail(uint32_t why, int32_t statusCode, std::string text, uint64_t at,
                             uint32_t atStep) {
  if (number == 0 || reason == RADURU_REASON_CONNECTED) return;
  // With `atStep` given, the attempt first moves there, so the failure is charged to that step.
  if (atStep != RADURU_STEP_NONE) Reach(atStep, at);
  // A verdict repeated while the card keeps looking keeps the step's time.
  if (reason == RADURU_REASON_IN_PROGRESS && step < RADURU_STEP_COUNT)
    durationsMs[step] += Elapsed(stepStartMs, at);
  stepStartMs = at;
  reason = why;
  code = statusCode;
  detail = std::move(text);
}

void ConnectionAttempt::Succeed(uint64_t at) {
  // After this, reason is RADURU_REASON_CONNECTED, so any further Reach, Fail or Succeed is
  // ignored until Begin.
  if (number == 0 || reason == RADURU_REASON_CONNECTED) return;
  if (step < RADURU_STEP_COUNT) durationsMs[step] += Elapsed(stepStartMs, at);
  reason = RADURU_REASON_CONNECTED;
  code = -1;
  detail.clear();
}

void CopyOutcome(const ConnectionAttempt& attempt, RaduruConnectionOutcome& outcome) {
  // Cleared first, so any array bytes past the copied texts are zero.
  outcome = RaduruConnectionOutcome{};
  outcome.Attempt = attempt.number;
  outcome.Step = attempt.step;
  outcome.Reason = attempt.reason;
  outcome.Code = attempt.code;
  std::copy(attempt.durationsMs.begin(), attempt.durationsMs.end(), outcome.DurationsMs);
  CopyText(attempt.ssid, outcome.Ssid);
  CopyText(attempt.detail, outcome.Detail);
}

}  // namespace raduru
