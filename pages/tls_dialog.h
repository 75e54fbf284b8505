// "TLS Property": the client certificate from the personal store, the trusted
// authority, and the server and login names of an EAP-TLS profile.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include "pages/model/certificate_dialogs.h"
#include "security/certificates.h"

class CTlsDialog final : public QDialog {
  Q_OBJECT

 public:
  CTlsDialog(const EapSettings& settings, QWidget* parent);

  // Read after OK.
  const EapSettings& settings() const { return model_.settings(); }

 private:
  int SelectedRow() const;
  void OnRowChosen(int row);
  void ShowDetails();
  void OnOk();

  CertificateStores stores_;
  TlsDialogModel model_;
  QComboBox* authority_;
  QTreeWidget* certificates_;
  QLabel* issuedTo_;
  QLabel* issuedBy_;
  QLabel* expiryDate_;
  QLabel* friendlyName_;
  QLineEdit* domain_;
  QLineEdit* login_;
  QCheckBox* wpa2_;
};
