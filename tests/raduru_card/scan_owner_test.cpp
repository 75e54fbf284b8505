// A scan request goes to the card's owner: NetworkManager on the system bus,
// else wpa_supplicant's control socket, else the kernel's cached results.
// Both owners are stand-ins run by the test: a private bus with a fake
// NetworkManager, and a control socket that answers like wpa_supplicant.
#include <gtest/gtest.h>

#include <filesystem>

#include "nic/ndis.h"
#include "raduru/scan_request.h"
#include "tests/raduru_card/fake_network_manager.h"
#include "tests/raduru_card/linux_card_harness.h"
#include "tests/raduru_card/scripted_supplicant.h"

namespace {

using cardtest::FakeNetworkManager;
using cardtest::LinuxHarness;

raduru::ScanOwners Owners(const std::string& folder, const std::string& bus = "") {
  raduru::ScanOwners owners;
  owners.systemBus = bus.empty() ? "unix:path=" + folder + "/no-bus" : bus;
  owners.wpaControlDir = folder;
  owners.clientDir = folder;
  return owners;
}

TEST(ScanOwner, NetworkManagerFirst) {
  TempBaseFolder folder;
  FakeNetworkManager manager(folder.path(), true);
  if (!manager.ready()) GTEST_SKIP() << "no dbus-daemon to run a private bus";
  const raduru::ScanOutcome outcome =
      raduru::RequestOwnerScan(Owners(folder.path(), manager.address()), "wlan0");
  EXPECT_EQ(outcome.path, raduru::ScanPath::kNetworkManager);
  EXPECT_EQ(manager.scans(), 1);
  // Another interface is not NetworkManager's.
  EXPECT_EQ(raduru::RequestOwnerScan(Owners(folder.path(), manager.address()), "wlan9").path,
            raduru::ScanPath::kCachedResults);
}

TEST(ScanOwner, RefusedByNetworkManagerThenWpaSupplicant) {
  TempBaseFolder folder;
  FakeNetworkManager manager(folder.path(), false);
  if (!manager.ready()) GTEST_SKIP() << "no dbus-daemon to run a private bus";
  cardtest::ScriptedSupplicant supplicant(folder.path() + "/wlan0", "FAIL-BUSY\n");
  const raduru::ScanOutcome outcome =
      raduru::RequestOwnerScan(Owners(folder.path(), manager.address()), "wlan0");
  EXPECT_EQ(outcome.path, raduru::ScanPath::kWpaSupplicant);
  EXPECT_EQ(supplicant.commands(), std::vector<std::string>{"SCAN"});
}

TEST(ScanOwner, RefusedEverywhereMeansCachedResultsAndSaysWhy) {
  TempBaseFolder folder;
  cardtest::ScriptedSupplicant supplicant(folder.path() + "/wlan0", "FAIL\n");
  const raduru::ScanOutcome outcome = raduru::RequestOwnerScan(Owners(folder.path()), "wlan0");
  EXPECT_EQ(outcome.path, raduru::ScanPath::kCachedResults);
  EXPECT_NE(outcome.detail.find("NetworkManager: no system bus"), std::string::npos)
      << outcome.detail;
  EXPECT_NE(outcome.detail.find("wpa_supplicant: answered FAIL"), std::string::npos)
      << outcome.detail;
  // Our end of the control socket does not stay behind.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_EQ(entry.path().filename().string().rfind("raduru-ctrl-", 0), std::string::npos);
}

TEST(ScanOwner, TheCardLogsThePathTaken) {
  LinuxHarness harness;
  cardtest::ScriptedSupplicant supplicant(harness.folder() + "/wpa/wlan0", "OK\n");
  harness.Start();
  EXPECT_TRUE(harness.Set(ndis::OID_802_11_BSSID_LIST_SCAN, std::vector<uint8_t>(4)).ok);
  EXPECT_EQ(supplicant.commands(), std::vector<std::string>{"SCAN"});
  bool logged = false;
  for (const std::string& line : harness.LogLines())
    logged |= line == "Scan on wlan0: wpa_supplicant SCAN";
  EXPECT_TRUE(logged);
}

}  // namespace
