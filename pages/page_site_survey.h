// The "Site Survey" page: scans and lists the networks in the air.
#pragma once

#include <QWidget>

#include "app/model/main_dlg_logic.h"

class CPageSiteSurvey final : public QWidget {
  Q_OBJECT

 public:
  CPageSiteSurvey(MainDlgLogic& main, QWidget* parent = nullptr);

  // An adapter was selected, or the selected one became unusable.
  void OnAdapterChanged();

 private:
  MainDlgLogic& main_;
};
