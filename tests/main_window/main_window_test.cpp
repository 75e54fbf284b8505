// The main window's rules: start-up and shutdown, the status and presence
// ticks, the tray icon, the radio, the menu commands and the suspend hand-over.
#include <gtest/gtest.h>

#include "nic/ndis.h"
#include "platform/os_version.h"
#include "platform/registry_key.h"
#include "tests/main_window/main_window_fixture.h"

namespace {

// Swaps in a version source that always reports the given word for as long as the object lives.
// The destructor sets the source to nullptr rather than restoring an earlier one, so two of these
// should not be nested.
struct ScopedOsVersion {
  explicit ScopedOsVersion(uint32_t word) {
    struct Fixed : VersionSource {
      explicit Fixed(uint32_t w) : word(w) {}
      uint32_t VersionWord() override { return word; }
      uint32_t word;
    };
    SetVersionSourceForTesting(std::make_shared<Fixed>(word));
  }
  ~ScopedOsVersion() { SetVersionSourceForTesting(nullptr); }
};

// Reads a string value through the registry wrapper, giving "<no key>" when the key cannot be
// opened, so a missing key fails the expectation with a readable value.
std::string ReadRegistryText(RegistryRoot root, const char* path, const char* name) {
  CRegistryKey key;
  key.SetRoot(root);
  return key.OpenKey(path) ? key.ReadString(name) : std::string("<no key>");
}

}  // namespace

TEST_F(MainWindowTest, StartUpHandsTheCardOverAndShutdownGivesItBack) {
  PlugIn();
  Start();
  // Start-up asks to kill the companion by its process name exactly once, and the recorded kill
  // answers false.
  EXPECT_EQ(killed_, std::vector<std::string>{"VelkUtilityCtl.exe"});
  timers_.Advance(0);  // the hand-over path is written at the event loop's first turn
  EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, "Software\\ControlVelk", "VelkUtlPath"),
            "/opt/wlan/wlanutility");
  EXPECT_EQ(view_.entries, std::vector<std::string>{"[7] Virtual wlan0"});
  EXPECT_EQ(view_.selectedEntry, 0);
  // The registry path passed with the selection ends in the application name and the adapter name,
  // followed by the arguments 0 and 4.
  EXPECT_EQ(Count("SetSelectedNIC wlan0 \\Software\\Tessaly, Inc.\\wlanutility\\wlan0 0 4"), 1);
  EXPECT_EQ(Count("SetSupplicantLog /opt/wlan/SuppLog.txt 0"), 1);
  // With the WZC service reported as not running, start-up logs it and disables the service; the
  // matching enable comes only at shutdown.
  EXPECT_EQ(Count("WriteLog ***** WZC not running!\n"), 1);
  EXPECT_EQ(Count("EnableWZCService 0"), 1);
  EXPECT_FALSE(view_.privacyVisible);
  // Icon 312 with the caption until the first tick.
  EXPECT_EQ(shell_.shown.icon, 312);
  EXPECT_EQ(shell_.shown.tip, "802.11 Wireless LAN Card Utility");
  EXPECT_TRUE(timers_.IsTimerRunning(kTimerStatus));

  // Destroying the logic is the shutdown path: it re-enables the service, stops both timers and
  // removes the tray icon.
  logic_.reset();
  EXPECT_EQ(Count("EnableWZCService 1"), 1);
  EXPECT_FALSE(timers_.IsTimerRunning(kTimerStatus));
  EXPECT_FALSE(timers_.IsTimerRunning(kTimerPresence));
  EXPECT_FALSE(shell_.present);
}

TEST_F(MainWindowTest, BarsShowTheMeanOfTheLastSixSamplesAndADisconnectionClearsThem) {
  PlugIn();
  Start();
  // While fewer than six samples exist, the mean covers only those taken: 90, then (90+60)/2=75,
  // then (90+60+30)/3=60.
  const int samples[] = {90, 60, 30};
  const int means[] = {90, 75, 60};
  for (int i = 0; i < 3; ++i) {
    AnswerConnected(samples[i]);
    Tick();
    EXPECT_EQ(view_.signalBar, means[i]);
  }
  for (int i = 0; i < 3; ++i) Tick();  // three more 30s: (90+60+30*4)/6
  EXPECT_EQ(view_.signalBar, 45);
  Tick();  // the 90 leaves the mean
  EXPECT_EQ(view_.signalBar, 35);
  // A disconnection empties the sample history, so the next connected sample of 50 is its own mean
  // instead of being averaged with the old 30s.
  AnswerDisconnected();
  Tick();
  EXPECT_EQ(view_.signalBar, 0);
  EXPECT_EQ(view_.linkBar, 0);
  AnswerConnected(50);
  Tick();
  EXPECT_EQ(view_.signalBar, 50);
}

TEST_F(MainWindowTest, TrayIconAndTooltipFollowTheCurrentSignal) {
  struct Case {
    const char* name;
    int signal;
    uint32_t mode;
    const char* ssid;
    int icon;
    const char* tip;
  };
  // Icons follow the signal bands. The tip's word is Excellent from 80, Good at 79 and 70, and
  // Fair at 45 and below. Ampersands become ^ and control characters are written out as escapes.
  // Mode 0 shows "Connected - <SSID>" with icon 312 whatever the signal.
  const Case cases[] = {
      {"excellent", 100, 1, "Office", 307, "SSID : Office\nSignal Excellent"},
      {"good", 79, 1, "Office", 308, "SSID : Office\nSignal Good"},
      {"fair", 45, 1, "Office", 309, "SSID : Office\nSignal Fair"},
      {"weak", 20, 1, "Office", 310, "SSID : Office\nSignal Fair"},
      {"faint", 5, 1, "Office", 311, "SSID : Office\nSignal Fair"},
      {"no figure", 0, 1, "Office", 312, "SSID : Office\nSignal Fair"},
      {"ampersands", 80, 1, "R&D & Co", 307, "SSID : R^D ^ Co\nSignal Excellent"},
      {"ad hoc", 70, 0, "Party", 312, "Connected - Party\nSignal Good"},
      {"control bytes", 90, 1, "A\nB\x01", 307, "SSID : A\\nB\\x01\nSignal Excellent"},
  };
  PlugIn();
  Start();
  for (const Case& c : cases) {
    AnswerConnected(c.signal, c.mode, c.ssid);
    Tick();
    EXPECT_EQ(shell_.shown.icon, c.icon) << c.name;
    EXPECT_EQ(shell_.shown.tip, c.tip) << c.name;
  }
  // Once disconnected, the icon is 230 and the tip is a single word with no SSID.
  AnswerDisconnected();
  Tick();
  EXPECT_EQ(shell_.shown.icon, 230);
  EXPECT_EQ(shell_.shown.tip, "Disconnect");
}

// The bar count changes exactly at each threshold; no figure at 0 and above 100.
TEST_F(MainWindowTest, TrayIconBarsChangeAtEachThreshold) {
  // Each pair sits on a band edge: 80 to 100 gives 307, 60 to 79 gives 308, 40 to 59 gives 309, 20
  // to 39 gives 310, 1 to 19 gives 311 and 0 gives 312.
  const std::pair<int, int> signalToIcon[] = {{100, 307}, {80, 307}, {79, 308}, {60, 308},
                                              {59, 309},  {40, 309}, {39, 310}, {20, 310},
                                              {19, 311},  {1, 311},  {0, 312}};
  PlugIn();
  Start();
  for (const auto& [signal, icon] : signalToIcon) {
    AnswerConnected(signal);
    Tick();
    EXPECT_EQ(shell_.shown.icon, icon) << signal;
  }
  // The card's answer is clamped to 100; a figure above it shows no bars.
  EXPECT_EQ(TrayIconForSignal(ndis::Ndis802_11Infrastructure, 101), kTrayIconNoFigure);
}

TEST_F(MainWindowTest, OldReleasesSayOnlyConnected) {
  // For both version words the icon still follows the signal, but the tip is only "Connected".
  // Each pass destroys the logic and clears the adapters, so the next PlugIn and Start begin from
  // nothing.
  for (uint32_t word : {MakeVersionWord(4, 10, false), MakeVersionWord(4, 0, true)}) {
    ScopedOsVersion os(word);
    PlugIn();
    Start();
    AnswerConnected(90);
    Tick();
    EXPECT_EQ(shell_.shown.icon, 307);
    EXPECT_EQ(shell_.shown.tip, "Connected");
    logic_.reset();
    library_.nics.clear();
  }
}

TEST_F(MainWindowTest, AnIdleTickMakesNoShellCall) {
  PlugIn();
  Start();
  AnswerConnected(90);
  Tick();
  // After the tick that drew the icon, three ticks with the same answer add no shell call, so the
  // icon and tip are only resent when they change.
  const size_t calls = shell_.calls.size();
  Tick(3);
  EXPECT_EQ(shell_.calls.size(), calls);
}

TEST_F(MainWindowTest, AHiddenWindowsTextsWaitAndCatchUpOnceWhenShown) {
  PlugIn();
  Start();
  AnswerConnected(90);
  Tick();
  // While the window is hidden, each tick still updates the meters but holds back the status and
  // about texts.
  view_.visible = false;
  view_.events.clear();
  Tick(3);
  EXPECT_EQ(view_.events, std::vector<std::string>(3, "meters"));
  view_.visible = true;
  // The first WindowShown sends the held-back status and about texts once; the second finds
  // nothing pending and adds no event.
  logic_->WindowShown();
  logic_->WindowShown();
  EXPECT_EQ(view_.events,
            (std::vector<std::string>{"meters", "meters", "meters", "status", "about"}));
  view_.events.clear();
  Tick();
  // On a visible tick, the status and about texts go out before the meters.
  EXPECT_EQ(view_.events, (std::vector<std::string>{"status", "about", "meters"}));
}

TEST_F(MainWindowTest, WithoutAUsableAdapterTheWindowHidesAndTheListEmpties) {
  PlugIn();
  Start();
  AnswerConnected(90);
  Tick();
  // Dropping isActive to 0 makes the adapter unusable from the next tick on.
  library_.isActive = 0;
  Tick();
  EXPECT_FALSE(view_.visible);
  EXPECT_TRUE(view_.entries.empty());
  EXPECT_FALSE(view_.listEnabled);
  EXPECT_EQ(view_.signalBar, 0);
  EXPECT_EQ(logic_->selectedIndex(), -1);
  EXPECT_EQ(shell_.shown.icon, 230);
  // With no usable adapter, the tip shows the SSID label with nothing after it.
  EXPECT_EQ(shell_.shown.tip, "No Signal\nSSID : ");
  // The supplicant is released once, on the tick that saw the change.
  Tick(2);
  EXPECT_EQ(Count("ReleaseSupplicant"), 1);
}

TEST_F(MainWindowTest, APulledAdapterHandsTheSelectionToTheFirst) {
  PlugIn(6, "wlan0", "SYSTEM\\Class\\0001");
  PlugIn(6, "wlan1", "SYSTEM\\Class\\0002");
  Start();
  // Selecting the second entry and then pulling that adapter leaves an index past the end of the
  // rebuilt one-entry list. The device change therefore moves the selection to index 0, and the
  // session follows.
  logic_->OnAdapterListSelection(1);
  EXPECT_EQ(logic_->session().AdapterEntryText(), "[2] Virtual wlan1");
  library_.nics.pop_back();
  library_.nicCount = 1;
  logic_->OnDeviceChange();
  EXPECT_EQ(view_.entries, std::vector<std::string>{"[1] Virtual wlan0"});
  EXPECT_EQ(logic_->selectedIndex(), 0);
  EXPECT_EQ(logic_->session().AdapterEntryText(), "[1] Virtual wlan0");
}

TEST_F(MainWindowTest, PresenceTickRebuildsEveryThirtySecondsWhileUsableElseEveryFive) {
  PlugIn();
  Start();
  AnswerConnected(60);
  // atStart counts the adapter-count queries Start made. Traced: 25 ticks add none and the 30th
  // adds one. Then, with the adapter unusable, ten ticks add two, one every five.
  const int atStart = Count("GetNICCount");
  Tick(25);
  EXPECT_EQ(Count("GetNICCount"), atStart);
  Tick(5);
  EXPECT_EQ(Count("GetNICCount"), atStart + 1);
  library_.isActive = 0;
  Tick(10);
  EXPECT_EQ(Count("GetNICCount"), atStart + 3);
}

TEST_F(MainWindowTest, RadioIsReadOnTheFirstUsableTickAndEveryFifthOnlyOnTheChipFamily) {
  PlugIn();
  Start();
  AnswerConnected(60);
  // The radio subcode answers 0, so the first usable tick reads it and shows the radio as off.
  library_.AnswerSubcodeU32(ndis::kSubcodeRadio, 0);
  Tick();
  EXPECT_EQ(RadioReads(), 1);
  EXPECT_EQ(view_.radioShown, std::vector<bool>{false});
  EXPECT_EQ(logic_->session().RadioState(), 0u);
  Tick(4);
  EXPECT_EQ(RadioReads(), 1);
  // Reads come on ticks 1 and 6, the fifth tick after the first read.
  Tick();
  EXPECT_EQ(RadioReads(), 2);
  EXPECT_EQ(view_.radioShown.size(), 1u);  // unchanged state: no redraw

  logic_.reset();
  library_.nics.clear();
  library_.requests.clear();
  // An adapter plugged in with 4 never reads the radio, even after six ticks and a toggle, and
  // none of its requests uses the custom OID.
  PlugIn(4);
  Start();
  AnswerConnected(60);
  Tick(6);
  logic_->ToggleRadio();
  EXPECT_EQ(RadioReads(), 0);
  for (const OidRequest& request : library_.requests) EXPECT_NE(request.oid, ndis::OID_JV_CUSTOM);
}

TEST_F(MainWindowTest, TrayClicksFollowTheAdapterKindAndUsability) {
  // With no adapter, a double-click hides a visible window.
  Start();  // no adapter ever selected: kind 0
  view_.visible = true;
  shell_.Click(kMouseLeftDoubleClick);
  EXPECT_FALSE(view_.visible);

  logic_.reset();
  PlugIn();
  Start();
  view_.visible = false;
  shell_.Click(kMouseLeftDown);  // hidden: a click does not show it
  EXPECT_FALSE(view_.visible);
  shell_.Click(kMouseLeftDoubleClick);
  EXPECT_TRUE(view_.visible);
  // The right press and the context-menu message each open the menu once, both recorded with
  // false.
  shell_.Click(kMouseRightDown);
  shell_.Click(kMouseContextMenu);
  EXPECT_EQ(view_.menus, (std::vector<bool>{false, false}));
}

TEST_F(MainWindowTest, AutoRunTogglesTheRunValue) {
  PlugIn();
  Start();
  EXPECT_FALSE(logic_->IsAutoRunEnabled());  // no Run key at all
  // ToggleAutoRun takes the current state: false writes the program path under the Run key, and
  // true removes the value again.
  logic_->ToggleAutoRun(false);
  EXPECT_EQ(
      ReadRegistryText(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                       "Bramblet_Pendra"),
      "/opt/wlan/wlanutility");
  EXPECT_TRUE(logic_->IsAutoRunEnabled());
  logic_->ToggleAutoRun(true);
  EXPECT_FALSE(logic_->IsAutoRunEnabled());
}

TEST_F(MainWindowTest, SuspendHandsOverOnXpAndOnlyLogsElsewhere) {
  PlugIn();
  Start();
  int done = 0;
  {
    // Under this version word the query completes at once, with nothing started and no quit.
    ScopedOsVersion os(MakeVersionWord(4, 10, false));
    logic_->OnSuspendQuery([&done] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(started_.empty());
  }
  logic_->OnSuspendQuery([&done] { ++done; });
  // Elsewhere the companion is started hidden from the system directory. The query completes, and
  // the window quits, only when the 500 ms timer fires.
  EXPECT_EQ(started_, std::vector<std::string>{"/opt/system/VelkUtilityCtl.exe"});
  EXPECT_EQ(view_.quits, 0);
  timers_.Advance(499);
  EXPECT_EQ(done, 1);
  timers_.Advance(1);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(view_.quits, 1);
  // The log line is written for both queries, whichever version answered.
  EXPECT_EQ(Count("WriteLog The Computer will Standby or Hiberate"), 2);

  // A companion that could not be started takes nothing over: the program
  // keeps running, and the sleep goes on at once.
  companionStarts_ = false;
  logic_->OnSuspendQuery([&done] { ++done; });
  EXPECT_EQ(started_.size(), 2u);
  EXPECT_EQ(done, 3);
  timers_.Advance(1000);
  EXPECT_EQ(view_.quits, 1);
}

TEST_F(MainWindowTest, SavingAProfileUpdatesItsRowAndUsesTheFlagPairs) {
  PlugIn();
  Start();
  Profile profile;
  logic_->session().ResetToDefaultProfile(profile);
  profile.ProfileName = "home";
  library_.saveFlags.clear();
  EXPECT_TRUE(logic_->session().StoreProfile(profile));
  EXPECT_TRUE(logic_->session().StoreProfileToApply(profile));
  // StoreProfile sends one flag pair; StoreProfileToApply sends two, {1,1} then {0,1}.
  EXPECT_EQ(library_.saveFlags, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {0, 1}}));
  // Saving redraws the row of the saved profile's name.
  EXPECT_EQ(view_.events.back(), "row home");
}
