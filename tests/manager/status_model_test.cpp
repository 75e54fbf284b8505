// The main window's running means and the Card Status page's texts.
#include <gtest/gtest.h>

#include "nic/adapter_selection.h"
#include "nic/radio_switch.h"
#include "pages/model/card_status.h"
#include "pages/model/signal_history.h"
#include "platform/bytes.h"
#include "tests/manager/manager_fixture.h"

// Means are integer averages over the last six samples. After 90, 60, 30, 50 the signal mean is
// 230/4 = 57.5, shown as 57. After the seventh sample the window holds 60, 30, 50, 70, 10, 100,
// giving 320/6 = 53, and the links 40, 60, 20, 40, 60, 80 give 300/6 = 50.
TEST(SignalHistory, MeanOfUpToSixSamplesClearedByADisconnection) {
  SignalHistory history;
  struct Sample {
    int signal, link, signalMean, linkMean;
  };
  // The seventh sample pushes the first out of both rings.
  const Sample samples[] = {{90, 20, 90, 20}, {60, 40, 75, 30}, {30, 60, 60, 40}, {50, 20, 57, 35},
                            {70, 40, 60, 36}, {10, 60, 51, 40}, {100, 80, 53, 50}};
  for (const Sample& s : samples) {
    history.Observe(ndis::NdisMediaStateConnected, s.signal, s.link);
    EXPECT_EQ(history.SignalMean(), s.signalMean) << "after " << s.signal;
    EXPECT_EQ(history.LinkMean(), s.linkMean) << "after " << s.link;
  }
  // A disconnected observation empties both rings; its own 80, 80 sample is not recorded.
  history.Observe(ndis::NdisMediaStateDisconnected, 80, 80);
  EXPECT_EQ(history.SampleCount(), 0);
  EXPECT_EQ(history.SignalMean(), 0);
  history.Observe(ndis::NdisMediaStateConnected, 40, 20);
  // After the reset, one sample alone makes the means 40 and 20.
  EXPECT_EQ(history.SignalMean(), 40);
  EXPECT_EQ(history.LinkMean(), 20);
}

namespace {

CardStatusInput Connected() {
  // Connected describes a usable card linked to CafeNet on channel 6 at 54, with region code 0x41,
  // frame counts of 12 and 340, and an address.
  CardStatusInput input;
  input.usable = true;
  input.status.mediaState = ndis::NdisMediaStateConnected;
  CopyToFixed(input.status.ssid, "CafeNet");
  CopyToFixed(input.status.bssid, "00:0C:41:AA:BB:01");
  input.status.channel = 6;
  input.status.linkSpeed = 54;
  input.capabilities.regionCode = 0x41;
  input.transmittedFrames = 12;
  input.receivedFrames = 340;
  input.ipAddress = "192.168.77.2";
  return input;
}

}  // namespace

TEST(CardStatusTexts, ConnectedCardShowsItsConnection) {
  CardStatusTexts texts;
  texts.Refresh(Connected());
  EXPECT_TRUE(texts.resetEnabled);
  EXPECT_EQ(texts.ssid, "CafeNet");
  // The colons of the reported BSSID become dashes. The receive speed has no source and reads
  // "NA". The throughput texts are the frame counts, and region 0x41 reads "Japan".
  EXPECT_EQ(texts.bssid, "00-0C-41-AA-BB-01");
  EXPECT_EQ(texts.channel, "6");
  EXPECT_EQ(texts.txLinkSpeed, "54");
  EXPECT_EQ(texts.rxLinkSpeed, "NA");
  EXPECT_EQ(texts.txThroughput, "12");
  EXPECT_EQ(texts.rxThroughput, "340");
  EXPECT_EQ(texts.domain, "Japan");
  EXPECT_EQ(texts.ipAddress, "192.168.77.2");

  // 5.5 Mb/s arrives truncated; a failed address lookup keeps the last address.
  CardStatusInput slow = Connected();
  slow.status.linkSpeed = 5;
  slow.ipAddress.reset();
  texts.Refresh(slow);
  EXPECT_EQ(texts.txLinkSpeed, "5.5");
  EXPECT_EQ(texts.ipAddress, "192.168.77.2");
}

TEST(CardStatusTexts, DisconnectedAndMissingCards) {
  CardStatusTexts texts;
  texts.Refresh(Connected());

  CardStatusInput off = Connected();
  // A disconnected card with the radio off shows "Radio is off." in place of the SSID, a zero
  // BSSID, channel 0, empty speeds and address, and a zero frame count. Region 0x33 gives an empty
  // domain. Reset stays enabled because the card is still usable.
  off.status.mediaState = ndis::NdisMediaStateDisconnected;
  off.radioOn = false;
  off.capabilities.regionCode = 0x33;
  texts.Refresh(off);
  EXPECT_EQ(texts.ssid, "Radio is off.");
  EXPECT_EQ(texts.bssid, "00-00-00-00-00-00");
  EXPECT_EQ(texts.channel, "0");
  EXPECT_EQ(texts.txLinkSpeed, "");
  EXPECT_EQ(texts.rxLinkSpeed, "");
  EXPECT_EQ(texts.txThroughput, "0");
  EXPECT_EQ(texts.ipAddress, "");
  EXPECT_EQ(texts.domain, "");
  EXPECT_TRUE(texts.resetEnabled);

  // With the radio on but no link, the SSID text reads "Scanning......".
  off.radioOn = true;
  texts.Refresh(off);
  EXPECT_EQ(texts.ssid, "Scanning......");

  // A default input is not usable: the SSID is empty, the domain reads "N/A" and reset is
  // disabled.
  CardStatusInput missing;
  texts.Refresh(missing);
  EXPECT_EQ(texts.ssid, "");
  EXPECT_EQ(texts.domain, "N/A");
  EXPECT_FALSE(texts.resetEnabled);
}

TEST(AdapterSelection, EntryTextNumbersTheAdapterByItsDriverKey) {
  struct Case {
    const char* driverKey;
    const char* entry;
  };
  // The number comes from the end of the driver key: "...\0012" gives 12 and "7" gives 7.
  // "Class\00x1" and an empty key both give 0.
  for (const Case& c : {Case{"SYSTEM\\Class\\{4D36E972}\\0012", "[12] Virtual wlan0"},
                        Case{"7", "[7] Virtual wlan0"}, Case{"Class\\00x1", "[0] Virtual wlan0"},
                        Case{"", "[0] Virtual wlan0"}}) {
    EXPECT_EQ(AdapterEntryText(MakeNicInfo(6, "wlan0", c.driverKey)), c.entry) << c.driverKey;
  }
}

TEST_F(ManagerTest, SelectionGivesTheLibraryTheSettingsPathAndTheSupplicantLog) {
  const NicInfo info = MakeNicInfo(6, "wlan0", kDriverKey);
  library_.nics = {info};
  NicInfo read{};
  manager_->GetNICInfo(0, read);
  // Selection returns 1. The library is given a settings path built from the application name and
  // adapter name, with arguments 0 and 4, then the supplicant log path with 0. The supplicant mode
  // is left at its default.
  EXPECT_EQ(SelectAdapterInManager(*manager_, read, "wlanutility", "/opt/w/SuppLog.txt"), 1);
  EXPECT_TRUE(Called("SetSelectedNIC wlan0 \\Software\\Tessaly, Inc.\\wlanutility\\wlan0 0 4"));
  EXPECT_TRUE(Called("SetSupplicantLog /opt/w/SuppLog.txt 0"));
  EXPECT_EQ(manager_->SupplicantMode(), kSupplicantModeDefault);
}

TEST_F(ManagerTest, RadioIsReadAndSwitchedOnlyOnTheChipAdapter) {
  RadioSwitch radio;
  Select(6);
  library_.AnswerSubcodeU32(ndis::kSubcodeRadio, 0);
  // Read returns true only when the state it reads differs from the one it holds, here 0 on the
  // first read.
  EXPECT_TRUE(radio.Read(*manager_));
  EXPECT_EQ(radio.state(), 0u);
  EXPECT_FALSE(radio.Read(*manager_));  // unchanged

  // A refused switch changes nothing.
  library_.FailSubcode(ndis::kSubcodeRadio);
  // The failed set returns false, and the held state stays 0.
  EXPECT_FALSE(radio.Set(*manager_, true));
  EXPECT_EQ(radio.state(), 0u);

  // The set carries the wanted state in the third word.
  ScriptedNicLibrary fresh;
  CUINICManager chip(fresh, clock_, [](std::string_view) { return true; });
  chip.SetSelectedNIC("wlan0", 6, kKeyPath, 0, 4);
  fresh.AnswerSubcodeU32(ndis::kSubcodeRadio, 1);
  RadioSwitch other;
  EXPECT_TRUE(other.Set(chip, false));
  ASSERT_GE(fresh.requests.size(), 1u);
  // The second-to-last request is the set, since the read-back query comes after it. Offset 8 is
  // the third 32-bit word, which carries 0 for off.
  const OidRequest& set = fresh.requests[fresh.requests.size() - 2];
  EXPECT_FALSE(set.query);
  EXPECT_EQ(ReadU32LE(set.bytes, 8), 0u);
  EXPECT_EQ(other.state(), 1u);  // the card still reports on, as read back
  // The setting value follows the state that was read back, not the one that was asked for.
  EXPECT_EQ(RadioSettingValue(other.state()), 1u);

  // No radio on adapters of other kinds.
  library_.requests.clear();
  // On an adapter of kind 3, both calls return false without sending any request.
  Select(3);
  EXPECT_FALSE(radio.Read(*manager_));
  EXPECT_FALSE(radio.Set(*manager_, true));
  EXPECT_TRUE(library_.requests.empty());
}
