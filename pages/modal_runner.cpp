#include "pages/modal_runner.h"

#include <QMessageBox>

#include "resources/string_table.h"

namespace {

QString Caption() { return QString::fromUtf8(LoadResourceString(strings::kCaption)); }

class QtModalRunner final : public ModalRunner {
 public:
  void Warn(QWidget* parent, const QString& text) override {
    QMessageBox::warning(parent, Caption(), text, QMessageBox::Ok);
  }
  bool AskYesNo(QWidget* parent, const QString& text, QMessageBox::Icon icon) override {
    QMessageBox box(icon, Caption(), text, QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
  }
  int Exec(QDialog& dialog) override { return dialog.exec(); }
};

ModalRunner* installed = nullptr;

}  // namespace

ModalRunner& Modal() {
  static QtModalRunner real;
  return installed != nullptr ? *installed : real;
}

void SetModalRunner(ModalRunner* runner) { installed = runner; }
