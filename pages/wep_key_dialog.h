// "Pre-Shared Key": the WEP keys of a profile, typed as ASCII or hex or
// generated from a passphrase. Its rules are WepKeyDialogModel's.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <array>

#include "pages/key_edit.h"
#include "pages/model/wep_key_dialog.h"

class CWepKeyDialog final : public QDialog {
  Q_OBJECT

 public:
  CWepKeyDialog(const WepKeySet& set, QWidget* parent);

  // The accepted set, read after OK.
  const WepKeySet& keySet() const { return model_.keySet(); }

 private:
  void ShowTexts();
  void ShowFieldStates();
  void OnPassphrase(const QString& text);
  void OnOk();

  WepKeyDialogModel model_;
  QComboBox* format_;
  QComboBox* keyIndex_;
  CKeyEdit* passphrase_;
  QComboBox* bitSize_;
  std::array<CKeyEdit*, 4> keys_{};
  std::array<QComboBox*, 4> sizes_{};
};
