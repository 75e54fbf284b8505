// The "Site Survey" page: scans and lists the networks in the air, and turns
// a double-clicked one into a new profile. Its rules live in SiteSurveyPageModel
// and run from the start; the controls are made late (LateBuiltPage).
#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <optional>
#include <utility>

#include "controls/channel_view.h"
#include "controls/sortable_list_view.h"
#include "pages/late_built_page.h"
#include "pages/model/site_survey_page_model.h"
#include "pages/page_services.h"

class CPageSiteSurvey final : public LateBuiltPage, private SiteSurveyView {
  Q_OBJECT

 public:
  explicit CPageSiteSurvey(const PageServices& services, QWidget* parent = nullptr);

  // An adapter was selected, or the selected one became unusable.
  void OnAdapterChanged() { model_.OnAdapterChanged(); }
  const SiteSurveyPageModel& model() const { return model_; }

 private:
  // SiteSurveyView.
  void DeleteAllRows() override;
  void AddRow(const SiteSurveyRow& row) override;
  void SetListEnabled(bool enabled) override;
  void SetProgress(int position) override;
  void StepProgress() override;
  bool EditNewProfile(Profile& profile) override;
  void Warn(const std::string& text) override;
  void ShowProfilePage() override;
  void ShowChannels(ChannelOccupancy occupancy, std::vector<std::string> ssids) override;

  void BuildControls() override;
  // The channel view takes the list's place while "Channels" is down.
  void ShowChannelView(bool shown);

  void SetUpColumns();
  void OnDoubleClick(int row);

  CardSession& card_;
  TimerService& timers_;
  std::function<void()> showProfilePage_;
  SortableListView* list_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* scan_ = nullptr;
  ChannelView* channels_ = nullptr;
  QPushButton* channelsToggle_ = nullptr;
  // What the rules told the controls before they were made.
  bool listEnabled_ = true;
  int progressPosition_ = 0;
  std::optional<std::pair<ChannelOccupancy, std::vector<std::string>>> channelsToShow_;
  SiteSurveyPageModel model_;
};
