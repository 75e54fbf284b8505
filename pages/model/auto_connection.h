// The Profile page's automatic connection. Every two seconds it looks at the
// card: while it is not connected it works through the active list, one
// profile after another (timer 128 watches each attempt: its first expiry
// retries the same profile, later ones move on); after a completed WPA-PSK
// connection drops it first holds for 65 s (timer 81), since the card usually
// finds the network again by itself; and with no active list saved it applies
// the adapter's default profile on every disconnected tick.
//
// The waits between the steps run as continuations on the timer service, so
// the window stays responsive. A tick or an "&Apply" that comes while a wait
// is in progress runs after it, as the window's messages would have waited.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nic/card_session.h"
#include "pages/model/profile_store_watch.h"
#include "pages/model/scoped_waits.h"
#include "platform/timer_service.h"
#include "profiles/profile.h"

inline constexpr uint32_t kAutoConnectPeriod = 2000;
inline constexpr uint32_t kRotationPeriod = 5000;
inline constexpr uint32_t kHoldPeriod = 65000;
// After a new pass through the active list has been started by a tick.
inline constexpr uint32_t kRestartWait = 500;
// After the default profile was applied.
inline constexpr uint32_t kDefaultApplyWait = 1000;
// Disconnected ticks counted before the next one starts a pass.
inline constexpr int kDisconnectedTicksBeforePass = 3;

// One entry of the active list: a profile name and its image, 0 ad hoc,
// 1 infrastructure, plus 2 while it is the connected one.
struct ActiveEntry {
  std::string name;
  int image = 0;
  bool operator==(const ActiveEntry&) const = default;
};

inline int NetworkImage(const Profile& profile) { return profile.NetworkType == 1 ? 1 : 0; }
inline int ActiveImage(int networkImage, bool connectedNow) {
  return networkImage + (connectedNow ? 2 : 0);
}
inline bool IsAdHocImage(int image) { return image == 0 || image == 2; }

// What the automatic connection needs of the page.
class AutoConnectionHost {
 public:
  virtual ~AutoConnectionHost() = default;
  // The page's lists are filled and its controls enabled.
  virtual bool IsPopulated() const = 0;
  virtual void Populate() = 0;
  virtual void Depopulate() = 0;
  // Brings populated lists in line with profiles other programs stored,
  // changed or removed since they were read; `storeStamp` is the profile
  // store's stamp read just before.
  virtual void FollowStore(std::optional<uint64_t> storeStamp) = 0;
  virtual void RefreshActiveMarkers() = 0;
  virtual const std::vector<ActiveEntry>& ActiveEntries() const = 0;
  virtual bool HasSavedActiveNames() const = 0;
  // Checks "Ad-hoc" for an ad hoc entry about to be tried.
  virtual void ChooseAdHoc() = 0;
  virtual void SelectActiveEntry(int index) = 0;
};

class AutoConnection {
 public:
  AutoConnection(CardSession& card, TimerService& timers, AutoConnectionHost& host);
  ~AutoConnection();
  AutoConnection(const AutoConnection&) = delete;
  AutoConnection& operator=(const AutoConnection&) = delete;

  // Starts the two-second tick.
  void Start();
  // "&Apply": a new pass from active entry `start` (-1: none chosen), after
  // which the rotation counts from the first entry.
  void ApplyFrom(int start);

  int rotationIndex() const { return rotationIndex_; }
  int disconnectedTicks() const { return disconnectedTicks_; }
  int rotationPhase() const { return rotationPhase_; }
  bool pskDone() const { return pskDone_; }
  bool holdAllowed() const { return holdAllowed_; }
  // A wait is in progress.
  bool busy() const { return busy_; }

 private:
  using Done = std::function<void()>;
  struct Work {
    std::optional<TimerId> timer;  // the tick's timer; none for other work
    std::function<void(Done)> run;
  };

  void OnTimer(TimerId timer);
  void Enqueue(Work work);
  void RunQueued();

  void Tick(TimerId timer, Done done);
  void WatchConnection(std::optional<uint64_t> storeStamp);
  void WatchDisconnection(Done next);
  void AfterWatch(TimerId timer, bool connected, Done done);
  void RestartRotation(int start, Done done);
  void ConnectFromActiveList(int start, Done done);
  void ConnectActiveEntry(int index, Done done);
  void StartRotationTimer();
  // The last applied profile is a WPA-PSK or WPA2-PSK one; read again only
  // when the store moved (another program may apply).
  bool LastAppliedIsPreSharedKey(std::optional<uint64_t> storeStamp);

  CardSession& card_;
  TimerService& timers_;
  AutoConnectionHost& host_;
  ScopedWaits waits_{timers_};
  std::deque<Work> queue_;
  bool busy_ = false;

  int rotationIndex_ = 0;
  bool pskDone_ = false;
  bool holdAllowed_ = false;
  // Disconnected ticks counted; -1 while no new pass may start.
  int disconnectedTicks_ = 0;
  // 0 until the rotation timer first expires, then 1.
  int rotationPhase_ = 0;
  ProfileStoreWatch storeWatch_{card_};
  bool lastAppliedPsk_ = false;
};
