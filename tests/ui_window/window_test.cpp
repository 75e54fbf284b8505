// The main window and its Card Status and About pages as the user sees them.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <vector>

#include "controls/drawn_once_group_box.h"
#include "controls/gradient_level_bar.h"
#include "controls/history_graph.h"
#include "pages/model/address_lookup_pace.h"
#include "platform/ip_addresses.h"
#include "raduru/raduru_control.h"
#include "tests/ui_window/window_fixture.h"

TEST_F(WindowTest, ConnectedCardShowsItsLinkOnEveryPageAndInTheTray) {
  Open();
  EXPECT_EQ(Find<QComboBox>(ids::main_window::kAdapters)->currentText().toStdString(),
            "[7] Virtual 802.11a/b/g Wireless LAN Card");
  ConnectTo("Lobby");

  EXPECT_EQ(Text(ids::status_page::kSsid), "Lobby");
  EXPECT_EQ(Text(ids::status_page::kBssid), "00-1A-2B-00-00-01");
  EXPECT_EQ(Text(ids::status_page::kChannel), "1");
  EXPECT_EQ(Text(ids::status_page::kRxLinkSpeed), "NA");
  EXPECT_EQ(Text(ids::status_page::kDomain), "United States");
  EXPECT_TRUE(Find<QPushButton>(ids::status_page::kResetCard)->isEnabled());
  EXPECT_GT(Find<GradientLevelBar>(ids::main_window::kSignalBar)->Model().Position(), 0);
  EXPECT_EQ(shell_.shown.tip.rfind("SSID : Lobby\nSignal ", 0), 0u) << shell_.shown.tip;

  EXPECT_EQ(Text(ids::about_page::kMacAddress), "02-4A-56-00-10-01");
  EXPECT_EQ(Text(ids::about_page::kDriverVersion), "3.1.0.12");
  EXPECT_EQ(Text(ids::about_page::kDriverDate), "6-14-2005");
  EXPECT_EQ(Text(ids::about_page::kUtilityVersion), "1.0.0.1");
  EXPECT_FALSE(Find<QLabel>(ids::about_page::kLibraryVersion)->isVisibleTo(window_.get()));
}

// Its texts change as often as every second; the group boxes under them are
// drawn once, not laid out again under each new text.
TEST_F(WindowTest, TheCardStatusGroupBoxesAreNotDrawnAgainWhenTheirTextsChange) {
  Open();
  Tick();
  QCoreApplication::processEvents();
  const auto boxes = Find<QWidget>(ids::status_page::kPage)->findChildren<DrawnOnceGroupBox*>();
  ASSERT_EQ(boxes.size(), 4);
  std::vector<int> drawn;
  for (const DrawnOnceGroupBox* box : boxes) drawn.push_back(box->drawings());

  ConnectTo("Lobby");
  QCoreApplication::processEvents();
  EXPECT_EQ(Text(ids::status_page::kSsid), "Lobby");
  for (size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_GT(drawn[i], 0);
    EXPECT_EQ(boxes[i]->drawings(), drawn[i]) << boxes[i]->title().toStdString();
  }
}

// The padlock beside the bars shows, with its picture, while the applied
// profile uses privacy.
TEST_F(WindowTest, ThePrivacyIconShowsWithItsPictureWhileAPrivateProfileIsApplied) {
  Open();
  auto* icon = Find<QLabel>(ids::main_window::kPrivacyIcon);
  EXPECT_FALSE(icon->isVisible());
  Profile profile;
  window_->logic().session().ResetToDefaultProfile(profile);
  profile.SSID = "Lobby";
  for (const uint32_t privacy : {1u, 0u}) {
    profile.IsUsePrivacy = privacy;
    window_->logic().session().ApplyProfile(profile);
    EXPECT_EQ(icon->isVisible(), privacy != 0);
  }
  EXPECT_FALSE(icon->pixmap().isNull());
}

TEST_F(WindowTest, TheAddressIsLookedUpWhenThePageIsShownAndThenEveryFewTicks) {
  Open();
  ConnectTo("Lobby");
  EXPECT_NE(Text(ids::status_page::kIpAddress), "");
  const auto mac = ParseMacAddress(Text(ids::about_page::kMacAddress));
  ASSERT_TRUE(mac);

  // Out of view the page looks nothing up; back in view it does at once.
  window_->sheet().setCurrentIndex(kPageAbout);
  ASSERT_TRUE(PublishVirtualInterface(*mac, "10.9.8.7"));
  // Past the lookup pace too: out of view is never its turn.
  Tick(kAddressLookupTicks + 1);
  EXPECT_NE(Text(ids::status_page::kIpAddress), "10.9.8.7");
  window_->sheet().setCurrentIndex(kPageStatus);
  EXPECT_EQ(Text(ids::status_page::kIpAddress), "10.9.8.7");

  // A new lease shows at the next lookup, not before.
  ASSERT_TRUE(PublishVirtualInterface(*mac, "10.9.8.8"));
  Tick(kAddressLookupTicks - 1);
  EXPECT_EQ(Text(ids::status_page::kIpAddress), "10.9.8.7");
  Tick();
  EXPECT_EQ(Text(ids::status_page::kIpAddress), "10.9.8.8");
}

TEST_F(WindowTest, DisconnectedAndRadioOffTexts) {
  Open();
  Tick();
  EXPECT_EQ(Text(ids::status_page::kSsid), "Scanning......");
  EXPECT_EQ(Text(ids::status_page::kBssid), "00-00-00-00-00-00");
  EXPECT_EQ(Text(ids::status_page::kChannel), "0");
  EXPECT_EQ(Text(ids::status_page::kTxThroughput), "0");
  EXPECT_EQ(Text(ids::status_page::kTxLinkSpeed), "");
  EXPECT_EQ(shell_.shown.icon, 230);

  auto* radio = Find<QPushButton>(ids::main_window::kRadio);
  EXPECT_EQ(radio->text().toStdString(), "Disable Radio");
  radio->click();
  EXPECT_EQ(radio->text().toStdString(), "Enable Radio");
  Tick();
  EXPECT_EQ(Text(ids::status_page::kSsid), "Radio is off.");
  EXPECT_EQ(Text(ids::status_page::kDomain), "United States");
  radio->click();
  EXPECT_EQ(radio->text().toStdString(), "Disable Radio");
}

TEST_F(WindowTest, WithoutAnAdapterTheWindowLivesInTheTray) {
  UseScenario(kNoAdapterPlugged);
  Open();
  Tick();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_FALSE(Find<QComboBox>(ids::main_window::kAdapters)->isEnabled());
  EXPECT_EQ(Find<QComboBox>(ids::main_window::kAdapters)->count(), 0);
  EXPECT_FALSE(Find<QPushButton>(ids::status_page::kResetCard)->isEnabled());
  EXPECT_EQ(Text(ids::status_page::kDomain), "N/A");
  EXPECT_EQ(Text(ids::about_page::kMacAddress), "00-00-00-00-00-00");
  EXPECT_EQ(Text(ids::about_page::kDriverVersion), "");
  EXPECT_EQ(shell_.shown.icon, 230);
  // A second start (the tray double-click) does not bring it back.
  window_->logic().OnTrayNotify(kMouseLeftDoubleClick);
  EXPECT_FALSE(window_->isVisible());
}

// Control bytes from the air show as escapes, each one telling itself apart
// (the fonts draw every control picture as the same empty box).
TEST_F(WindowTest, TheCardStatusPageShowsControlBytesOfAnSsidEscaped) {
  UseScenario(R"({
    "adapters": [{"kind": 6, "adapterName": "{0F0E0D0C-0000-4000-8000-000000000003}",
                  "displayName": "Card", "mac": "02:00:00:00:00:03",
                  "driverKey": "SYSTEM\\Class\\0003"}],
    "networks": [{"bssid": "00:1A:2B:00:00:31", "ssid": "Tab\tBell\u0007\u007f\u0085",
                  "channel": 1, "signalDbm": -48}]
  })");
  Open();
  ConnectTo("Tab\tBell\x07\x7f\xC2\x85");
  EXPECT_EQ(Text(ids::status_page::kSsid), "Tab\\tBell\\x07\\x7f\\xc2\\x85");
}

TEST_F(WindowTest, APulledCardEmptiesTheListAtOnce) {
  UseScenario(R"({
    "adapters": [{"kind": 6, "adapterName": "{0F0E0D0C-0000-4000-8000-000000000002}",
                  "displayName": "Pulled Card", "mac": "02:00:00:00:00:02",
                  "driverKey": "SYSTEM\\Class\\0002"}],
    "networks": [],
    "timeline": [{"atMs": 3600000, "event": "adapterOut"}]
  })");
  Open();
  RaduruControl_SetDeviceChangeCallback(
      [](void* window) {
        QMetaObject::invokeMethod(
            static_cast<CMainDlg*>(window),
            [window] { static_cast<CMainDlg*>(window)->logic().OnDeviceChange(); },
            Qt::QueuedConnection);
      },
      window_.get());
  Tick();
  ASSERT_EQ(Find<QComboBox>(ids::main_window::kAdapters)->count(), 1);
  ASSERT_EQ(RaduruControl_TriggerEvent(0), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(Find<QComboBox>(ids::main_window::kAdapters)->count(), 0);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(shell_.shown.icon, 230);
}

TEST_F(WindowTest, ClosingOnlyHidesAndTheMenuOpensTheAboutPage) {
  Open();
  Tick();
  window_->close();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(quits_, 0);
  // A left click shows nothing while the window is hidden.
  shell_.Click(kMouseLeftDown);
  EXPECT_FALSE(window_->isVisible());
  window_->trayMenu().findChild<QAction*>(ids::main_window::kAboutCommand)->trigger();
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(window_->sheet().currentIndex(), kPageAbout);
  // "About" restores a minimised window as well.
  window_->showMinimized();
  window_->sheet().setCurrentIndex(0);
  window_->trayMenu().findChild<QAction*>(ids::main_window::kAboutCommand)->trigger();
  EXPECT_FALSE(window_->isMinimized());
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(window_->sheet().currentIndex(), kPageAbout);
  window_->trayMenu().findChild<QAction*>(ids::main_window::kExitCommand)->trigger();
  EXPECT_EQ(quits_, 1);
}

// Hidden in the tray, the window leaves its pages' texts alone; shown again,
// they follow the card at once, before the next tick.
TEST_F(WindowTest, AHiddenWindowsPagesCatchUpWhenItIsShown) {
  Open();
  Tick();
  EXPECT_EQ(Text(ids::status_page::kSsid), "Scanning......");
  window_->close();
  ConnectTo("Lobby");
  EXPECT_EQ(Text(ids::status_page::kSsid), "Scanning......");
  EXPECT_EQ(shell_.shown.tip.rfind("SSID : Lobby\n", 0), 0u) << shell_.shown.tip;

  window_->trayMenu().findChild<QAction*>(ids::main_window::kAboutCommand)->trigger();
  EXPECT_EQ(Text(ids::status_page::kSsid), "Lobby");
  EXPECT_EQ(Text(ids::status_page::kChannel), "1");
  EXPECT_EQ(Text(ids::about_page::kMacAddress), "02-4A-56-00-10-01");
}
