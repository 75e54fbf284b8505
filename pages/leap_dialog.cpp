/*
 * Edits a copy of the EAP settings' user name, password and WPA2 flag. On OK,
 * AcceptLeapCredentials checks the input; the dialog either accepts or warns and stays open.
 */
#include "pages/leap_dialog.h"

#include "pages/dialog_controls.h"
#include "pages/model/certificate_dialogs.h"
#include "resources/control_ids.h"

CLeapDialog::CLeapDialog(const EapSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
  SetUpDialog(*this, ids::leap_dialog::kDialog, "Leap Property", 220, 104);
  fields_ = AddCredentialFields(
      this, {ids::leap_dialog::kUserName, "User Name:"}, {ids::leap_dialog::kPassword, "Password:"},
      {ids::leap_dialog::kConfirmation, "Confirm Password:"}, 10, 10, 80, 130);
  wpa2_ = AddCheck(this, ids::leap_dialog::kWpa2, "WPA2", 10, 60, 60);
  QPushButton* ok = AddOkCancel(*this, 106, 82);

  ShowCredentials(fields_, settings_);
  wpa2_->setChecked(settings_.wpa2);
  connect(ok, &QPushButton::clicked, this, &CLeapDialog::OnOk);
}

void CLeapDialog::OnOk() {
  const CredentialInput input = ReadCredentials(fields_, wpa2_->isChecked());
  // A fault leaves the dialog open with the focus on the bad field. settings_ is what settings()
  // returns after OK.
  if (auto fault = AcceptLeapCredentials(input, settings_)) {
    ShowCredentialFault(this, *fault, fields_);
    return;
  }
  accept();
}
