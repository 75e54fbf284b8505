/*
 * Builds the "WPA_PSK" dialog over PreSharedKeyDialogModel, seeded with the stored key and WPA2
 * flag. OK sends the typed text and the check's state to the model. The model either returns a
 * warning to show or lets the dialog accept; key() and wpa2() then read the model.
 */
#include "pages/pre_shared_key_dialog.h"

#include "controls/accessible_names.h"
#include "pages/byte_limit_validator.h"
#include "pages/dialog_controls.h"
#include "pages/modal_runner.h"
#include "resources/control_ids.h"
#include "security/psk.h"

CPreSharedKeyDialog::CPreSharedKeyDialog(const std::string& storedKey, bool wpa2, QWidget* parent)
    : QDialog(parent), model_(storedKey, wpa2) {
  SetUpDialog(*this, ids::pre_shared_key_dialog::kDialog, "WPA_PSK", 220, 82);
  QLabel* keyCaption =
      AddLabel(this, "Enter your WPA passphrase, and the minimum length is 8.", 10, 10, 200);
  key_ = new CKeyEdit(KeyEntryKind::SecretEdit, this);
  TieCaption(keyCaption, key_);
  key_->setObjectName(QString::fromLatin1(ids::pre_shared_key_dialog::kKey));
  DialogUnits().Place(key_, 10, 24, 200, 12);
  key_->SetAllowAny(true);
  // The limit counts bytes, taken from kPreSharedKeyMaxChars.
  LimitEditBytes(*key_, static_cast<int>(kPreSharedKeyMaxChars));
  // The edit starts from the model's shown text, which can differ from the stored key.
  key_->setText(FromText(model_.ShownText()));
  wpa2_ = AddCheck(this, ids::pre_shared_key_dialog::kWpa2, "WPA2-PSK", 10, 42, 80);
  wpa2_->setChecked(model_.wpa2());
  QPushButton* ok = AddOkCancel(*this, 106, 60);
  connect(ok, &QPushButton::clicked, this, &CPreSharedKeyDialog::OnOk);
  key_->setFocus();
}

void CPreSharedKeyDialog::OnOk() {
  if (auto message = model_.Accept(ToText(key_->text()), wpa2_->isChecked())) {
    Modal().Warn(this, FromText(*message));
    // Focus returns to the key so the user can correct it.
    key_->setFocus();
    return;
  }
  accept();
}
