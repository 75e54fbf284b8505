// "WPA_PSK": the pre-shared key of a WPA-PSK or WPA2-PSK profile.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <string>

#include "pages/key_edit.h"
#include "pages/model/pre_shared_key_dialog.h"

class CPreSharedKeyDialog final : public QDialog {
  Q_OBJECT

 public:
  CPreSharedKeyDialog(const std::string& storedKey, bool wpa2, QWidget* parent);

  // Read after OK: the key to store (the stored one when it was kept).
  const std::string& key() const { return model_.key(); }
  bool wpa2() const { return model_.wpa2(); }

 private:
  void OnOk();

  PreSharedKeyDialogModel model_;
  CKeyEdit* key_;
  QCheckBox* wpa2_;
};
