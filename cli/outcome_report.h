// The last connection attempt's outcome in the companion's two forms.
#pragma once

#include <string>

#include "cli/output.h"
#include "nic/connection_outcome.h"

// {step, reason, code, detail, durations: {step: ms}} (code null when none).
Json OutcomeJson(const ConnectionOutcome& outcome);
// "scan 12 ms, association 300 ms, ..." over the steps the attempt reached.
std::string DurationsText(const ConnectionOutcome& outcome);
