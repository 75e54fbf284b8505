/*
 * Builds the "PEAP(MS-CHAPv2) Property" dialog over a PeapDialogModel made from the given EAP
 * settings and the certificate stores. Its controls are an authority combo, credential fields,
 * server/domain and login edits, an inner-method combo and a WPA2 check. The controls are filled
 * from the model's settings once, at construction. OK passes all inputs to the model's Accept: a
 * returned fault is shown against the credential fields, otherwise the dialog accepts and
 * settings() holds the result.
 */
#include "pages/peap_dialog.h"

#include "controls/accessible_names.h"
#include "pages/byte_limit_validator.h"
#include "pages/dialog_controls.h"
#include "pages/modal_runner.h"
#include "resources/control_ids.h"

CPeapDialog::CPeapDialog(const EapSettings& settings, QWidget* parent)
    : QDialog(parent), model_(settings, CertificateStores()) {
  SetUpDialog(*this, ids::peap_dialog::kDialog, "PEAP(MS-CHAPv2) Property", 250, 196);
  AddGroup(this, "Trusted Certificate Authority", 7, 4, 236, 30);
  authority_ = AddCombo(this, ids::peap_dialog::kAuthority, {}, 15, 15, 220);
  authority_->setAccessibleName(QStringLiteral("Trusted Certificate Authority"));
  // The combo starts empty and is filled from the model's authority list, so item indexes follow
  // that list.
  ShowAuthorities(*authority_, model_.authorities());

  AddGroup(this, "User Information for MS-CHAP v2", 7, 37, 236, 62);
  fields_ =
      AddCredentialFields(this, {ids::peap_dialog::kUserName, "User Name :"},
                          {ids::peap_dialog::kPassword, "Password :"},
                          {ids::peap_dialog::kConfirmation, "Confirm Password :"}, 15, 49, 90, 145);
  QLabel* domainCaption = AddLabel(this, "Server / Domain :", 10, 108, 78);
  domain_ = AddEdit(this, ids::peap_dialog::kDomain, 90, 106, 145);
  TieCaption(domainCaption, domain_);
  LimitEditToField(*domain_, "DomainName");
  QLabel* loginCaption = AddLabel(this, "Login Name :", 10, 124, 78);
  login_ = AddEdit(this, ids::peap_dialog::kLoginName, 90, 122, 145);
  TieCaption(loginCaption, login_);
  LimitEditToField(*login_, "LoginName");
  QLabel* innerMethodCaption = AddLabel(this, "Authentication:", 10, 140, 78);
  innerMethod_ = AddCombo(
      this, ids::peap_dialog::kInnerMethod,
      {kInnerMethodItems[0], kInnerMethodItems[1], kInnerMethodItems[2], kInnerMethodItems[3]}, 90,
      138, 80);
  TieCaption(innerMethodCaption, innerMethod_);
  wpa2_ = AddCheck(this, ids::peap_dialog::kWpa2, "WPA2", 10, 158, 60);
  QPushButton* ok = AddOkCancel(*this, 136, 176);

  const EapSettings& shown = model_.settings();
  ShowCredentials(fields_, shown);
  // An unset optional name shows as an empty edit.
  domain_->setText(FromText(shown.DomainName.value_or("")));
  login_->setText(FromText(shown.LoginName.value_or("")));
  wpa2_->setChecked(shown.wpa2);
  innerMethod_->setCurrentIndex(model_.innerMethodItem());
  // The inner method is editable only in TTLS mode; in PEAP mode it just shows the model's item.
  innerMethod_->setEnabled(model_.ttls());
  connect(ok, &QPushButton::clicked, this, &CPeapDialog::OnOk);
}

void CPeapDialog::OnOk() {
  const CredentialInput input = ReadCredentials(fields_, wpa2_->isChecked());
  // The authority and inner method go back as combo indexes for the model to map to settings.
  if (auto fault = model_.Accept(input, authority_->currentIndex(), ToText(domain_->text()),
                                 ToText(login_->text()), innerMethod_->currentIndex())) {
    // On a fault the dialog stays open.
    ShowCredentialFault(this, *fault, fields_);
    return;
  }
  accept();
}
