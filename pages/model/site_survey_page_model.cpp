/*
 * Runs the Site Survey scan cycle against a CardSession. Scan clears and disables the list, starts
 * the card's scan and sets a timer. The timer starts a stepped progress animation whose last step
 * reads the scan list, refills rows_ and the view, and hands the view each network's channel
 * signal to measure occupancy. scanPending_ covers the whole cycle. A double-clicked row becomes a
 * new default profile in the editor, but only when its SSID holds no zero byte.
 */
#include "pages/model/site_survey_page_model.h"

#include <algorithm>

#include "platform/visible_text.h"
#include "resources/string_table.h"

SiteSurveyPageModel::SiteSurveyPageModel(CardSession& card, SiteSurveyView& view,
                                         TimerService& timers)
    : card_(card), view_(view), timers_(timers) {}

// Animation steps go through waits_, which drops them after destruction; only the timer needs
// killing.
SiteSurveyPageModel::~SiteSurveyPageModel() { timers_.KillTimer(kTimerScan); }

void SiteSurveyPageModel::Scan() {
  if (scanPending_) return;
  rows_.clear();
  view_.DeleteAllRows();
  view_.SetListEnabled(false);
  card_.StartScan();
  view_.SetProgress(0);
  // OnScanTimer kills the timer the first time it fires, so the animation starts only once per
  // scan.
  timers_.SetTimer(kTimerScan, kScanWait, [this] { OnScanTimer(); });
  scanPending_ = true;
}

void SiteSurveyPageModel::OnAdapterChanged() {
  if (card_.IsAdapterUsable()) {
    Scan();
    return;
  }
  // The list is emptied and disabled, but a pending scan stays pending until its animation ends.
  rows_.clear();
  view_.DeleteAllRows();
  view_.SetListEnabled(false);
}

void SiteSurveyPageModel::OnScanTimer() {
  timers_.KillTimer(kTimerScan);
  Animate(0);
}

// The bar walks to its end in 1.4 s while the card finishes the scan; the
// scan stays pending until the list is filled.
void SiteSurveyPageModel::Animate(int step) {
  // Steps 0 to 6 each step the bar and wait 200 ms. At step 7 the list is filled and enabled and
  // the scan ends, even when Fill read no list.
  if (step == kScanProgressSteps) {
    Fill();
    view_.SetListEnabled(true);
    scanPending_ = false;
    return;
  }
  view_.StepProgress();
  waits_.After(kScanProgressStepWait, [this, step] { Animate(step + 1); });
}

void SiteSurveyPageModel::Fill() {
  const std::optional<std::vector<BssEntry>> entries = card_.ReadScanList();
  // Without a scan list, the rows, the view and the channel display are left untouched.
  if (!entries) return;
  const bool extended = card_.StaticRecord().extendedScanEntries != 0;
  rows_.clear();
  view_.DeleteAllRows();
  rows_.reserve(entries->size());
  // signals and ssids grow in step with rows_, so index i names the same network in all three, as
  // ShowChannels expects.
  std::vector<ChannelSignal> signals;
  std::vector<std::string> ssids;
  for (const BssEntry& entry : *entries) {
    rows_.push_back(BuildSiteSurveyRow(entry, extended));
    view_.AddRow(rows_.back());
    signals.push_back(ChannelSignalOf(entry));
    ssids.push_back(VisibleText(rows_.back().ssid));
  }
  view_.ShowChannels(MeasureChannelOccupancy(signals), std::move(ssids));
}

void SiteSurveyPageModel::OpenProfileFor(const std::string& bssidText, const std::string& shownSsid,
                                         const std::string& networkTypeText) {
  // Without a NIC manager there is no adapter to make a profile for.
  if (!card_.IsOpen()) return;
  // The list shows SSIDs with their control characters made visible; the
  // profile gets the network's own bytes.
  std::string ssid = shownSsid;
  // A row must match both the BSSID and the escaped SSID, so two networks with the same shown name
  // are told apart by BSSID.
  const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const SiteSurveyRow& row) {
    return row.bssid == bssidText && VisibleText(row.ssid) == shownSsid;
  });
  if (found != rows_.end()) ssid = found->ssid;
  // The check runs on the raw bytes from the matched row, so a zero byte shown escaped in the list
  // is still caught.
  if (!ProfileCanHoldSsid(ssid)) {
    view_.Warn("The name of network \"" + VisibleText(ssid) +
               "\" holds a zero byte, which a profile cannot hold.");
    return;
  }

  Profile profile;
  card_.ResetToDefaultProfile(profile);
  profile.SSID = ssid;
  profile.ProfileName = ssid;
  // 1 when the row's text equals the infrastructure word, otherwise 0.
  profile.NetworkType = networkTypeText == LoadResourceString(strings::kInfrastructure) ? 1 : 0;
  profile.IsUsePrivacy = 0;
  // The store is tried only when the editor returned OK; the Profile page opens either way.
  if (view_.EditNewProfile(profile) && !card_.StoreProfile(profile)) {
    view_.Warn(std::string(LoadResourceString(strings::kProfileNotSaved)));
  }
  view_.ShowProfilePage();
}
