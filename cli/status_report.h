// The Card Status fields and the running means, collected over the main
// window's one-second status ticks, and their two printed forms.
#pragma once

#include <string>

#include "cli/output.h"
#include "cli/session.h"
#include "pages/model/card_status.h"

struct StatusReport {
  std::string adapter;  // the adapter list's entry text
  bool usable = false;
  bool connected = false;
  DynamicProperty status;  // the last record read
  CardStatusTexts texts;
  int signalMean = 0;
  int linkMean = 0;
  int samples = 0;
  bool radioOn = true;
};

// `samples` ticks a second apart; nothing is read from an unusable adapter.
StatusReport CollectStatus(Session& session, bool selected, long samples);

Json StatusJson(const StatusReport& report);
void PrintStatus(Output& out, const StatusReport& report);
