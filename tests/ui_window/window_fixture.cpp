/*
 * Runs the window fixture. SetUp resets the simulated adapter library, switches it to simulated
 * time with request recording, and links the library's clock to the manual timers. Open builds and
 * shows the window over these services, so Tick, ConnectTo and the active-list helpers all need
 * Open first. TearDown destroys the window before it clears the device-change callback and resets
 * the library.
 */
#include "tests/ui_window/window_fixture.h"

#include "app/model/keyring_offer.h"
#include "pages/model/active_list_store.h"
#include "raduru/raduru_control.h"
#include "tests/support/library_scenario.h"

namespace {

// A new store is built on each call, under the window's application name, so Save and Load read
// the same settings.
ActiveListStore SettingsActiveLists(const MainDlgLogic& logic) {
  return ActiveListStore(SettingsStore(logic.environment().applicationName));
}

}  // namespace

void WindowTest::SetUp() {
  RaduruControl_Reset();
  RaduruControl_UseSimulatedTime(1);
  RaduruControl_RecordRequests(1);
  // The library's time moves with the window's.
  timers_.onStep = [last = clock_.TickCount()](uint32_t now) mutable {
    RaduruControl_AdvanceTime(now - last);
    last = now;
  };
}

void WindowTest::TearDown() {
  window_.reset();
  RaduruControl_SetDeviceChangeCallback(nullptr, nullptr);
  RaduruControl_Reset();
}

void WindowTest::UseScenario(const std::string& json) {
  ASSERT_EQ(LoadScenarioText(home_.path(), json), "");
}

void WindowTest::Open() {
  MainDlgEnvironment environment = QuietWindowEnvironment(programPath_);
  environment.unixTime = [this] { return unixTime_; };
  // Written before the window is built, so the window reads the notice as already shown.
  if (toldOfKeyFile_)
    SettingsStore(environment.applicationName)
        .WriteInt(kKeyringOfferSection, kFileNoticeShownValue, 1);
  window_ = std::make_unique<CMainDlg>(
      CMainDlg::Services{library_, clock_, timers_, shell_, environment, [this] { ++quits_; }});
  window_->show();
}

void WindowTest::Tick(int seconds) {
  // Runs the event loop after each second, so that second's queued work is handled before the next
  // second.
  for (int i = 0; i < seconds; ++i) {
    timers_.Advance(1000);
    QCoreApplication::processEvents();
  }
}

void WindowTest::ConnectTo(const std::string& ssid) {
  Profile profile;
  window_->logic().session().ResetToDefaultProfile(profile);
  profile.ProfileName = ssid;
  profile.SSID = ssid;
  // As the saved active list it keeps the Profile page from applying the
  // default profile while the card is not yet connected.
  ASSERT_TRUE(window_->logic().session().StoreProfile(profile));
  StoreActiveList({ssid});
  // The manager accepts one apply every four seconds.
  Tick(4);
  ASSERT_EQ(window_->logic().session().ApplyProfile(profile), 1);
  Tick(3);
}

void WindowTest::StoreActiveList(const std::vector<std::string>& names) {
  ASSERT_TRUE(SettingsActiveLists(window_->logic())
                  .Save(window_->logic().session().AdapterEntryText(), names));
}

std::vector<std::string> WindowTest::StoredActiveList() const {
  return SettingsActiveLists(window_->logic()).Load(window_->logic().session().AdapterEntryText());
}
