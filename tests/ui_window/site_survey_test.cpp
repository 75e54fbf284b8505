// The Site Survey page over the virtual card: one pending scan at a time, the
// progress in seven steps while the window goes on, the rows' words, the
// adapter's five-second list, and a double-clicked network becoming a profile.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "nic/ndis.h"
#include "pages/page_about.h"
#include "pages/page_site_survey.h"
#include "pages/profile_editor.h"
#include "tests/ui_window/pages_fixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

constexpr const char* kLateNetwork = R"({
  "adapters": [{"kind": 6, "adapterName": "{5A1C3E70-2B94-4D6F-8E21-7C0B9D4A6F13}",
                "displayName": "Virtual 802.11a/b/g Wireless LAN Card",
                "driverKey": "SYSTEM\\Class\\0007", "mac": "02:4A:56:00:10:01",
                "supportedRates": [130, 132, 139, 150, 12, 18, 24, 36, 48, 72, 96, 108]}],
  "networks": [
    {"bssid": "00:1A:2B:00:00:01", "ssid": "Alpha", "channel": 11, "signalDbm": -70},
    {"bssid": "00:1A:2B:00:00:02", "ssid": "Late", "channel": 1, "signalDbm": -50,
     "present": false}
  ],
  "timeline": [{"atMs": 8600, "event": "networkUp", "bssid": "00:1A:2B:00:00:02"}]
})";

std::vector<std::string> Ssids(const Rows& rows) {
  std::vector<std::string> ssids;
  for (const auto& row : rows) ssids.push_back(row[0]);
  return ssids;
}

}  // namespace

TEST_F(PagesTest, OneScanAtATimeAndTheListOfTheLastFiveSeconds) {
  UseScenario(kLateNetwork);
  Open();
  ShowPage(ids::site_survey_page::kPage);
  auto* list = Find<SortableListView>(ids::site_survey_page::kList);
  auto* scan = Find<QPushButton>(ids::site_survey_page::kScan);
  auto* progress = Find<QProgressBar>(ids::site_survey_page::kProgress);
  // Selecting the adapter started a scan; it is filled 2.4 s later.
  Tick(3);
  EXPECT_EQ(Ssids(Cells(list)), std::vector<std::string>{"Alpha"});
  EXPECT_EQ(progress->value(), 140);

  Tick(3);
  const int scansBefore = RequestCount(ndis::OID_802_11_BSSID_LIST_SCAN, false);
  ClickButton(ids::site_survey_page::kScan);
  EXPECT_FALSE(scan->isEnabled());
  EXPECT_FALSE(list->isEnabled());
  EXPECT_EQ(list->rowCount(), 0);
  timers_.Advance(500);
  scan->click();                                 // a second press within the second
  window_->siteSurveyPage().OnAdapterChanged();  // or a new selection: still one scan
  EXPECT_EQ(RequestCount(ndis::OID_802_11_BSSID_LIST_SCAN, false), scansBefore + 1);

  // The bar walks in steps of 20 while the window goes on with its ticks.
  timers_.Advance(800);
  EXPECT_EQ(progress->value(), 40);
  EXPECT_TRUE(window_->siteSurveyPage().model().scanPending());
  timers_.Advance(1100);
  EXPECT_EQ(progress->value(), 140);
  EXPECT_TRUE(scan->isEnabled());
  EXPECT_FALSE(window_->siteSurveyPage().model().scanPending());
  EXPECT_EQ(Ssids(Cells(list)), std::vector<std::string>{"Alpha"});

  // "Late" comes up now, but a press 3 s after the last shows the same list:
  // the adapter reads a new one at most every five seconds.
  timers_.Advance(600);
  ClickButton(ids::site_survey_page::kScan);
  Tick(3);
  EXPECT_EQ(Ssids(Cells(list)), std::vector<std::string>{"Alpha"});
  Tick(2);
  ClickButton(ids::site_survey_page::kScan);
  Tick(3);
  EXPECT_EQ(Ssids(Cells(list)), (std::vector<std::string>{"Alpha", "Late"}));
}

TEST_F(PagesTest, RowsShowEveryNetworkWithItsWords) {
  Open();
  ShowPage(ids::site_survey_page::kPage);
  Tick(3);
  const Rows rows = Cells(Find<SortableListView>(ids::site_survey_page::kList));
  const auto row = [&rows](const std::string& ssid) {
    for (const auto& cells : rows)
      if (cells[0] == ssid) return cells;
    ADD_FAILURE() << ssid << " not listed";
    return std::vector<std::string>(6);
  };
  EXPECT_EQ(row("Home-WPA2"),
            (std::vector<std::string>{"Home-WPA2", "00-1A-2B-00-00-05", "9 (G)", "WPA2-PSK",
                                      "Infrastructure", "Excellent"}));
  EXPECT_EQ(row("Home-WPA")[3], "WPA-PSK");
  EXPECT_EQ(row("Office-WEP64")[3], "WEP");
  EXPECT_EQ(row("Corp-8021X")[3], "WPA2");
  EXPECT_EQ(row("Corp-8021X")[5], "Good");
  EXPECT_EQ(row("Lobby")[3], "None");
  EXPECT_EQ(row("Picnic"), (std::vector<std::string>{"Picnic", "02-1A-2B-00-00-07", "10 (B)",
                                                     "None", "Ad Hoc", "Excellent"}));
  auto* list = Find<SortableListView>(ids::site_survey_page::kList);
  EXPECT_EQ(list->horizontalHeaderItem(2)->text().toStdString(), "CH");
  EXPECT_EQ(list->columnWidth(1), 120);
}

TEST_F(PagesTest, DoubleClickingANetworkOpensTheEditorThenShowsTheProfilePage) {
  Open();
  ShowPage(ids::site_survey_page::kPage);
  Tick(3);
  Profile seen;
  modal_.handlers.push_back([&seen](QDialog& dialog) {
    seen = static_cast<CProfileEditor&>(dialog).profile();
    return int(QDialog::Rejected);
  });
  DoubleClickRow(ids::site_survey_page::kList, "Picnic");
  EXPECT_EQ(modal_.dialogs, std::vector<std::string>{ids::profile_editor::kDialog});
  EXPECT_EQ(seen.ProfileName, "Picnic");
  EXPECT_EQ(seen.SSID, "Picnic");
  EXPECT_EQ(seen.NetworkType, 0u);
  EXPECT_EQ(seen.IsUsePrivacy, 0u);
  // Cancelled: nothing stored, and still the Profile page comes up.
  EXPECT_EQ(window_->sheet().currentWidget()->objectName().toStdString(), ids::profile_page::kPage);
  Profile profile;
  EXPECT_FALSE(window_->logic().session().LoadProfile("Picnic", profile));
}

// A name with a zero byte among others is listed, the byte made visible; a
// profile would keep only the bytes before it and name another network, so
// none is made from it. Zeros only are a hidden network's and stay out.
TEST_F(PagesTest, ANetworkWhoseNameHoldsAZeroByteIsListedButMakesNoProfile) {
  UseScenario(R"({
  "adapters": [{"kind": 6, "adapterName": "{5A1C3E70-2B94-4D6F-8E21-7C0B9D4A6F13}",
                "displayName": "Virtual 802.11a/b/g Wireless LAN Card", "wpa2": true,
                "driverKey": "SYSTEM\\Class\\0007", "mac": "02:4A:56:00:10:01"}],
  "networks": [{"bssid": "00:1A:2B:00:00:02", "ssidHex": "6162006364", "channel": 11},
               {"bssid": "00:1A:2B:00:00:03", "ssidHex": "000000", "channel": 6}]
})");
  Open();
  ShowPage(ids::site_survey_page::kPage);
  Tick(3);
  auto* list = Find<SortableListView>(ids::site_survey_page::kList);
  ASSERT_EQ(list->rowCount(), 1);
  EXPECT_EQ(list->item(0, 0)->text().toStdString(), "ab\\x00cd");
  DoubleClickRow(ids::site_survey_page::kList, "ab\\x00cd");
  EXPECT_TRUE(modal_.dialogs.empty());
  ASSERT_EQ(modal_.messages.size(), 1u);
  EXPECT_NE(modal_.messages[0].find("holds a zero byte"), std::string::npos);
  Profile profile;
  EXPECT_FALSE(window_->logic().session().LoadProfile("ab", profile));
}

TEST_F(PagesTest, AWpa2NetworkFromTheSurveyBecomesTheConnection) {
  Open();
  ShowPage(ids::site_survey_page::kPage);
  Tick(3);
  // In the editor: "WPA_PSK / WPA2_PSK", "Configure...", the key, OK.
  const auto press = [](QDialog& dialog, const char* id) {
    dialog.findChild<QPushButton*>(QString::fromLatin1(id))->click();
    return dialog.result();
  };
  modal_.handlers.push_back([&](QDialog& editor) {
    editor.findChild<QTabWidget*>(QString::fromLatin1(ids::profile_editor::kPages))
        ->setCurrentIndex(1);
    editor.findChild<QRadioButton*>(QString::fromLatin1(ids::security_page::kWpaPsk))->click();
    modal_.handlers.push_back([&](QDialog& dialog) {
      EXPECT_EQ(dialog.objectName().toStdString(), ids::pre_shared_key_dialog::kDialog);
      dialog.findChild<QLineEdit*>(QString::fromLatin1(ids::pre_shared_key_dialog::kKey))
          ->setText("staple-battery-2005");
      dialog.findChild<QCheckBox*>(QString::fromLatin1(ids::pre_shared_key_dialog::kWpa2))
          ->setChecked(true);
      return press(dialog, ids::kOk);
    });
    editor.findChild<QPushButton*>(QString::fromLatin1(ids::security_page::kConfigure))->click();
    return press(editor, ids::kOk);
  });
  DoubleClickRow(ids::site_survey_page::kList, "Home-WPA2");
  ASSERT_EQ(modal_.dialogs, (std::vector<std::string>{ids::profile_editor::kDialog,
                                                      ids::pre_shared_key_dialog::kDialog}));
  EXPECT_TRUE(modal_.messages.empty());

  // Stored with (0, 0): kept, but not recorded as applied.
  Profile stored;
  CardSession& card = window_->logic().session();
  ASSERT_TRUE(card.LoadProfile("Home-WPA2", stored));
  const std::optional<Profile> last = card.LastAppliedProfile();
  EXPECT_FALSE(last && last->ProfileName == "Home-WPA2");
  EXPECT_EQ(stored.SSID, "Home-WPA2");
  EXPECT_EQ(stored.AuthenMode, 7u);
  EXPECT_EQ(window_->sheet().currentWidget()->objectName().toStdString(), ids::profile_page::kPage);
  EXPECT_GE(RowOf(Find<QTableWidget>(ids::profile_page::kProfiles), "Home-WPA2"), 0);

  // The default profile the page applied meanwhile must be four seconds old
  // before the manager takes another.
  Tick(4);
  ClickRow(ids::profile_page::kProfiles, "Home-WPA2");
  ClickButton(ids::profile_page::kAddToActive);
  ClickRow(ids::profile_page::kActiveList, "Home-WPA2");
  ClickButton(ids::profile_page::kApply);
  EXPECT_EQ(StoredActiveList(), std::vector<std::string>{"Home-WPA2"});
  Tick(3);
  EXPECT_EQ(Text(ids::status_page::kSsid), "Home-WPA2");
  EXPECT_EQ(Text(ids::status_page::kBssid), "00-1A-2B-00-00-05");
  EXPECT_EQ(shell_.shown.tip.rfind("SSID : Home-WPA2\n", 0), 0u) << shell_.shown.tip;
}

TEST_F(PagesTest, AProfileTheLibraryRefusesGetsAMessageInsteadOfARow) {
  Open();
  // The library keeps 64 profiles.
  for (int i = 0; i < 64; ++i) StoreProfile("Kept " + std::to_string(i), "kept");
  ShowPage(ids::site_survey_page::kPage);
  Tick(3);
  modal_.handlers.push_back([](QDialog& editor) {
    editor.findChild<QPushButton*>(QString::fromLatin1(ids::kOk))->click();
    return editor.result();
  });
  DoubleClickRow(ids::site_survey_page::kList, "Lobby");
  ASSERT_EQ(modal_.dialogs, std::vector<std::string>{ids::profile_editor::kDialog});
  EXPECT_EQ(modal_.messages, std::vector<std::string>{"The profile could not be saved."});
  EXPECT_EQ(window_->sheet().currentWidget()->objectName().toStdString(), ids::profile_page::kPage);
  Tick(2);
  EXPECT_EQ(RowOf(Find<QTableWidget>(ids::profile_page::kProfiles), "Lobby"), -1);
  EXPECT_EQ(Find<QTableWidget>(ids::profile_page::kProfiles)->rowCount(), 64);
}

// The Site Survey and About pages make their controls after the window first
// shows. What their rules did before is in the controls once they are made,
// and they show with their page (the channel view still hidden).
TEST_F(PagesTest, APageMadeLateShowsWhatHappenedBeforeIt) {
  UseScenario(kLateNetwork);
  Open();
  CPageSiteSurvey& survey = window_->siteSurveyPage();
  ASSERT_FALSE(survey.HasControls());
  ASSERT_FALSE(window_->aboutPage().HasControls());
  timers_.Advance(3000);  // the first scan fills, the event loop not yet run
  ASSERT_FALSE(survey.HasControls());

  ShowPage(ids::site_survey_page::kPage);
  ASSERT_TRUE(survey.HasControls());
  auto* list = Find<SortableListView>(ids::site_survey_page::kList);
  EXPECT_EQ(Ssids(Cells(list)), std::vector<std::string>{"Alpha"});
  EXPECT_EQ(Find<QProgressBar>(ids::site_survey_page::kProgress)->value(), 140);
  EXPECT_TRUE(Find<QPushButton>(ids::site_survey_page::kScan)->isEnabled());
  auto* channels = Find<ChannelView>(ids::site_survey_page::kChannelView);
  EXPECT_EQ(channels->Model().Occupancy().spans.size(), 1U);
  EXPECT_TRUE(list->isVisible());
  EXPECT_TRUE(Find<QPushButton>(ids::site_survey_page::kChannelsToggle)->isVisible());
  EXPECT_FALSE(channels->isVisible());

  // The About page was made by the event loop the page switch ran, with the
  // card's address read before it.
  ASSERT_TRUE(window_->aboutPage().HasControls());
  EXPECT_EQ(Find<QLabel>(ids::about_page::kMacAddress)->text(), "02-4A-56-00-10-01");
  ShowPage(ids::about_page::kPage);
  EXPECT_TRUE(Find<QLabel>(ids::about_page::kMacAddress)->isVisible());
  EXPECT_FALSE(Find<QLabel>(ids::about_page::kLibraryVersion)->isVisible());
}
