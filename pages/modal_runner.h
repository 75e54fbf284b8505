// Message boxes and modal dialogs go through one seam, so that tests answer
// them without a nested event loop: the real runner shows them, a scripted
// one (tests/support_ui) hands each to the test in turn. Texts are shown as
// plain text: they may hold names from the air or from imported files.
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QWidget>

class ModalRunner {
 public:
  virtual ~ModalRunner() = default;
  // A warning box: exclamation icon, OK.
  virtual void Warn(QWidget* parent, const QString& text) = 0;
  // A Yes/No question with `icon`; true for Yes.
  virtual bool AskYesNo(QWidget* parent, const QString& text, QMessageBox::Icon icon) = 0;
  // The same with No as the default button: for a question whose Yes loses
  // something, so that Enter keeps it.
  virtual bool AskYesNoDefaultNo(QWidget* parent, const QString& text, QMessageBox::Icon icon) = 0;
  // Runs `dialog` modally; its result code (QDialog::Accepted or Rejected).
  virtual int Exec(QDialog& dialog) = 0;
};

// The runner in use: the real one unless a test installed another.
ModalRunner& Modal();
// Installs `runner` (nullptr: the real one again). The caller keeps it alive.
void SetModalRunner(ModalRunner* runner);
