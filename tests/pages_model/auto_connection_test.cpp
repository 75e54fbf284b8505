// The Profile page's automatic connection in simulated time: when a pass
// through the active list starts, how the rotation timer retries and moves
// on, the hold after a WPA-PSK connection drops, the default profile without
// an active list, and the waits that run as continuations.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/pages_model/profile_page_fixture.h"

using NameList = std::vector<std::string>;

namespace {

int Occurrences(const std::vector<std::string>& calls, const std::string& call) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

}  // namespace

TEST_F(ProfilePageTest, APassStartsOnTheFourthDisconnectedTickAndWaitsBetweenItsSteps) {
  OpenPage();
  StoreProfile("A", "net-a");
  StoreProfile("B", "net-b");
  StoreActiveList({"A", "B"});
  Advance(6000);  // ticks 1 to 3 count
  EXPECT_EQ(page_->autoConnection().disconnectedTicks(), 3);
  EXPECT_TRUE(JoinedSsids().empty());

  library_.calls.clear();
  library_.saveFlags.clear();
  Advance(2000);  // the fourth tick
  EXPECT_EQ(JoinedSsids(), NameList{"net-a"});
  EXPECT_EQ(library_.saveFlags, (std::vector<std::pair<int, int>>{{1, 1}, {0, 1}}));
  EXPECT_EQ(page_->autoConnection().disconnectedTicks(), -1);
  EXPECT_TRUE(page_->autoConnection().busy());
  EXPECT_EQ(Occurrences(library_.calls, "GetWPASuppStatus"), 0);

  Advance(1000);
  EXPECT_EQ(Occurrences(library_.calls, "GetWPASuppStatus"), 1);
  // The window went on meanwhile: its status tick ran.
  EXPECT_GT(Occurrences(library_.calls, "IsCurNICActive"), 0);
  Advance(1000);
  EXPECT_EQ(Occurrences(library_.calls, "GetWPASuppStatus"), 2);
  // The second attempt came a second after the first: the manager refused it.
  EXPECT_EQ(JoinedSsids(), NameList{"net-a"});
  EXPECT_TRUE(timers_.IsTimerRunning(kTimerRotation));
  EXPECT_EQ(pageView_.entrySelection, 0);
  EXPECT_TRUE(page_->autoConnection().busy());
  Advance(500);
  EXPECT_FALSE(page_->autoConnection().busy());
}

TEST_F(ProfilePageTest, TheRotationRetriesOnceThenMovesOnEveryFiveSeconds) {
  OpenPage();
  StoreProfile("A", "net-a");
  StoreProfile("B", "net-b");
  StoreActiveList({"A", "B"});
  Advance(8000);  // the pass starts: A
  EXPECT_EQ(JoinedSsids(), NameList{"net-a"});
  // A waits two seconds for its supplicant, then the rotation timer runs.
  Advance(7000);
  EXPECT_EQ(JoinedSsids(), (NameList{"net-a", "net-a"}));
  EXPECT_EQ(page_->autoConnection().rotationPhase(), 0);
  Advance(2000);
  EXPECT_EQ(page_->autoConnection().rotationPhase(), 1);
  Advance(5000);
  EXPECT_EQ(JoinedSsids(), (NameList{"net-a", "net-a", "net-b"}));
  EXPECT_EQ(page_->autoConnection().rotationIndex(), 1);
  Advance(7000);
  EXPECT_EQ(JoinedSsids(), (NameList{"net-a", "net-a", "net-b", "net-a"}));

  // Connected when the rotation timer expires: the rotation starts over.
  AnswerConnected(70, 1, "net-a");
  Advance(7000);
  EXPECT_FALSE(timers_.IsTimerRunning(kTimerRotation));
  EXPECT_EQ(page_->autoConnection().rotationIndex(), 0);
  EXPECT_EQ(page_->autoConnection().rotationPhase(), 0);
  EXPECT_EQ(page_->autoConnection().disconnectedTicks(), 0);
  EXPECT_EQ(JoinedSsids().size(), 4u);
}

TEST_F(ProfilePageTest, ApplyStartsAtTheChosenEntryAndAnAdHocEntryChecksAdHoc) {
  OpenPage();
  StoreProfile("A", "net-a");
  StoreProfile("P", "picnic", false);
  StoreActiveList({"A", "P"});
  Advance(4000);
  page_->ChooseNetworkKind(true);
  page_->SetActiveSelection(1);
  page_->Apply();
  EXPECT_EQ(JoinedSsids(), NameList{"picnic"});
  EXPECT_FALSE(pageView_.infrastructure);
  Advance(2000);
  // After the attempt the rotation counts from the first entry.
  EXPECT_EQ(page_->autoConnection().rotationIndex(), 0);
}

TEST_F(ProfilePageTest, TicksDuringAWaitRunOnceAfterIt) {
  OpenPage();
  StoreProfile("A", "net-a");
  StoreActiveList({"A"});
  Advance(4000);
  page_->SetActiveSelection(0);
  page_->Apply();
  page_->Apply();  // pressed again while the first waits
  Advance(1999);
  EXPECT_EQ(JoinedSsids(), NameList{"net-a"});
  // The tick that came during the wait found the rotation watching and
  // started no pass of its own; the second Apply restarted after the first.
  Advance(10000);
  EXPECT_EQ(page_->autoConnection().disconnectedTicks(), -1);
  const NameList joined = JoinedSsids();
  EXPECT_LE(joined.size(), 3u);
  EXPECT_EQ(std::count(joined.begin(), joined.end(), "net-a"), static_cast<long>(joined.size()));
}

// Connected with a completed WPA2-PSK connection, which then drops.
class PreSharedKeyDrop : public ProfilePageTest {
 protected:
  void SetUp() override {
    ProfilePageTest::SetUp();
    OpenPage();
    StoreProfile("home-wpa2", "home-wpa2", true, true);
    StoreProfile("Office", "office");
    StoreActiveList({"home-wpa2", "Office"});
    MarkLastApplied("home-wpa2");
    library_.suppStatus = WLAN_SUPPLICANT_AUTHENTICATED;
    AnswerConnected(80, 1, "home-wpa2");
    Advance(2000);
    EXPECT_TRUE(page_->autoConnection().pskDone());
    EXPECT_TRUE(page_->autoConnection().holdAllowed());
    AnswerDisconnected();
    library_.suppStatus = 0;
    Advance(2000);
    EXPECT_TRUE(timers_.IsTimerRunning(kTimerHold));
    EXPECT_FALSE(page_->autoConnection().holdAllowed());
  }
};

TEST_F(PreSharedKeyDrop, ThePageHolds65SecondsThenTriesTheActiveList) {
  Advance(64999);
  EXPECT_TRUE(JoinedSsids().empty());
  Advance(1);
  EXPECT_FALSE(timers_.IsTimerRunning(kTimerHold));
  EXPECT_EQ(JoinedSsids(), NameList{"home-wpa2"});
}

TEST_F(PreSharedKeyDrop, ANetworkBackWithinTheHoldIsKept) {
  Advance(30000);
  library_.suppStatus = WLAN_SUPPLICANT_AUTHENTICATED;
  AnswerConnected(80, 1, "home-wpa2");
  Advance(2000);
  EXPECT_FALSE(timers_.IsTimerRunning(kTimerHold));
  EXPECT_TRUE(page_->autoConnection().holdAllowed());
  Advance(120000);
  EXPECT_TRUE(JoinedSsids().empty());
  // The entry named as the network in use shows as connected.
  EXPECT_EQ(pageView_.entries[0].image, 3);
  EXPECT_EQ(pageView_.entries[1].image, 1);
}

TEST_F(ProfilePageTest, WithoutASavedActiveListTheDefaultProfileIsAppliedEveryTick) {
  OpenPage();
  StoreProfile("Only", "only-net");
  Advance(2000);
  // The only profile shows as active but is not saved, so it is not used.
  EXPECT_EQ(NamesOf(pageView_.entries), NameList{"Only"});
  EXPECT_EQ(JoinedSsids(), NameList{""});
  // Every tick applies; the manager acts on one call every four seconds.
  Advance(10000);
  EXPECT_EQ(JoinedSsids(), (NameList{"", "", ""}));
  EXPECT_EQ(library_.saveFlags.size(), 1u);  // only the test's own save
}

// A profile removed by another program leaves the active list at the next
// tick; the pass goes to the next entry, and no default profile is applied.
TEST_F(ProfilePageTest, AnEntryWhoseProfileWasRemovedLeavesTheListWithoutADefaultApplied) {
  OpenPage();
  StoreProfile("A", "net-a");
  StoreProfile("B", "net-b");
  StoreActiveList({"A", "B"});
  Advance(2000);
  library_.profiles.erase("A");
  Advance(2000);
  EXPECT_EQ(NamesOf(pageView_.entries), NameList{"B"});
  Advance(4000);  // the pass starts at the first entry left
  EXPECT_EQ(JoinedSsids(), NameList{"net-b"});
  // The stored list changes only when the user saves one.
  EXPECT_EQ(StoredActiveList(), (NameList{"A", "B"}));
}

TEST_F(ProfilePageTest, ThePageGoingAwayDuringAWaitDropsTheRest) {
  OpenPage();
  StoreProfile("A", "net-a");
  StoreActiveList({"A"});
  Advance(8000);
  ASSERT_TRUE(page_->autoConnection().busy());
  page_.reset();
  Advance(5000);
  EXPECT_FALSE(timers_.IsTimerRunning(kTimerAutoConnect));
  EXPECT_FALSE(timers_.IsTimerRunning(kTimerRotation));
}
