// The card's last connection attempt: the step it is at or stopped at, why,
// and how long each step took. Kept per adapter with the card's state, so
// every process that shares the card tells the same story.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "raduru/raduru_control.h"

namespace raduru {

struct WLAN_EXPORT ConnectionAttempt {
  uint32_t number = 0;  // 0: none yet
  uint32_t step = RADURU_STEP_NONE;
  uint32_t reason = RADURU_REASON_IN_PROGRESS;
  int32_t code = -1;
  std::string ssid;
  std::string detail;
  uint64_t stepStartMs = 0;
  std::array<uint32_t, RADURU_STEP_COUNT> durationsMs{};

  // A new attempt at `ssid`, starting with the scan.
  void Begin(const std::string& wantedSsid, uint64_t at);
  // The step before ends and `next` begins; a failure verdict on the way
  // (the card kept looking) is lifted.
  void Reach(uint32_t next, uint64_t at);
  // The attempt stops at its current step (or at `atStep` when given).
  void Fail(uint32_t why, int32_t statusCode, std::string text, uint64_t at,
            uint32_t atStep = RADURU_STEP_NONE);
  void Succeed(uint64_t at);
  bool Running() const { return number != 0 && reason == RADURU_REASON_IN_PROGRESS; }
};

void CopyOutcome(const ConnectionAttempt& attempt, RaduruConnectionOutcome& outcome);

}  // namespace raduru
