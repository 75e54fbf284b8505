// How the last connection attempt went, as the window and the companion tell
// it: the step it stopped at, a stable code for programs, and a sentence a
// user can act on. Read from the adapter library's control interface.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "raduru/raduru_control.h"

struct ConnectionOutcome {
  uint32_t attempt = 0;
  uint32_t step = RADURU_STEP_NONE;
  uint32_t reason = RADURU_REASON_UNKNOWN;
  int32_t code = -1;  // the 802.11 status code; -1 none
  std::string ssid;
  std::string detail;
  std::array<uint32_t, RADURU_STEP_COUNT> durationsMs{};

  bool Connected() const { return reason == RADURU_REASON_CONNECTED; }
  bool Running() const { return reason == RADURU_REASON_IN_PROGRESS; }
  bool Failed() const { return !Connected() && !Running(); }
  // A refusal that waiting does not change: the key, the password, the
  // server's certificate, the security. Not being in range yet or a slow
  // address may.
  bool Refused() const;
  bool operator==(const ConnectionOutcome&) const = default;
};

ConnectionOutcome OutcomeFromRecord(const RaduruConnectionOutcome& record);
// An attempt still running when the caller stops waiting timed out at its
// step, as one the card gave up on itself.
ConnectionOutcome TimedOutIfRunning(ConnectionOutcome outcome);

// "scan", "authentication", "association", "key-exchange", "address", or "".
const char* StepCode(uint32_t step);
// "searching for the network", ... for sentences.
const char* StepWords(uint32_t step);
// "connected", "not-in-range", "wrong-psk", ... stable for scripts.
const char* ReasonCode(uint32_t reason);
// One or two sentences: what happened and, for a failure, what to check.
std::string OutcomeSentence(const ConnectionOutcome& outcome);
