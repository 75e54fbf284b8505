// The link history at its full size: a day of one-a-second samples. Targets:
// at most 4 MiB held for the day, and a sample's cost small beside the
// status tick that takes it (< 1 us). Prints the bytes held as a counter,
// and the window's recorder's cost a tick, with and without the CSV log.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "nic/link_history.h"
#include "nic/link_history_csv.h"
#include "nic/ndis.h"
#include "pages/model/link_recorder.h"
#include "platform/bytes.h"

namespace {

// A day in a house with two access points the card roams between, and a
// short drop each hour.
LinkSample DaySample(int64_t second) {
  LinkSample sample;
  sample.time = 1'765'000'000 + second;
  sample.connected = second % 3600 >= 5;
  if (sample.connected) {
    sample.ssid = "Home network";
    sample.bssid = second % 1200 < 600 ? "02:00:00:00:00:01" : "02:00:00:00:00:02";
    sample.channel = second % 1200 < 600 ? 1 : 11;
    sample.signalDbm = -40 - static_cast<int>(second % 50);
    sample.signalPercent = 90 - static_cast<int>(second % 50);
    sample.linkQuality = 80 - static_cast<int>(second % 40);
    sample.txRateMbps = 54;
  }
  sample.framesTx = static_cast<uint32_t>(second % 97);
  sample.framesRx = static_cast<uint32_t>(second % 301);
  return sample;
}

void BM_FillDay(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    LinkHistory history;
    for (size_t s = 0; s < LinkHistory::kDayOfSeconds; ++s)
      history.Add(DaySample(static_cast<int64_t>(s)));
    bytes = history.MemoryBytes();
    benchmark::DoNotOptimize(history.size());
  }
  state.counters["bytes_held"] = static_cast<double>(bytes);
  state.counters["MiB_held"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.counters["per_sample"] = benchmark::Counter(
      static_cast<double>(LinkHistory::kDayOfSeconds),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FillDay)->Unit(benchmark::kMillisecond);

// One more sample into a full day's ring: the window's cost each tick.
void BM_AddToFullDay(benchmark::State& state) {
  LinkHistory history;
  int64_t second = 0;
  for (; second < static_cast<int64_t>(LinkHistory::kDayOfSeconds); ++second)
    history.Add(DaySample(second));
  for (auto _ : state) benchmark::DoNotOptimize(history.Add(DaySample(second++)));
  state.counters["MiB_held"] = static_cast<double>(history.MemoryBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_AddToFullDay);

// The window's recorder at a status tick, its ring full: the sample taken
// from the status record and kept, then (with the CSV log switched on)
// queued for the log's writer. The window's idle cost targets allow a few
// microseconds a tick.
void RecorderTick(benchmark::State& state, bool withCsvLog) {
  int64_t now = 1'765'000'000;
  LinkRecorder recorder([&now] { return now; });
  DynamicProperty status{};
  status.mediaState = ndis::NdisMediaStateConnected;
  CopyToFixed(status.ssid, "Home network");
  CopyToFixed(status.bssid, "02:00:00:00:00:01");
  status.channel = 6;
  status.rssi = -55;
  status.signal = 80;
  status.linkQuality = 70;
  status.linkSpeed = 54;
  for (size_t s = 0; s < LinkHistory::kDayOfSeconds; ++s, ++now)
    recorder.Record(true, status, FrameRates{12, 30});
  std::string folder;
  if (withCsvLog) {
    folder = (std::filesystem::temp_directory_path() / "bench-link-log-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
      state.SkipWithError("no temporary folder");
      return;
    }
    recorder.SetCsvLog(std::make_unique<LinkCsvLog>(folder + "/link-history.csv", 1 << 20));
  }
  for (auto _ : state) {
    recorder.Record(true, status, FrameRates{12, 30});
    ++now;
  }
  if (withCsvLog) {
    recorder.csvLog()->Flush();
    state.counters["rows_failed"] = static_cast<double>(recorder.csvLog()->failedRows());
    recorder.SetCsvLog(nullptr);
    std::filesystem::remove_all(folder);
  }
  state.counters["MiB_held"] =
      static_cast<double>(recorder.history().MemoryBytes()) / (1024.0 * 1024.0);
}
BENCHMARK_CAPTURE(RecorderTick, ring_only, false);
BENCHMARK_CAPTURE(RecorderTick, with_csv_log, true);

// Writing the day as CSV, as the graphs' Export does.
void BM_DayAsCsv(benchmark::State& state) {
  LinkHistory history;
  for (size_t s = 0; s < LinkHistory::kDayOfSeconds; ++s)
    history.Add(DaySample(static_cast<int64_t>(s)));
  size_t length = 0;
  for (auto _ : state) length = LinkHistoryCsv(history).size();
  state.counters["csv_bytes"] = static_cast<double>(length);
}
BENCHMARK(BM_DayAsCsv)->Unit(benchmark::kMillisecond);

}  // namespace
