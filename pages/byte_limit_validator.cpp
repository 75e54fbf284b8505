/*
 * Attaches a validator to a QLineEdit that rejects any edit whose UTF-8 size exceeds a byte limit,
 * unless the edit makes the text smaller than the text shown. shownBytes_ follows textChanged, so
 * it always holds the current text's size.
 */
#include "pages/byte_limit_validator.h"

#include "profiles/profile_fields.h"

namespace {

int Utf8Bytes(const QString& text) { return static_cast<int>(text.toUtf8().size()); }

}  // namespace

ByteLimitValidator::ByteLimitValidator(QLineEdit* edit, int maxBytes)
    : QValidator(edit), maxBytes_(maxBytes), shownBytes_(Utf8Bytes(edit->text())) {
  connect(edit, &QLineEdit::textChanged, this,
          [this](const QString& text) { shownBytes_ = Utf8Bytes(text); });
  edit->setValidator(this);
}

QValidator::State ByteLimitValidator::validate(QString& input, int&) const {
  const int bytes = Utf8Bytes(input);
  // Example: with a limit of 32 and a program-set text of 40 bytes, deleting down to 39 is
  // accepted because 39 < 40, while typing up to 41 is not.
  return bytes <= maxBytes_ || bytes < shownBytes_ ? Acceptable : Invalid;
}

void LimitEditBytes(QLineEdit& edit, int maxBytes) {
  // A second call finds the validator already installed and changes its limit instead of adding
  // another.
  if (auto* limit = edit.findChild<ByteLimitValidator*>(QString(), Qt::FindDirectChildrenOnly)) {
    limit->SetMaxBytes(maxBytes);
    return;
  }
  new ByteLimitValidator(&edit, maxBytes);
}

void LimitEditToField(QLineEdit& edit, std::string_view fieldName) {
  LimitEditBytes(edit, static_cast<int>(TextFieldBytes(fieldName)));
}
