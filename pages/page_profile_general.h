// The editor's "General" page: network name and network type.
#pragma once

#include <QComboBox>
#include <QLineEdit>

#include "nic/card_session.h"
#include "pages/editor_page.h"
#include "pages/model/general_page.h"

// card_ and profile_ are references, so the card session and the profile must outlive the page.
class CPageProfileGeneral final : public EditorPage {
  Q_OBJECT

 public:
  CPageProfileGeneral(CardSession& card, Profile& profile, bool isNew, bool current,
                      QWidget* parent);

  void OnShow() override;
  bool OnLeave() override;

 private:
  void PickSsid();

  CardSession& card_;
  Profile& profile_;
  // Keeps the edited state between OnShow and OnLeave.
  GeneralPageModel model_;
  QLineEdit* ssid_;
  QComboBox* networkType_;
};
