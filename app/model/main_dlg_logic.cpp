#include "app/model/main_dlg_logic.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "app/model/adapter_selection.h"
#include "platform/autostart.h"
#include "platform/bytes.h"
#include "platform/os_version.h"
#include "platform/processes.h"
#include "platform/radio_setting.h"
#include "platform/registry_key.h"
#include "platform/visible_text.h"
#include "resources/string_table.h"

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

std::string LevelWord(int signal) {
  if (signal >= 80) return std::string(LoadResourceString(strings::kExcellent));
  if (signal >= 60) return std::string(LoadResourceString(strings::kGood));
  return std::string(LoadResourceString(strings::kFair));
}

std::string CutProgramPath(const std::string& path) { return path.substr(0, kMaxProgramPath); }

}  // namespace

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
  if (os == OS_WIN98 || os == OS_WINNT4)
    return std::string(LoadResourceString(strings::kConnected));
  // Ad hoc: "Connected", then the network's name after a separator.
  std::string text = status.infrastructureMode == ndis::Ndis802_11Infrastructure
                         ? std::string(LoadResourceString(strings::kSsidPrefix))
                         : std::string(LoadResourceString(strings::kConnected)) + " - ";
  text += VisibleText(FromFixed(status.ssid));
  std::replace(text.begin(), text.end(), '&', '^');
  return text + "\n" + FormatResourceString(strings::kSignalFormat, LevelWord(status.signal));
}

MainDlgEnvironment MainDlgEnvironment::ForProgram(const std::string& programPath) {
  const std::filesystem::path path(programPath);
  MainDlgEnvironment environment;
  environment.applicationName = path.stem().string();
  environment.programPath = programPath;
  environment.programFolder = path.parent_path().string();
  environment.killProcess = KillProcessByName;
  environment.startHidden = StartHidden;
  environment.systemDirectory = SystemDirectory;
  return environment;
}

MainDlgLogic::MainDlgLogic(NicLibrary& library, Clock& clock, TimerService& timers, MainView& view,
                           ShellNotifyArea& shell, MainDlgEnvironment environment)
    : library_(library),
      clock_(clock),
      timers_(timers),
      view_(view),
      environment_(std::move(environment)),
      tray_(shell) {}

MainDlgLogic::~MainDlgLogic() { Shutdown(); }

void MainDlgLogic::Initialize() {
  if (!manager_) manager_ = std::make_unique<CUINICManager>(library_, clock_);

  environment_.killProcess(kCompanionProgramName);
  {
    CRegistryKey key;
    key.SetRoot(HKEY_CURRENT_USER);
    if (key.OpenOrCreateKey(kHandOverKeyPath, true))
      key.WriteString(kHandOverValueName, CutProgramPath(environment_.programPath));
  }

  tray_.Create([this](uint32_t mouseMessage) { OnTrayNotify(mouseMessage); });
  tray_.SetVisible(true);
  tray_.SetIcon(kTrayIconNoFigure);
  tray_.SetTooltip(LoadResourceString(strings::kCaption));
  tray_.SetVisible(true);

  RebuildAdapterList();
  timers_.SetTimer(kTimerStatus, kTimerStatusPeriod, [this] { StatusTick(); });
  timers_.SetTimer(kTimerPresence, kTimerPresencePeriod, [this] { PresenceTick(); });
  view_.SetPrivacyIconVisible(false);
  {
    Lock lock(managerLock_);
    manager_->EnableWZCService(0);
  }
  ResetSignalHistory();
}

void MainDlgLogic::Shutdown() {
  if (!manager_) return;
  {
    Lock lock(managerLock_);
    manager_->EnableWZCService(1);
  }
  timers_.KillTimer(kTimerStatus);
  timers_.KillTimer(kTimerPresence);
  {
    Lock lock(managerLock_);
    manager_.reset();
  }
  tray_.OnOwnerDestroyed();
}

bool MainDlgLogic::IsAdapterUsable() {
  if (!manager_) return false;
  Lock lock(managerLock_);
  return adapterCount_ > 0 && manager_->IsCurNICActive() != 0;
}

const StaticProperty& MainDlgLogic::GetStaticRecord() {
  if (manager_ && !staticFetched_) {
    Lock lock(managerLock_);
    manager_->RefreshStaticProperty(static_);
    staticFetched_ = true;
  }
  return static_;
}

int MainDlgLogic::ReloadAdapter() {
  if (!manager_) return 0;
  Lock lock(managerLock_);
  return manager_->ReloadNIC();
}

int MainDlgLogic::QuerySupplicantStatus() {
  if (!manager_) return 0;
  Lock lock(managerLock_);
  return manager_->GetWPASuppStatus();
}

bool MainDlgLogic::SaveProfileEverywhere(Profile& profile) {
  if (!manager_) return false;
  bool saved = false;
  {
    Lock lock(managerLock_);
    saved = manager_->SaveProfile(profile, 1, 1) != 0;
    saved = manager_->SaveProfile(profile, 0, 1) != 0 && saved;
  }
  if (saved) view_.UpdateProfileRow(profile);
  return saved;
}

bool MainDlgLogic::SaveProfileQuietly(Profile& profile) {
  if (!manager_) return false;
  bool saved = false;
  {
    Lock lock(managerLock_);
    saved = manager_->SaveProfile(profile, 0, 0) != 0;
  }
  if (saved) view_.UpdateProfileRow(profile);
  return saved;
}

int MainDlgLogic::ConnectWithProfile(Profile& profile) {
  if (!IsAdapterUsable()) return 0;
  int result = 0;
  {
    Lock lock(managerLock_);
    result = manager_->ApplyConnection(profile);
  }
  view_.SetPrivacyIconVisible(profile.IsUsePrivacy != 0);
  return result;
}

void MainDlgLogic::ResetToDefaultProfile(Profile& profile) {
  if (!IsAdapterUsable()) return;
  Lock lock(managerLock_);
  manager_->GetProfile("", profile);
}

bool MainDlgLogic::WithManager(const std::function<void(CUINICManager&)>& work) {
  if (!manager_) return false;
  Lock lock(managerLock_);
  work(*manager_);
  return true;
}

bool MainDlgLogic::RebuildAdapterList() {
  if (!manager_ || rebuildGuard_) return false;
  rebuildGuard_ = true;
  {
    Lock lock(managerLock_);
    adapterCount_ = manager_->GetNICCount();
  }
  view_.ClearAdapterEntries();
  if (adapterCount_ <= 0) {
    selectedIndex_ = -1;
    adapterEntryText_.clear();
  } else {
    int match = 0;
    for (int i = 0; i < adapterCount_; ++i) {
      NicInfo info{};
      {
        Lock lock(managerLock_);
        manager_->GetNICInfo(i, info);
      }
      const std::string text = AdapterEntryText(info);
      if (text == adapterEntryText_) match = i;
      view_.AddAdapterEntry(text);
    }
    if (selectedIndex_ != match && view_.AdapterEntryCount() > 0) {
      selectedIndex_ = match;
      bool active = false;
      {
        Lock lock(managerLock_);
        active = manager_->IsCurNICActive() != 0;
      }
      if (active) {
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
  if (index == selectedIndex_) return;
  selectedIndex_ = index;
  SelectAdapter(index);
}

bool MainDlgLogic::SelectAdapter(int index) {
  if (!manager_ || index < 0 || !view_.WindowExists()) return false;
  {
    Lock lock(managerLock_);
    NicInfo info{};
    manager_->GetNICInfo(index, info);
    const std::string text = AdapterEntryText(info);
    if (text == adapterEntryText_) return false;
    adapterEntryText_ = text;
    adapterName_ = FromFixed(info.AdapterName);
    adapterKind_ = static_cast<int32_t>(info.AdapterKind);
    staticFetched_ = false;
    SelectAdapterInManager(*manager_, info, environment_.applicationName,
                           environment_.programFolder + "/" + kSupplicantLogName);
    manager_->GetProfile("", workingProfile_);
  }
  {
    Lock lock(managerLock_);
    usable_ = manager_->IsCurNICActive() != 0;
  }
  if (usable_) {
    view_.RefreshAboutAdapterFields();
    view_.SiteSurveyAdapterChanged();
    Lock lock(managerLock_);
    manager_->Disassociate();
  }
  Lock lock(managerLock_);
  manager_->WriteLog("***** GetWZCStatus()\n");
  wzcRunning_ = manager_->GetWZCStatus() == 2;
  manager_->WriteLog(wzcRunning_ ? "***** WZC is running!\n" : "***** WZC not running!\n");
  return true;
}

void MainDlgLogic::PollAdapter() {
  if (!manager_) return;
  const bool usable = IsAdapterUsable();
  if (!usable && previousUsable_) {
    Lock lock(managerLock_);
    manager_->ReleaseSupplicant();
  }
  if (usable != previousUsable_) previousUsable_ = usable_ = usable;
  if (!usable) return;
  {
    Lock lock(managerLock_);
    manager_->RefreshDynamicProperty(status_);
  }
  if (radioPollTicks_ == 0) ReadRadioState();
  if (++radioPollTicks_ == kRadioPollTicks) radioPollTicks_ = 0;
}

void MainDlgLogic::StatusTick() {
  PollAdapter();
  if (IsAdapterUsable()) {
    Lock lock(managerLock_);
    manager_->GetTxRxCounts(transmittedFrames_, receivedFrames_);
  } else {
    transmittedFrames_ = receivedFrames_ = 0;
  }
  UpdateTrayStatus();
  if (!view_.StatusPageExists()) return;

  if (!IsAdapterUsable()) {
    view_.RefreshAboutAdapterFields();
    view_.SiteSurveyAdapterChanged();
    selectedIndex_ = -1;
    adapterEntryText_.clear();
    view_.ClearAdapterEntries();
    if (view_.AdapterListEnabled()) view_.SetAdapterListEnabled(false);
    view_.SetBars(0, 0);
    ResetSignalHistory();
  } else {
    if (!view_.AdapterListEnabled()) view_.SetAdapterListEnabled(true);
    const DynamicProperty status = status_;
    history_.Observe(status.mediaState, status.signal, status.linkQuality);
    view_.SetBars(history_.SignalMean(), history_.LinkMean());
  }
  view_.RefreshStatusPage();
  view_.RefreshAboutAdapterFields();
  view_.SampleAboutMeters();
}

void MainDlgLogic::PresenceTick() {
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
    view_.HideWindow();
    tray_.SetIcon(kTrayIconNoLink);
    tray_.SetTooltip(std::string(LoadResourceString(strings::kNoSignal)) + "\n" +
                     std::string(LoadResourceString(strings::kSsidPrefix)));
    return;
  }
  if (status_.mediaState != ndis::NdisMediaStateConnected) {
    tray_.SetIcon(kTrayIconNoLink);
    tray_.SetTooltip(LoadResourceString(strings::kDisconnect));
    return;
  }
  tray_.SetIcon(TrayIconForSignal(status_.infrastructureMode, status_.signal));
  tray_.SetTooltip(ConnectedTooltip(status_));
}

void MainDlgLogic::OnTrayNotify(uint32_t mouseMessage) {
  switch (mouseMessage) {
    case kMouseContextMenu:
    case kMouseRightDown:
      view_.PopupTrayMenu(IsAutoRunEnabled());
      return;
    case kMouseLeftDown:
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
  view_.ShowWindowInFront();
  view_.ShowAboutPage();
}

bool MainDlgLogic::IsAutoRunEnabled() {
  CRegistryKey key;
  key.SetRoot(HKEY_LOCAL_MACHINE);
  // Without the key nothing starts at log-on, so the menu shows it unchecked.
  if (!key.OpenKey(kRunKeyPath)) return false;
  return !key.ReadString(kAutoRunValueName).empty();
}

void MainDlgLogic::ToggleAutoRun(bool autoRunChecked) {
  CRegistryKey key;
  key.SetRoot(HKEY_LOCAL_MACHINE);
  if (!key.OpenOrCreateKey(kRunKeyPath, true)) return;
  if (autoRunChecked)
    key.DeleteValue(kAutoRunValueName);
  else
    key.WriteString(kAutoRunValueName, CutProgramPath(environment_.programPath));
}

void MainDlgLogic::ReadRadioState() {
  if (!IsAdapterUsable() || adapterKind_ != kAdapterKindJv) return;
  bool changed = false;
  {
    Lock lock(managerLock_);
    changed = radio_.Read(*manager_);
  }
  if (changed) view_.ShowRadioState(radio_.state() != 0);
}

void MainDlgLogic::ToggleRadio() {
  if (!IsAdapterUsable() || adapterKind_ != kAdapterKindJv) return;
  Lock lock(managerLock_);
  if (!radio_.Toggle(*manager_)) return;
  view_.ShowRadioState(radio_.state() != 0);
  StoreRadioSetting(*manager_, static_cast<int32_t>(RadioSettingValue(radio_.state())));
}

void MainDlgLogic::OnDeviceChange() {
  RebuildAdapterList();
  UpdateTrayStatus();
}

void MainDlgLogic::OnSuspendQuery(std::function<void()> done) {
  if (manager_) {
    Lock lock(managerLock_);
    manager_->WriteLog("The Computer will Standby or Hiberate");
  }
  const OsVersionClass os = GetOsVersionClass();
  if (os != OS_WINXP && os != OS_WIN2000) {
    done();
    return;
  }
  environment_.startHidden(environment_.systemDirectory() + "/" + kCompanionProgramName);
  // The program ends once the companion had its moment; the sleep waits for it.
  timers_.After(kSuspendHandOverWait, [this, done = std::move(done)] {
    done();
    view_.Quit();
  });
}
