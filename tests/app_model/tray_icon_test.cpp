/*
 * Tests CTrayIcon through RecordingShell, which logs each notification-area call with the record
 * it carried. RecordingShell also lets a test fire a shell restart or a mouse message. The tests
 * check that an unchanged icon or tooltip makes no call and that tooltips are cut to the tip
 * field. They check that tooltips are flattened for a shell that refuses version 3. They also
 * check that a restart re-adds the icon as it was unless it is hidden, and that mouse messages
 * reach the callback given to Create.
 */
#include "app/model/tray_icon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every shell call with the record it was handed.
class RecordingShell final : public ShellNotifyArea {
 public:
  struct Call {
    std::string what;
    ShellIconRecord record;
  };
  bool Add(const ShellIconRecord& record) override {
    calls.push_back({"add", record});
    return true;
  }
  bool Modify(const ShellIconRecord& record) override {
    calls.push_back({"modify", record});
    return true;
  }
  bool Delete() override {
    calls.push_back({"delete", {}});
    return true;
  }
  bool SetVersion(int version) override {
    calls.push_back({"version" + std::to_string(version), {}});
    // Refusing version 3 is how a test makes the tray treat the shell as legacy; the legacy
    // version itself is always accepted.
    return acceptsVersion3 || version == kShellVersionLegacy;
  }
  bool ShowMessage(const std::string& title, const std::string& text) override {
    calls.push_back({"message", {0, title + ": " + text}});
    return true;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Call& call : calls) names.push_back(call.what);
    return names;
  }
  void Restart() { listener()->OnShellRestarted(); }
  void Click(uint32_t mouseMessage) { listener()->OnShellNotify(mouseMessage); }

  bool acceptsVersion3 = true;
  std::vector<Call> calls;
};

using Names = std::vector<std::string>;

class TrayIconTest : public testing::Test {
 protected:
  void SetUp() override {
    tray_.Create([this](uint32_t message) { forwarded_.push_back(message); });
    tray_.SetIcon(312);
    tray_.SetTooltip("802.11 Wireless LAN Card Utility");
    // Drops the calls made while setting up, so each test sees only its own.
    shell_.calls.clear();
  }

  RecordingShell shell_;
  CTrayIcon tray_{shell_};
  std::vector<uint32_t> forwarded_;
};

TEST_F(TrayIconTest, AnUnchangedIconOrTooltipMakesNoShellCall) {
  tray_.SetIcon(312);
  tray_.SetTooltip("802.11 Wireless LAN Card Utility");
  EXPECT_EQ(shell_.Names(), Names{});

  tray_.SetIcon(307);
  tray_.SetIcon(307);
  tray_.SetTooltip("SSID : home\nSignal Excellent");
  tray_.SetTooltip("SSID : home\nSignal Excellent");
  // Only the first of each repeated pair reaches the shell.
  ASSERT_EQ(shell_.Names(), (Names{"modify", "modify"}));
  EXPECT_EQ(shell_.calls[1].record.icon, 307);
  EXPECT_EQ(shell_.calls[1].record.tip, "SSID : home\nSignal Excellent");
}

TEST_F(TrayIconTest, ALongTooltipIsCutToTheTipField) {
  tray_.SetTooltip(std::string(200, 'x'));
  EXPECT_EQ(tray_.record().tip, std::string(kShellTipCapacity - 1, 'x'));
  // The same text again cuts to the same tip: nothing new for the shell.
  tray_.SetTooltip(std::string(300, 'x'));
  EXPECT_EQ(shell_.Names(), Names{"modify"});
}

TEST(TrayIconShellVersion, ALegacyShellGetsOneLineTooltips) {
  for (const bool acceptsVersion3 : {true, false}) {
    SCOPED_TRACE(acceptsVersion3);
    RecordingShell shell;
    shell.acceptsVersion3 = acceptsVersion3;
    CTrayIcon tray(shell);
    tray.Create(nullptr);
    tray.SetTooltip("SSID : home\nSignal Good");
    EXPECT_EQ(tray.legacyShell(), !acceptsVersion3);
    // A legacy shell gets the two lines joined by " / ".
    EXPECT_EQ(tray.record().tip,
              acceptsVersion3 ? "SSID : home\nSignal Good" : "SSID : home / Signal Good");
  }
}

TEST_F(TrayIconTest, AShellRestartBringsTheIconBackAsItWas) {
  tray_.SetIcon(308);
  tray_.SetTooltip("SSID : home\nSignal Good");
  shell_.calls.clear();

  shell_.Restart();
  // After a restart the icon is deleted, added again with the last icon and tooltip, and version 3
  // is asked for again.
  ASSERT_EQ(shell_.Names(), (Names{"delete", "add", "version3"}));
  EXPECT_EQ(shell_.calls[1].record.icon, 308);
  EXPECT_EQ(shell_.calls[1].record.tip, "SSID : home\nSignal Good");
}

TEST_F(TrayIconTest, AHiddenIconStaysAwayAfterAShellRestart) {
  tray_.SetVisible(false);
  tray_.SetVisible(false);
  shell_.Restart();
  // Two hides and a restart leave a single delete in the log and no add.
  EXPECT_EQ(shell_.Names(), Names{"delete"});

  tray_.SetVisible(true);
  EXPECT_EQ(shell_.Names(), (Names{"delete", "add", "version3"}));
}

TEST_F(TrayIconTest, MouseNotificationsGoToTheOwner) {
  shell_.Click(kMouseLeftDoubleClick);
  shell_.Click(kMouseContextMenu);
  EXPECT_EQ(forwarded_, (std::vector<uint32_t>{kMouseLeftDoubleClick, kMouseContextMenu}));
}

}  // namespace
