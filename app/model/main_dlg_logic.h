// The main window's rules without the window: the NIC manager it owns, the
// adapter list and selection, the one-second status tick and the five-second
// presence tick, the running means behind the bars, the tray icon and its
// menu commands, the radio switch and the suspend hand-over. The pages reach
// the card through its card session.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/model/main_view.h"
#include "app/model/tray_icon.h"
#include "nic/manager_session.h"
#include "pages/model/signal_history.h"
#include "platform/clock.h"
#include "platform/program_paths.h"
#include "platform/timer_service.h"
#include "profiles/profile.h"

inline constexpr uint32_t kTimerStatusPeriod = 1000;
inline constexpr uint32_t kTimerPresencePeriod = 5000;
// Presence ticks between two rebuilds while an adapter is usable (30 s).
inline constexpr int kPresenceTicksPerRebuild = 6;
// Status ticks between two radio reads.
inline constexpr int kRadioPollTicks = 5;
// The wait before this program ends when it hands the card over on suspend.
inline constexpr uint32_t kSuspendHandOverWait = 500;

inline constexpr int kTrayIconNoLink = 230;
inline constexpr int kTrayIconNoFigure = 312;
inline constexpr int kWindowIcon = 128;

inline constexpr const char* kCompanionProgramName = "VelkUtilityCtl.exe";
inline constexpr const char* kHandOverKeyPath = "Software\\ControlVelk";
inline constexpr const char* kHandOverValueName = "VelkUtlPath";
inline constexpr const char* kAutoRunValueName = "Bramblet_Pendra";
// The longest program path the registry values hold.
inline constexpr size_t kMaxProgramPath = 260;

// The tray icon for a connected adapter: by signal in infrastructure mode.
int TrayIconForSignal(uint32_t infrastructureMode, int signal);
// The tooltip of a connected adapter (Excellent, Good, Fair by signal).
std::string ConnectedTooltip(const DynamicProperty& status);

// What the window's rules need of the system around them.
struct MainDlgEnvironment : ProgramPaths {
  std::function<bool(std::string_view)> killProcess;
  std::function<bool(const std::string&)> startHidden;
  std::function<std::string()> systemDirectory;
  // Seconds since the Unix epoch: the link history's sample times.
  std::function<int64_t()> unixTime = [] { return static_cast<int64_t>(std::time(nullptr)); };
  // The real ones from platform/processes.h.
  static MainDlgEnvironment ForProgram(const std::string& programPath);
};

class MainDlgLogic final : private CardSessionListener {
 public:
  MainDlgLogic(NicLibrary& library, Clock& clock, TimerService& timers, MainView& view,
               ShellNotifyArea& shell, MainDlgEnvironment environment);
  ~MainDlgLogic();
  MainDlgLogic(const MainDlgLogic&) = delete;
  MainDlgLogic& operator=(const MainDlgLogic&) = delete;

  // The window exists: the start-up work that is not the window's own.
  void Initialize();
  // The window is being destroyed: the card goes back to the system's
  // configuration service, the timers stop, the manager and the icon go.
  void Shutdown();

  void StatusTick();
  // The window came into view: the pages' texts, left alone while it was
  // hidden (no one reads them, and a tray program is hidden most of its
  // life), catch up with the card.
  void WindowShown();
  void PresenceTick();
  bool RebuildAdapterList();
  bool SelectAdapter(int index);
  void OnAdapterListSelection(int index);
  void UpdateTrayStatus();
  void OnTrayNotify(uint32_t mouseMessage);
  void OnAboutCommand();
  bool IsAutoRunEnabled();
  void ToggleAutoRun(bool autoRunChecked);
  void OnExitCommand() { view_.Quit(); }
  void ToggleRadio();
  void OnDeviceChange();
  // The computer is about to sleep. `done` runs when the hand-over is over
  // (the caller then lets the sleep go on).
  void OnSuspendQuery(std::function<void()> done);

  // What the pages and the companion's commands use of the card.
  ManagerSession& session() { return session_; }
  bool IsAdapterUsable();

  int32_t adapterKind() const { return adapterKind_; }
  int selectedIndex() const { return selectedIndex_; }
  const SignalHistory& signalHistory() const { return history_; }
  const CTrayIcon& trayIcon() const { return tray_; }
  CTrayIcon& trayIcon() { return tray_; }
  bool wzcRunning() const { return wzcRunning_; }
  Clock& clock() { return clock_; }
  TimerService& timers() { return timers_; }
  const MainDlgEnvironment& environment() const { return environment_; }

 private:
  void PollAdapter();
  void ReadRadioState();
  void ShowSignalMeans();
  void ResetSignalHistory();
  void ProfileStored(const Profile& profile) override;
  void ProfileApplied(const Profile& profile) override;

  NicLibrary& library_;
  Clock& clock_;
  TimerService& timers_;
  MainView& view_;
  MainDlgEnvironment environment_;
  CTrayIcon tray_;
  ManagerSession session_;

  SignalHistory history_;
  std::string adapterName_;
  int32_t adapterKind_ = 0;
  bool wzcRunning_ = false;
  bool previousUsable_ = false;
  bool usable_ = false;
  int adapterCount_ = 0;
  int selectedIndex_ = -1;
  Profile workingProfile_;
  // One window per process, so these live here rather than as globals.
  bool rebuildGuard_ = false;
  int presenceTicks_ = 0;
  int radioPollTicks_ = 0;
  bool pageTextsWaiting_ = false;
};
