/*
 * Runs the page's automatic connection as a serial work queue: each timer tick and each Apply
 * becomes a Work item, and only one runs at a time, with busy_ set until its Done continuation
 * fires. A tick checks the card, brings the page's lists in line with the store, watches the
 * connection or disconnection, and then handles what the expiring timer asks for (rotation or
 * hold). Connecting goes through ConnectFromActiveList, which picks an entry and hands it to
 * ConnectActiveEntry; that one restarts the rotation timer when it finishes, so the next expiry
 * can move on. A path that never called its Done would leave busy_ set and stall every later tick.
 */
#include "pages/model/auto_connection.h"

#include <algorithm>
#include <utility>

#include "nic/ndis.h"
#include "pages/model/profile_connect.h"
#include "pages/model/profile_rows.h"
#include "security/profile_security.h"

namespace {

// A WPA-PSK or WPA2-PSK profile: the supplicant completes its connection.
bool IsPreSharedKeyProfile(const Profile& profile) {
  // Both the 802.1X flag and privacy must be set alongside the PSK mode; a PSK mode alone does not
  // count.
  return profile.b8021XEnabled != 0 && profile.IsUsePrivacy != 0 &&
         (profile.AuthenMode == kAuthWpaPsk || profile.AuthenMode == kAuthWpa2Psk);
}

}  // namespace

AutoConnection::AutoConnection(CardSession& card, TimerService& timers, AutoConnectionHost& host)
    : card_(card), timers_(timers), host_(host) {}

// All three timers are stopped, because their callbacks capture this.
AutoConnection::~AutoConnection() {
  timers_.KillTimer(kTimerAutoConnect);
  timers_.KillTimer(kTimerRotation);
  timers_.KillTimer(kTimerHold);
}

void AutoConnection::Start() {
  timers_.SetTimer(kTimerAutoConnect, kAutoConnectPeriod, [this] { OnTimer(kTimerAutoConnect); });
}

// Apply is queued like a tick, so it waits behind a wait in progress; whatever `start` was, the
// rotation index returns to 0 once the pass is done.
void AutoConnection::ApplyFrom(int start) {
  Enqueue(Work{std::nullopt, [this, start](Done done) {
                 RestartRotation(start, [this, done = std::move(done)] {
                   rotationIndex_ = 0;
                   done();
                 });
               }});
}

// Only items still waiting in the queue are checked; a tick of the same timer that is running now
// does not block a new one.
void AutoConnection::OnTimer(TimerId timer) {
  // A timer's ticks do not pile up while the page waits: one is enough.
  const bool queued = std::any_of(queue_.begin(), queue_.end(),
                                  [timer](const Work& work) { return work.timer == timer; });
  if (queued) return;
  Enqueue(Work{timer, [this, timer](Done done) { Tick(timer, std::move(done)); }});
}

void AutoConnection::Enqueue(Work work) {
  queue_.push_back(std::move(work));
  RunQueued();
}

// If work.run calls its Done at once, busy_ is cleared and the nested RunQueued drains the queue;
// if Done comes later from a wait, the loop stops here and that later call resumes it.
void AutoConnection::RunQueued() {
  while (!busy_ && !queue_.empty()) {
    Work work = std::move(queue_.front());
    queue_.pop_front();
    // A timer stopped while its tick waited has nothing more to say.
    if (work.timer && !timers_.IsTimerRunning(*work.timer)) continue;
    busy_ = true;
    work.run([this] {
      busy_ = false;
      RunQueued();
    });
  }
}

void AutoConnection::Tick(TimerId timer, Done done) {
  // An unusable card resets the disconnected count to 0 and stops rotation and hold, so work
  // starts fresh when the card returns.
  if (!card_.IsAdapterUsable()) {
    disconnectedTicks_ = 0;
    if (host_.IsPopulated()) host_.Depopulate();
    timers_.KillTimer(kTimerHold);
    timers_.KillTimer(kTimerRotation);
    done();
    return;
  }
  // One look at the profile store serves both of this tick's readers.
  const std::optional<uint64_t> storeStamp = card_.ProfileStoreStamp();
  if (host_.IsPopulated())
    host_.FollowStore(storeStamp);
  else
    host_.Populate();
  host_.RefreshActiveMarkers();
  const bool connected = card_.StatusRecord().mediaState == ndis::NdisMediaStateConnected;
  if (connected) {
    WatchConnection(storeStamp);
    AfterWatch(timer, connected, std::move(done));
    return;
  }
  // pskDone_ is cleared only after WatchDisconnection, so the hold check there still sees the
  // value from the last connected tick.
  WatchDisconnection([this, timer, done = std::move(done)]() mutable {
    pskDone_ = false;
    AfterWatch(timer, false, std::move(done));
  });
}

// A connected tick always resets the disconnected count, which also lifts the -1 block on new
// passes.
void AutoConnection::WatchConnection(std::optional<uint64_t> storeStamp) {
  disconnectedTicks_ = 0;
  if (LastAppliedIsPreSharedKey(storeStamp)) {
    // Until the supplicant reports authenticated, the rotation timer keeps running, so a handshake
    // that never completes still moves on to another entry.
    if (card_.SupplicantStatus() == WLAN_SUPPLICANT_AUTHENTICATED) {
      pskDone_ = holdAllowed_ = true;
      timers_.KillTimer(kTimerRotation);
      timers_.KillTimer(kTimerHold);
    }
    return;
  }
  pskDone_ = false;
  timers_.KillTimer(kTimerHold);
}

// The checks run in order: a hold once per completed PSK connection, then no new pass while
// rotation or hold runs, then counting towards a pass, then the default profile when no active
// list is saved.
void AutoConnection::WatchDisconnection(Done next) {
  if (pskDone_ && holdAllowed_ && !timers_.IsTimerRunning(kTimerHold)) {
    timers_.SetTimer(kTimerHold, kHoldPeriod, [this] { OnTimer(kTimerHold); });
    holdAllowed_ = false;
    timers_.KillTimer(kTimerRotation);
    disconnectedTicks_ = -1;
    next();
    return;
  }
  if (timers_.IsTimerRunning(kTimerRotation) || timers_.IsTimerRunning(kTimerHold)) {
    disconnectedTicks_ = -1;
    next();
    return;
  }
  if (host_.HasSavedActiveNames()) {
    // Counting from 0 after a connected tick, three disconnected ticks raise the count to 3, and
    // the fourth starts the pass; after that -1 blocks further passes until a connected tick or an
    // unusable card.
    if (disconnectedTicks_ == kDisconnectedTicksBeforePass) {
      disconnectedTicks_ = -1;
      RestartRotation(0, [this, next = std::move(next)]() mutable {
        waits_.After(kRestartWait, std::move(next));
      });
      return;
    }
    if (disconnectedTicks_ != -1) ++disconnectedTicks_;
    next();
    return;
  }
  // With no saved active list, this runs on every disconnected tick that reaches it, each time
  // followed by a one-second wait.
  Profile profile;
  card_.ResetToDefaultProfile(profile);
  card_.ApplyProfile(profile);
  waits_.After(kDefaultApplyWait, std::move(next));
}

void AutoConnection::AfterWatch(TimerId timer, bool connected, Done done) {
  // The rotation timer is killed first; ConnectActiveEntry's finish starts it again when it is not
  // running.
  if (timer == kTimerRotation) {
    timers_.KillTimer(kTimerRotation);
    if (connected) {
      rotationIndex_ = 0;
      rotationPhase_ = 0;
      done();
    } else if (rotationPhase_ == 1) {
      const int count = static_cast<int>(host_.ActiveEntries().size());
      if (count == 0) {
        done();
        return;
      }
      rotationIndex_ = rotationIndex_ + 1 >= count ? 0 : rotationIndex_ + 1;
      ConnectFromActiveList(rotationIndex_, std::move(done));
    } else {
      ConnectFromActiveList(rotationIndex_, [this, done = std::move(done)] {
        StartRotationTimer();
        ++rotationPhase_;
        done();
      });
    }
    return;
  }
  // The hold ends with one more attempt at the current entry; holdAllowed_ stays false until
  // another PSK connection authenticates.
  if (timer == kTimerHold) {
    timers_.KillTimer(kTimerHold);
    holdAllowed_ = false;
    ConnectFromActiveList(rotationIndex_, std::move(done));
    return;
  }
  done();
}

void AutoConnection::RestartRotation(int start, Done done) {
  rotationIndex_ = start;
  timers_.KillTimer(kTimerRotation);
  timers_.KillTimer(kTimerHold);
  ConnectFromActiveList(start, std::move(done));
}

// With a start of 0 or more, the first pass of the loop picks start % count and returns; later
// passes only happen for a negative start, e.g. start -1 with 3 entries skips -1 and picks 0.
void AutoConnection::ConnectFromActiveList(int start, Done done) {
  const std::vector<ActiveEntry>& entries = host_.ActiveEntries();
  const int count = static_cast<int>(entries.size());
  for (int k = 0; k < count; ++k) {
    // The remainder keeps the sign of `start`: a start of -1 (no entry
    // chosen) skips to the first entry.
    const int index = (start + k) % count;
    if (index < 0) continue;
    // "Ad-hoc" is checked before the entry is applied.
    if (IsAdHocImage(entries[static_cast<size_t>(index)].image)) host_.ChooseAdHoc();
    rotationIndex_ = index;
    ConnectActiveEntry(index, std::move(done));
    return;
  }
  // An empty active list reapplies the last applied profile, or else the default one with its name
  // cleared.
  if (count == 0 && card_.IsAdapterUsable()) {
    Profile profile;
    if (const std::optional<Profile> last = card_.LastAppliedProfile()) {
      profile = *last;
    } else {
      card_.ResetToDefaultProfile(profile);
      profile.ProfileName.clear();
    }
    card_.ApplyProfile(profile);
  }
  done();
}

void AutoConnection::ConnectActiveEntry(int index, Done done) {
  pskDone_ = false;
  const std::vector<ActiveEntry>& entries = host_.ActiveEntries();
  if (index < 0 || index >= static_cast<int>(entries.size())) {
    done();
    return;
  }
  const std::string name = entries[static_cast<size_t>(index)].name;
  // Whatever the outcome, the entry is selected and the rotation timer is running afterwards, so
  // the next expiry either retries or moves on.
  auto finish = [this, index, done = std::move(done)](const ApplyOutcome&) {
    host_.SelectActiveEntry(index);
    if (!timers_.IsTimerRunning(kTimerRotation)) StartRotationTimer();
    done();
  };
  // Held by a shared pointer so the profile outlives this call while ApplyAndWaitForSupplicant's
  // waits run.
  auto profile = std::make_shared<Profile>();
  const bool loaded = LoadShownProfile(card_, name, *profile);
  // A profile removed or damaged since the list was built is not saved back
  // as a default one; the rotation simply goes on to the next entry.
  if (!loaded) {
    finish(ApplyOutcome{});
    return;
  }
  card_.StoreProfileToApply(*profile);
  ApplyAndWaitForSupplicant(
      [this](Profile& p) { return card_.ApplyProfile(p); },
      [this] { return card_.SupplicantStatus(); },
      [this](uint32_t milliseconds, Done next) { waits_.After(milliseconds, std::move(next)); },
      profile, std::move(finish));
}

bool AutoConnection::LastAppliedIsPreSharedKey(std::optional<uint64_t> storeStamp) {
  // While the stamp stays put, the cached answer from the last read is returned.
  if (storeWatch_.MovedTo(storeStamp)) {
    const std::optional<Profile> last = card_.LastAppliedProfile();
    lastAppliedPsk_ = last && IsPreSharedKeyProfile(*last);
  }
  return lastAppliedPsk_;
}

void AutoConnection::StartRotationTimer() {
  timers_.SetTimer(kTimerRotation, kRotationPeriod, [this] { OnTimer(kTimerRotation); });
}
