// The "Site Survey" page: scans and lists the networks in the air, and turns
// a double-clicked one into a new profile. Its rules live in SiteSurveyPageModel.
#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include "controls/channel_view.h"
#include "controls/sortable_list_view.h"
#include "pages/model/site_survey_page_model.h"
#include "pages/page_services.h"

class CPageSiteSurvey final : public QWidget, private SiteSurveyView {
  Q_OBJECT

 public:
  explicit CPageSiteSurvey(const PageServices& services, QWidget* parent = nullptr);

  // An adapter was selected, or the selected one became unusable.
  void OnAdapterChanged() { model_.OnAdapterChanged(); }
  const SiteSurveyPageModel& model() const { return model_; }

 private:
  // SiteSurveyView.
  void DeleteAllRows() override { list_->DeleteAllRows(); }
  void AddRow(const SiteSurveyRow& row) override;
  void SetListEnabled(bool enabled) override;
  void SetProgress(int position) override { progress_->setValue(position); }
  void StepProgress() override;
  bool EditNewProfile(Profile& profile) override;
  void Warn(const std::string& text) override;
  void ShowProfilePage() override;
  void ShowChannels(ChannelOccupancy occupancy, std::vector<std::string> ssids) override;

  // The channel view takes the list's place while "Channels" is down.
  void ShowChannelView(bool shown);

  void SetUpColumns();
  void OnDoubleClick(int row);

  CardSession& card_;
  TimerService& timers_;
  std::function<void()> showProfilePage_;
  SortableListView* list_;
  QProgressBar* progress_;
  QPushButton* scan_;
  ChannelView* channels_;
  QPushButton* channelsToggle_;
  SiteSurveyPageModel model_;
};
