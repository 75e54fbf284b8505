/*
 * Renders a ConnectionOutcome for the companion. Both functions walk the steps from
 * RADURU_STEP_SCAN up to and including the step the attempt reached, stopping below
 * RADURU_STEP_COUNT.
 */
#include "cli/outcome_report.h"

Json OutcomeJson(const ConnectionOutcome& outcome) {
  Json durations = Json::object();
  for (uint32_t step = RADURU_STEP_SCAN; step < RADURU_STEP_COUNT && step <= outcome.step; ++step)
    durations[StepCode(step)] = outcome.durationsMs[step];
  return Json{{"step", StepCode(outcome.step)},
              {"reason", ReasonCode(outcome.reason)},
              {"code", outcome.code >= 0 ? Json(outcome.code) : Json(nullptr)},
              {"detail", OutcomeSentence(outcome)},
              {"durations", durations}};
}

std::string DurationsText(const ConnectionOutcome& outcome) {
  std::string text;
  for (uint32_t step = RADURU_STEP_SCAN; step < RADURU_STEP_COUNT && step <= outcome.step; ++step) {
    if (!text.empty()) text += ", ";
    text += std::string(StepCode(step)) + " " + std::to_string(outcome.durationsMs[step]) + " ms";
  }
  return text;
}
