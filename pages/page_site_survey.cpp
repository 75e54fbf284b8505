#include "pages/page_site_survey.h"

#include "controls/dialog_units.h"

CPageSiteSurvey::CPageSiteSurvey(MainDlgLogic& main, QWidget* parent)
    : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("232"));
  setFont(DialogUnits::TemplateFont());
}

void CPageSiteSurvey::OnAdapterChanged() {}
