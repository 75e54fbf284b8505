// The window's link recorder: a sample each tick, a disconnected one without
// an adapter, the samples counted back from the newest, and a tooltip's words.
#include "pages/model/link_recorder.h"

#include <gtest/gtest.h>

#include "nic/ndis.h"
#include "platform/bytes.h"

namespace {

// A connected status with the given dBm. Every other figure is fixed, so samples differ only in
// their signal.
DynamicProperty ConnectedStatus(int signalDbm) {
  DynamicProperty status{};
  status.mediaState = ndis::NdisMediaStateConnected;
  CopyToFixed(status.ssid, "Lobby");
  CopyToFixed(status.bssid, "00:1A:2B:00:00:01");
  status.channel = 6;
  status.rssi = signalDbm;
  status.signal = 80;
  status.linkQuality = 70;
  status.linkSpeed = 54;
  return status;
}

}  // namespace

TEST(LinkRecorder, KeepsATickedSampleAndCountsBackFromTheNewest) {
  int64_t now = 1797156000;
  // The clock lambda captures now by reference, so each ++now moves the time of the next sample.
  // The second argument caps the history at three samples.
  LinkRecorder recorder([&now] { return now; }, 3);
  // Recent on an empty history gives nullopt rather than failing.
  EXPECT_EQ(recorder.Recent(0), std::nullopt);

  recorder.Record(true, ConnectedStatus(-55), FrameRates{12, 30});
  ++now;
  DynamicProperty stale = ConnectedStatus(-40);
  // Without a usable adapter a disconnected sample with an empty SSID is kept, whatever the status
  // record says.
  recorder.Record(false, stale, FrameRates{});  // no usable adapter: whatever the record says
  ++now;
  recorder.Record(true, ConnectedStatus(-60), FrameRates{});
  ++now;
  recorder.Record(true, ConnectedStatus(-61), FrameRates{});

  // Four records into a capacity of three drop the oldest, the -55 sample.
  ASSERT_EQ(recorder.history().size(), 3u);  // the oldest went
  EXPECT_EQ(recorder.Recent(0)->signalDbm, -61);
  EXPECT_EQ(recorder.Recent(0)->time, 1797156003);
  EXPECT_EQ(recorder.Recent(1)->signalDbm, -60);
  // The first connected sample after a disconnected one is marked as a reconnection.
  EXPECT_EQ(recorder.Recent(1)->event, LinkEvent::kReconnect);
  const LinkSample none = *recorder.Recent(2);
  EXPECT_FALSE(none.connected);
  EXPECT_EQ(none.ssid, "");
  EXPECT_EQ(none.time, 1797156001);
  // An index past the oldest kept sample gives nullopt.
  EXPECT_EQ(recorder.Recent(3), std::nullopt);
}

TEST(LinkRecorder, ATooltipTellsTheTimeAndTheLinksFigures) {
  LinkSample sample;
  sample.time = 1797156000;
  // A sample not connected shows only the time and "Not connected". A connected one adds signal,
  // link quality and rate on separate lines.
  EXPECT_EQ(LinkSampleTip(sample), "2026-12-13T10:00:00Z\nNot connected");
  sample.connected = true;
  sample.signalDbm = -55;
  sample.signalPercent = 80;
  sample.linkQuality = 70;
  sample.txRateMbps = 54;
  EXPECT_EQ(LinkSampleTip(sample),
            "2026-12-13T10:00:00Z\nSignal: -55 dBm (80%)\nLink quality: 70%\nRate: 54 Mb/s");
}
