// "Leap Property": the user name and password of a LEAP profile.
#pragma once

#include <QCheckBox>
#include <QDialog>

#include "pages/credential_fields.h"
#include "security/profile_security.h"

class CLeapDialog final : public QDialog {
  Q_OBJECT

 public:
  CLeapDialog(const EapSettings& settings, QWidget* parent);

  // Read after OK.
  const EapSettings& settings() const { return settings_; }

 private:
  void OnOk();

  EapSettings settings_;
  CredentialFields fields_;
  QCheckBox* wpa2_;
};
