/*
 * Builds the General page of the profile editor: an SSID edit with a button that picks from
 * available networks, and a network-type combo. Every read and write goes through
 * GeneralPageModel. OnShow copies the model's shown SSID, type item and list enablement into the
 * controls. OnLeave hands the edited values back and refuses to be left while the model returns a
 * message. A picked SSID passes through the model before the edit shows it.
 */
#include "pages/page_profile_general.h"

#include "controls/accessible_names.h"
#include "pages/available_ssid_dialog.h"
#include "pages/byte_limit_validator.h"
#include "pages/dialog_controls.h"
#include "pages/modal_runner.h"
#include "resources/control_ids.h"

CPageProfileGeneral::CPageProfileGeneral(CardSession& card, Profile& profile, bool isNew,
                                         bool current, QWidget* parent)
    : EditorPage(parent), card_(card), profile_(profile), model_(profile, isNew, current) {
  setObjectName(QString::fromLatin1(ids::general_page::kPage));
  AddGroup(this, "Network Name (SSID)", 7, 7, 283, 40);
  ssid_ = AddEdit(this, ids::general_page::kSsid, 17, 24, 200);
  LimitEditToField(*ssid_, "SSID");
  ssid_->setAccessibleName(QStringLiteral("Network Name (SSID)"));
  QPushButton* pick = AddButton(this, ids::general_page::kPickSsid, "&SSIDs", 225, 23, 55);
  QLabel* networkTypeCaption = AddLabel(this, "Network Type:", 17, 62, 60);
  networkType_ = AddCombo(
      this, ids::general_page::kNetworkType,
      {"Infrastructure (Computer-to-Access Point)", "Ad-Hoc (Computer-to-Computer)"}, 80, 60, 200);
  TieCaption(networkTypeCaption, networkType_);
  connect(pick, &QPushButton::clicked, this, &CPageProfileGeneral::PickSsid);
  connect(networkType_, &QComboBox::activated, this,
          [this](int item) { model_.ChooseTypeItem(item); });
}

void CPageProfileGeneral::OnShow() {
  ssid_->setText(FromText(model_.ShownSsid()));
  networkType_->setCurrentIndex(model_.ShownTypeItem());
  networkType_->setEnabled(model_.TypeListEnabled());
}

bool CPageProfileGeneral::OnLeave() {
  // A returned message means the model rejected the input: the warning is shown and focus goes to
  // the SSID edit.
  if (auto message = model_.Leave(ToText(ssid_->text()), networkType_->currentIndex())) {
    Modal().Warn(this, FromText(*message));
    ssid_->setFocus();
    return false;
  }
  return true;
}

void CPageProfileGeneral::PickSsid() {
  CAvailableSsidDialog picker(card_, profile_.SSID, this);
  // A cancelled picker changes neither the model nor the edit.
  if (Modal().Exec(picker) != QDialog::Accepted) return;
  model_.TakePickedSsid(picker.ssid());
  // The edit is refilled from the model, not from the picker, so it shows what the model made of
  // the pick.
  ssid_->setText(FromText(model_.ShownSsid()));
}
