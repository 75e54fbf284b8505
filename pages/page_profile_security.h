// The editor's "Security" page: the security method, the EAP type, and
// "Configure..." for the details dialog of the method.
#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>

#include "pages/editor_page.h"
#include "pages/model/security_page.h"

class CPageProfileSecurity final : public EditorPage {
  Q_OBJECT

 public:
  CPageProfileSecurity(Profile& profile, QWidget* parent);

  void OnShow() override;
  bool OnLeave() override;

 private:
  void ShowChoice();
  void Configure();

  SecurityPageModel model_;
  QButtonGroup* methods_;
  QComboBox* eapType_;
  QPushButton* configure_;
};
