// The user name, password and confirmation rows that the PEAP/TTLS and LEAP
// dialogs share, and how they show a fault in them.
#pragma once

#include <QLineEdit>
#include <QWidget>

#include "pages/model/certificate_dialogs.h"
#include "pages/model/profile_editor_rules.h"

struct CredentialFields {
  QLineEdit* userName = nullptr;
  QLineEdit* password = nullptr;      // masked
  QLineEdit* confirmation = nullptr;  // masked
};

struct LabelledEdit {
  const char* id;
  const char* label;
};

// Three rows 16 dialog units apart, labels at `x`, edits at `editX`.
CredentialFields AddCredentialFields(QWidget* parent, LabelledEdit userName, LabelledEdit password,
                                     LabelledEdit confirmation, int x, int y, int editX,
                                     int editWidth);

// The user name, and the stored password in both password fields.
void ShowCredentials(const CredentialFields& fields, const EapSettings& settings);
CredentialInput ReadCredentials(const CredentialFields& fields, bool wpa2);

// The warning, then the focus on the field at fault.
void ShowCredentialFault(QWidget* dialog, const CredentialFault& fault,
                         const CredentialFields& fields);
