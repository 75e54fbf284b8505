// The Site Survey page's rules without the page: one scan at a time, a
// second's wait for the card (timer 19), a progress bar walked in seven steps,
// the list refilled from the adapter's scan list, and a double-clicked network
// turned into a new profile through the editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nic/card_session.h"
#include "pages/model/scoped_waits.h"
#include "pages/model/site_survey_row.h"
#include "platform/timer_service.h"

inline constexpr uint32_t kScanWait = 1000;
inline constexpr int kScanProgressSteps = 7;
inline constexpr int kScanProgressStep = 20;
inline constexpr int kScanProgressRange = kScanProgressSteps * kScanProgressStep;
inline constexpr uint32_t kScanProgressStepWait = 200;

// What the rules ask of the page's controls.
class SiteSurveyView {
 public:
  virtual ~SiteSurveyView() = default;
  virtual void DeleteAllRows() = 0;
  virtual void AddRow(const SiteSurveyRow& row) = 0;
  // The list (1233) and the Scan button (1034) together.
  virtual void SetListEnabled(bool enabled) = 0;
  virtual void SetProgress(int position) = 0;
  virtual void StepProgress() = 0;
  // The profile editor on a new profile; true, with `profile` edited, on OK.
  virtual bool EditNewProfile(Profile& profile) = 0;
  virtual void Warn(const std::string& text) = 0;
  virtual void ShowProfilePage() = 0;
  // How crowded the channels are, after every fill; `ssids` index for index
  // with the networks measured.
  virtual void ShowChannels(ChannelOccupancy occupancy, std::vector<std::string> ssids) = 0;
};

class SiteSurveyPageModel {
 public:
  SiteSurveyPageModel(CardSession& card, SiteSurveyView& view, TimerService& timers);
  ~SiteSurveyPageModel();
  SiteSurveyPageModel(const SiteSurveyPageModel&) = delete;
  SiteSurveyPageModel& operator=(const SiteSurveyPageModel&) = delete;

  // "Scan": nothing while a scan is pending.
  void Scan();
  // An adapter was selected, or the selected one became unusable.
  void OnAdapterChanged();
  // A double click on the row showing these BSSID, SSID and Network Type
  // texts: the editor on a new profile for that network, then the Profile page.
  void OpenProfileFor(const std::string& bssidText, const std::string& shownSsid,
                      const std::string& networkTypeText);

  bool scanPending() const { return scanPending_; }
  // The rows as last filled, in the order of the scan list.
  const std::vector<SiteSurveyRow>& rows() const { return rows_; }

 private:
  void OnScanTimer();
  void Animate(int step);
  void Fill();

  CardSession& card_;
  SiteSurveyView& view_;
  TimerService& timers_;
  ScopedWaits waits_{timers_};
  bool scanPending_ = false;
  std::vector<SiteSurveyRow> rows_;
};
