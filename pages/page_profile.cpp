#include "pages/page_profile.h"

#include "controls/dialog_units.h"

CPageProfile::CPageProfile(MainDlgLogic& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("231"));
  setFont(DialogUnits::TemplateFont());
}

void CPageProfile::UpdateProfileRow(const Profile& /*profile*/) {}
