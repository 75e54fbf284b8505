// "PEAP(MS-CHAPv2) Property": the trusted authority, user name and password,
// server and login names of a PEAP profile; in TTLS mode also the inner
// authentication method.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include "pages/credential_fields.h"
#include "pages/model/certificate_dialogs.h"

class CPeapDialog final : public QDialog {
  Q_OBJECT

 public:
  // A TTLS method opens it in TTLS mode, any other in PEAP mode.
  CPeapDialog(const EapSettings& settings, QWidget* parent);

  // Read after OK.
  const EapSettings& settings() const { return model_.settings(); }

 private:
  void OnOk();

  PeapDialogModel model_;
  QComboBox* authority_;
  CredentialFields fields_;
  QLineEdit* domain_;
  QLineEdit* login_;
  QComboBox* innerMethod_;
  QCheckBox* wpa2_;
};
