/*
 * Runs the Site Survey page's scan cycle through the main dialog's NIC manager. Scan clears the
 * list, starts the adapter's scan and sets a timer. The timer starts a stepped progress animation
 * whose last step fills the list from the adapter's BSS entries. scanPending_ covers the whole
 * cycle and blocks a second Scan. A double-clicked row becomes a new profile opened in the editor.
 */
#include "pages/model/site_survey_page.h"

#include <algorithm>

#include "platform/visible_text.h"
#include "resources/string_table.h"

SiteSurveyPage::SiteSurveyPage(MainDlgLogic& main, SiteSurveyView& view, TimerService& timers)
    : main_(main), view_(view), timers_(timers) {}

// Only the timer is killed here; animation steps go through waits_, which drops them once the page
// is gone.
SiteSurveyPage::~SiteSurveyPage() { timers_.KillTimer(kTimerScan); }

void SiteSurveyPage::Scan() {
  // A Scan during the timer wait or the animation is ignored; the flag clears only at the
  // animation's last step.
  if (scanPending_) return;
  rows_.clear();
  view_.DeleteAllRows();
  view_.SetListEnabled(false);
  main_.WithManager([](CUINICManager& manager) {
    if (CAdapter* adapter = manager.GetAdapter()) adapter->StartScan();
  });
  view_.SetProgress(0);
  // OnScanTimer kills the timer on its first firing, so it starts the animation once, after
  // kScanWait (1000 ms).
  timers_.SetTimer(kTimerScan, kScanWait, [this] { OnScanTimer(); });
  scanPending_ = true;
}

void SiteSurveyPage::OnAdapterChanged() {
  if (main_.IsAdapterUsable()) {
    Scan();
    return;
  }
  // Without a usable adapter the list is emptied and disabled, but scanPending_ is left as it is.
  rows_.clear();
  view_.DeleteAllRows();
  view_.SetListEnabled(false);
}

void SiteSurveyPage::OnScanTimer() {
  timers_.KillTimer(kTimerScan);
  Animate(0);
}

// The bar walks to its end in 1.4 s while the card finishes the scan; the
// scan stays pending until the list is filled.
void SiteSurveyPage::Animate(int step) {
  // Steps 0 to 6 each advance the bar and schedule the next step; the final step fills and enables
  // the list and ends the scan.
  if (step == kScanProgressSteps) {
    Fill();
    view_.SetListEnabled(true);
    scanPending_ = false;
    return;
  }
  view_.StepProgress();
  waits_.After(kScanProgressStepWait, [this, step] { Animate(step + 1); });
}

void SiteSurveyPage::Fill() {
  main_.WithManager([this](CUINICManager& manager) {
    CAdapter* adapter = manager.GetAdapter();
    // Without an adapter the old rows stay, and Animate still enables the list and ends the scan.
    if (adapter == nullptr) return;
    adapter->RefreshBSS();
    const bool extended = main_.GetStaticRecord().extendedScanEntries != 0;
    rows_.clear();
    view_.DeleteAllRows();
    const int count = adapter->GetCount();
    rows_.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
      BssEntry entry;
      // An entry the adapter fails to return is skipped, so rows_ can be shorter than GetCount.
      if (!adapter->GetBSSEntry(i, entry)) continue;
      rows_.push_back(BuildSiteSurveyRow(entry, extended));
      view_.AddRow(rows_.back());
    }
  });
}

void SiteSurveyPage::OpenProfileFor(const std::string& bssidText, const std::string& shownSsid,
                                    const std::string& networkTypeText) {
  // Without a NIC manager there is no adapter to make a profile for.
  if (!main_.WithManager([](CUINICManager&) {})) return;
  // The list shows SSIDs with their control characters made visible; the
  // profile gets the network's own bytes.
  std::string ssid = shownSsid;
  // A row must match both the BSSID and the shown SSID; with no match, the shown text itself
  // becomes the SSID.
  const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const SiteSurveyRow& row) {
    return row.bssid == bssidText && VisibleText(row.ssid) == shownSsid;
  });
  if (found != rows_.end()) ssid = found->ssid;

  Profile profile;
  main_.ResetToDefaultProfile(profile);
  profile.SSID = ssid;
  profile.ProfileName = ssid;
  // 1 when the row's text equals the infrastructure word, otherwise 0.
  profile.NetworkType = networkTypeText == LoadResourceString(strings::kInfrastructure) ? 1 : 0;
  profile.IsUsePrivacy = 0;
  // Saving is tried only after OK in the editor; the Profile page is shown either way.
  if (view_.EditNewProfile(profile) && !main_.SaveProfileQuietly(profile)) {
    view_.Warn(std::string(LoadResourceString(strings::kProfileNotSaved)));
  }
  view_.ShowProfilePage();
}
