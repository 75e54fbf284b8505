// The About page's texts and its meters' running means. The means are the
// main window's six-sample rule, kept apart: unlike the bars, they survive a
// spell without a usable adapter and clear only on a disconnected sample.
#pragma once

#include <string>

#include "nic/adapter_records.h"
#include "pages/model/signal_history.h"

inline constexpr const char* kNoMacAddressText = "00-00-00-00-00-00";

struct MeterSample {
  int signal = 0;
  int link = 0;
};

class AboutPageModel {
 public:
  // The program's own texts, set once: its version and date, and the
  // adapter library's version (the library file beside the program).
  void SetProgramTexts(const std::string& programPath, const std::string& libraryPath);
  // `capabilities` is null when no adapter is usable.
  void RefreshAdapterFields(const StaticProperty* capabilities);
  MeterSample SampleMeters(bool usable, const DynamicProperty& status);
  void ResetMeterHistory() { history_.Reset(); }

  std::string macAddress;
  std::string driverDate;
  std::string driverVersion;
  std::string libraryVersion;
  std::string utilityVersion;
  std::string utilityDate;

 private:
  SignalHistory history_;
};
