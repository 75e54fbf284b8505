// The "Site Survey" page: scans and lists the networks in the air, and turns
// a double-clicked one into a new profile. Its rules live in SiteSurveyPage.
#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include "app/model/main_dlg_logic.h"
#include "controls/sortable_list_view.h"
#include "pages/model/site_survey_page.h"

class CPageSiteSurvey final : public QWidget, private SiteSurveyView {
  Q_OBJECT

 public:
  CPageSiteSurvey(MainDlgLogic& main, QWidget* parent = nullptr);

  // An adapter was selected, or the selected one became unusable.
  void OnAdapterChanged() { model_.OnAdapterChanged(); }
  const SiteSurveyPage& model() const { return model_; }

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

  void SetUpColumns();
  void OnDoubleClick(int row);

  MainDlgLogic& main_;
  SortableListView* list_;
  QProgressBar* progress_;
  QPushButton* scan_;
  SiteSurveyPage model_;
};
