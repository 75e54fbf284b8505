/*
 * Builds the three credential rows on a dialog, fills them from the EAP settings, and reads them
 * back. A rejected input is reported by a warning, after which the focus moves to the field at
 * fault. The row lambda places a label and an edit, ties the two together, and limits the edit to
 * the bytes of its profile field.
 */
#include "pages/credential_fields.h"

#include "controls/accessible_names.h"
#include "pages/byte_limit_validator.h"
#include "pages/dialog_controls.h"
#include "pages/key_edit.h"
#include "pages/modal_runner.h"

CredentialFields AddCredentialFields(QWidget* parent, LabelledEdit userName, LabelledEdit password,
                                     LabelledEdit confirmation, int x, int y, int editX,
                                     int editWidth) {
  const auto row = [&](LabelledEdit edit, int index, const char* field) {
    // Rows are 16 dialog units apart: with y 10, index 2 sits at 42.
    const int top = y + 16 * index;
    // The label sits 2 units lower than the edit and ends 2 units before editX. For example, x 10
    // and editX 80 give a width of 68.
    QLabel* caption = AddLabel(parent, edit.label, x, top + 2, editX - x - 2);
    QLineEdit* line = AddEdit(parent, edit.id, editX, top, editWidth);
    TieCaption(caption, line);
    LimitEditToField(*line, field);
    return line;
  };
  CredentialFields fields;
  fields.userName = row(userName, 0, "UserName");
  fields.password = row(password, 1, "WPAPassword");
  // The confirmation is limited by the same WPAPassword field as the password.
  fields.confirmation = row(confirmation, 2, "WPAPassword");
  MaskWithAsterisks(*fields.password);
  MaskWithAsterisks(*fields.confirmation);
  return fields;
}

void ShowCredentials(const CredentialFields& fields, const EapSettings& settings) {
  fields.userName->setText(FromText(settings.UserName.value_or("")));
  fields.password->setText(FromText(settings.WPAPassword.value_or("")));
  // The confirmation copies the shown password, so a stored password matches on OK without being
  // typed again.
  fields.confirmation->setText(fields.password->text());
}

CredentialInput ReadCredentials(const CredentialFields& fields, bool wpa2) {
  return {ToText(fields.userName->text()), ToText(fields.password->text()),
          ToText(fields.confirmation->text()), wpa2};
}

void ShowCredentialFault(QWidget* dialog, const CredentialFault& fault,
                         const CredentialFields& fields) {
  // The focus moves only after Warn returns.
  Modal().Warn(dialog, FromText(fault.message));
  switch (fault.field) {
    case CredentialField::kUserName:
      fields.userName->setFocus();
      break;
    case CredentialField::kPassword:
      fields.password->setFocus();
      break;
    case CredentialField::kConfirmation:
      fields.confirmation->setFocus();
      break;
  }
}
