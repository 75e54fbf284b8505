// "scan --channels": how crowded each channel is, as the Site Survey page's
// channel view shows it, in rows of text or as JSON.
#pragma once

#include <vector>

#include "cli/output.h"
#include "nic/adapter_records.h"

void PrintChannelOccupancy(Output& out, const std::vector<BssEntry>& entries);
