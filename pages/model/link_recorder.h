// The link's recent past as the window keeps it: one sample each status
// tick, whether a page shows it or not, for the About page's graphs to show
// under the pointer and to export.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "nic/card_session.h"
#include "nic/link_csv_log.h"
#include "nic/link_history.h"
#include "platform/settings_store.h"

class LinkRecorder {
 public:
  using WallClock = std::function<int64_t()>;  // seconds since the Unix epoch

  explicit LinkRecorder(WallClock now, size_t capacity = LinkHistory::kDayOfSeconds);

  // One status tick; without a usable adapter the sample is a disconnected one.
  void Record(bool usable, const DynamicProperty& status, FrameRates frames);
  // Appends every sample to `log` from now on; null stops it.
  void SetCsvLog(std::unique_ptr<LinkCsvLog> log) { log_ = std::move(log); }
  const LinkCsvLog* csvLog() const { return log_.get(); }
  // The sample `ticksBack` ticks before the newest; nullopt past the oldest kept.
  std::optional<LinkSample> Recent(size_t ticksBack) const;
  const LinkHistory& history() const { return history_; }

 private:
  WallClock now_;
  LinkHistory history_;
  std::unique_ptr<LinkCsvLog> log_;
};

// Whether the window appends the link history to a CSV file, as the per-user
// settings store says: section "LinkHistory", value "CsvLog" 1 to append
// (off by default), "CsvLogMaxKiB" the size at which the file is rotated.
struct LinkCsvLogSetting {
  static constexpr int kDefaultMaxKiB = 10240;
  bool enabled = false;
  uint64_t maxBytes = uint64_t{kDefaultMaxKiB} * 1024;
};
inline constexpr const char* kLinkHistorySection = "LinkHistory";
LinkCsvLogSetting ReadLinkCsvLogSetting(const SettingsStore& store);
// The file under the base folder.
std::string LinkCsvLogPath();

// What a graph's tooltip says of a sample: its time (UTC), then the signal,
// link quality and rate, or that the card was not connected.
std::string LinkSampleTip(const LinkSample& sample);
