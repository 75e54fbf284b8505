/*
 * Implements the dialog fixture. Each test starts from a reset adapter library in simulated time,
 * and the manual timers drive that time. A card session opens on the first adapter, and time
 * advances in whole seconds with the Qt event loop run between steps. Helpers store and apply
 * profiles, press buttons and pick list items by object name.
 */
#include "tests/ui_dialogs/dialog_fixture.h"

#include <QApplication>
#include <QTest>

#include "raduru/raduru_control.h"
#include "tests/support/card_session_start.h"
#include "tests/support/library_scenario.h"

void DialogTest::SetUp() {
  RaduruControl_Reset();
  RaduruControl_UseSimulatedTime(1);
  // Each timer step advances the library by the time elapsed since the last step, starting from
  // the clock's tick count at SetUp; a step from 5000000 to 5001000 advances it 1000.
  timers_.onStep = [last = clock_.TickCount()](uint32_t now) mutable {
    RaduruControl_AdvanceTime(now - last);
    last = now;
  };
}

void DialogTest::TearDown() {
  // The session closes before the reset, so it does not outlive the library state it uses.
  card_.Close();
  RaduruControl_Reset();
}

void DialogTest::UseScenario(const std::string& json) {
  ASSERT_EQ(LoadScenarioText(home_.path(), json), "");
}

void DialogTest::Start() {
  SelectFirstAdapter(card_, home_.path());
  StartStatusTick(card_, timers_);
  // One tick lets the status timer run once before the test looks at anything.
  Tick();
}

void DialogTest::Tick(int seconds) {
  for (int i = 0; i < seconds; ++i) {
    timers_.Advance(1000);
    // Events queued by the timers run before the next second starts.
    QCoreApplication::processEvents();
  }
}

Profile DialogTest::DefaultProfile(const std::string& name, const std::string& ssid) {
  Profile profile;
  card_.ResetToDefaultProfile(profile);
  profile.ProfileName = name;
  profile.SSID = ssid;
  return profile;
}

void DialogTest::Apply(Profile profile) {
  ASSERT_TRUE(card_.StoreProfileToApply(profile));
  // The manager accepts one apply every four seconds.
  Tick(4);
  ASSERT_EQ(card_.ApplyProfile(profile), 1);
  Tick();
}

int Press(QDialog& dialog, const char* id) {
  // With no such button, only Find's failure is recorded and the dialog's current result is
  // answered.
  if (QPushButton* button = Find<QPushButton>(dialog, id)) button->click();
  return dialog.result();
}

void Choose(QComboBox* combo, int item) {
  combo->setCurrentIndex(item);
  // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so it is
  // emitted here to run the handlers a user's pick would.
  emit combo->activated(item);
}

void ShowActive(QDialog& dialog) {
  dialog.show();
  dialog.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
}
