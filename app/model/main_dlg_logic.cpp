/*
 * Holds the main window's rules. It owns the card session and the tray icon, runs the status and
 * presence timers, and tells the MainView what to show. Initialize opens the session, records the
 * hand-over path and starts the timers; Shutdown undoes this and returns at once on a closed
 * session. StatusTick polls the adapter and updates the tray, bars and pages, deferring page text
 * while the window is hidden until WindowShown. The file also handles tray clicks, menu commands,
 * the auto-run value and the hand-over to the companion before a suspend.
 */
#include "app/model/main_dlg_logic.h"

#include <algorithm>
#include <utility>

#include "nic/adapter_selection.h"
#include "platform/autostart.h"
#include "platform/bytes.h"
#include "platform/os_version.h"
#include "platform/processes.h"
#include "platform/radio_setting.h"
#include "platform/registry_key.h"
#include "platform/visible_text.h"
#include "resources/string_table.h"

namespace {

// 80 and above gives one word, 60 to 79 another and anything lower the third; for example, 75
// gives kGood.
std::string LevelWord(int signal) {
  if (signal >= 80) return std::string(LoadResourceString(strings::kExcellent));
  if (signal >= 60) return std::string(LoadResourceString(strings::kGood));
  return std::string(LoadResourceString(strings::kFair));
}

// substr keeps at most kMaxProgramPath characters; a shorter path comes back whole.
std::string CutProgramPath(const std::string& path) { return path.substr(0, kMaxProgramPath); }

void WriteHandOverPath(const std::string& path) {
  CRegistryKey key;
  key.SetRoot(HKEY_CURRENT_USER);
  // Written only when it differs: the same path again would cost the store
  // a write on every start.
  if (key.OpenOrCreateKey(kHandOverKeyPath, true) && key.ReadString(kHandOverValueName) != path)
    key.WriteString(kHandOverValueName, path);
}

}  // namespace

// Gives the no-figure icon outside infrastructure mode or for a signal of 0 or above 100, and
// otherwise one of five icons in steps of 20. For example, signal 65 gives 308, and signal 19
// gives 311.
int TrayIconForSignal(uint32_t infrastructureMode, int signal) {
  if (infrastructureMode != ndis::Ndis802_11Infrastructure) return kTrayIconNoFigure;
  if (signal == 0 || signal > 100) return kTrayIconNoFigure;
  if (signal >= 80) return 307;
  if (signal >= 60) return 308;
  if (signal >= 40) return 309;
  if (signal >= 20) return 310;
  return 311;
}

std::string ConnectedTooltip(const DynamicProperty& status) {
  const OsVersionClass os = GetOsVersionClass();
  // On OS_WIN98 and OS_WINNT4 the tooltip is only the connected string, without the network name
  // or signal line.
  if (os == OS_WIN98 || os == OS_WINNT4)
    return std::string(LoadResourceString(strings::kConnected));
  // Ad hoc: "Connected", then the network's name after a separator.
  std::string text = status.infrastructureMode == ndis::Ndis802_11Infrastructure
                         ? std::string(LoadResourceString(strings::kSsidPrefix))
                         : std::string(LoadResourceString(strings::kConnected)) + " - ";
  text += VisibleText(FromFixed(status.ssid));
  std::replace(text.begin(), text.end(), '&', '^');
  // The second line puts LevelWord's word for the signal into kSignalFormat.
  return text + "\n" + FormatResourceString(strings::kSignalFormat, LevelWord(status.signal));
}

MainDlgEnvironment MainDlgEnvironment::ForProgram(const std::string& programPath) {
  MainDlgEnvironment environment;
  // Copies the ProgramPaths part, then adds the process functions. systemDirectory captures
  // programFolder by value, so the lambda does not refer back into the returned object.
  static_cast<ProgramPaths&>(environment) = ProgramPaths::ForProgram(programPath);
  environment.killProcess = KillProcessByName;
  environment.startHidden = StartHidden;
  environment.systemDirectory = [folder = environment.programFolder] {
    return SystemDirectory(folder);
  };
  return environment;
}

MainDlgLogic::MainDlgLogic(NicLibrary& library, Clock& clock, TimerService& timers, MainView& view,
                           ShellNotifyArea& shell, MainDlgEnvironment environment)
    : library_(library),
      clock_(clock),
      timers_(timers),
      view_(view),
      environment_(std::move(environment)),
      tray_(shell),
      session_(library, clock) {
  // The session calls back into this object as its listener, for example through ProfileStored and
  // ProfileApplied.
  session_.SetListener(this);
}

MainDlgLogic::~MainDlgLogic() { Shutdown(); }

void MainDlgLogic::Initialize() {
  session_.Open();

  // Ends any companion process of that name that is still running when the window starts.
  environment_.killProcess(kCompanionProgramName);
  // Only the companion reads the path, once it is started on a suspend, so
  // the write waits for the event loop's first turn: on a fresh home its
  // flushes then come after the window is up, not before.
  timers_.After(0, [path = CutProgramPath(environment_.programPath)] { WriteHandOverPath(path); });

  tray_.Create([this](uint32_t mouseMessage) { OnTrayNotify(mouseMessage); });
  tray_.SetVisible(true);
  tray_.SetIcon(kTrayIconNoFigure);
  tray_.SetTooltip(LoadResourceString(strings::kCaption));
  tray_.SetVisible(true);

  RebuildAdapterList();
  timers_.SetTimer(kTimerStatus, kTimerStatusPeriod, [this] { StatusTick(); });
  timers_.SetTimer(kTimerPresence, kTimerPresencePeriod, [this] { PresenceTick(); });
  view_.SetPrivacyIconVisible(false);
  // Turned off here and turned back on by EnableWZCService(1) in Shutdown.
  session_.manager()->EnableWZCService(0);
  ResetSignalHistory();
}

void MainDlgLogic::Shutdown() {
  // Both the window's destructor and this object's destructor call Shutdown; IsOpen makes the
  // second call do nothing.
  if (!session_.IsOpen()) return;
  session_.manager()->EnableWZCService(1);
  timers_.KillTimer(kTimerStatus);
  timers_.KillTimer(kTimerPresence);
  session_.Close();
  tray_.OnOwnerDestroyed();
}

bool MainDlgLogic::IsAdapterUsable() { return session_.IsAdapterUsable(); }

void MainDlgLogic::ProfileStored(const Profile& profile) { view_.UpdateProfileRow(profile); }

void MainDlgLogic::ProfileApplied(const Profile& profile) {
  view_.SetPrivacyIconVisible(profile.IsUsePrivacy != 0);
}

bool MainDlgLogic::RebuildAdapterList() {
  // rebuildGuard_ blocks re-entry: a nested call caused by the view calls below returns false at
  // once.
  if (!session_.IsOpen() || rebuildGuard_) return false;
  rebuildGuard_ = true;
  adapterCount_ = session_.CountAdapters();
  view_.ClearAdapterEntries();
  if (adapterCount_ <= 0) {
    selectedIndex_ = -1;
    session_.ForgetSelection();
  } else {
    // match stays 0 when no entry's text equals the session's current adapter, so the first
    // adapter is then chosen.
    int match = 0;
    for (int i = 0; i < adapterCount_; ++i) {
      NicInfo info{};
      session_.DescribeAdapter(i, info);
      const std::string text = AdapterEntryText(info);
      if (text == session_.AdapterEntryText()) match = i;
      view_.AddAdapterEntry(text);
    }
    // A new selection is made only when the match differs from the remembered index.
    if (selectedIndex_ != match && view_.AdapterEntryCount() > 0) {
      selectedIndex_ = match;
      if (session_.manager()->IsCurNICActive() != 0) {
        view_.SelectAdapterEntry(selectedIndex_);
        rebuildGuard_ = false;
        view_.RefreshAboutAdapterFields();
        view_.SiteSurveyAdapterChanged();
      }
      SelectAdapter(selectedIndex_);
    }
    view_.SelectAdapterEntry(selectedIndex_);
  }
  rebuildGuard_ = false;
  return true;
}

void MainDlgLogic::OnAdapterListSelection(int index) {
  // Choosing the entry that is already selected does nothing.
  if (index == selectedIndex_) return;
  selectedIndex_ = index;
  SelectAdapter(index);
}

bool MainDlgLogic::SelectAdapter(int index) {
  if (!session_.IsOpen() || index < 0 || !view_.WindowExists()) return false;
  NicInfo info{};
  session_.DescribeAdapter(index, info);
  // Returns false, leaving the session untouched, when the chosen adapter is already the session's
  // adapter.
  if (AdapterEntryText(info) == session_.AdapterEntryText()) return false;
  adapterName_ = FromFixed(info.AdapterName);
  adapterKind_ = static_cast<int32_t>(info.AdapterKind);
  session_.SelectAdapter(info, environment_.applicationName,
                         environment_.programFolder + "/" + kSupplicantLogName);
  CUINICManager& manager = *session_.manager();
  manager.GetProfile("", workingProfile_);
  usable_ = manager.IsCurNICActive() != 0;
  if (usable_) {
    view_.RefreshAboutAdapterFields();
    view_.SiteSurveyAdapterChanged();
    manager.Disassociate();
  }
  manager.WriteLog("***** GetWZCStatus()\n");
  wzcRunning_ = manager.GetWZCStatus() == 2;
  manager.WriteLog(wzcRunning_ ? "***** WZC is running!\n" : "***** WZC not running!\n");
  return true;
}

void MainDlgLogic::PollAdapter() {
  if (!session_.IsOpen()) return;
  const bool usable = IsAdapterUsable();
  // The supplicant is released only on the change from usable to unusable, not on every tick while
  // the adapter stays unusable.
  if (!usable && previousUsable_) session_.manager()->ReleaseSupplicant();
  if (usable != previousUsable_) previousUsable_ = usable_ = usable;
  if (!usable) return;
  session_.RefreshStatus();
  // The radio is read when the counter is 0, so with kRadioPollTicks of N it is read on ticks 0,
  // N, 2N and so on.
  if (radioPollTicks_ == 0) ReadRadioState();
  if (++radioPollTicks_ == kRadioPollTicks) radioPollTicks_ = 0;
}

void MainDlgLogic::StatusTick() {
  PollAdapter();
  if (IsAdapterUsable())
    session_.RefreshFrames();
  else
    session_.ClearFrames();
  UpdateTrayStatus();
  // Without the status page the tray is still updated, but nothing in the window changes.
  if (!view_.StatusPageExists()) return;

  // An unusable adapter empties and disables the list, zeroes the bars and forgets the selection,
  // so the next rebuild chooses afresh.
  if (!IsAdapterUsable()) {
    view_.RefreshAboutAdapterFields();
    view_.SiteSurveyAdapterChanged();
    selectedIndex_ = -1;
    session_.ForgetSelection();
    view_.ClearAdapterEntries();
    if (view_.AdapterListEnabled()) view_.SetAdapterListEnabled(false);
    view_.SetBars(0, 0);
    ResetSignalHistory();
  } else {
    if (!view_.AdapterListEnabled()) view_.SetAdapterListEnabled(true);
    const DynamicProperty& status = session_.StatusRecord();
    // The bars show the means over the history, not the latest reading.
    history_.Observe(status.mediaState, status.signal, status.linkQuality);
    view_.SetBars(history_.SignalMean(), history_.LinkMean());
  }
  if (view_.IsWindowVisible()) {
    view_.RefreshStatusPage();
    view_.RefreshAboutAdapterFields();
  } else {
    // Page text is skipped while the window is hidden; WindowShown catches up once, when the
    // window next appears.
    pageTextsWaiting_ = true;
  }
  view_.SampleAboutMeters();
}

void MainDlgLogic::WindowShown() {
  if (!pageTextsWaiting_ || !view_.StatusPageExists()) return;
  pageTextsWaiting_ = false;
  view_.RefreshStatusPage();
  view_.RefreshAboutAdapterFields();
}

void MainDlgLogic::PresenceTick() {
  // While the adapter is unusable the list is rebuilt on every tick; while it is usable, only once
  // every kPresenceTicksPerRebuild ticks.
  if (!IsAdapterUsable()) {
    RebuildAdapterList();
    presenceTicks_ = 0;
    return;
  }
  if (++presenceTicks_ == kPresenceTicksPerRebuild) {
    RebuildAdapterList();
    presenceTicks_ = 0;
  }
}

void MainDlgLogic::ResetSignalHistory() { history_.Reset(); }

void MainDlgLogic::UpdateTrayStatus() {
  if (!IsAdapterUsable()) {
    // An unusable adapter also hides the window.
    view_.HideWindow();
    tray_.SetIcon(kTrayIconNoLink);
    tray_.SetTooltip(std::string(LoadResourceString(strings::kNoSignal)) + "\n" +
                     std::string(LoadResourceString(strings::kSsidPrefix)));
    return;
  }
  const DynamicProperty& status = session_.StatusRecord();
  if (status.mediaState != ndis::NdisMediaStateConnected) {
    tray_.SetIcon(kTrayIconNoLink);
    tray_.SetTooltip(LoadResourceString(strings::kDisconnect));
    return;
  }
  tray_.SetIcon(TrayIconForSignal(status.infrastructureMode, status.signal));
  tray_.SetTooltip(ConnectedTooltip(status));
}

void MainDlgLogic::OnTrayNotify(uint32_t mouseMessage) {
  switch (mouseMessage) {
    case kMouseContextMenu:
    case kMouseRightDown:
      // A right click or the context-menu message pops up the menu, with the auto-run value read
      // fresh from the registry.
      view_.PopupTrayMenu(IsAutoRunEnabled());
      return;
    case kMouseLeftDown:
      // With adapterKind_ 0, either click hides the window. Otherwise a single click only raises a
      // window that is already visible, and a double click shows it when usable_ was set by the
      // last selection or poll.
      if (adapterKind_ == 0)
        view_.HideWindow();
      else if (view_.IsWindowVisible())
        view_.RestoreWindowInFront();
      return;
    case kMouseLeftDoubleClick:
      if (adapterKind_ == 0)
        view_.HideWindow();
      else if (usable_)
        view_.ShowWindowInFront();
      return;
    default:
      return;
  }
}

void MainDlgLogic::OnAboutCommand() {
  if (!view_.WindowExists() || !IsAdapterUsable()) return;
  // A minimised window is restored too, not only shown.
  view_.RestoreWindowInFront();
  view_.ShowAboutPage();
}

bool MainDlgLogic::IsAutoRunEnabled() {
  CRegistryKey key;
  key.SetRoot(HKEY_LOCAL_MACHINE);
  // Without the key nothing starts at log-on, so the menu shows it unchecked.
  if (!key.OpenKey(kRunKeyPath)) return false;
  // An empty value counts as off as well.
  return !key.ReadString(kAutoRunValueName).empty();
}

void MainDlgLogic::ToggleAutoRun(bool autoRunChecked) {
  CRegistryKey key;
  key.SetRoot(HKEY_LOCAL_MACHINE);
  if (!key.OpenOrCreateKey(kRunKeyPath, true)) return;
  // autoRunChecked is the state before the click: checked means the user is turning auto-run off,
  // so the value is deleted.
  if (autoRunChecked)
    key.DeleteValue(kAutoRunValueName);
  else
    key.WriteString(kAutoRunValueName, CutProgramPath(environment_.programPath));
}

void MainDlgLogic::ReadRadioState() {
  // Only adapters of kind kAdapterKindJv have their radio read or switched; for other kinds the
  // button keeps its last state.
  if (!IsAdapterUsable() || adapterKind_ != kAdapterKindJv) return;
  if (session_.ReadRadio()) view_.ShowRadioState(session_.RadioState() != 0);
}

void MainDlgLogic::ToggleRadio() {
  if (!IsAdapterUsable() || adapterKind_ != kAdapterKindJv) return;
  if (session_.ToggleRadio()) view_.ShowRadioState(session_.RadioState() != 0);
}

void MainDlgLogic::OnDeviceChange() {
  RebuildAdapterList();
  UpdateTrayStatus();
}

// Every path below calls `done` once, either now or after the hand-over wait.
void MainDlgLogic::OnSuspendQuery(std::function<void()> done) {
  if (CUINICManager* manager = session_.manager())
    manager->WriteLog("The Computer will Standby or Hiberate");
  const OsVersionClass os = GetOsVersionClass();
  // On other OS classes the suspend goes ahead at once, and the program keeps running.
  if (os != OS_WINXP && os != OS_WIN2000) {
    done();
    return;
  }
  // Without a companion nobody would start the program after the wake-up,
  // so it only ends when one was started.
  if (!environment_.startHidden(environment_.systemDirectory() + "/" + kCompanionProgramName)) {
    done();
    return;
  }
  // The program ends once the companion had its moment; the sleep waits for it.
  timers_.After(kSuspendHandOverWait, [this, done = std::move(done)] {
    done();
    view_.Quit();
  });
}
