/*
 * Keeps a bounded LinkHistory fed one sample per tick from the injected wall clock, mirrors each
 * new sample to an optional CSV log, and reads the per-user CSV log settings.
 */
#include "pages/model/link_recorder.h"

#include <utility>

#include "nic/link_history_csv.h"
#include "platform/base_folder.h"

LinkRecorder::LinkRecorder(WallClock now, size_t capacity)
    : now_(std::move(now)), history_(capacity) {}

void LinkRecorder::Record(bool usable, const DynamicProperty& status, FrameRates frames) {
  LinkSample sample;
  if (usable)
    sample = SampleFromStatus(now_(), status, frames);
  else
    sample.time = now_();
  // The log gets Latest() after Add, so it writes the sample as the history stored it.
  history_.Add(std::move(sample));
  if (log_) log_->Append(*history_.Latest());  // with its event marked
}

std::optional<LinkSample> LinkRecorder::Recent(size_t ticksBack) const {
  // ticksBack 0 is the newest: with 5 samples kept, 4 gives At(0) and 5 gives nullopt.
  if (ticksBack >= history_.size()) return std::nullopt;
  return history_.At(history_.size() - 1 - ticksBack);
}

std::string LinkSampleTip(const LinkSample& sample) {
  const std::string time = UtcTimeText(sample.time);
  if (!sample.connected) return time + "\nNot connected";
  return time + "\nSignal: " + std::to_string(sample.signalDbm) + " dBm (" +
         std::to_string(sample.signalPercent) +
         "%)\nLink quality: " + std::to_string(sample.linkQuality) +
         "%\nRate: " + std::to_string(sample.txRateMbps) + " Mb/s";
}

LinkCsvLogSetting ReadLinkCsvLogSetting(const SettingsStore& store) {
  LinkCsvLogSetting setting;
  setting.enabled = store.GetInt(kLinkHistorySection, "CsvLog", 0) == 1;
  const int maxKiB =
      store.GetInt(kLinkHistorySection, "CsvLogMaxKiB", LinkCsvLogSetting::kDefaultMaxKiB);
  // A value no one meant (zero, negative) keeps the default.
  if (maxKiB > 0) setting.maxBytes = uint64_t{static_cast<uint32_t>(maxKiB)} * 1024;
  return setting;
}

std::string LinkCsvLogPath() { return BaseFolder() + "/link-history.csv"; }
