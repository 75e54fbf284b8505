// A site survey from the companion: ask the card to scan, wait as the Site
// Survey page does, and read every network in the list.
#pragma once

#include <vector>

#include "cli/session.h"
#include "nic/adapter_records.h"

std::vector<BssEntry> SurveyTheAir(Session& session);
