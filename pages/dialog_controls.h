// Building blocks the editor's dialogs share: controls placed on the dialog
// template in dialog units, named by their ids, and the OK/Cancel pair.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <initializer_list>
#include <string>
#include <string_view>

#include "controls/dialog_units.h"
#include "pages/model/certificate_dialogs.h"

// A dialog on the template font, captioned and named by its resource.
void SetUpDialog(QDialog& dialog, const char* id, const char* caption, int width, int height);

QLabel* AddLabel(QWidget* parent, const char* text, int x, int y, int width, int height = 8);
QLineEdit* AddEdit(QWidget* parent, const char* id, int x, int y, int width, int height = 12);
QComboBox* AddCombo(QWidget* parent, const char* id, std::initializer_list<std::string_view> items,
                    int x, int y, int width, int height = 12);
QCheckBox* AddCheck(QWidget* parent, const char* id, const char* text, int x, int y, int width);
QGroupBox* AddGroup(QWidget* parent, const char* title, int x, int y, int width, int height);
QPushButton* AddButton(QWidget* parent, const char* id, const char* text, int x, int y,
                       int width = 50, int height = 14);

// A "Trusted Certificate Authority" list filled from its choice.
void ShowAuthorities(QComboBox& combo, const AuthorityChoice& choice);

// OK (id 1) and Cancel (id 2) side by side, OK the default; Cancel rejects.
// Returns OK, which the dialog connects to its own check.
QPushButton* AddOkCancel(QDialog& dialog, int x, int y);

QString FromText(std::string_view text);
std::string ToText(const QString& text);
