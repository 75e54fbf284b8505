// The "Profile" page: stored profiles and the active list.
#pragma once

#include <QWidget>

#include "app/model/main_dlg_logic.h"

class CPageProfile final : public QWidget {
  Q_OBJECT

 public:
  CPageProfile(MainDlgLogic& main, QWidget* parent = nullptr);

  // A profile was stored: its row shows what was saved.
  void UpdateProfileRow(const Profile& profile);

 private:
  MainDlgLogic& main_;
};
