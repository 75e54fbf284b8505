/*
 * Implements the modal seam. QtModalRunner shows real message boxes titled with the resource
 * caption and runs dialogs with exec. Modal returns the installed runner when one is set, else a
 * single static real one.
 */
#include "pages/modal_runner.h"

#include <QMessageBox>

#include "resources/string_table.h"

namespace {

QString Caption() { return QString::fromUtf8(LoadResourceString(strings::kCaption)); }

// Never rich text: a name holding markup is shown as the characters it is.
int RunBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, Caption(), text, buttons, parent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(defaultButton);
  return box.exec();
}

class QtModalRunner final : public ModalRunner {
 public:
  void Warn(QWidget* parent, const QString& text) override {
    RunBox(parent, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
  }
  bool AskYesNo(QWidget* parent, const QString& text, QMessageBox::Icon icon) override {
    // Only a Yes result gives true; any other result counts as No.
    return RunBox(parent, icon, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
  }
  bool AskYesNoDefaultNo(QWidget* parent, const QString& text, QMessageBox::Icon icon) override {
    // Same as AskYesNo except that No is the default button.
    return RunBox(parent, icon, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  }
  int Exec(QDialog& dialog) override { return dialog.exec(); }
};

// Null means no other runner is installed; the pointer does not own its runner.
ModalRunner* installed = nullptr;

}  // namespace

ModalRunner& Modal() {
  // A function-local static, made on the first call and kept for the program's life.
  static QtModalRunner real;
  return installed != nullptr ? *installed : real;
}

void SetModalRunner(ModalRunner* runner) { installed = runner; }
