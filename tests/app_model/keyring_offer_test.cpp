// Where profile keys are kept, as the window tells it: the notice that they
// stay in the file, and the offer to move them once a keyring is open, each
// once, across restarts of the window.
#include "app/model/keyring_offer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nic/manager_session.h"
#include "platform/timer_ids.h"
#include "tests/support/card_session_start.h"
#include "tests/support/scripted_card_fixture.h"

namespace {

class RecordingOfferView : public KeyringOfferView {
 public:
  std::vector<std::string> notices;
  std::vector<std::string> offers;
  bool answer = false;
  void ShowKeyringNotice(const std::string& text) override { notices.push_back(text); }
  bool OfferKeyringMove(const std::string& text) override {
    offers.push_back(text);
    return answer;
  }
  void RunMove(std::function<SecretsMove()> move,
               std::function<void(const SecretsMove&)> report) override {
    report(move());
  }
};

class KeyringOfferTest : public ScriptedCardTest {
 protected:
  void SetUp() override {
    PlugIn();
    SelectFirstAdapter(session_, home_.path());
    library_.profilesWithSecretsInFile = 2;
  }
  // A window start: the offer made anew over the same settings store.
  void StartWindow() {
    offer_ = std::make_unique<KeyringOffer>(session_, timers_, SettingsStore("wlanutility"), view_);
    offer_->Start();
  }
  void Wait(uint32_t milliseconds) { timers_.Advance(milliseconds); }

  ManagerSession session_{library_, clock_};
  RecordingOfferView view_;
  std::unique_ptr<KeyringOffer> offer_;
};

TEST_F(KeyringOfferTest, WithoutAnOpenKeyringTheFileIsNamedOnceAcrossStarts) {
  for (const int keyring : {RADURU_KEYRING_ABSENT, RADURU_KEYRING_LOCKED}) {
    SCOPED_TRACE(keyring);
    TempBaseFolder fresh;  // a user who was never told
    library_.keyringState = keyring;
    view_.notices.clear();
    StartWindow();
    Wait(kKeyringFirstLook - 1);
    EXPECT_TRUE(view_.notices.empty());
    Wait(1);
    ASSERT_EQ(view_.notices.size(), 1u);
    EXPECT_NE(view_.notices[0].find(keyring == RADURU_KEYRING_LOCKED ? "keyring is locked"
                                                                     : "No desktop keyring"),
              std::string::npos)
        << view_.notices[0];
    EXPECT_NE(view_.notices[0].find("which only you can read"), std::string::npos);
    Wait(3 * kKeyringOfferPeriod);
    StartWindow();
    Wait(kKeyringFirstLook + kKeyringOfferPeriod);
    EXPECT_EQ(view_.notices.size(), 1u);
  }
  EXPECT_TRUE(view_.offers.empty());
  EXPECT_EQ(Count("MoveProfileSecrets 1"), 0);
}

TEST_F(KeyringOfferTest, NothingIsSaidWithNoSecretInTheFileOrWhenTheUserKeepsThemThere) {
  library_.profilesWithSecretsInFile = 0;
  StartWindow();
  Wait(kKeyringFirstLook + kKeyringOfferPeriod);
  // The keyring opens, but the user moved the secrets to the file on purpose.
  library_.profilesWithSecretsInFile = 1;
  library_.keyringState = RADURU_KEYRING_OPEN;
  library_.secretPlace = RADURU_SECRETS_IN_FILE;
  Wait(kKeyringOfferPeriod);
  EXPECT_TRUE(view_.notices.empty());
  EXPECT_TRUE(view_.offers.empty());
}

TEST_F(KeyringOfferTest, AKeyringThatAppearsLaterIsOfferedOnceAndYesMovesTheSecrets) {
  StartWindow();
  Wait(kKeyringFirstLook);
  ASSERT_EQ(view_.notices.size(), 1u);
  library_.keyringState = RADURU_KEYRING_OPEN;
  library_.secretPlace = RADURU_SECRETS_IN_KEYRING;
  library_.movedProfiles = 2;
  view_.answer = true;
  Wait(kKeyringOfferPeriod);
  ASSERT_EQ(view_.offers.size(), 1u);
  EXPECT_NE(view_.offers[0].find("of 2 profiles"), std::string::npos) << view_.offers[0];
  EXPECT_EQ(Count("MoveProfileSecrets 1"), 1);
  ASSERT_EQ(view_.notices.size(), 2u);
  EXPECT_EQ(view_.notices[1], "Moved the secrets of 2 profiles to the desktop keyring.");
  // Both said: the look stops.
  EXPECT_FALSE(timers_.IsTimerRunning(kTimerKeyringOffer));
}

// The library had not read the keyring yet at the first look: nothing is
// said then, and the look comes again soon rather than a period later.
TEST_F(KeyringOfferTest, AKeyringNotReadYetIsLookedForAgainSoon) {
  library_.keyringState = RADURU_KEYRING_NOT_KNOWN_YET;
  StartWindow();
  Wait(kKeyringFirstLook);
  EXPECT_TRUE(view_.notices.empty());
  EXPECT_TRUE(view_.offers.empty());
  library_.keyringState = RADURU_KEYRING_OPEN;
  library_.secretPlace = RADURU_SECRETS_IN_KEYRING;
  Wait(kKeyringFirstLook);
  EXPECT_EQ(view_.offers.size(), 1u);
}

TEST_F(KeyringOfferTest, NoIsRememberedAndARefusedMoveSaysWhy) {
  library_.keyringState = RADURU_KEYRING_OPEN;
  library_.secretPlace = RADURU_SECRETS_IN_KEYRING;
  view_.answer = false;
  StartWindow();
  Wait(kKeyringFirstLook + 2 * kKeyringOfferPeriod);
  EXPECT_EQ(view_.offers.size(), 1u);
  EXPECT_EQ(Count("MoveProfileSecrets 1"), 0);
  StartWindow();
  Wait(kKeyringFirstLook + kKeyringOfferPeriod);
  EXPECT_EQ(view_.offers.size(), 1u);

  TempBaseFolder fresh;
  library_.movedProfiles = -1;
  library_.moveRefusal = "the keyring is locked; unlock it first";
  view_.answer = true;
  StartWindow();
  Wait(kKeyringFirstLook);
  ASSERT_EQ(view_.notices.size(), 1u);
  EXPECT_EQ(view_.notices[0], "Profile secrets not moved: the keyring is locked; unlock it first.");
}

}  // namespace
